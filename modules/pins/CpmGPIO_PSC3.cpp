/*
 * Defines the modes and the ten pins of the PSC3 group and adds two chip-select switches to what
 * the base class offers. The tables go to the base class in the constructor, and DeclareForm binds
 * the mode list and both switches to the port configuration. UpdateFunctionCells reads the switch
 * bits back to fill the two cells that the mode alone does not decide.
 */
#include "modules/pins/CpmGPIO_PSC3.h"

#include "forms/FormBuilder.h"

namespace {

const char* const G = nullptr; // a general-purpose pin in that mode

// Sixteen field values map to ten positions. Values 1 to 3 all give "USB2", 8 to 11 all give
// position 6, "SPI", and 14 and 15 both give position 9. Value 12 is thus position 7, "SPI, UART3
// without CD".
const ModeTable kModes = {20, 23, {0, 1, 1, 1, 2, 3, 4, 5, 6, 6, 6, 6, 7, 8, 9, 9},
                          {"All Pins Used As GPIOs", "USB2", "UART3 without CD", "UART3 with CD", "CODEC3",
                           "CODEC3 with MCLK", "SPI", "SPI, UART3 without CD", "SPI, UART3 with CD", "SPI, CODEC3"}};

// These two constants are row indexes into kPins, not port bits, so they must be adjusted when
// rows are inserted or reordered above them.
constexpr int kPinLpCs6 = 4; // PSC3_4
constexpr int kPinLpCs7 = 5; // PSC3_5

const std::vector<PinDef> kPins = {
    {PIN_SIMPLE, 23, {G, "USB2_OE", "UART3_TXD", "UART3_TXD", "CODEC3_TXD", "CODEC3_TXD", G, "UART3_TXD", "UART3_TXD", "CODEC3_TXD"}},
    {PIN_SIMPLE, 22, {G, "USB2_TXN", "UART3_RXD", "UART3_RXD", "CODEC3_RXD", "CODEC3_RXD", G, "UART3_RXD", "UART3_RXD", "CODEC3_RXD"}},
    {PIN_SIMPLE, 21, {G, "USB2_TXP", "UART3_RTS", "UART3_RTS", "CODEC3_CLK", "CODEC3_CLK", G, "UART3_RTS", "UART3_RTS", "CODEC3_CLK"}},
    {PIN_SIMPLE, 20, {G, "USB2_RXD", "UART3_CTS", "UART3_CTS", "CODEC3_FRAME", "CODEC3_FRAME", G, "UART3_CTS", "UART3_CTS", "CODEC3_FRAME"}},
    // Mode 0 of these two follows the LP_CS switches (UpdateFunctionCells).
    {PIN_INTERRUPT, 7, {G, "USB2_RXP", "LP_CS6", "UART3_DCD", "LP_CS6", "LP_CS6", "LP_CS6", "LP_CS6", "UART3_DCD", "LP_CS6"}},
    {PIN_INTERRUPT, 6, {G, "USB2_RXN", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7"}},
    {PIN_SIMPLE, 19, {G, "USB2_PORTPWR", G, G, G, "CODEC3_MCLK", "SPI_MOSI", "SPI_MOSI", "SPI_MOSI", "SPI_MOSI"}},
    {PIN_SIMPLE, 18, {G, "USB2_SPEED", G, G, G, G, "SPI_MISO", "SPI_MISO", "SPI_MISO", "SPI_MISO"}},
    {PIN_INTERRUPT, 5, {G, "USB2_SUSPEND", G, G, G, G, "SPI_SS", "SPI_SS", "SPI_SS", "SPI_SS"}},
    {PIN_WAKEUP, 5, {G, "USB2_OVERCNT", G, G, G, G, "SPI_CLK", "SPI_CLK", "SPI_CLK", "SPI_CLK"}},
};

} // namespace

const ModeTable& CpmGPIO_PSC3::Table()
{
    return kModes;
}

CpmGPIO_PSC3::CpmGPIO_PSC3(CModuleBase* parent, const ModuleDescriptor& desc) : CpmGPIO__pmBase(parent, desc, nullptr, 0)
{
    m_modes = &kModes;
    AddPins(kPins);
}

void CpmGPIO_PSC3::DeclareForm(FormBuilder& f)
{
    REGINFO* port = GpioReg(GPIO_PORT_CONFIG);
    DeclareModeList(f, "PSC3 Mode:", kModes);
    f.Check(IDC_LP_CS6, m_lpCs6, "LP_CS6 on PSC3_4 pin (except USB and UARTe modes)", port, PORT_LP_CS6);
    f.Check(IDC_LP_CS7, m_lpCs7, "LP_CS7 on PSC3_5 pin (except USB mode)", port, PORT_LP_CS7);
    DeclarePinRows(f);
    f.Stretch();
}

// Only column 0 depends on the switches; the other columns keep their table text whatever the bits
// say. A cleared bit writes an empty text, which matches the G entry in the table and removes an
// earlier chip-select name.
void CpmGPIO_PSC3::UpdateFunctionCells()
{
    Cell(kPinLpCs6, 0) = PortBit(PORT_LP_CS6) ? "LP_CS6" : "";
    Cell(kPinLpCs7, 0) = PortBit(PORT_LP_CS7) ? "LP_CS7" : "";
}

CpmGPIO_PSC3::~CpmGPIO_PSC3()
{
    // The form was given references to m_lpCs6 and m_lpCs7. They are destroyed before the base
    // destructor runs, so the form has to go while they still exist.
    DestroyForm();
}

int CpmGPIO_PSC3::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO_PSC3::GetPinInfoCount() const
{
    return TablePinCount();
}

bool CpmGPIO_PSC3::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

int CpmGPIO_PSC3::GetCurrentMode()
{
    return ModePosition();
}

std::string CpmGPIO_PSC3::GetModeName(int position)
{
    return TableModeName(position);
}
