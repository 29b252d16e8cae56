#pragma once
// What the pin-port multiplexer asks the modules that use its shared pins, for the pin-out
// information. Each module implements its interface; a module that does not (or is not in the
// project) leaves the multiplexer to its own texts. The IRQ pins are described by the
// interrupt controller module itself (CpmICTL::IrqPinDescription).
#include <string>

// A general-purpose timer (module named "GPT0".."GPT7"): how it uses its pin, for example
// "Timer3 (PWM output)" or "GPIO Output".
class ITimerPinInfo {
public:
    virtual ~ITimerPinInfo() = default;
    virtual std::string DescribeTimerPin() = 0;
};

// The chip-select module (name "LPC", kind "LPC_CS"): "CS1 Addr: ...; Data: ... (Disabled)".
class IChipSelectInfo {
public:
    virtual ~IChipSelectInfo() = default;
    virtual std::string DescribeChipSelect(int chipSelect) = 0;
};
