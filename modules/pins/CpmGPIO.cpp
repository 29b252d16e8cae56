/*
 * Manages the port configuration register, which decides what the multiplexed pins carry, and
 * answers questions about it for the rest of the program. The form sets the bits and small query
 * methods read them back. GetPinInfo turns them into a function name and a link for each pin,
 * while IsPinModeSet tests one coded setting. CheckModulePins runs a module's whole list of such
 * codes and words the verdict. The modes of the pin groups live in separate modules, which are
 * looked up through Group and may be absent.
 */
#include "modules/pins/CpmGPIO.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/interrupts_timers/CpmICTL.h"
#include "modules/pins/PinInfoQuery.h"

#include <iterator>

using namespace ormix;

namespace {

// The GPIO_ positions index this table, so the rows must keep the order of that enum.
const REGDEF kRegs[] = {
    {"PORT_CONFIG_INIT", 0, 0x14},
    {"SIMPLE_GPIOE_INIT", 0, 0x04},
    {"SIMPLE_ODE_INIT", 0, 0x04},
    {"SIMPLE_DDR_INIT", 0, 0x04},
    {"SIMPLE_DVO_INIT", 0, 0x04},
    {"OUTO_GPIOE_INIT", 0, 0x01},
    {"OUTO_GPIOE2_INIT", 0, 0x01},
    {"OUTO_DVO_INIT", 0, 0x01},
    {"OUTO_DVO2_INIT", 0, 0x01},
    {"SINT_GPIOE_INIT", 0, 0x01},
    {"SINT_ODE_INIT", 0, 0x01},
    {"SINT_DDR_INIT", 0, 0x01},
    {"SINT_DVO_INIT", 0, 0x01},
    {"SINT_INTEN_INIT", 0, 0x01},
    {"SINT_ITYPE_INIT", 0, 0x02},
    {"GPIO_CONTROL_INIT", 0, 0x01},
    {"WKUP_GPIOE_INIT", 0, 0x01},
    {"WKUP_ODE_INIT", 0, 0x01},
    {"WKUP_DDR_INIT", 0, 0x01},
    {"WKUP_DVO_INIT", 0, 0x01},
    {"WKUP_WKUPEN_INIT", 0, 0x01},
    {"WKUP_INTEN_INIT", 0, 0x01},
    {"WKUP_ITYPE_INIT", 0, 0x02},
    {"WKUP_CONTROL_INIT", 0, 0x01},
};
// Catches a row added or removed on one side only; it cannot notice two swapped rows.
static_assert(sizeof(kRegs) / sizeof(kRegs[0]) == GPIO_REG_COUNT);

// Pin info indexes of the multiplexed pins that have no row.
constexpr int kFirstTimerPin = 2;
// Each range ends where the next begins: 2 to 9 are GPT0 to GPT7, 10 to 15 are CS0 to CS5, 16 to
// 19 are IRQ0 to IRQ3, and the I2C pins follow from 20.
constexpr int kFirstChipSelectPin = 10;
constexpr int kFirstIrqPin = 16;
constexpr int kFirstI2cPin = 20;

// The position here is the group number in the upper half of a pin mode code, so reordering the
// names would change the meaning of the codes.
const char* const kGroupKinds[] = {"GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3", "GPIO_USB", "GPIO_PSC6", "GPIO_ETH"};

} // namespace

CpmGPIO::CpmGPIO(CModuleBase* parent, const ModuleDescriptor& desc)
    : CpmGPIO__pmBase(parent, desc, kRegs, GPIO_REG_COUNT)
{
    // This module is itself the multiplexer, so it points to itself, just as LocateGpioModule
    // returns it.
    m_gpio = this;
    // The order of these calls sets the row numbers: WKUP_6 is row 0 and WKUP_7 row 1, which
    // UpdateFunctionCells depends on.
    AddPin(PIN_WAKEUP, 1, "WKUP_6", {""});
    AddPin(PIN_WAKEUP, 0, "WKUP_7", {""});
}

CpmGPIO::~CpmGPIO()
{
    // Done in the destructor's body, while the members of this class still exist.
    DestroyForm();
}

const char* CpmGPIO::GroupKind(uint32_t group)
{
    // A number past the table gives null, which tells IsPinModeSet that the code does not belong
    // to a group.
    return group < std::size(kGroupKinds) ? kGroupKinds[group] : nullptr;
}

