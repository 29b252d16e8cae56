#pragma once
// The Fast Ethernet controller: controller and MII settings, the PHY set-up the start-up code
// performs over MII, the MIB counters, interrupt enables and the controller's interrupt row.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SummaryText.h"
#include "modules/pins/PinMuxQuery.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CpmETH : public CModule {
public:
    enum : int {
        ECNTRL, X_CNTRL, R_CNTRL, IMASK, PADDR1, PADDR2, MII_PHY_ADDR, MII_SPEED, PHY_DO_SETUP, PHY_DIS_MII_AFTER,
        PHY_CONTROL, PHY_ANADV, PHY_WAIT_AN_DONE, PHY_CUSTOMCTL0, MIB_DO_CLEAR = PHY_CUSTOMCTL0 + 8, MIB_CONTROL,
        XMIT_FSM, REG_COUNT
    };
    enum : int {
        IDC_RESET = 1501, IDC_ENABLE, IDC_GRACEFUL, IDC_PADDR, // + byte 0..5
        IDC_WARN_PINS = 1511,
        IDC_7WIRE = 1512, IDC_18WIRE, IDC_RX_FULL, IDC_RX_HALF, IDC_TX_FULL, IDC_FLOW, IDC_HEARTBEAT, IDC_LOOPBACK,
        IDC_MII_SPEED = 1523,
        IDC_FRAME_LENGTH = 1530, IDC_PROMISCUOUS, IDC_REJECT_BC, IDC_CRC_COMPUTE, IDC_CRC_APPEND,
        IDC_MII_ADDR = 1540, IDC_MII_DIV, IDC_NO_PREAMBLE,
        IDC_PHY_SETUP = 1550, IDC_PHY_DIS_MII, IDC_PHY_LOW_POWER, IDC_PHY_ISOLATE, IDC_PHY_LOOPBACK, IDC_SPEED,
        IDC_AUTONEG, IDC_WAIT_AN, IDC_CUSTOM_CAPTION, IDC_CUSTOM_LIST, IDC_CUSTOM_ADD, IDC_CUSTOM_EDIT, IDC_CUSTOM_DEL,
        IDC_MIB_CLEAR = 1570, IDC_MIB_DISABLE,
        IDC_WARN_MII_CLOCK = 1579,
        IDC_WARN_IPB = 1581, IDC_WARN_CRC = 1582, IDC_WARN_LOOPBACK = 1583, IDC_AN_NOTE = 1584,
        IDC_ADV_PAUSE = 1586, IDC_ADV_100FD = 1587, IDC_ADV_100 = 1588, IDC_ADV_10FD = 1589, IDC_ADV_10 = 1590,
        IDC_DUPLEX = 1591,
        IDC_INT = 1600, // + interrupt 0..10
    };
    static constexpr int kCustomRows = 8;
    static constexpr float kMiiClockLimitHz = 2500000.0f;

    CpmETH(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmETH() override;

    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void ReadMacros(MacroTable& table) override;
    void Recalculate() override;
    void UpdateControlStates() override;
    void Validate() override;
    void CheckConsistency() override;
    void RefreshControls() override;
    void ApplyControls() override;
    void ComposeSummary() override;

    // ---- the settings the checks read ----
    bool Is18Wire() const { return Bit(R_CNTRL, 29); }
    bool PhySetup() const { return Reg(PHY_DO_SETUP).value & 1; }
    bool TxFullDuplex() const { return Bit(X_CNTRL, 29); }
    uint32_t MiiDivider() const { return (Reg(MII_SPEED).value >> 1) & 0x3F; }
    // Hz, single precision; 0 while the divider is 0.
    float MiiClockHz() const;
    float IpbMHz() const;
    // The pin list for the current interface and PHY settings.
    const PinRequirement& Pins() const;
    // The speed list position: 1 for 0x2000, plus 2 for 0x0040.
    int SpeedPosition() const;
    void SetSpeedPosition(int p);

    // ---- custom PHY register writes ----
    static std::string EntryText(uint32_t reg, uint32_t value);
    static bool ParseEntry(const std::string& text, uint32_t& reg, uint32_t& value);
    // The dialog's checks on OK: the message to show, empty when the entry is good.
    static std::string CheckEntry(const std::string& indexText, const std::string& valueText, uint32_t& reg,
                                  uint32_t& value);
    const std::vector<std::string>& Entries() const { return m_entries; }
    int SelectedEntry() const { return m_selected; }
    void SelectEntry(int index);
    void AddEntry();
    void EditEntry();
    void DeleteEntry();
    // The editor of one entry (register and value in, edited out; false on Cancel).
    using EntryEditor = std::function<bool(uint32_t& reg, uint32_t& value)>;
    void SetEntryEditor(EntryEditor editor) { m_editor = std::move(editor); }
    // The editor's window for it (the PHY register dialog), for every module without an editor
    // of its own; none in batch runs.
    using EntryDialog = std::function<bool(QWidget* parent, uint32_t& reg, uint32_t& value)>;
    static void SetEntryDialog(EntryDialog dialog);

private:
    bool Bit(int reg, int bit) const { return (Reg(reg).value & BitMask(RegisterBits(Reg(reg)), bit)) != 0; }
    void LoadEntries();
    void StoreEntries();
    void ShowEntries();
    void EntriesChanged();
    bool Edit(uint32_t& reg, uint32_t& value);

    CSetBit m_reset, m_enable, m_graceful;
    std::array<CSetValue, 6> m_paddr;
    CSetBit m_7wire, m_18wire, m_rxFull, m_rxHalf, m_txFull, m_flow, m_heartbeat, m_loopback;
    CSetValue m_frameLength;
    CSetBit m_promiscuous, m_rejectBc, m_crcCompute, m_crcAppend;
    CSetValue m_miiAddr, m_miiDiv;
    CSetBit m_noPreamble;
    CSetBit m_phySetup, m_phyDisMii, m_phyLowPower, m_phyIsolate, m_phyLoopback, m_autoneg, m_waitAn;
    CSetMode m_speed, m_duplex;
    std::array<CSetBit, 5> m_adv; // pause, 100FD, 100, 10FD, 10
    CSetBit m_mibClear, m_mibDisable;
    std::array<CSetBit, 11> m_int;
    CPeripheralIrqRow m_irqRow{5, 0x100};
    CSummaryText m_address{"Physical Address"}, m_miiText{"MII Speed"};
    std::string m_ipbFormat; // warning 1581's text with its link, one %d left for the rate
    std::vector<std::string> m_entries;
    int m_selected = -1;
    EntryEditor m_editor;
};
