/*
 * Defines the modes and the five pins of the PSC1 group as constant tables and registers them with
 * the base class. The mode position links the two: it indexes both the mode names and the function
 * texts of each pin. The form and the queries are then served by the base class from these tables.
 */
#include "modules/pins/CpmGPIO_PSC1.h"

#include "forms/FormBuilder.h"

namespace {

const char* const G = nullptr; // a general-purpose pin in that mode

// Field values 0 and 1 share position 0, and 2 and 3 share position 1. Value 4 is therefore
// position 2, "UART1 without CD", and value 7 is position 5.
const ModeTable kModes = {
    29, 31, {0, 0, 1, 1, 2, 3, 4, 5},
    {"All Pins are GPIOs", "AC97_1", "UART1 without CD", "UART1 with CD", "CODEC1 without MCLK", "CODEC1 with MCLK"}};

// The six texts of a row follow the mode positions in kModes, so both tables must change together.
const std::vector<PinDef> kPins = {
    {PIN_SIMPLE, 31, {G, "AC97_1_SDATA_OUT", "UART1_TXD", "UART1_TXD", "CODEC1_TXD", "CODEC1_TXD"}},
    {PIN_SIMPLE, 30, {G, "AC97_1_SDATA_IN", "UART1_RXD", "UART1_RXD", "CODEC1_RXD", "CODEC1_RXD"}},
    {PIN_SIMPLE, 29, {G, "AC97_1_SYNC", "UART1_RTS", "UART1_RTS", G, "CODEC1_MCLK"}},
    {PIN_SIMPLE, 28, {G, "AC97_1_BITCLK", "UART1_CTS", "UART1_CTS", "CODEC1_CLK", "CODEC1_CLK"}},
    {PIN_WAKEUP, 7, {G, "AC97_1_RES", G, "UART1_DCD", "CODEC1_FRAME", "CODEC1_FRAME"}},
};

} // namespace

const ModeTable& CpmGPIO_PSC1::Table()
{
    return kModes;
}

CpmGPIO_PSC1::CpmGPIO_PSC1(CModuleBase* parent, const ModuleDescriptor& desc) : CpmGPIO__pmBase(parent, desc, nullptr, 0)
{
    m_modes = &kModes;
    AddPins(kPins);
}

void CpmGPIO_PSC1::DeclareForm(FormBuilder& f)
{
    DeclareModeList(f, "PSC1 Mode:", kModes);
    DeclarePinRows(f);
    f.Stretch();
}

CpmGPIO_PSC1::~CpmGPIO_PSC1()
{
    DestroyForm();
}

int CpmGPIO_PSC1::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO_PSC1::GetPinInfoCount() const
{
    return TablePinCount();
}

bool CpmGPIO_PSC1::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

int CpmGPIO_PSC1::GetCurrentMode()
{
    return ModePosition();
}

std::string CpmGPIO_PSC1::GetModeName(int position)
{
    return TableModeName(position);
}
