#pragma once
// The PSC2 pin group (PSC2 or the two CAN controllers): its mode and its five pins.
#include "modules/pins/CpmGPIO__pmBase.h"

class CpmGPIO_PSC2 : public CpmGPIO__pmBase {
public:
    CpmGPIO_PSC2(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO_PSC2() override;
    static const ModeTable& Table();

    int GetPinCount() const override;
    int GetPinInfoCount() const override;
    bool GetPinDescriptor(int pin, PinDescriptor& out) override;
    int GetCurrentMode() override;
    std::string GetModeName(int position) override;

    void DeclareForm(FormBuilder& f) override;
};
