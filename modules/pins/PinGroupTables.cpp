/*
 * Describes the pin groups as data, so behaviour changes by editing rows rather than code. Each
 * group ties a mode table to a pin table: a register field value maps to a list position, and that
 * position picks the column in every pin row. Columns, list texts and positions must therefore
 * change together. A row's place is its pin number, as in PSC3_4, so rows cannot be reordered
 * freely. Across the groups no GPIO kind and bit pair appears twice, and the mode fields and
 * switch bits do not overlap, so groups can share the multiplexer's registers.
 */
#include "modules/pins/CpmGPIO_Group.h"

// The pin groups as tables: each group's mode list, its pins with their function per mode
// position (G: a general-purpose pin in that mode), its switches and the pins that follow them.

namespace {

const char* const G = nullptr;
// A non-empty text keeps a pin that can never be GPIO from looking free: an empty cell would be
// read as general-purpose, with no kind name to show.
const char* const NA = "n/a";

} // namespace

// ---- GPIO_PSC1 ----

namespace {

// Three bits give eight field values for six list items. Values 0 and 1 both mean all GPIOs and 2
// and 3 both mean AC97_1, so choosing "UART1 without CD" at position 2 writes 4, and "CODEC1 with
// MCLK" at position 5 writes 7.
const ModeTable kPsc1Modes = {
    29, 31, {0, 0, 1, 1, 2, 3, 4, 5},
    {"All Pins are GPIOs", "AC97_1", "UART1 without CD", "UART1 with CD", "CODEC1 without MCLK", "CODEC1 with MCLK"}};

// The paired modes differ in one pin: PSC1_4 carries UART1_DCD only with CD, and PSC1_2 is a GPIO
// in the CODEC1 mode without MCLK.
const std::vector<PinDef> kPsc1Pins = {
    {PIN_SIMPLE, 31, {G, "AC97_1_SDATA_OUT", "UART1_TXD", "UART1_TXD", "CODEC1_TXD", "CODEC1_TXD"}},
    {PIN_SIMPLE, 30, {G, "AC97_1_SDATA_IN", "UART1_RXD", "UART1_RXD", "CODEC1_RXD", "CODEC1_RXD"}},
    {PIN_SIMPLE, 29, {G, "AC97_1_SYNC", "UART1_RTS", "UART1_RTS", G, "CODEC1_MCLK"}},
    {PIN_SIMPLE, 28, {G, "AC97_1_BITCLK", "UART1_CTS", "UART1_CTS", "CODEC1_CLK", "CODEC1_CLK"}},
    {PIN_WAKEUP, 7, {G, "AC97_1_RES", G, "UART1_DCD", "CODEC1_FRAME", "CODEC1_FRAME"}},
};

} // namespace

// ---- GPIO_PSC2 ----

namespace {

// Here only AC97_2 has two field values, 2 and 3; from there on the position is the value minus 1,
// so field 7 shows as position 6.
const ModeTable kPsc2Modes = {25, 27, {0, 1, 2, 2, 3, 4, 5, 6},
                          {"All Pins are GPIOs", "CAN1/2", "AC97_2", "UART2 without CD", "UART2 with CD",
                           "CODEC2 without MCLK", "CODEC2 with MCLK"}};

// The two CAN channels take the first four pins, which leaves PSC2_4 as a wake-up GPIO in that
// mode.
const std::vector<PinDef> kPsc2Pins = {
    {PIN_SIMPLE, 27, {G, "CAN1_TX", "AC97_2_SDATA_OUT", "UART2_TXD", "UART2_TXD", "CODEC2_TXD", "CODEC2_TXD"}},
    {PIN_SIMPLE, 26, {G, "CAN1_RX", "AC97_2_SDATA_IN", "UART2_RXD", "UART2_RXD", "CODEC2_RXD", "CODEC2_RXD"}},
    {PIN_SIMPLE, 25, {G, "CAN2_TX", "AC97_2_SYNC", "UART2_RTS", "UART2_RTS", G, "CODEC2_MCLK"}},
    {PIN_SIMPLE, 24, {G, "CAN2_RX", "AC97_2_BITCLK", "UART2_CTS", "UART2_CTS", "CODEC2_CLK", "CODEC2_CLK"}},
    {PIN_WAKEUP, 6, {G, G, "AC97_2_RES", G, "UART2_DCD", "CODEC2_FRAME", "CODEC2_FRAME"}},
};

} // namespace

// ---- GPIO_PSC3 ----

