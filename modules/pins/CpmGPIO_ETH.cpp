/*
 * Supplies the constant tables of the Ethernet pin group and leaves the work on them to the shared
 * base class. One table turns a field of the port configuration into a mode position, and the
 * other lists each pin's function by that position. The constructor registers both, DeclareForm
 * builds the mode list and the pin rows from them, and the queries forward to the base class.
 */
#include "modules/pins/CpmGPIO_ETH.h"

#include "forms/FormBuilder.h"

namespace {

const char* const G = nullptr; // a general-purpose pin in that mode
// Unlike G this is a real text: the pin has no function in that mode and cannot serve as a
// general-purpose pin either.
const char* const NA = "n/a";

// The field spans bits 12 to 15, and the first list turns each of its sixteen values into an index
// into the names. Values 5, 6 and 7 share position 5, so value 8 is position 6, "Ethernet 7-wire,
// UART4, J1850". Values 12 to 15 all give position 10.
const ModeTable kModes = {12, 15, {0, 1, 2, 3, 4, 5, 5, 5, 6, 7, 8, 9, 10, 10, 10, 10},
                          {"All Pins Are GPIOs", "USB2 On Ethernet", "Ethernet 7-wire", "Ethernet 7-wire, USB2",
                           "Ethernet 18-wire without MII", "Ethernet 18-wire with MII", "Ethernet 7-wire, UART4, J1850",
                           "Ethernet 7-wire, J1850", "UART4/5 with CD, J1850", "UART5 with CD, J1850", "J1850"}};

// Each row gives a port, a bit and eleven texts, one per mode position in kModes and not per raw
// field value. Adding or moving a mode therefore means changing the same column in every row.
const std::vector<PinDef> kPins = {
    {PIN_OUTPUT_ONLY, 7, {G, G, "ETH7_TXEN", "ETH7_TXEN", "ETH18_TXEN", "ETH18_TXEN", "ETH7_TXEN", "ETH7_TXEN", G, G, G}},
    {PIN_OUTPUT_ONLY, 6, {G, G, "ETH7_TXD_0", "ETH7_TXD_0", "ETH18_TXD_0", "ETH18_TXD_0", "ETH7_TXD_0", "ETH7_TXD_0", "UART5_TXD", "UART5_TXD", G}},
    {PIN_OUTPUT_ONLY, 5, {G, "USB2_TXP", G, "USB2_TXP", "ETH18_TXD_1", "ETH18_TXD_1", G, G, "UART5_RTS", "UART5_RTS", G}},
    {PIN_OUTPUT_ONLY, 4, {G, "USB2_PRTPWR", G, "USB2_PRTPWR", "ETH18_TXD_2", "ETH18_TXD_2", "UART4_TXD", G, "UART4_TXD", G, G}},
    {PIN_OUTPUT_ONLY, 3, {G, "USB2_SPEED", G, "USB2_SPEED", "ETH18_TXD_3", "ETH18_TXD_3", "J1850_TX", "J1850_TX", "J1850_TX", "J1850_TX", "J1850_TX"}},
    {PIN_OUTPUT_ONLY, 2, {G, "USB2_SUSPEND", G, "USB2_SUSPEND", "ETH18_TXERR", "ETH18_TXERR", "UART4_RTS", G, "UART4_RTS", G, G}},
    {PIN_OUTPUT_ONLY, 1, {G, "USB2_OE", G, "USB2_OE", G, "ETH18_MDC", G, G, G, G, G}},
    {PIN_OUTPUT_ONLY, 0, {G, "USB2_TXN", G, "USB2_TXN", G, "ETH18_MDIO", G, G, G, G, G}},
    {PIN_SIMPLE, 7, {G, G, "ETH7_CD", "ETH7_CD", "ETH18_RXDV", "ETH18_RXDV", "ETH7_CD", "ETH7_CD", "UART5_DCD", "UART5_DCD", G}},
    {PIN_SIMPLE, 6, {G, G, "ETH7_RXCLK", "ETH7_RXCLK", "ETH18_RXCLK", "ETH18_RXCLK", "ETH7_RXCLK", "ETH7_RXCLK", "UART5_CTS", "UART5_CTS", G}},
    {PIN_SIMPLE, 5, {G, G, "ETH7_COL", "ETH7_COL", "ETH18_COL", "ETH18_COL", "ETH7_COL", "ETH7_COL", G, G, G}},
    {PIN_SIMPLE, 4, {G, G, "ETH7_TXCLK", "ETH7_TXCLK", "ETH18_TXCLK", "ETH18_TXCLK", "ETH7_TXCLK", "ETH7_TXCLK", G, G, G}},
    // Modes 6 and 7 spell the signal with the letter O, as the pin-out page does.
    {PIN_NEVER, 0, {NA, NA, "ETH7_RXD_0", "ETH7_RXD_0", "ETH18_RXD_0", "ETH18_RXD_0", "ETH7_RXD_O", "ETH7_RXD_O", "UART5_RXD", "UART5_RXD", NA}},
    {PIN_INTERRUPT, 3, {G, "USB2_RXD", G, "USB2_RXD", "ETH18_RXD_1", "ETH18_RXD_1", "J1850_RX", "J1850_RX", "J1850_RX", "J1850_RX", "J1850_RX"}},
    {PIN_INTERRUPT, 2, {G, "USB2_RXP", G, "USB2_RXP", "ETH18_RXD_2", "ETH18_RXD_2", "UART4_RXD", G, "UART4_RXD", G, G}},
    {PIN_INTERRUPT, 1, {G, "USB2_RXN", G, "USB2_RXN", "ETH18_RXD_3", "ETH18_RXD_3", "UART4_CTS", G, "UART4_CTS", G, G}},
    {PIN_INTERRUPT, 0, {G, "USB2_OVRCNT", G, "USB2_OVRCNT", "ETH18_RXERR", "ETH18_RXERR", "UART4_DCD", G, "UART4_DCD", G, G}},
    {PIN_WAKEUP, 4, {G, G, G, G, "ETH18_CRS", "ETH18_CRS", G, G, G, G, G}},
};

} // namespace

const ModeTable& CpmGPIO_ETH::Table()
{
    return kModes;
}

CpmGPIO_ETH::CpmGPIO_ETH(CModuleBase* parent, const ModuleDescriptor& desc) : CpmGPIO__pmBase(parent, desc, nullptr, 0)
{
    m_modes = &kModes;
    AddPins(kPins);
}

void CpmGPIO_ETH::DeclareForm(FormBuilder& f)
{
    DeclareModeList(f, "Ethernet Mode:", kModes);
    DeclarePinRows(f);
    f.Stretch();
}

CpmGPIO_ETH::~CpmGPIO_ETH()
{
    // Done here and not left to the base destructor, because virtual calls no longer reach this
    // class once that one runs.
    DestroyForm();
}

int CpmGPIO_ETH::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO_ETH::GetPinInfoCount() const
{
    return TablePinCount();
}

bool CpmGPIO_ETH::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

// The result is a position in the mode names, which also selects the function column; it is not
// the raw field value.
int CpmGPIO_ETH::GetCurrentMode()
{
    return ModePosition();
}

std::string CpmGPIO_ETH::GetModeName(int position)
{
    return TableModeName(position);
}
