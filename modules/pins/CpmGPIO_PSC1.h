#pragma once
// The PSC1 pin group: its mode in the multiplexer's port configuration and its five pins.
#include "modules/pins/CpmGPIO__pmBase.h"

class CpmGPIO_PSC1 : public CpmGPIO__pmBase {
public:
    CpmGPIO_PSC1(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO_PSC1() override;
    static const ModeTable& Table();

    int GetPinCount() const override;
    int GetPinInfoCount() const override;
    bool GetPinDescriptor(int pin, PinDescriptor& out) override;
    int GetCurrentMode() override;
    std::string GetModeName(int position) override;

    void DeclareForm(FormBuilder& f) override;
};
