#pragma once
// The common base of the pin-port multiplexer and its pin groups: the pin rows, each pin's
// function text per mode, and a group's mode list on the multiplexer's port configuration.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <memory>
#include <string>
#include <vector>

class CPinRow;

// Register rows of the GPIO module. The pin groups have no registers: they edit these records.
enum GpioRegister : int {
    GPIO_PORT_CONFIG,
    GPIO_SIMPLE_GPIOE,
    GPIO_SIMPLE_ODE,
    GPIO_SIMPLE_DDR,
    GPIO_SIMPLE_DVO,
    GPIO_OUTO_GPIOE,
    GPIO_OUTO_GPIOE2,
    GPIO_OUTO_DVO,
    GPIO_OUTO_DVO2,
    GPIO_SINT_GPIOE,
    GPIO_SINT_ODE,
    GPIO_SINT_DDR,
    GPIO_SINT_DVO,
    GPIO_SINT_INTEN,
    GPIO_SINT_ITYPE,
    GPIO_CONTROL,
    GPIO_WKUP_GPIOE,
    GPIO_WKUP_ODE,
    GPIO_WKUP_DDR,
    GPIO_WKUP_DVO,
    GPIO_WKUP_WKUPEN,
    GPIO_WKUP_INTEN,
    GPIO_WKUP_ITYPE,
    GPIO_WKUP_CONTROL,
    GPIO_REG_COUNT
};

// Fields of PORT_CONFIG_INIT (bit 0 is the most significant bit).
enum PortConfigBit : int {
    PORT_MEM_CS1 = 0,
    PORT_TSIZ = 1,
    PORT_ALT_SPI = 2,
    PORT_ALT_CANS = 3,
    PORT_LP_CS7 = 4,
    PORT_LP_CS6 = 5,
    PORT_ATA_CS_FIRST = 6,
    PORT_ATA_CS_LAST = 7,
    PORT_IRDA_USB_CLK = 8,
    PORT_PCI_DISABLED = 16,
    PORT_USB_SINGLE_ENDED = 17,
};

enum PinKind : int {
    PIN_NEVER = -1, // never a general-purpose pin, no row settings
    PIN_OUTPUT_ONLY = 0,
    PIN_SIMPLE = 1,
    PIN_INTERRUPT = 2,
    PIN_WAKEUP = 3,
};
// "Output Only GPIO", "Simple GPIO", "Interrupt GPIO", "Int/WakeUp GPIO"; empty for PIN_NEVER.
const char* PinKindName(int kind);

struct PinDescriptor {
    int kind = PIN_NEVER;
    int bit = 0;
    const std::string* function = nullptr; // current function text; empty: a general-purpose pin
    const char* name = nullptr;            // fixed pin name (the multiplexer's own pins)
};

// A pin as a group table lists it: its function per mode position (nullptr: general-purpose).
struct PinDef {
    int kind;
    int bit;
    std::vector<const char*> functions;
};

// A group's mode list: its field in PORT_CONFIG_INIT, the position each field value shows as,
// and the list texts. Several field values may share a position.
struct ModeTable {
    int first;
    int last;
    std::vector<int> positions; // indexed by field value
    std::vector<std::string> items;

    int PositionOf(uint32_t field) const;
    // The lowest field value that shows as the position; false for a position no value has.
    bool LowestField(int position, uint32_t& field) const;
    uint32_t Read(uint32_t portConfig) const;
    uint32_t Write(uint32_t portConfig, uint32_t field) const;
};

class CpmGPIO__pmBase : public CModule {
public:
    static constexpr int kMaxPinRows = 18;
    enum : int {
        IDC_PINS = 1400, // "GPIO Pins Here"
        IDC_MODE = 1414, // a group's mode list; the multiplexer's links point here
        kRowIdBase = 100, // sub-dialog id of pin row i
    };

    CpmGPIO__pmBase(CModuleBase* parent, const ModuleDescriptor& desc, const REGDEF* table, int count);
    ~CpmGPIO__pmBase() override;

    // ---- pin operations, in slot order ----
    virtual int GetPinCount() const = 0;
    virtual int GetPinInfoCount() const = 0;
    virtual bool GetPinDescriptor(int pin, PinDescriptor& out) = 0;
    virtual int GetCurrentMode() = 0;
    virtual std::string GetModeName(int position) = 0;
    // Pin name, current function and (when asked) its link; isGpio when the pin is free for GPIO.
    virtual bool GetPinInfo(int pin, std::string& name, std::string& function, std::string* link, bool& isGpio);
    virtual void RefreshPinRows();
    // "Disabled", "Input", "Output", "OD-Output"; empty for pins without a row.
    virtual std::string GetPinStateText(int pin);
    virtual bool IsPinGpioEnabled(int pin);

    // ---- module operations ----
    void Initialize(CProjDocBase* doc) override;
    void Recalculate() override;
    void OnUpdate(void* sender, int hint, void* object) override;

    // The module whose records the pins edit (the multiplexer), and one of its records.
    CModuleBase* GpioModule() const { return m_gpio; }
    REGINFO* GpioReg(int index) const;
    CPinRow* PinRow(int pin) const;
    // The group's mode list, or none (the multiplexer, the I2C group).
    CSetMode* ModeList() { return m_modes ? &m_modeList : nullptr; }
    const ModeTable* Modes() const { return m_modes; }

protected:
    // The multiplexer: the parent in the module tree, else the project's GPIO module.
    virtual CModuleBase* LocateGpioModule(CProjDocBase* doc);
    // One pin with its row (of the class of its kind); cells holds its function per mode.
    void AddPin(int kind, int bit, const char* fixedName, std::vector<std::string> cells);
    void AddPins(const std::vector<PinDef>& pins);
    // The "GPIO Pins Here" area with the rows stacked in it.
    void DeclarePinRows(FormBuilder& f);
    // A group's mode list on the multiplexer's port configuration.
    void DeclareModeList(FormBuilder& f, const std::string& label, const ModeTable& modes);
    // Mode position from the register (0 without modes or without the multiplexer).
    int ModePosition() const;
    void WriteModePosition(int position);
    bool PortBit(int bit) const;
    // Sets the function cells that follow switches; the rest come from the tables.
    virtual void UpdateFunctionCells() {}
    std::string& Cell(int pin, int mode);

    // Shared implementations of the first five pin operations for table-driven groups.
    int TablePinCount() const { return static_cast<int>(m_pins.size()); }
    bool TablePinDescriptor(int pin, PinDescriptor& out);
    std::string TableModeName(int position) const;

    struct Pin {
        int kind;
        int bit;
        const char* name;
        std::vector<std::string> cells; // one per mode position
    };
    std::vector<Pin> m_pins;
    std::vector<std::unique_ptr<CPinRow>> m_rows;
    CModuleBase* m_gpio = nullptr;
    const ModeTable* m_modes = nullptr;
    CSetMode m_modeList;
};