CModuleBase* CpmGPIO::LocateGpioModule(CProjDocBase*)
{
    return this;
}

void CpmGPIO::Initialize(CProjDocBase* doc)
{
    // The second output-only port exists only on QuorixB.
    const bool quorixB = doc && doc->Globals().isQuorixB;
    // The flag is both set and cleared, so a repeated call follows a changed chip. A null document
    // counts as not QuorixB.
    for (int r : {GPIO_OUTO_GPIOE2, GPIO_OUTO_DVO2}) {
        if (quorixB)
            Reg(r).flags &= ~static_cast<uint32_t>(REG_ABSENT);
        else
            Reg(r).flags |= REG_ABSENT;
    }
    // Comes last, so the base class starts with the flags already right for the chip.
    CpmGPIO__pmBase::Initialize(doc);
}

void CpmGPIO::DeclareForm(FormBuilder& f)
{
    REGINFO* port = R(GPIO_PORT_CONFIG);
    const bool quorixB = IsQuorixB();
    f.Group("General Peripheral Module Multiplexing", [&] {
        f.Check(IDC_PCI_DISABLED, m_pciDisabled, "PCI Controller Disabled", port, PORT_PCI_DISABLED);
        f.Check(IDC_MEM_CS1, m_memCs1, "MEM_CS1 (SDRAM) on GPIO WakeUp 6", port, PORT_MEM_CS1);
        // On other chips the box is declared without a register and hidden after the group is
        // built, so it is not tied to the PORT_TSIZ bit there.
        f.Check(IDC_TSIZ, m_tsiz, "Non-muxed LocalPlus TSIZ1 on GPIO WakeUp 7 and TSIZ2 on TEST_SEL_1",
                quorixB ? port : nullptr, PORT_TSIZ);
        f.Check(IDC_ALT_CANS, m_altCans, "Alternative CANs (CAN1 on I2C1, CAN2 on GPT0/1 pins)", port, PORT_ALT_CANS);
        f.Check(IDC_ALT_SPI, m_altSpi, "Alternative SPI (SPI on GPT2/3/4/5 pins)", port, PORT_ALT_SPI);
        f.List(IDC_ATA_CS, m_ataCs, "ATA Chip Selects:", port, PORT_ATA_CS_FIRST, PORT_ATA_CS_LAST,
               AtaChipSelectItems());
    });
    if (!quorixB)
        ShowControl(IDC_TSIZ, false);
    f.Group("Master GPIO Interrupt Enable", [&] {
        f.Check(IDC_SIMPLE_INT_ENABLE, m_simpleIntEnable, "Simple GPIO Interrupt Enable", R(GPIO_CONTROL), 3);
        f.Check(IDC_WKUP_INT_ENABLE, m_wkupIntEnable, "WakeUp GPIO Interrupt Enable", R(GPIO_WKUP_CONTROL), 7);
    });
    DeclarePinRows(f);
    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_simpleIrq, &m_wakeUpIrq}); },
            IDC_ICTL_GROUP);
    f.Stretch();
}

void CpmGPIO::UpdateControlStates()
{
    // Handler and floating-point items follow the interrupt dispatcher's options.
    m_simpleIrq.UpdateStates();
    m_wakeUpIrq.UpdateStates();
}

void CpmGPIO::WriteSummary(std::string& out)
{
    // The group modes belong to this register's summary: the groups write nothing themselves.
    m_summary.clear();
    // The list is built anew on each call; without the clear above, a second summary would show
    // every item twice.
    AddSummaryItems({{&m_altSpi, Summary::YesNo}, {&m_altCans, Summary::YesNo}, {&m_ataCs, Summary::YesNo},
                     {&m_pciDisabled, Summary::YesNo}, {&m_memCs1, Summary::YesNo}, {&m_tsiz, Summary::YesNo}});
    // This is the order of the summary only and need not match kGroupKinds. A group that is
    // missing or has no mode list is skipped.
    for (const char* kind : {"GPIO_PSC1", "GPIO_PSC2", "GPIO_PSC3", "GPIO_PSC6", "GPIO_USB", "GPIO_ETH"})
        if (CpmGPIO__pmBase* g = Group(kind))
            if (CSetMode* mode = g->ModeList())
                AddSummaryItem(mode, 0);
    CpmGPIO__pmBase::WriteSummary(out);
}

// ---- pins ----

int CpmGPIO::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO::GetPinInfoCount() const
{
    // Also counts the pins without a row, so it is the limit for GetPinInfo and not for
    // GetPinDescriptor.
    return kPinInfoCount;
}

