#pragma once
// What pin-owning modules ask the pin-port multiplexer. The multiplexer module implements it;
// a module finds it with FindModule(doc, "GPIO", "GPIO") and a dynamic_cast.
#include <cstdint>
#include <string>
#include <vector>

class CProjDocBase;

// Upper 16 bits: pin group number; lower 16 bits: the group's mode position.
using PinModeCode = uint32_t;
// A module's pin requirement: own modes, optionally PIN_SEPARATOR and the stealing modes, PIN_END.
using PinRequirement = std::vector<PinModeCode>;

constexpr PinModeCode PIN_SEPARATOR = 0xFFFFFFFEu;
constexpr PinModeCode PIN_END = 0xFFFFFFFFu;
constexpr PinModeCode PIN_HARDWIRED = 0xA0000u;

class IPinMux {
public:
    virtual ~IPinMux() = default;
    // True when the mode is set; text gets "PSC6: UART6 / IrDA" (as a link when asked).
    virtual bool IsPinModeSet(int64_t code, std::string* text, bool asLink) = 0;
    // True when the module's pins are usable; message gets the text for its pin warning.
    virtual bool CheckModulePins(const PinRequirement* requirement, std::string& message) = 0;
};

// The project's multiplexer, or none.
IPinMux* FindPinMux(const CProjDocBase* doc);
