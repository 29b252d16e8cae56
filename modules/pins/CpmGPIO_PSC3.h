#pragma once
// The PSC3 pin group (PSC3, the second USB port, SPI, two LocalPlus chip selects): its
// mode, the chip-select switches and its ten pins.
#include "modules/pins/CpmGPIO__pmBase.h"

class CpmGPIO_PSC3 : public CpmGPIO__pmBase {
public:
    enum : int { IDC_LP_CS6 = 1415, IDC_LP_CS7 = 1416 };

    CpmGPIO_PSC3(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO_PSC3() override;
    static const ModeTable& Table();

    int GetPinCount() const override;
    int GetPinInfoCount() const override;
    bool GetPinDescriptor(int pin, PinDescriptor& out) override;
    int GetCurrentMode() override;
    std::string GetModeName(int position) override;

    void DeclareForm(FormBuilder& f) override;

protected:
    void UpdateFunctionCells() override;

private:
    CSetBit m_lpCs6, m_lpCs7;
};
