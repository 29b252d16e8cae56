#pragma once
// The PSC6 pin group (IrDA, consumer IR, UART6, CODEC6): its mode, the IrDA/USB clock
// source and its four pins.
#include "modules/pins/CpmGPIO__pmBase.h"

class CpmGPIO_PSC6 : public CpmGPIO__pmBase {
public:
    // The internal-clock radio button is the item other forms link to.
    enum : int { IDC_CLOCK_INTERNAL = 201, IDC_CLOCK_EXTERNAL = 202 };

    CpmGPIO_PSC6(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO_PSC6() override;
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
    CSetBit m_clockInternal, m_clockExternal;
};
