#pragma once
// SDRAM controller: a configuration and speed from the memory database fill the five
// registers, which can then be fine-tuned and written back; new configurations are derived
// from datasheet timing.
#include "forms/Module.h"
#include "forms/SummaryText.h"
#include "forms/SetCtrl.h"
#include "modules/memory_bus/SdramDatabase.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

class CpmSDRAM : public CModule {
public:
    // The editor's "Create Memory Configuration" dialog (false on Cancel); none in batch runs.
    using CreateDialog = std::function<bool(QWidget* parent, bool quorixB, SdramCreateRequest& request)>;
    static void SetCreateDialog(CreateDialog dialog);

    enum : int { MEMCFG, CONFIG1, CONFIG2, CONTROL, MODE, MODEX, SDELAY, REG_COUNT };
    enum : int {
        IDC_CLOCK_ENABLE = 1540,
        IDC_AUTO_REFRESH,
        IDC_BOTH_NOTE,
        IDC_BUS16,
        IDC_SDELAY,
        IDC_CONFIG,
        IDC_NEW,
        IDC_PART,
        IDC_SPEED,
        IDC_WARN_BUS_CLOCK,
        IDC_CHANGE_DEF,
        IDC_UPDATE,
        IDC_WARN_MODIFIED = 1552,
        IDC_PAGE,
        IDC_MEM_TYPE,
        IDC_ADDRESSING,
        IDC_MDQ,
        IDC_MDQS0, // MDQS1..3 follow
        IDC_REFRESH = IDC_MDQS0 + 4,
        IDC_SRD2RWP,
        IDC_SWT2RWP,
        IDC_READ_CAS,
        IDC_ACT2RW,
        IDC_PRE2ACT,
        IDC_REF2ACT,
        IDC_WRITE_LATENCY,
        IDC_BRD2RP,
        IDC_BWT2RWP,
        IDC_BRD2RWP,
        IDC_MODE,
        IDC_MODEX,
        IDC_MAPPING = 1575,
    };
    static constexpr const char* kCustomName = "custom configuration";

    CpmSDRAM(CModuleBase* parent, const ModuleDescriptor& desc);

    void Initialize(CProjDocBase* doc) override;
    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void AfterLoad() override;
    void ApplyControls() override;
    void UpdateControlStates() override;
    void CheckConsistency() override;

    // ---- the database (loaded on first need) ----
    // Shipped with the program; the user's entries in the user's data folder.
    std::string ShippedDatabasePath() const;
    static std::string UserDatabasePath();
    void LoadDatabase();
    SdramDatabase& Database();
    bool DatabaseModified() const { return m_modified; }

    // ---- the selection (what the form's lists do) ----
    const std::vector<std::string>& ConfigurationItems() const { return m_configs; }
    const std::vector<std::string>& SpeedItems() const { return m_speeds; }
    std::string SelectedConfiguration() const;
    std::string SelectedSpeed() const;
    bool CustomSelected() const;
    void ChooseConfiguration(int index);
    void ChoosePart(const std::string& part);
    void ChooseSpeed(int index);
    // Reads the selected register section into the registers.
    void ApplySpeed();

    bool ChangeDefinition() const { return m_changeDefinition; }
    void SetChangeDefinition(bool on);

    // Creates a configuration from datasheet timing and selects it; false with a message when
    // the names or the timing do not fit.
    bool CreateConfiguration(const std::string& name, const std::string& part, bool ddr, int rows,
                             const std::vector<SdramSpeedRecord>& records, std::string& error);
    // The "Update" button: writes the current registers into the selected section and saves.
    bool UpdateDatabaseFile();

    SdramRegisters CurrentRegisters() const;

private:
    // The summary line the module composes (SummaryLineText).
    std::string SummaryLineText(bool withValue);
    void EnsureDatabase();
    void FillConfigurations();
    void FillSpeeds();
    // Selects what MEMCFG names, without touching a register.
    void SelectFromMemcfg();
    void StoreMemcfg();
    void RefreshLists();
    void OpenCreateDialog();
    void SetRegisters(const SdramRegisters& r);
    float BusClockMHz() const;

    SdramDatabase m_db;
    bool m_dbLoaded = false;
    bool m_modified = false;
    SettingsSection m_custom{kCustomName};
    std::vector<std::string> m_configs; // database order, then the custom configuration
    std::vector<std::string> m_speeds;
    std::vector<std::string> m_partItems;  // sorted
    std::vector<int> m_partConfig;         // configuration of each part item
    int m_sel = -1;
    int m_speedSel = -1;
    bool m_changeDefinition = false;       // form flag: "Change memory definition"

    CSetBit m_clockEnable, m_autoRefresh, m_bus16;
    CSetValue m_sdelay;
    CSetMode m_configList, m_partList, m_speedList;
    CSetBit m_changeDef;
    CSetMode m_memType, m_addressing, m_mdq;
    std::array<CSetBit, 4> m_mdqs;
    CSetValue m_refresh, m_srd2rwp, m_swt2rwp;
    CSetMode m_readCas;
    CSetValue m_act2rw, m_pre2act, m_ref2act;
    CSetMode m_writeLatency, m_brd2rp;
    CSetValue m_bwt2rwp, m_brd2rwp, m_mode, m_modex;
    CSummaryLine m_summaryText{[this](bool withValue) { return SummaryLineText(withValue); }};
};
