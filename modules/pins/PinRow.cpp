/*
 * Builds and reads the small form of one pin, with each control tied to the pin's bit in registers
 * that the owner holds. Make picks the row class from the pin's kind. DeclareForm then lays out
 * the shared caption and marker and calls the class's DeclareItems for the rest. The form, the
 * state text and the record list all reach the registers through Reg, so a row keeps no register
 * copy of its own, just the caption and the taken flag.
 */
#include "modules/pins/PinRow.h"

#include "forms/FormBuilder.h"
#include "forms/FormColors.h"
#include "modules/pins/CpmGPIO__pmBase.h"

namespace {

const std::vector<std::string> kValueItems = {"0 (low)", "1 (high)"};
// Input comes first to agree with StateText, which reads a clear direction bit as input.
const std::vector<std::string> kDirectionItems = {"Input ", "Output "};
const std::vector<std::string> kInterruptTypes = {"Any edge", "Rising edge", "Falling edge", "Pulse"};
// Same order as kInterruptTypes, since both lists serve a two-bit type field. Reordering one would
// give a code different meanings on the two pin kinds.
const std::vector<std::string> kWakeUpTypes = {
    "Any edge / No wakeup detection",
    "Rising edge / High level wakeup detection",
    "Falling edge / Low level wakeup detection",
    "Pulse / No wakeup detection",
};

} // namespace

// The kinds with their own class fix their registers there, so the caller passes just pin and bit.
std::unique_ptr<CPinRow> CPinRow::Make(CpmGPIO__pmBase& owner, int pin, int kind, int bit)
{
    switch (kind) {
    case PIN_OUTPUT_ONLY:
        return std::make_unique<COutputOnlyPinRow>(owner, pin, kind, bit);
    case PIN_SIMPLE:
        return std::make_unique<CSimplePinRow>(owner, pin, bit);
    case PIN_INTERRUPT:
        return std::make_unique<CInterruptPinRow>(owner, pin, bit);
    case PIN_WAKEUP:
        return std::make_unique<CWakeUpPinRow>(owner, pin, bit);
    default:
        // An unknown kind is stored as PIN_NEVER, so PinKindOf reports that and not the value
        // passed in. The base class adds no items and has no records.
        return std::make_unique<CPinRow>(owner, pin, PIN_NEVER, bit);
    }
}

// The form id is kRowIdBase plus the pin number, so pins of one owner need distinct numbers.
CPinRow::CPinRow(CpmGPIO__pmBase& owner, int pin, int kind, int bit)
    : CModuleSubDlg(CpmGPIO__pmBase::kRowIdBase + pin), m_owner(owner), m_pin(pin), m_kind(kind), m_bit(bit)
{
}

void CPinRow::DeclareForm(FormBuilder& f)
{
    f.Group(m_caption, [&] {
        f.Row([&] {
            // The marker keeps its place when hidden, so the items of all rows line up.
            f.Static("n/a !", IDC_MARKER).keepsPlace = true;
            DeclareItems(f);
        });
    }, IDC_CAPTION);
    // ShowFunction keeps its answer in m_taken and m_caption, so a form built after that call
    // starts with the right marker and caption.
    ShowControl(IDC_MARKER, m_taken);
    SetTextColor(IDC_MARKER, kWarningTextColor);
}

void CPinRow::ShowFunction(const std::string& caption, bool taken)
{
    m_caption = caption;
    m_taken = taken;
    SetControlText(IDC_CAPTION, caption);
    ShowControl(IDC_MARKER, taken);
}

REGINFO* CPinRow::Reg(int gpioRegister) const
{
    return m_owner.GpioReg(gpioRegister);
}

// A missing register reads as a clear bit, so such a pin counts as disabled. The mask depends on
// the register's width as well as on the bit.
bool CPinRow::RegBit(int gpioRegister, int bit) const
{
    const REGINFO* r = Reg(gpioRegister);
    return r && (r->value & BitMask(RegisterBits(*r), bit)) != 0;
}

// ---- output-only ----

int COutputOnlyPinRow::EnableReg() const
{
    return m_bit >= 8 ? GPIO_OUTO_GPIOE2 : GPIO_OUTO_GPIOE;
}

int COutputOnlyPinRow::ValueReg() const
{
    return m_bit >= 8 ? GPIO_OUTO_DVO2 : GPIO_OUTO_DVO;
}

// Bits restart at 0 in the second port: bit 9 becomes bit 1 of GPIO_OUTO_GPIOE2 and
// GPIO_OUTO_DVO2, while bit 7 stays bit 7 of the first pair. This must switch at the same limit as
// EnableReg and ValueReg.
int COutputOnlyPinRow::RegBitOf() const
{
    return m_bit >= 8 ? m_bit - 8 : m_bit;
}

void COutputOnlyPinRow::DeclareItems(FormBuilder& f)
{
    const int b = RegBitOf();
    f.Check(IDC_ENABLE, m_enable, "GPIO Enable", Reg(EnableReg()), b);
    f.List(IDC_VALUE, m_value, "Initial Output State:", Reg(ValueReg()), b, b, kValueItems);
    // The pin only drives: the two items keep their place but edit nothing.
    f.List(IDC_DIRECTION, m_direction, "Data Direction:", nullptr, 0, 0, kDirectionItems);
    f.Check(IDC_OPEN_DRAIN, m_openDrain, "Open Drain Output", nullptr, 0);
    EnableControl(IDC_DIRECTION, false);
    EnableControl(IDC_OPEN_DRAIN, false);
}

