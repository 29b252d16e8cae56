/*
 * Defines the modes and the five pins of the PSC2 group, which can also carry two CAN controllers,
 * and registers both tables with the base class. A mode position picks the name of the mode and
 * the matching function column of every pin. The form and the queries work from these tables
 * through the base class.
 */
#include "modules/pins/CpmGPIO_PSC2.h"

#include "forms/FormBuilder.h"

namespace {

const char* const G = nullptr; // a general-purpose pin in that mode

// Only field values 2 and 3 share a position, so from value 3 on the position is one less than the
// value: value 4 gives 3, "UART2 without CD".
const ModeTable kModes = {25, 27, {0, 1, 2, 2, 3, 4, 5, 6},
                          {"All Pins are GPIOs", "CAN1/2", "AC97_2", "UART2 without CD", "UART2 with CD",
                           "CODEC2 without MCLK", "CODEC2 with MCLK"}};

// Seven texts per row, in the order of the mode names. The wake-up pin stays general-purpose at
// position 1, since the CAN mode uses just the first four pins.
const std::vector<PinDef> kPins = {
    {PIN_SIMPLE, 27, {G, "CAN1_TX", "AC97_2_SDATA_OUT", "UART2_TXD", "UART2_TXD", "CODEC2_TXD", "CODEC2_TXD"}},
    {PIN_SIMPLE, 26, {G, "CAN1_RX", "AC97_2_SDATA_IN", "UART2_RXD", "UART2_RXD", "CODEC2_RXD", "CODEC2_RXD"}},
    {PIN_SIMPLE, 25, {G, "CAN2_TX", "AC97_2_SYNC", "UART2_RTS", "UART2_RTS", G, "CODEC2_MCLK"}},
    {PIN_SIMPLE, 24, {G, "CAN2_RX", "AC97_2_BITCLK", "UART2_CTS", "UART2_CTS", "CODEC2_CLK", "CODEC2_CLK"}},
    {PIN_WAKEUP, 6, {G, G, "AC97_2_RES", G, "UART2_DCD", "CODEC2_FRAME", "CODEC2_FRAME"}},
};

} // namespace

const ModeTable& CpmGPIO_PSC2::Table()
{
    return kModes;
}

CpmGPIO_PSC2::CpmGPIO_PSC2(CModuleBase* parent, const ModuleDescriptor& desc) : CpmGPIO__pmBase(parent, desc, nullptr, 0)
{
    m_modes = &kModes;
    AddPins(kPins);
}

void CpmGPIO_PSC2::DeclareForm(FormBuilder& f)
{
    DeclareModeList(f, "PSC2 Mode:", kModes);
    DeclarePinRows(f);
    f.Stretch();
}

CpmGPIO_PSC2::~CpmGPIO_PSC2()
{
    DestroyForm();
}

int CpmGPIO_PSC2::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO_PSC2::GetPinInfoCount() const
{
    return TablePinCount();
}

bool CpmGPIO_PSC2::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

int CpmGPIO_PSC2::GetCurrentMode()
{
    return ModePosition();
}

std::string CpmGPIO_PSC2::GetModeName(int position)
{
    return TableModeName(position);
}
