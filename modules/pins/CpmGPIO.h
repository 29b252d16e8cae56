#pragma once
// The pin-port multiplexer: owner of the port configuration register and the general-purpose
// I/O registers, its own switches and wake-up pins, and the pin queries of every other module.
#include "forms/InterruptRows.h"
#include "modules/pins/CpmGPIO__pmBase.h"
#include "modules/pins/PinMuxQuery.h"

class CpmGPIO : public CpmGPIO__pmBase, public IPinMux {
public:
    enum : int {
        IDC_PCI_DISABLED = 1359,
        IDC_MEM_CS1 = 1360,
        IDC_TSIZ = 1361,
        IDC_ALT_CANS = 1362,
        IDC_ALT_SPI = 1363,
        IDC_SIMPLE_INT_ENABLE = 1364,
        IDC_WKUP_INT_ENABLE = 1365,
        IDC_ATA_CS = 1417,
        IDC_ICTL_GROUP = 1450,
        // Sub-dialog ids of the two interrupt rows.
        kSimpleIrqRowId = 0x207,
        kWakeUpIrqRowId = 0x208,
    };
    // The interrupt controller's main sources of the two GPIO interrupts.
    static constexpr int kSimpleGpioSource = 7;
    static constexpr int kWakeUpGpioSource = 8;
    // The pin info indexes: the two wake-up pin rows, then the multiplexed pins without rows.
    static constexpr int kPinInfoCount = 24;

    CpmGPIO(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmGPIO() override;

    // ---- pin operations ----
    int GetPinCount() const override;
    int GetPinInfoCount() const override;
    bool GetPinDescriptor(int pin, PinDescriptor& out) override;
    int GetCurrentMode() override;
    std::string GetModeName(int position) override;
    bool GetPinInfo(int pin, std::string& name, std::string& function, std::string* link, bool& isGpio) override;

    // ---- module operations ----
    void Initialize(CProjDocBase* doc) override;
    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;
    void WriteSummary(std::string& out) override;

    // ---- the multiplexer queries ----
    bool IsPinModeSet(int64_t code, std::string* text, bool asLink) override;
    bool CheckModulePins(const PinRequirement* requirement, std::string& message) override;
    bool IsPciDisabled() const override;
    bool IsMemCs1OnWakeUp6() const override;
    bool IsAltCans() const override;
    bool IsAltSpi() const override;
    int AtaChipSelects() const override;
    // The "ATA Chip Selects:" choices, by AtaChipSelects().
    static const std::vector<std::string>& AtaChipSelectItems();
    bool IsTsizOnWakeUp7() const;

    // The interrupt controller's rows of the two GPIO sources (unbound without ICTL_MAIN).
    CInterruptRow& SimpleIrqRow() { return m_simpleIrq; }
    CInterruptRow& WakeUpIrqRow() { return m_wakeUpIrq; }

    // Pin group kinds by group number (the upper half of a pin mode code).
    static const char* GroupKind(uint32_t group);

protected:
    CModuleBase* LocateGpioModule(CProjDocBase* doc) override;
    void UpdateFunctionCells() override;

private:
    CpmGPIO__pmBase* Group(const char* kind) const;
    std::string Link(const std::string& kind, unsigned controlId, const std::string& text) const;

    CSetBit m_pciDisabled, m_memCs1, m_tsiz, m_altCans, m_altSpi;
    CSetMode m_ataCs;
    CSetBit m_simpleIntEnable, m_wkupIntEnable;
    CMainIrqRow m_simpleIrq{kSimpleGpioSource, kSimpleIrqRowId};
    CMainIrqRow m_wakeUpIrq{kWakeUpGpioSource, kWakeUpIrqRowId};
};