namespace {

// Sixteen field values fold into ten positions: 1 to 3 are USB2, 8 to 11 are SPI alone, and 14 and
// 15 are SPI with CODEC3. Field 13 shows as position 8, and choosing position 8 writes 13 back.
const ModeTable kPsc3Modes = {20, 23, {0, 1, 1, 1, 2, 3, 4, 5, 6, 6, 6, 6, 7, 8, 9, 9},
                          {"All Pins Used As GPIOs", "USB2", "UART3 without CD", "UART3 with CD", "CODEC3",
                           "CODEC3 with MCLK", "SPI", "SPI, UART3 without CD", "SPI, UART3 with CD", "SPI, CODEC3"}};

// These are row indexes into the pin table below, so inserting a row above those two pins means
// changing both constants.
constexpr int kPinLpCs6 = 4; // PSC3_4
constexpr int kPinLpCs7 = 5; // PSC3_5

// The last two rows both use bit 5 but differ in kind, interrupt and wake-up, so they are separate
// GPIOs. PSC3_6 carries either CODEC3_MCLK or SPI_MOSI, which is why the combined SPI and CODEC3
// mode offers no MCLK.
const std::vector<PinDef> kPsc3Pins = {
    {PIN_SIMPLE, 23, {G, "USB2_OE", "UART3_TXD", "UART3_TXD", "CODEC3_TXD", "CODEC3_TXD", G, "UART3_TXD", "UART3_TXD", "CODEC3_TXD"}},
    {PIN_SIMPLE, 22, {G, "USB2_TXN", "UART3_RXD", "UART3_RXD", "CODEC3_RXD", "CODEC3_RXD", G, "UART3_RXD", "UART3_RXD", "CODEC3_RXD"}},
    {PIN_SIMPLE, 21, {G, "USB2_TXP", "UART3_RTS", "UART3_RTS", "CODEC3_CLK", "CODEC3_CLK", G, "UART3_RTS", "UART3_RTS", "CODEC3_CLK"}},
    {PIN_SIMPLE, 20, {G, "USB2_RXD", "UART3_CTS", "UART3_CTS", "CODEC3_FRAME", "CODEC3_FRAME", G, "UART3_CTS", "UART3_CTS", "CODEC3_FRAME"}},
    // Mode 0 of these two follows the LP_CS switches.
    {PIN_INTERRUPT, 7, {G, "USB2_RXP", "LP_CS6", "UART3_DCD", "LP_CS6", "LP_CS6", "LP_CS6", "LP_CS6", "UART3_DCD", "LP_CS6"}},
    {PIN_INTERRUPT, 6, {G, "USB2_RXN", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7", "LP_CS7"}},
    {PIN_SIMPLE, 19, {G, "USB2_PORTPWR", G, G, G, "CODEC3_MCLK", "SPI_MOSI", "SPI_MOSI", "SPI_MOSI", "SPI_MOSI"}},
    {PIN_SIMPLE, 18, {G, "USB2_SPEED", G, G, G, G, "SPI_MISO", "SPI_MISO", "SPI_MISO", "SPI_MISO"}},
    {PIN_INTERRUPT, 5, {G, "USB2_SUSPEND", G, G, G, G, "SPI_SS", "SPI_SS", "SPI_SS", "SPI_SS"}},
    {PIN_WAKEUP, 5, {G, "USB2_OVERCNT", G, G, G, G, "SPI_CLK", "SPI_CLK", "SPI_CLK", "SPI_CLK"}},
};

} // namespace

// ---- GPIO_USB ----

namespace {

// Values 2 and 3 share the UART4/5 position, so the two-bit field has an entry for each of its
// four values.
const ModeTable kUsbModes = {18, 19, {0, 1, 2, 2}, {"All Pins Are GPIOs", "USB", "UART4/5"}};

// Five pins have no GPIO function, and their bit 0 is a filler that selects no port bit. In the
// UART4/5 mode the first and last pins are released as GPIOs.
const std::vector<PinDef> kUsbPins = {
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

// ---- GPIO_PSC6 ----

namespace {

// Values 3 and 4 both show as position 3, and 5 and 6 as position 4. Choosing "UART6 / IrDA"
// therefore writes 5, and "CODEC6 / IrDa" writes 7.
const ModeTable kPsc6Modes = {9, 11, {0, 1, 2, 3, 3, 4, 4, 5},
                          {"All  IrDA/IR pins are GPIOs", "Consumer IR on ir_tx", "Consumer Remote on ir_rx",
                           "Consumer IR on ir_tx and ir_rx", "UART6 / IrDA", "CODEC6 / IrDa"}};

constexpr int kPinClock = 3; // PSC6_3, the IrDA/USB clock input

// Bits 3 and 2 appear twice, once for wake-up pins and once for simple pins, and belong to
// different ports. The texts must keep their "Ir_", "UART6" and "CODEC6" beginnings, because
// ModuleOfFunction finds PSC6 by them.
const std::vector<PinDef> kPsc6Pins = {
    {PIN_WAKEUP, 3, {G, G, G, G, "UART6_RXD / IrDA_RX", "CODEC6_RXD / IrDA_RX"}},
    {PIN_WAKEUP, 2, {G, G, "Ir_RX / IR Remote", "Ir_RX / IR Remote", "UART6_CTS", "CODEC6_FRAME"}},
    {PIN_SIMPLE, 3, {G, "Ir_TX / IR Blaster", G, "Ir_TX / IR Blaster", "UART6_TXD / IrDA_TX", "CODEC6_TXD / IrDA_TX"}},
    {PIN_SIMPLE, 2, {G, G, G, G, "UART6_RTS", "CODEC6_CLK / IR_USB_CLK"}},
};

} // namespace

// ---- GPIO_ETH ----

namespace {

// Values 5 to 7 all show as the 18-wire mode with MII and 12 to 15 all as J1850 alone. Between
// them the position is the value minus 2, so field 8 shows as position 6.
const ModeTable kEthModes = {12, 15, {0, 1, 2, 3, 4, 5, 5, 5, 6, 7, 8, 9, 10, 10, 10, 10},
                          {"All Pins Are GPIOs", "USB2 On Ethernet", "Ethernet 7-wire", "Ethernet 7-wire, USB2",
                           "Ethernet 18-wire without MII", "Ethernet 18-wire with MII", "Ethernet 7-wire, UART4, J1850",
                           "Ethernet 7-wire, J1850", "UART4/5 with CD, J1850", "UART5 with CD, J1850", "J1850"}};

// These 18 rows reach kMaxPinRows exactly. The two 18-wire modes differ only in ETH_6 and ETH_7,
// which become MDC and MDIO with MII and stay GPIOs without it. ETH_12 is the one row that uses
// "n/a", since it has no GPIO function to fall back on.
const std::vector<PinDef> kEthPins = {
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

// ---- GPIO_I2C ----

namespace {

// Output-only bits 8 and above are in the second output-only port.
const std::vector<PinDef> kI2cPins = {
    {PIN_OUTPUT_ONLY, 14, {"I2C1_CLK"}},
    {PIN_OUTPUT_ONLY, 15, {"I2C1_IO"}},
    {PIN_OUTPUT_ONLY, 12, {"I2C2_CLK"}},
    {PIN_OUTPUT_ONLY, 13, {"I2C2_IO"}},
};

} // namespace

// ---- the groups ----

const PinGroupDef kPinGroupPsc1 = {"PSC1 Mode:", &kPsc1Modes, kPsc1Pins, {}, {}};
const PinGroupDef kPinGroupPsc2 = {"PSC2 Mode:", &kPsc2Modes, kPsc2Pins, {}, {}};
// The final false limits each switch to mode 0; in the other modes the column text stands, so
// setting the LP_CS6 bit does not displace USB2_RXP.
const PinGroupDef kPinGroupPsc3 = {
    "PSC3 Mode:", &kPsc3Modes, kPsc3Pins,
    {{CpmGPIO_Group::IDC_LP_CS6, "LP_CS6 on PSC3_4 pin (except USB and UARTe modes)", PORT_LP_CS6},
     {CpmGPIO_Group::IDC_LP_CS7, "LP_CS7 on PSC3_5 pin (except USB mode)", PORT_LP_CS7}},
    // Mode 0 of these two follows the LP_CS switches.
    {{kPinLpCs6, PORT_LP_CS6, "LP_CS6", false}, {kPinLpCs7, PORT_LP_CS7, "LP_CS7", false}}};
// One port bit serves two radio buttons: the first text stands for the bit clear, the second for
// the bit set.
const PinGroupDef kPinGroupUsb = {
    "USB Mode:", &kUsbModes, kUsbPins,
    {{CpmGPIO_Group::IDC_DIFFERENTIAL, "Differential Mode", PORT_USB_SINGLE_ENDED, CpmGPIO_Group::IDC_SINGLE_ENDED,
      "Single Ended Mode"}},
    {}};
// The text "Input Only (IR_USB_CLK)" is also a key in ModuleOfFunction, which assigns the pin to
// CDM; changing it in one place breaks that match.
const PinGroupDef kPinGroupPsc6 = {
    "PSC6 Mode:", &kPsc6Modes, kPsc6Pins,
    {{CpmGPIO_Group::IDC_CLOCK_INTERNAL, "IrDA and USB 48MHz clock generated internally (pin can be GPIO)",
      PORT_IRDA_USB_CLK, CpmGPIO_Group::IDC_CLOCK_EXTERNAL, "IrDA and USB clock is sourced externaly (GPIO not available)"}},
    // An external clock takes the pin in every mode.
    {{kPinClock, PORT_IRDA_USB_CLK, "Input Only (IR_USB_CLK)", true}}};
const PinGroupDef kPinGroupEth = {"Ethernet Mode:", &kEthModes, kEthPins, {}, {}};
// With no mode table the position is always 0, so each pin needs just its single function text and
// the form needs no mode label.
const PinGroupDef kPinGroupI2c = {nullptr, nullptr, kI2cPins, {}, {}};
