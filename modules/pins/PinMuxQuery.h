#pragma once
// What pin-owning modules ask the pin-port multiplexer. The multiplexer module implements it;
// a module finds it with FindPinMux (the module named and of kind "GPIO").
#include <cstdint>
#include <string>
#include <vector>

class CProjDocBase;
class CModuleBase;

// Upper 16 bits: pin group number; lower 16 bits: the group's mode position.
using PinModeCode = uint32_t;
// A module's pin requirement: own modes, optionally PIN_SEPARATOR and the stealing modes, PIN_END.
using PinRequirement = std::vector<PinModeCode>;

constexpr PinModeCode PIN_SEPARATOR = 0xFFFFFFFEu;
constexpr PinModeCode PIN_END = 0xFFFFFFFFu;
constexpr PinModeCode PIN_HARDWIRED = 0xA0000u;

// Pin group numbers (upper half of a code).
enum : uint32_t {
    PIN_GROUP_PSC1 = 0,
    PIN_GROUP_PSC2 = 1,
    PIN_GROUP_PSC3 = 2,
    PIN_GROUP_USB = 3,
    PIN_GROUP_PSC6 = 4,
    PIN_GROUP_ETH = 5,
};
constexpr PinModeCode PinMode(uint32_t group, uint32_t position) { return (group << 16) | (position & 0xFFFFu); }

// The multiplexer's own switches, as codes.
constexpr PinModeCode PIN_ATA_CS_ON_I2C2 = 0x70000u;
constexpr PinModeCode PIN_ALT_SPI = 0x80000u;
constexpr PinModeCode PIN_ALT_CAN1 = 0x80001u;
constexpr PinModeCode PIN_ALT_CAN2 = 0x80002u;
constexpr PinModeCode PIN_ATA_CS_ON_GPT01 = 0x80003u;
constexpr PinModeCode PIN_IRDA_USB_CLK_EXTERNAL = 0x90000u;

// The warning id every pin-owning form uses for its pin check.
constexpr int PIN_WARNING_ID = 1511;

class IPinMux {
public:
    virtual ~IPinMux() = default;
    // True when the mode is set; text gets "PSC6: UART6 / IrDA" (as a link when asked).
    virtual bool IsPinModeSet(int64_t code, std::string* text, bool asLink) = 0;
    // True when the module's pins are usable; message gets the text for its pin warning.
    virtual bool CheckModulePins(const PinRequirement* requirement, std::string& message) = 0;

    // The multiplexer's own switches in the port configuration.
    virtual bool IsPciDisabled() const = 0;
    virtual bool IsMemCs1OnWakeUp6() const = 0;
    virtual bool IsAltCans() const = 0;
    virtual bool IsAltSpi() const = 0;
    // 0 none, 1 on CS4/CS5, 2 on I2C2_CLK/IO, 3 on GPT0/GPT1.
    virtual int AtaChipSelects() const = 0;
};

// The project's multiplexer, or none.
IPinMux* FindPinMux(const CProjDocBase* doc);

// The pin check of a pin-owning module: asks the multiplexer with the module's requirement and
// shows the answer as the detail of the module's pin warning, raised when the pins are not usable.
// Without a multiplexer in the project the warning is cleared and the check passes. The warning
// list shows `text`, or the answer without its mark-up when `text` is empty.
bool CheckPinsWarning(CModuleBase& module, const PinRequirement& requirement, int warningId = PIN_WARNING_ID,
                      const std::string& text = {});
// The same for a module without any list for its current mode (the multiplexer then refuses).
bool CheckPinsWarning(CModuleBase& module, const PinRequirement* requirement, int warningId = PIN_WARNING_ID,
                      const std::string& text = {});
