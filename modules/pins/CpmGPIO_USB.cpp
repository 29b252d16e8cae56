/*
 * Supplies the tables and form layout of one pin group and leaves the pin logic to the base class.
 * The constructor sets modes and pins, so both exist before Initialize collects registers and
 * draws the rows. Mode list and radio buttons edit the multiplexer's port configuration record,
 * since the group has no registers.
 */
#include "modules/pins/CpmGPIO_USB.h"

#include "forms/FormBuilder.h"

namespace {

const char* const G = nullptr; // a general-purpose pin in that mode
const char* const NA = "n/a";

// Field values 2 and 3 both show as position 2; choosing that position writes 2, the lowest match.
const ModeTable kModes = {18, 19, {0, 1, 2, 2}, {"All Pins Are GPIOs", "USB", "UART4/5"}};

const std::vector<PinDef> kPins = {
    {PIN_SIMPLE, 15, {G, "USB1_OE", G}},
    {PIN_NEVER, 0, {NA, "USB1_TXN", "UART4_RTS"}},
    {PIN_NEVER, 0, {NA, "USB1_TXP", "UART4_TXD"}},
    {PIN_NEVER, 0, {NA, "USB1_RXD", "UART4_RXD"}},
    {PIN_NEVER, 0, {NA, "USB1_RXP", "UART4_CTS"}},
    {PIN_NEVER, 0, {NA, "USB1_RXN", "UART5_RXD"}},
    {PIN_SIMPLE, 14, {G, "USB1_PORTPWR", "UART5_TXD"}},
    {PIN_SIMPLE, 13, {G, "USB1_SPEED", "UART5_RTS"}},
    {PIN_SIMPLE, 12, {G, "USB1_SUSPEND", "UART5_CTS"}},
    {PIN_INTERRUPT, 4, {G, "USB1_OVERCNT", G}},
};

} // namespace

const ModeTable& CpmGPIO_USB::Table()
{
    return kModes;
}

CpmGPIO_USB::CpmGPIO_USB(CModuleBase* parent, const ModuleDescriptor& desc) : CpmGPIO__pmBase(parent, desc, nullptr, 0)
{
    m_modes = &kModes;
    AddPins(kPins);
}

void CpmGPIO_USB::DeclareForm(FormBuilder& f)
{
    REGINFO* port = GpioReg(GPIO_PORT_CONFIG);
    DeclareModeList(f, "USB Mode:", kModes);
    f.RadioGroup([&] {
        f.Radio(IDC_DIFFERENTIAL, m_differential, "Differential Mode", port, PORT_USB_SINGLE_ENDED, true);
        f.Radio(IDC_SINGLE_ENDED, m_singleEnded, "Single Ended Mode", port, PORT_USB_SINGLE_ENDED);
    });
    DeclarePinRows(f);
    f.Stretch();
}

CpmGPIO_USB::~CpmGPIO_USB()
{
    // The two radio members die before the base destructor runs, so the form bound to them must go
    // down here first.
    DestroyForm();
}

int CpmGPIO_USB::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO_USB::GetPinInfoCount() const
{
    return TablePinCount();
}

bool CpmGPIO_USB::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

int CpmGPIO_USB::GetCurrentMode()
{
    return ModePosition();
}

std::string CpmGPIO_USB::GetModeName(int position)
{
    return TableModeName(position);
}
