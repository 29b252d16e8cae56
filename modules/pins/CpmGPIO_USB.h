#pragma once
// The USB pin group (USB1 or UART4/5): its mode, the transceiver mode and its ten pins.
#include "modules/pins/CpmGPIO__pmBase.h"

class CpmGPIO_USB : public CpmGPIO__pmBase {
public:
    enum : int { IDC_DIFFERENTIAL = 203, IDC_SINGLE_ENDED = 204 };

    CpmGPIO_USB(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO_USB() override;
    static const ModeTable& Table();

    int GetPinCount() const override;
    int GetPinInfoCount() const override;
    bool GetPinDescriptor(int pin, PinDescriptor& out) override;
    int GetCurrentMode() override;
    std::string GetModeName(int position) override;

    void DeclareForm(FormBuilder& f) override;

private:
    CSetBit m_differential, m_singleEnded;
};