bool CpmGPIO::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

int CpmGPIO::GetCurrentMode()
{
    // The module has no mode of its own: the position is fixed at 0 and GetModeName returns an
    // empty name.
    return 0;
}

std::string CpmGPIO::GetModeName(int)
{
    return {};
}

void CpmGPIO::UpdateFunctionCells()
{
    Cell(0, 0) = IsMemCs1OnWakeUp6() ? "SDRAM MEM_CS1" : "";
    Cell(1, 0) = IsTsizOnWakeUp7() ? "LocalPlus TSIZ1" : "";
}

// Finds the range the index falls in, then checks whether a multiplexer setting has taken the pin
// before asking the module that normally uses it. The link leads to the place where the shown
// function is set. An index past the end returns false and leaves the outputs untouched.
bool CpmGPIO::GetPinInfo(int pin, std::string& name, std::string& function, std::string* link, bool& isGpio)
{
    // Indexes 0 and 1 are the two wake-up pins with rows, which the base class describes.
    if (pin < kFirstTimerPin)
        return CpmGPIO__pmBase::GetPinInfo(pin, name, function, link, isGpio);
    if (pin >= kPinInfoCount)
        return false;
    isGpio = false;
    std::string target;
    const int ata = AtaChipSelects();
    const std::string muxed = "ormix:" + Name() + "/" + Kind();
    if (pin < kFirstChipSelectPin) {
        const int t = pin - kFirstTimerPin;
        static const char* const kSpi[] = {"SPI_MOSI", "SPI_MISO", "SPI_SS", "SPI_CLK"};
        name = StrFormat("GPT%d", t);
        // The order of the tests decides when settings overlap: with alternative CANs and ATA
        // position 3 both chosen, GPT0 is shown as CAN2_TX. For SPI, index 6 gives t = 4 and so
        // SPI_SS.
        if (t < 2 && IsAltCans()) {
            function = t == 0 ? "CAN2_TX" : "CAN2_RX";
            target = muxed;
        } else if (t >= 2 && t <= 5 && IsAltSpi()) {
            function = kSpi[t - 2];
            target = muxed;
        } else if (t < 2 && ata == 3) {
            function = t == 0 ? "ATA_CS0" : "ATA_CS1";
            target = muxed;
        } else {
            // The cast gives null when the module is absent or offers no description; a plain name
            // such as Timer3 is used then.
            auto* timer = dynamic_cast<ITimerPinInfo*>(FindModule(m_doc, name));
            function = timer ? timer->DescribeTimerPin() : StrFormat("Timer%d", t);
            target = StrFormat("ormix:GPT%d", t);
        }
    } else if (pin < kFirstIrqPin) {
        const int cs = pin - kFirstChipSelectPin;
        name = StrFormat("CS%d", cs);
        // Position 1 moves the ATA selects to CS4 and CS5, so index 14 gives cs = 4 and shows
        // ATA_CS0.
        if (cs >= 4 && ata == 1) {
            function = cs == 4 ? "ATA_CS0" : "ATA_CS1";
            target = muxed;
        } else {
            auto* lpc = dynamic_cast<IChipSelectInfo*>(FindModule(m_doc, "LPC", "LPC_CS"));
            function = lpc ? lpc->DescribeChipSelect(cs) : name;
            target = "ormix:LPC/LPC_CS";
        }
    } else if (pin < kFirstI2cPin) {
        const int irq = pin - kFirstIrqPin;
        name = StrFormat("IRQ%d", irq);
        auto* ictl = dynamic_cast<const CpmICTL*>(FindModule(m_doc, "ICTL", "ICTL"));
        function = ictl ? ictl->IrqPinDescription(irq) : name;
        target = "ormix:ICTL/ICTL";
    } else {
        // The pins alternate clock and data for each bus: index 23 gives i = 3, bus 2 and io true,
        // which is I2C2_IO.
        const int i = pin - kFirstI2cPin; // I2C1_CLK, I2C1_IO, I2C2_CLK, I2C2_IO
        const int bus = 1 + i / 2;
        const bool io = (i % 2) != 0;
        name = StrFormat("I2C%d_%s", bus, io ? "IO" : "CLK");
        bool away = false;
        if (bus == 1 && IsAltCans()) {
            function = io ? "CAN1_RX" : "CAN1_TX";
            away = true;
        } else if (bus == 2 && ata == 2) {
            function = io ? "ATA_CS1" : "ATA_CS0";
            away = true;
        } else {
            function = name;
        }
        target = away ? muxed : StrFormat("ormix:I2C%d", bus);
        // The prefix test holds only while neither CAN nor ATA has replaced the name, so a pin
        // taken by them is not reported as GPIO. The group is asked with the same 0 to 3
        // numbering.
        if (IsQuorixB() && function.rfind("I2C", 0) == 0) {
            CpmGPIO__pmBase* i2c = Group("GPIO_I2C");
            if (i2c && i2c->IsPinGpioEnabled(i)) {
                function = "Output-only GPIO";
                target = "ormix:" + Name() + "/GPIO_I2C";
                isGpio = true;
            }
        }
    }
    // The link is optional, so callers that need only the texts may pass null.
    if (link)
        *link = target;
    return true;
}

