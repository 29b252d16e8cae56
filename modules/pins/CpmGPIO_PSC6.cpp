/*
 * Defines the modes and the four pins of the PSC6 group and adds the choice of the IrDA and USB
 * clock source. The constructor registers the tables, and DeclareForm offers the mode list and a
 * radio pair on one port bit. UpdateFunctionCells reads the same bit and, for an external clock,
 * overrides the clock pin's texts from the table.
 */
#include "modules/pins/CpmGPIO_PSC6.h"

#include "forms/FormBuilder.h"

namespace {

const char* const G = nullptr; // a general-purpose pin in that mode

// Field values 3 and 4 share position 3, and 5 and 6 share position 4, "UART6 / IrDA". Value 7 is
// therefore position 5, the last name.
const ModeTable kModes = {9, 11, {0, 1, 2, 3, 3, 4, 4, 5},
                          {"All  IrDA/IR pins are GPIOs", "Consumer IR on ir_tx", "Consumer Remote on ir_rx",
                           "Consumer IR on ir_tx and ir_rx", "UART6 / IrDA", "CODEC6 / IrDa"}};

// A row index into kPins, used for the table lookup and for the cell, so it must follow that row
// if the order changes.
constexpr int kPinClock = 3; // PSC6_3, the IrDA/USB clock input

const std::vector<PinDef> kPins = {
    {PIN_WAKEUP, 3, {G, G, G, G, "UART6_RXD / IrDA_RX", "CODEC6_RXD / IrDA_RX"}},
    {PIN_WAKEUP, 2, {G, G, "Ir_RX / IR Remote", "Ir_RX / IR Remote", "UART6_CTS", "CODEC6_FRAME"}},
    {PIN_SIMPLE, 3, {G, "Ir_TX / IR Blaster", G, "Ir_TX / IR Blaster", "UART6_TXD / IrDA_TX", "CODEC6_TXD / IrDA_TX"}},
    {PIN_SIMPLE, 2, {G, G, G, G, "UART6_RTS", "CODEC6_CLK / IR_USB_CLK"}},
};

} // namespace

const ModeTable& CpmGPIO_PSC6::Table()
{
    return kModes;
}

CpmGPIO_PSC6::CpmGPIO_PSC6(CModuleBase* parent, const ModuleDescriptor& desc) : CpmGPIO__pmBase(parent, desc, nullptr, 0)
{
    m_modes = &kModes;
    AddPins(kPins);
}

void CpmGPIO_PSC6::DeclareForm(FormBuilder& f)
{
    REGINFO* port = GpioReg(GPIO_PORT_CONFIG);
    DeclareModeList(f, "PSC6 Mode:", kModes);
    // Both buttons work on the same bit: the internal clock stands for the cleared bit and the
    // external clock for the set bit, as UpdateFunctionCells also reads it.
    f.RadioGroup([&] {
        f.Radio(IDC_CLOCK_INTERNAL, m_clockInternal, "IrDA and USB 48MHz clock generated internally (pin can be GPIO)",
                port, PORT_IRDA_USB_CLK, true);
        f.Radio(IDC_CLOCK_EXTERNAL, m_clockExternal, "IrDA and USB clock is sourced externaly (GPIO not available)", port,
                PORT_IRDA_USB_CLK);
    });
    DeclarePinRows(f);
    f.Stretch();
}

void CpmGPIO_PSC6::UpdateFunctionCells()
{
    // An external clock takes the pin in every mode; otherwise the table's texts come back.
    const bool external = PortBit(PORT_IRDA_USB_CLK);
    const PinDef& def = kPins[kPinClock];
    // Covers all six mode columns. With the internal clock, columns 0 to 3 become empty, column 4
    // shows "UART6_RTS" again and column 5 "CODEC6_CLK / IR_USB_CLK".
    for (size_t mode = 0; mode < def.functions.size(); ++mode)
        Cell(kPinClock, static_cast<int>(mode)) =
            external ? "Input Only (IR_USB_CLK)" : (def.functions[mode] ? def.functions[mode] : "");
}

CpmGPIO_PSC6::~CpmGPIO_PSC6()
{
    // Must precede the destruction of the two clock bits, which the form's radio buttons were
    // given by reference.
    DestroyForm();
}

int CpmGPIO_PSC6::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO_PSC6::GetPinInfoCount() const
{
    return TablePinCount();
}

bool CpmGPIO_PSC6::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

int CpmGPIO_PSC6::GetCurrentMode()
{
    return ModePosition();
}

std::string CpmGPIO_PSC6::GetModeName(int position)
{
    return TableModeName(position);
}
