#pragma once
// The clock tree: reset-configuration word, bus dividers, the 48 MHz fractional divider and the
// PSC master clocks. Every other module takes its clock frequencies from here.
#include "core/ClockSource.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SetEditText.h"
#include "forms/SummaryText.h"
#include "modules/pins/PinMuxQuery.h"
#include "modules/system/ClockChain.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CProjDocBase;

// The external clock field: an editable list whose text is a decimal number of MHz. The value
// belongs to the document (APPCFG_EXTCLK), not to a register.
class CSetExtClock : public CSetEditText {
public:
    void BindDocument(CProjDocBase* doc) { m_doc = doc; }

    void UpdateRegister() override;
    void SelfTest() override {}
    std::string GetDescription(bool withValue, int style) const override;

    // Sets the field's text as if typed (no window: the document's value).
    void SetText(const std::string& text);
    // A decimal number; anything else (empty, "abc", "inf", out of float range) reads as 0.
    static float Parse(const std::string& text);
    // Shortest text that reads back as the same float.
    static std::string Format(float mhz);

protected:
    std::string StoredText() const override { return Format(DocumentValue()); }
    void StoreText(const std::string& text) override;

private:
    float DocumentValue() const;
    CProjDocBase* m_doc = nullptr;
};

// A computed frequency as a configuration-summary item ("Clock: 132 MHz").
using CClockText = CSummaryText;

class CpmCDM : public CModule, public IClockSource {
public:
    enum : int {
        PORCFG, IPB_CLK_SEL, PCI_CLK_SEL, EXT_48MHZ_EN, FD_ENABLE, FD_COUNTERS, OSC_DISABLE,
        MCLK_PSC1, MCLK_PSC2, MCLK_PSC3, MCLK_PSC6, REG_COUNT
    };
    // Control ids. Other modules link to 1006 (IrDA clock source), 1017 (XLB) and 1029 (IPB).
    enum : int {
        IDC_HW_ENABLE = 1000,
        IDC_RST_CFG7 = 1001, IDC_RST_CFG6 = 1002, IDC_RST_CFG5 = 1003,
        IDC_EXTCLK = 1004,
        IDC_FVCO_SEL = 1005,
        IDC_IRDA_FD = 1006, IDC_IRDA_EXT = 1007,
        IDC_USB_FD = 1008, IDC_USB_EXT = 1009, IDC_USB_SYNC = 1010,
        IDC_FVCO = 1011, IDC_FSYSTEM = 1012, IDC_XLB_SEL = 1013,
        IDC_FVCO_DOUBLED = 1014, IDC_BYPASS = 1015, IDC_OSC_DISABLE = 1016,
        IDC_XLB = 1017,
        IDC_CORE_SEL = 1018, IDC_CORE = 1019,
        IDC_IPB_SEL = 1020, IDC_PCI_SEL = 1021, IDC_PCI = 1022,
        IDC_FD_ENABLE = 1023, IDC_FD_PHASE3 = 1024, // phases 3, 2, 1, 0 follow
        IDC_FD = 1028,
        IDC_IPB = 1029,
        IDC_PPC_CFG4 = 1040,   // five boxes, ppc_pll_cfg4 ... ppc_pll_cfg0
        IDC_RST_CFG04 = 1045,  // their "RST_CFG0...4" caption
        IDC_MCLK_ENABLE = 1050, IDC_MCLK_DIVIDER = 1054, IDC_MCLK = 1058, // four each
        IDC_WARN_HW = 1379,
        IDC_WARN_PSC6_3 = 1511,
        IDC_WARN_FVCO = cdm::kWarnFvco, IDC_WARN_XLB = cdm::kWarnXlb, IDC_WARN_CORE = cdm::kWarnCore,
        IDC_WARN_CORE_PLL = cdm::kWarnCorePll, IDC_WARN_IPB = cdm::kWarnIpb, IDC_WARN_PCI = cdm::kWarnPci,
    };
    // PORCFG_READ_ONLY fields.
    static constexpr uint32_t kPllBypass = cdm::kPllBypass, kVcoDoubled = cdm::kVcoDoubled, kVcoX12 = cdm::kVcoX12,
                              kXlbDiv8 = cdm::kXlbDiv8, kCorePllMask = cdm::kCorePllMask;
    static constexpr uint32_t kPinModeExternalClock = PIN_IRDA_USB_CLK_EXTERNAL;
    static constexpr int kCoreChoices = cdm::kCoreChoices;
    using Inputs = cdm::Inputs;
    using Clocks = cdm::Clocks;
    using ClockWarning = cdm::ClockWarning;

