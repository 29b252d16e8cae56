#pragma once
// The I2C pin group of QuorixB: the four I2C pins as output-only general-purpose pins.
#include "modules/pins/CpmGPIO__pmBase.h"

class CpmGPIO_I2C : public CpmGPIO__pmBase {
public:
    CpmGPIO_I2C(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO_I2C() override;

    int GetPinCount() const override;
    int GetPinInfoCount() const override;
    bool GetPinDescriptor(int pin, PinDescriptor& out) override;
    int GetCurrentMode() override;
    std::string GetModeName(int position) override;

    void DeclareForm(FormBuilder& f) override;
};