// ---- the multiplexer queries ----

bool CpmGPIO::IsPciDisabled() const
{
    return PortBit(PORT_PCI_DISABLED);
}

bool CpmGPIO::IsMemCs1OnWakeUp6() const
{
    return PortBit(PORT_MEM_CS1);
}

bool CpmGPIO::IsAltCans() const
{
    return PortBit(PORT_ALT_CANS);
}

bool CpmGPIO::IsAltSpi() const
{
    return PortBit(PORT_ALT_SPI);
}

const std::vector<std::string>& CpmGPIO::AtaChipSelectItems()
{
    // The position of a text is the value of the register field, and the comparisons with 1, 2 and
    // 3 elsewhere depend on this order.
    static const std::vector<std::string> items = {
        "No ATA chip selects", "ATA chip selects 0,1 on CS4 and CS5 pins",
        "ATA chip selects 0,1 on I2C2_CLK and IO pins", "ATA chip selects 0,1 on GPT0 and GPT1 pins"};
    return items;
}

int CpmGPIO::AtaChipSelects() const
{
    return static_cast<int>(BitField::Make(32, PORT_ATA_CS_FIRST, PORT_ATA_CS_LAST).Read(Reg(GPIO_PORT_CONFIG).value));
}

bool CpmGPIO::IsTsizOnWakeUp7() const
{
    // The chip is tested too, so a bit still set in the register does not count on a chip where
    // the form hides the option.
    return IsQuorixB() && PortBit(PORT_TSIZ);
}

CpmGPIO__pmBase* CpmGPIO::Group(const char* kind) const
{
    // Searches under this module's own name and gives null if the kind is missing or is not a pin
    // module, so callers have to test the result.
    return dynamic_cast<CpmGPIO__pmBase*>(FindModule(m_doc, Name(), kind));
}

std::string CpmGPIO::Link(const std::string& kind, unsigned controlId, const std::string& text) const
{
    // Joined by hand: the pin checks of a validation make dozens of these.
    return "<A HREF=\"ormix:" + Name() + "/" + kind + "/" + std::to_string(controlId) + "\">" + text + "</A>";
}

// A code holds the group in its upper 16 bits and the mode in its lower 16: 0x00020003 means mode
// 3 of group 2, GPIO_PSC3. The text is cleared first, so it stays empty for a code that cannot be
// resolved.
bool CpmGPIO::IsPinModeSet(int64_t code, std::string* text, bool asLink)
{
    if (text)
        text->clear();
    // Tested at 64 bits, before the cast could cut a larger number down to a valid code.
    if (code < 0 || code > 0xFFFFFFFFll)
        return false;
    const uint32_t c = static_cast<uint32_t>(code);
    const uint32_t group = c >> 16;
    const int mode = static_cast<int>(c & 0xFFFFu);
    // Fills in the text even when the setting is off; CheckModulePins needs that to suggest a mode
    // that is not yet chosen.
    auto answer = [&](const std::string& kind, unsigned id, const std::string& t, bool on) {
        if (text)
            *text = asLink ? Link(kind, id, t) : t;
        return on;
    };
    if (const char* kind = GroupKind(group)) {
        // A group that is not in the project, or a position it has no mode for, is never set.
        CpmGPIO__pmBase* g = Group(kind);
        const std::string modeName = g ? g->GetModeName(mode) : std::string();
        if (modeName.empty())
            return false;
        // Adding 5 skips the "GPIO_" prefix, so the text for GPIO_PSC3 starts with "PSC3: ".
        return answer(kind, IDC_MODE, std::string(kind + 5) + ": " + modeName, g->GetCurrentMode() == mode);
    }
    // Reached only when the upper half is 6 or more, since lower numbers are taken as groups
    // above. A new single code must stay out of that range.
    switch (c) {
    case PIN_ATA_CS_ON_I2C2:
        return answer(Kind(), IDC_ATA_CS, "ATA Chip Selects on I2C2", AtaChipSelects() == 2);
    case PIN_ALT_SPI:
        return answer(Kind(), IDC_ALT_SPI, "Alternative SPI on GPT2,3,4,5", IsAltSpi());
    case PIN_ALT_CAN1:
        return answer(Kind(), IDC_ALT_CANS, "Alternative CAN1 on I2C1", IsAltCans());
    case PIN_ALT_CAN2:
        return answer(Kind(), IDC_ALT_CANS, "Alternative CAN2 on GPT0,1", IsAltCans());
    case PIN_ATA_CS_ON_GPT01:
        return answer(Kind(), IDC_ATA_CS, "ATA Chip Selects on GPT0,1", AtaChipSelects() == 3);
    case PIN_IRDA_USB_CLK_EXTERNAL:
        // Item 201 of the PSC6 group: its clock-source radio pair.
        return answer("GPIO_PSC6", 201, "IrDA/USB Clock is sourced externally", PortBit(PORT_IRDA_USB_CLK));
    default:
        return false;
    }
}