    CpmCDM(CModuleBase* parent, const ModuleDescriptor& desc);

    // cdm::Compute, remembered for the last inputs: every module asks for its clocks at every
    // validation, most of them several times.
    const Clocks& Computed(const Inputs& in) const;

    // The link to a setting or display of the clock module (CpmCDM::IDC_...).
    static std::string LinkTo(int controlId) { return ControlLinkAddress("CDM", "CDM", controlId); }

    Inputs CurrentInputs() const;
    // Sets the derivation of every clock display from these inputs and clocks.
    void ExplainClocks(const Inputs& in, const Clocks& c);
    // MHz: the field's text while the form exists, else the document's value.
    float ExternalClock() const;
    const Clocks& LastComputed() const { return m_clocks; }
    bool HardwareChanged() const;

    // ---- what other modules ask ----
    float ClockQuery(int clock) const override;
    float GetPscMclk(int pscIndex) const override;
    int ClockDisplayId(int clock) const override;
    int MclkDisplayId(int pscIndex) const override;
    bool IrdaClockFromFractionalDivider() const override;
    bool UsbClockFromFractionalDivider() const;

    // ---- module operations ----
    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void Initialize(CProjDocBase* doc) override;
    void Recalculate() override;
    void UpdateControlStates() override;
    void Validate() override;
    void CheckConsistency() override;
    void AfterLoad() override;
    void OnUpdate(void* sender, int hint, void* object) override;

    CSetExtClock& ExtClockControl() { return m_extClk; }

private:
    void CheckClockWarnings();
    void ShowClock(int id, float mhz, CClockText* item = nullptr);
    void SetEnabled(int id, bool on);

    Clocks m_clocks;
    mutable std::optional<std::pair<Inputs, Clocks>> m_computed;
    uint32_t m_snapPorcfg = 0;
    float m_snapExt = 0;
    bool m_snapshotTaken = false;
    bool m_broadcasting = false;

    // "Enable Hardware Configuration Items" lives with the form only.
    bool m_hwItems = false;
    CSetBit m_hwEnable;
    std::array<CSetBit, 8> m_rstCfg; // RST_CFG7, 6, 5, then ppc_pll_cfg4 ... 0
    CSetExtClock m_extClk;
    CSetMode m_fvcoSel, m_xlbSel, m_coreSel, m_ipbSel, m_pciSel;
    CSetBit m_doubled, m_bypass, m_oscDisable;
    CSetBit m_fdEnable;
    std::array<CSetMode, 4> m_phase; // phase 3, 2, 1, 0
    CSetBit m_irdaFd, m_irdaExt, m_usbFd, m_usbExt, m_usbSync;
    std::array<CSetBit, 4> m_mclkEnable;
    std::array<CSetValue, 4> m_mclkDivider;
    CClockText m_xlbText{"Clock", "MHz"}, m_coreText{"Clock", "MHz"}, m_ipbText{"Clock", "MHz"},
        m_pciText{"Clock", "MHz"}, m_fdText{"Clock", "(MHz)"};
    std::array<CClockText, 4> m_mclkText{CClockText("Clock", "(MHz)"), CClockText("Clock", "(MHz)"),
                                         CClockText("Clock", "(MHz)"), CClockText("Clock", "(MHz)")};
};
