/*
 * Edits the interrupt controller: the four IRQ pins, the dispatcher options and the handler names
 * of the core vectors. The register table is built once at first use, four fixed entries followed
 * by one handler entry for each vector from 0x200 to 0x1F00, and CoreHandlerIndex relies on that
 * layout. DeclareForm offers only the sixteen vectors in kCoreVectors. UpdateControlStates enables
 * controls by the dispatcher switch and, for the MMU and cache options, by the registers of the
 * CORE module.
 */
#include "modules/interrupts_timers/CpmICTL.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

#include <vector>

using namespace ormix;

namespace {

std::vector<REGDEF> MakeTable()
{
    std::vector<REGDEF> t = {
        {"IRQCTL_INIT", 0, 0x14},
        {"DISPATCHER_USED", 0, 0x204},
        {"DISPATCHER_ENABLEFP", 0, 0x204},
        {"DISPATCHER_MMUFLAGS", 0, 0x02},
    };
    // The table entries take bare pointers to these names, so the strings have to outlive this
    // function.
    static std::vector<std::string> names;
    names.clear();
    // All 30 steps get an entry, even a vector without a form row such as 0xB00. That keeps the
    // index a plain division and the total at 34, REG_COUNT.
    for (int v = 0x200; v <= 0x1F00; v += 0x100)
        names.push_back(StrFormat("CORE_HANDLER_%04X", v));
    // Pointers are taken only after the list is complete, since a growing vector moves its
    // strings.
    for (const auto& n : names)
        t.push_back({n.c_str(), 0, 0x8080});
    return t;
}

const std::vector<REGDEF>& Table()
{
    // Built on the first call and kept. Another MakeTable call would clear the names that this
    // table points to.
    static const std::vector<REGDEF> t = MakeTable();
    return t;
}

// Captions for kCoreVectors, row for row; both skip 0xB00 and have to change together.
const char* const kCoreCaptions[] = {
    "0x0&200: Machine Check Exc.:",  "0x0&300: DSI Exception:",       "0x0&400: ISI Exception:",
    "0x0&500: External Interrupt:",  "0x0&600: Alignment Exception:", "0x0&700: Program Exception:",
    "0x0&800: FP Unavailable Exc.:", "0x0&900: Decrementer Exception:", "0x0&A00: Critical Interrupt:",
    "0x0&C00: System Call Exception:", "0x0&D00: Trace Exception:",   "0x1000: Instruction TLB Miss Exc.:",
    "0x1100: Data Load TLB Miss Exc.:", "0x1200: Data Store TLB Miss Exc.:", "0x1300: Instr.Addr. Breakpoint:",
    "0x1400: System Management Int.:",
};

const char* const kSense[] = {"Level sensitive active high", "Rising edge sensitive", "Falling edge sensitive",
                              "Level sensitive, active low"};
const char* const kSenseShort[] = {"Level-high", "Rising edge", "Falling edge", "Level-low"};

// Core feature bits the dispatcher's MMU and cache options rely on.
bool CoreBit(const CProjDocBase* doc, const char* reg, uint32_t mask, bool* exists)
{
    CModuleBase* core = FindModule(doc, "CORE", "CORE");
    *exists = core != nullptr;
    // A missing module and a cleared bit both return false, and *exists tells them apart. A
    // missing register counts as a cleared bit.
    if (!core)
        return false;
    REGINFO* r = core->FindRegister(reg);
    return r && (r->value & mask);
}

} // namespace

const int CpmICTL::kCoreVectors[kCoreRows] = {0x200, 0x300, 0x400, 0x500, 0x600, 0x700, 0x800, 0x900,
                                              0xA00, 0xC00, 0xD00, 0x1000, 0x1100, 0x1200, 0x1300, 0x1400};

CpmICTL::CpmICTL(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, Table().data(), static_cast<int>(Table().size()))
{
}

const char* CpmICTL::SenseText(int sense)
{
    // The mask keeps the index within 0..3, the range of a two-bit sense field.
    return kSense[sense & 3];
}

const char* CpmICTL::SenseShortText(int sense)
{
    return kSenseShort[sense & 3];
}

int CpmICTL::CoreHandlerIndex(int vector)
{
    // Expects a multiple of 0x100 from 0x200 up and checks nothing: 0x500 gives 4 + 3 = 7.
    return CORE_HANDLER_FIRST + (vector - 0x200) / 0x100;
}

std::string CpmICTL::IrqPinDescription(int pin) const
{
    const uint32_t v = Reg(IRQCTL).value;
    // DeclareForm counts bits from the most significant end, while this shift counts from the
    // least: pin 2 has bits 12 and 13 there and a shift of 22 - 4 = 18 here.
    const int sense = static_cast<int>((v >> (22 - 2 * pin)) & 3u);
    const bool master = v & 0x00001000u;
    // For pin 0 this is bit 20 in the form's numbering. A pin is reported as enabled only when the
    // master bit is set as well.
    const bool enabled = v & (0x800u >> pin);
    return StrFormat("IRQ%d %s%s", pin, SenseShortText(sense), master && enabled ? " (Enabled)" : " (Disabled)");
}

