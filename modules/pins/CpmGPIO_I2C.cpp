/*
 * Describes four output-only pins that have one fixed function each. No mode table is registered,
 * so the form consists of pin rows alone and the current mode is a constant.
 */
#include "modules/pins/CpmGPIO_I2C.h"

#include "forms/FormBuilder.h"

namespace {

// Output-only bits 8 and above are in the second output-only port.
const std::vector<PinDef> kPins = {
    {PIN_OUTPUT_ONLY, 14, {"I2C1_CLK"}},
    {PIN_OUTPUT_ONLY, 15, {"I2C1_IO"}},
    {PIN_OUTPUT_ONLY, 12, {"I2C2_CLK"}},
    {PIN_OUTPUT_ONLY, 13, {"I2C2_IO"}},
};

} // namespace

CpmGPIO_I2C::CpmGPIO_I2C(CModuleBase* parent, const ModuleDescriptor& desc) : CpmGPIO__pmBase(parent, desc, nullptr, 0)
{
    AddPins(kPins);
}

void CpmGPIO_I2C::DeclareForm(FormBuilder& f)
{
    DeclarePinRows(f);
    f.Stretch();
}

CpmGPIO_I2C::~CpmGPIO_I2C()
{
    DestroyForm();
}

int CpmGPIO_I2C::GetPinCount() const
{
    return TablePinCount();
}

int CpmGPIO_I2C::GetPinInfoCount() const
{
    return TablePinCount();
}

bool CpmGPIO_I2C::GetPinDescriptor(int pin, PinDescriptor& out)
{
    return TablePinDescriptor(pin, out);
}

int CpmGPIO_I2C::GetCurrentMode()
{
    // Each row of kPins has a single function text, so column 0 is the only one that exists.
    return 0;
}

std::string CpmGPIO_I2C::GetModeName(int position)
{
    return TableModeName(position);
}