// The list first names the modes that give the module its pins, then after PIN_SEPARATOR the
// settings that take them away; PIN_END or the end of the list closes it. True means the pins are
// available, false goes with a warning or an error, and the message is set in both cases.
bool CpmGPIO::CheckModulePins(const PinRequirement* requirement, std::string& message)
{
    if (!requirement) {
        message = "Error: GPIO can not be set to support this mode";
        return false;
    }
    const PinRequirement& r = *requirement;
    // Only the first entry is tested for this mark, and the rest of the list is then ignored.
    if (!r.empty() && r[0] == PIN_HARDWIRED) {
        message = "Module pins are not subject to GPIO multiplexer (hardwired)";
        return true;
    }
    size_t i = 0;
    int ownModes = 0;
    std::string firstText, found;
    bool haveFound = false;
    // A mode's text (a link) is made only where the message may name it: the first mode, and
    // the set ones. Making it for every mode of every module was a fifth of a validation.
    for (; i < r.size() && r[i] != PIN_SEPARATOR && r[i] != PIN_END; ++i) {
        const bool first = ownModes++ == 0;
        std::string t;
        const bool set = IsPinModeSet(r[i], first ? &t : nullptr, true);
        if (first)
            firstText = t;
        if (!set)
            continue;
        if (!first)
            IsPinModeSet(r[i], &t, true);
        // A second active mode ends the check at once, and the message names both.
        if (haveFound) {
            message = StrFormat("Error: More GPIO multiplexers are configured for this module (%s and %s)", found.c_str(),
                                t.c_str());
            return false;
        }
        found = t;
        haveFound = true;
    }
    // The first loop stops on the separator if there is one, so i already marks where the second
    // part starts.
    const bool dedicated = i < r.size() && r[i] == PIN_SEPARATOR;
    if (dedicated) {
        for (++i; i < r.size() && r[i] != PIN_END; ++i) {
            std::string t;
            // This part runs before success is reported, so a setting that takes the pins
            // outweighs an active mode found earlier.
            if (IsPinModeSet(r[i], nullptr, true)) {
                IsPinModeSet(r[i], &t, true);
                message = "Warning: Module pins are stolen by GPIO pin-port multiplexer " + t;
                return false;
            }
        }
    }
    if (haveFound) {
        message = "Module pins are now enabled by GPIO pin-port multiplexer on " + found;
        return true;
    }
    // With a separator, no mode has to be chosen: a list of PIN_SEPARATOR and PIN_ALT_CAN1 passes
    // while the alternative CANs are off.
    if (dedicated) {
        message = "Module pins are now enabled by GPIO pin-port multiplexer";
        return true;
    }
    message = "Warning: The GPIO pin-port multiplexer is not configured well for this module.";
    // The hint is left out when the list has no modes or the first one could not be named, for
    // example because its group is not in the project.
    if (!firstText.empty())
        message += StrFormat(" Set%s the %s mode in GPIO mux.", ownModes > 1 ? " for example" : "", firstText.c_str());
    return false;
}
