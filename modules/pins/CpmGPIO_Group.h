#pragma once
// A pin group of the multiplexer (GPIO_PSC1, _PSC2, _PSC3, _USB, _PSC6, _ETH, _I2C): its mode
// in the port configuration, the switches some groups have, and its pins, all from the
// group's table (PinGroupTables.cpp).
#include "modules/pins/CpmGPIO__pmBase.h"

#include <memory>
#include <vector>

// A switch of a group on a bit of PORT_CONFIG_INIT: a check box, or two radio buttons of
// which the first stands for the cleared bit.
struct PinGroupSwitch {
    int id;
    const char* caption;
    int bit;
    int secondId = 0;                // radio pair: the button of the set bit
    const char* secondCaption = nullptr;
};

// A pin whose function follows a switch: while the bit is set the pin shows text, in mode 0
// only or in every mode; otherwise its table texts.
struct PinGroupCell {
    int pin;
    int bit;
    const char* text;
    bool everyMode;
};

struct PinGroupDef {
    const char* modeLabel;     // "PSC1 Mode:"; nullptr for a group without modes
    const ModeTable* modes;
    std::vector<PinDef> pins;
    std::vector<PinGroupSwitch> switches;
    std::vector<PinGroupCell> cells;
};

// The groups' tables, one per module kind.
extern const PinGroupDef kPinGroupPsc1, kPinGroupPsc2, kPinGroupPsc3, kPinGroupUsb, kPinGroupPsc6, kPinGroupEth,
    kPinGroupI2c;

class CpmGPIO_Group : public CpmGPIO__pmBase {
public:
    // The groups' switches. Other forms link to 201, the internal clock of GPIO_PSC6.
    enum : int {
        IDC_CLOCK_INTERNAL = 201, IDC_CLOCK_EXTERNAL = 202, // GPIO_PSC6
        IDC_DIFFERENTIAL = 203, IDC_SINGLE_ENDED = 204,     // GPIO_USB
        IDC_LP_CS6 = 1415, IDC_LP_CS7 = 1416,               // GPIO_PSC3
    };

    CpmGPIO_Group(CModuleBase* parent, const ModuleDescriptor& desc, const PinGroupDef& def);
    ~CpmGPIO_Group() override;
    const PinGroupDef& Definition() const { return m_def; }

    int GetPinCount() const override { return TablePinCount(); }
    int GetPinInfoCount() const override { return TablePinCount(); }
    bool GetPinDescriptor(int pin, PinDescriptor& out) override { return TablePinDescriptor(pin, out); }
    int GetCurrentMode() override { return ModePosition(); }
    std::string GetModeName(int position) override { return TableModeName(position); }

    void DeclareForm(FormBuilder& f) override;

protected:
    void UpdateFunctionCells() override;

private:
    const PinGroupDef& m_def;
    std::vector<std::unique_ptr<CSetBit>> m_switches;
};