bool COutputOnlyPinRow::IsGpioEnabled() const
{
    return RegBit(EnableReg(), RegBitOf());
}

// Empty for an enabled pin, because its direction is fixed and needs no mention.
std::string COutputOnlyPinRow::StateText() const
{
    return IsGpioEnabled() ? std::string() : std::string("Disabled");
}

std::vector<REGINFO*> COutputOnlyPinRow::Records() const
{
    return {Reg(EnableReg()), Reg(ValueReg())};
}

// ---- bidirectional pins ----

CBidirPinRow::CBidirPinRow(CpmGPIO__pmBase& owner, int pin, int kind, int bit, Regs regs)
    : CPinRow(owner, pin, kind, bit), m_regs(regs)
{
}

void CBidirPinRow::DeclareItems(FormBuilder& f)
{
    f.Check(IDC_ENABLE, m_enable, "GPIO Enable", Reg(m_regs.enable), m_bit);
    f.List(IDC_VALUE, m_value, "Initial Output State:", Reg(m_regs.value), m_bit, m_bit, kValueItems);
    f.List(IDC_DIRECTION, m_direction, "Data Direction:", Reg(m_regs.direction), m_bit, m_bit, kDirectionItems);
    f.Check(IDC_OPEN_DRAIN, m_openDrain, "Open Drain Output", Reg(m_regs.openDrain), m_bit);
}

bool CBidirPinRow::IsGpioEnabled() const
{
    return RegBit(m_regs.enable, m_bit);
}

// The order matters: direction means nothing while the pin is disabled, and open drain is looked
// at just for outputs.
std::string CBidirPinRow::StateText() const
{
    if (!IsGpioEnabled())
        return "Disabled";
    if (!RegBit(m_regs.direction, m_bit))
        return "Input";
    return RegBit(m_regs.openDrain, m_bit) ? "OD-Output" : "Output";
}

std::vector<REGINFO*> CBidirPinRow::Records() const
{
    return {Reg(m_regs.enable), Reg(m_regs.openDrain), Reg(m_regs.direction), Reg(m_regs.value)};
}

// The braces follow the field order of Regs: enable, value, direction, open drain. All four are
// plain ints, so a swapped pair would still compile and edit the wrong register.
CSimplePinRow::CSimplePinRow(CpmGPIO__pmBase& owner, int pin, int bit)
    : CBidirPinRow(owner, pin, PIN_SIMPLE, bit, {GPIO_SIMPLE_GPIOE, GPIO_SIMPLE_DVO, GPIO_SIMPLE_DDR, GPIO_SIMPLE_ODE})
{
}

CInterruptPinRow::CInterruptPinRow(CpmGPIO__pmBase& owner, int pin, int bit)
    : CBidirPinRow(owner, pin, PIN_INTERRUPT, bit, {GPIO_SINT_GPIOE, GPIO_SINT_DVO, GPIO_SINT_DDR, GPIO_SINT_ODE})
{
}

void CInterruptPinRow::DeclareItems(FormBuilder& f)
{
    CBidirPinRow::DeclareItems(f);
    f.Check(IDC_INTERRUPT, m_interrupt, "Simple Interrupt", Reg(GPIO_SINT_INTEN), m_bit);
    // The type takes two bits per pin, so the pin at bit 3 uses bits 6 and 7.
    f.List(IDC_ITYPE, m_type, "", Reg(GPIO_SINT_ITYPE), 2 * m_bit, 2 * m_bit + 1, kInterruptTypes);
}

// Extends the base list with the registers bound in DeclareItems; a control added there needs its
// register here too.
std::vector<REGINFO*> CInterruptPinRow::Records() const
{
    auto r = CBidirPinRow::Records();
    r.push_back(Reg(GPIO_SINT_INTEN));
    r.push_back(Reg(GPIO_SINT_ITYPE));
    return r;
}

CWakeUpPinRow::CWakeUpPinRow(CpmGPIO__pmBase& owner, int pin, int bit)
    : CBidirPinRow(owner, pin, PIN_WAKEUP, bit, {GPIO_WKUP_GPIOE, GPIO_WKUP_DVO, GPIO_WKUP_DDR, GPIO_WKUP_ODE})
{
}

void CWakeUpPinRow::DeclareItems(FormBuilder& f)
{
    CBidirPinRow::DeclareItems(f);
    f.Check(IDC_INTERRUPT, m_interrupt, "Simple Interrupt", Reg(GPIO_WKUP_INTEN), m_bit);
    f.Check(IDC_WAKEUP, m_wakeup, "Wakeup Interrupt", Reg(GPIO_WKUP_WKUPEN), m_bit);
    // Both interrupt checks share this one type field, whose texts therefore give the edge and the
    // wakeup level together.
    f.List(IDC_ITYPE, m_type, "", Reg(GPIO_WKUP_ITYPE), 2 * m_bit, 2 * m_bit + 1, kWakeUpTypes);
}

std::vector<REGINFO*> CWakeUpPinRow::Records() const
{
    auto r = CBidirPinRow::Records();
    r.push_back(Reg(GPIO_WKUP_INTEN));
    r.push_back(Reg(GPIO_WKUP_WKUPEN));
    r.push_back(Reg(GPIO_WKUP_ITYPE));
    return r;
}
