#pragma once
// The Ethernet pin group (Ethernet, USB2, UART4/5, J1850): its mode and its eighteen pins.
#include "modules/pins/CpmGPIO__pmBase.h"

class CpmGPIO_ETH : public CpmGPIO__pmBase {
public:
    CpmGPIO_ETH(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO_ETH() override;
    static const ModeTable& Table();

    int GetPinCount() const override;
    int GetPinInfoCount() const override;
    bool GetPinDescriptor(int pin, PinDescriptor& out) override;
    int GetCurrentMode() override;
    std::string GetModeName(int position) override;

    void DeclareForm(FormBuilder& f) override;
};
