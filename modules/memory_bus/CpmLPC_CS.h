#pragma once
// LocalPlus chip selects: one page per chip select with its timing and bus options, and the
// board's reset-configuration switches that decide the boot chip select.
#include "forms/Module.h"
#include "forms/SummaryText.h"
#include "forms/SetCtrl.h"
#include "modules/pins/PinInfoQuery.h"

#include <array>
#include <cstdint>
#include <string>

class CpmLPC_CS : public CModule, public IChipSelectInfo {
public:
    enum : int { BOOTCS, CS0, REG_COUNT = CS0 + 8 };
    // Page p (0 the boot CS, 1..8 CS0..CS7) uses kPageBase + 20 * p + item.
    enum : int {
        kPageBase = 1400,
        IDC_ENABLED = 0,
        IDC_READ_ONLY,
        IDC_WRITE_ONLY,
        IDC_WRITE_SWAP,
        IDC_READ_SWAP,
        IDC_MUX,
        IDC_ALE_SHORT,
        IDC_ALE_LONG,
        IDC_MUX_ACK,
        IDC_ADDR_BUS,
        IDC_DATA_BUS,
        IDC_MUX_BANK,
        IDC_WAIT_TYPE,
        IDC_WAIT_X,
        IDC_WAIT_P,
        IDC_READ_CLKS,
        IDC_WRITE_CLKS,
        IDC_GROUP = 19,
    };
    enum : int {
        IDC_HW_ENABLE = 1370,
        IDC_RST_CFG15,
        IDC_RST_CFG8,
        IDC_RST_CFG14,
        IDC_RST_CFG13,
        IDC_RST_CFG12,
        IDC_RST_CFG11,
        IDC_WARN_HW = 1379,
        IDC_UNREACHABLE = 1380,
    };
    static constexpr int PageId(int page, int item) { return kPageBase + 20 * page + item; }

    // Chip-select configuration word.
    static constexpr uint32_t kMultiplexed = 0x00008000u, kEnabled = 0x00001000u;
    // Reset-configuration bits of the clock module's PORCFG_READ_ONLY.
    static constexpr uint32_t kLargeFlash = 0x8000, kMostGraphics = 0x0100, kRomMuxed = 0x4000, kRomSize = 0x2000,
                              kByteLaneSwap = 0x1000, kRomWait = 0x0800, kResetMask = 0xF900;

    CpmLPC_CS(CModuleBase* parent, const ModuleDescriptor& desc);

    void Initialize(CProjDocBase* doc) override;
    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void AfterLoad() override;
    void Recalculate() override;
    void UpdateControlStates() override;
    void CheckConsistency() override;
    void OnControlChanged(CSetCtrl* control) override;

    std::string DescribeChipSelect(int chipSelect) override;

    static uint32_t BootCsFromResetConfig(uint32_t reset);
    // The first of the 64 switch combinations that gives this boot CS value; false when none.
    static bool ResetConfigFromBootCs(uint32_t bootCs, uint32_t& bits);
    // Read and write clocks of a configuration word, "error" where they cannot be told.
    static std::pair<std::string, std::string> WaitTexts(uint32_t word);

    bool HardwareItemsEnabled() const { return m_hwItems; }
    bool BootCsUnreachable() const { return m_unreachable; }
    uint32_t RememberedResetConfig() const { return m_remembered; }

private:
    struct Page {
        CSetBit enabled, readOnly, writeOnly, writeSwap, readSwap, mux, aleShort, aleLong, muxAck;
        CSetMode addrBus, dataBus, muxBank, waitType;
        CSetValue waitX, waitP;
    };
    // The summary line the module composes (SummaryLineText).
    std::string SummaryLineText(bool withValue);
    REGINFO* ResetRegister() const;
    void SetBootFromSwitches();
    bool IsBootPageControl(const CSetCtrl* c) const;

    std::array<Page, 9> m_pages;
    CSetBit m_hwEnable;
    std::array<CSetBit, 6> m_switches;
    bool m_hwItems = false;   // form flag: "Enable Hardware Configuration Items"
    REGINFO m_noClock;        // stands in for PORCFG_READ_ONLY without a clock module
    REGINFO* m_reset = nullptr;
    uint32_t m_remembered = 0;
    bool m_unreachable = false;
    CSummaryLine m_summaryText{[this](bool withValue) { return SummaryLineText(withValue); }};
};