void CpmICTL::DeclareForm(FormBuilder& f)
{
    f.Group("External Interrupts (IRQ pins)", [&] {
        f.Check(IDC_MASTER, m_master, "Master External Enable (all IRQ pins)", R(IRQCTL), 19)
            .InSummary(Summary::EnabledDisabled);
        f.Grid({"", "", ""}, [&] {
            for (int i = 0; i < 4; ++i) {
                const std::string pin = StrFormat("IRQ%d:", i);
                f.GridRow([&] {
                    f.Static(pin);
                    f.Check(IDC_IRQ_ENABLE + i, m_irqEnable[static_cast<size_t>(i)], "Enable", R(IRQCTL), 20 + i, false,
                            pin).InSummary(Summary::EnabledDisabled | Summary::ContinueComma);
                    f.List(IDC_IRQ_SENSE + i, m_irqSense[static_cast<size_t>(i)], "", R(IRQCTL), 8 + 2 * i, 9 + 2 * i,
                           {kSense[0], kSense[1], kSense[2], kSense[3]}, {}, 0, pin + " Sense").InSummary();
                });
            }
        });
    });
    f.Group("Critical Interrupt", [&] {
        f.Check(IDC_CRIT_ROUTE, m_critRoute, "Route Critical Interrupt to External Interrupt (0x500)", R(IRQCTL), 31)
            .InSummary(Summary::YesNo);
    });
    f.Group("Fennick Interrupt Dispatcher", [&] {
        f.Check(IDC_DISPATCHER, m_dispatcher, "Enable Interrupt Dispatcher", R(DISPATCHER_USED), 31)
            .InSummary(Summary::YesNo);
        f.Check(IDC_ENABLE_FP, m_enableFp, "Enable Floating Point Unit in Selected Handlers", R(DISPATCHER_ENABLEFP), 31)
            .InSummary(Summary::YesNo);
        f.Check(IDC_DATA_MMU, m_dataMmu, "Enable Data MMU in Ext/Crit/SMI Interrupt Handlers", R(DISPATCHER_MMUFLAGS), 15)
            .InSummary(Summary::YesNo);
        f.Check(IDC_INSTR_MMU, m_instrMmu, "Enable Instr. MMU in Ext/Crit/SMI Interrupt Handlers", R(DISPATCHER_MMUFLAGS), 14)
            .InSummary(Summary::YesNo);
        f.Check(IDC_DATA_CACHE_OFF, m_dataCacheOff, "Disable Data Cache in Ext/Crit/SMI Interrupt Handlers",
                R(DISPATCHER_MMUFLAGS), 13).InSummary(Summary::YesNo);
        f.Check(IDC_INSTR_CACHE_OFF, m_instrCacheOff, "Disable Instr. Cache in Ext/Crit/SMI Interrupt Handlers",
                R(DISPATCHER_MMUFLAGS), 12).InSummary(Summary::YesNo);
        f.Markup(IDC_CORE_NOTE, "Note: MMU and/or Cache must first be enabled in <A HREF=ormix:CORE/CORE>Core</A> module "
                                "before it can be enabled in Interrupt Handlers");
    });
    f.Group("Core Interrupt Handlers", [&] {
        f.Grid({"", ""}, [&] {
            for (int i = 0; i < kCoreRows; ++i)
                f.GridRow([&] {
                    // Captions and controls go by row, registers by vector: row 9 is 0xC00 and
                    // register 4 + 10 = 14, as 0xB00 has a register but no row.
                    const std::string cap = kCoreCaptions[i];
                    f.Static(cap);
                    // Room for the 31 characters of a C name that every compiler tells apart.
                    f.Text(IDC_CORE_ROW + i, m_coreHandler[static_cast<size_t>(i)], cap,
                           R(CoreHandlerIndex(kCoreVectors[i])))
                        .minWidth = 31;
                });
        });
        f.Markup(IDC_SEE_ALSO, "See also the configuration pages for <A HREF=ormix:ICTL/ICTL_MAIN>Main</A> and "
                               "<A HREF=ormix:ICTL/ICTL_PER>Peripheral</A> interrupt controllers. When Interrupt "
                               "Dispatcher is enabled, you are able to assign interrupt service routines directly on "
                               "those pages.");
    });
    f.Stretch();
}

void CpmICTL::UpdateControlStates()
{
    const bool disp = DispatcherUsed();
    EnableControl(IDC_ENABLE_FP, disp);
    struct Opt {
        int id;
        const char* reg;
        uint32_t mask;
    } opts[] = {
        {IDC_DATA_CACHE_OFF, "HID0_INIT", 0x00004000u}, // DCE
        {IDC_INSTR_CACHE_OFF, "HID0_INIT", 0x00008000u}, // ICE
        {IDC_DATA_MMU, "MSR_INIT", 0x00000010u},         // DR
        {IDC_INSTR_MMU, "MSR_INIT", 0x00000020u},        // IR
    };
    bool anyOff = false;
    for (const Opt& o : opts) {
        bool coreExists = false;
        const bool on = CoreBit(m_doc, o.reg, o.mask, &coreExists);
        // Without a CORE module there is nothing to check against, so the option follows the
        // dispatcher alone. With one, its MMU or cache bit has to be on too.
        EnableControl(o.id, disp && (!coreExists || on));
        if (coreExists && !on)
            anyOff = true;
    }
    // With the dispatcher off the options are disabled for that reason, and the note would point
    // to the wrong one.
    ShowControl(IDC_CORE_NOTE, disp && anyOff);
    // The dispatcher handles these vectors itself and calls the source handlers.
    for (int i = 0; i < kCoreRows; ++i) {
        const int v = kCoreVectors[i];
        // By their captions these are the external, critical and system management interrupts;
        // their handler names can be edited only while the dispatcher is off.
        if (v == 0x500 || v == 0xA00 || v == 0x1400)
            EnableControl(IDC_CORE_ROW + i, !disp);
    }
}
