/*
 * Turns the current pin assignment into an ordered list of script calls and replays it on the HTML
 * page. Initialize resolves the page address and collects the related GPIO registers. PageCalls
 * builds the list from PinGroups and the multiplexer's switches without touching the page, and
 * FillPage sends it, so the list can also be compared on its own.
 */
#include "modules/pins/CpmPINOUT.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "modules/pins/PinAssignment.h"
#include "modules/pins/PinMuxQuery.h"

using namespace ormix;

CpmPINOUT::CpmPINOUT(CModuleBase* parent, const ModuleDescriptor& desc)
    : CHtmlModule(parent, &desc)
{
}

CpmPINOUT::~CpmPINOUT() = default;

const std::vector<std::string>& CpmPINOUT::PinModuleKinds()
{
    // GPIO_I2C is left out: the multiplexer's own entries cover the I2C pins.
    static const std::vector<std::string> kinds = {"GPIO",     "GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3",
                                                   "GPIO_USB", "GPIO_PSC6", "GPIO_ETH"};
    return kinds;
}

const std::vector<std::string>& CpmPINOUT::RelatedRegisters()
{
    static const std::vector<std::string> regs = {
        "PORT_CONFIG_INIT", "SIMPLE_GPIOE_INIT", "SIMPLE_ODE_INIT", "SIMPLE_DDR_INIT", "OUTO_GPIOE_INIT",
        "OUTO_GPIOE2_INIT", "SINT_GPIOE_INIT",   "SINT_ODE_INIT",   "SINT_DDR_INIT",   "SINT_INTEN_INIT",
        "SINT_ITYPE_INIT",  "WKUP_GPIOE_INIT",   "WKUP_ODE_INIT",   "WKUP_DDR_INIT",
    };
    return regs;
}

void CpmPINOUT::Initialize(CProjDocBase* doc)
{
    CHtmlModule::Initialize(doc);
    if (const std::string* page = Info().Get("PAGE"); page && !page->empty()) {
        // A leading slash or backslash, or a colon as second character, marks a full path; other
        // names are taken relative to the program folder.
        const bool absolute = (*page)[0] == '/' || (*page)[0] == '\\' || (page->size() > 1 && (*page)[1] == ':');
        SetPageAddress(absolute || !doc ? *page : doc->ProgramFolder() + *page);
    }
    // Clearing first keeps a second Initialize from listing the registers twice.
    BarExtraRegisters().clear();
    if (CModuleBase* gpio = FindModule(doc, "GPIO", "GPIO"))
        for (const std::string& name : RelatedRegisters())
            if (REGINFO* r = gpio->FindRegister(name))
                BarExtraRegisters().push_back(r);
}

std::vector<CpmPINOUT::PageCall> CpmPINOUT::PageCalls() const
{
    std::vector<PageCall> calls;
    for (const PinGroup& g : PinGroups(m_doc)) {
        // "GPIO_PSC1" in mode 2 sends "PSC1_MODE2". The kind "GPIO" has no underscore, so it sends
        // its pins without a mode call.
        if (size_t u = g.kind.find('_'); u != std::string::npos)
            calls.push_back({"SetSelMode", {StrFormat("%s_MODE%d", g.kind.substr(u + 1).c_str(), g.mode)}});
        for (const PinAssignment& p : g.pins)
            calls.push_back({"SetPinName", {p.pin, p.function, p.link}});
    }
    if (IPinMux* mux = FindPinMux(m_doc)) {
        // One switch covers both CAN controllers, so two page modes are sent together.
        if (mux->IsAltCans()) {
            calls.push_back({"SetSelMode", {"ALT_CAN1"}});
            calls.push_back({"SetSelMode", {"ALT_CAN2"}});
        }
        if (mux->IsAltSpi())
            calls.push_back({"SetSelMode", {"ALT_SPI"}});
        static const char* const kAta[] = {nullptr, "ATACS_CS45", "ATACS_I2C2", "ATACS_GPT01"};
        const int ata = mux->AtaChipSelects();
        // Index 0 of the table is a null placeholder, so 0 and values above 3 must send nothing.
        if (ata >= 1 && ata <= 3)
            calls.push_back({"SetSelMode", {kAta[ata]}});
        if (mux->IsMemCs1OnWakeUp6())
            calls.push_back({"SetSelMode", {"SDRAM_CS1"}});
    }
    return calls;
}

void CpmPINOUT::FillPage(ScriptCaller& js)
{
    for (const PageCall& c : PageCalls())
        CallPage(js, c.function, c.args);
}
