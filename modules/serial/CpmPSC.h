#pragma once
// A programmable serial controller (PSC1 ... PSC6): the operation mode chooses one page of
// settings (UART, IrDA SIR/MIR/FIR, codec, AC97); the interrupt page is always shown.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "modules/pins/PinMuxQuery.h"

#include <array>
#include <memory>
#include <vector>

class CPscPage;

class CpmPSC : public CModule {
public:
    enum : int {
        MODEREG1, MODEREG2, SR_CSR_ENADIV16, CSR, ACR, IMR, CTUR, CTLR, BCLK_FDIV, CCR, SICR,
        IRCR1, IRCR2, IRSDR, IRMDR, IRFDR, AC97SLOTS, REG_COUNT
    };
    enum : int { IDC_MODE = 1001, IDC_ICTL_GROUP = 1002, IDC_WARN_GPIO = 1511 };

    // Operation modes, by index; the value is SICR bits 4-7.
    enum Mode : int {
        UART = 0, UART_DCD = 1, SIR = 2, SIR_DCD = 3, MIR = 4, FIR = 5,
        CODEC8 = 6, CODEC16 = 7, CODEC24 = 8, CODEC32 = 9, AC97 = 10, MODE_COUNT = 11
    };
    // The pages, in creation order.
    enum Page : int { PAGE_UART, PAGE_CODEC, PAGE_AC97, PAGE_SIR, PAGE_MIR, PAGE_FIR, PAGE_IRQ, PAGE_COUNT };

    static const char* ModeName(int mode);
    static uint32_t ModeValue(int mode);
    static Page PageOfMode(int mode);
    static bool IsCodecMode(int mode) { return mode >= CODEC8 && mode <= CODEC32; }
    static bool IsDcdMode(int mode) { return mode == UART_DCD || mode == SIR_DCD; }
    static int InterruptSource(int index);
    // The pin requirement of a page on an instance (own modes, end mark), or none.
    static const PinRequirement* PinList(Page page, int index, bool dcd);

    CpmPSC(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmPSC() override;

    // ---- what other modules ask ----
    // 0 ... 10, or -1 when the mode field holds a mode this instance does not offer.
    int CurrentMode() const;
    // The codec bit clock in MHz while a codec mode runs on internal clocks, else 0.
    float BitClockMHz() const;

    // ---- module operations ----
    void Initialize(CProjDocBase* doc) override;
    void DeclareForm(FormBuilder& f) override;
    void ReadMacros(MacroTable& table) override;
    bool WriteMacros(std::string& out) override;
    void Recalculate() override;
    void UpdateControlStates() override;
    void Validate() override;
    void CheckConsistency() override;
    void RefreshControls() override;
    void ApplyControls() override;
    void ComposeSummary() override;
    void OnControlChanged(CSetCtrl* control) override;

    // ---- for the pages ----
    int Index() const { return m_index; }
    const std::vector<int>& OfferedModes() const { return m_offered; }
    CPscPage& PageAt(Page p) const { return *m_pages[static_cast<size_t>(p)]; }
    CPscPage* CurrentPage() const;
    // Frequencies from the clock module, Hz (0 without it).
    float IpbHz() const;
    float MclkHz() const;
    // This instance's MCLK in MHz as the clock module answers it (0 without one).
    float MclkMHz() const;
    float FractionalHz() const;
    bool IrdaFromFractionalDivider() const;
    // The 16-bit counter timer over CTUR:CTLR.
    uint32_t CounterTimer() const;
    void SetCounterTimer(uint32_t v);
    void BindCounterTimer(CSetValue& c, const std::string& label);
    // The bit clock and frame sync dividers: CCR on QuorixB, BCLK_FDIV on Quorix.
    REGINFO* DividerReg() { return R(IsQuorixB() ? CCR : BCLK_FDIV); }
    int BitClockFirst() const { return IsQuorixB() ? 8 : 8; }
    int BitClockLast() const { return IsQuorixB() ? 23 : 15; }
    uint32_t BitClockMax() const { return IsQuorixB() ? 65536 : 256; }
    int FrameSyncFirst() const { return 0; }
    int FrameSyncLast() const { return 7; }
    // Shown (field + 1) values of the two dividers.
    uint32_t BitClockDivider() const;
    uint32_t FrameSyncDivider() const;
    bool SicrBit(int bit) const { return (Reg(SICR).value & BitMask(32, bit)) != 0; }
    CSetMode& ModeCtrl() { return m_mode; }

    // A page's settings changed in a way that the other pages and the interrupt enables follow.
    void PagesChanged();

private:
    void ShowModePage();
    void ApplyLegacyClockSelect();

    int m_index = 0;
    std::vector<int> m_offered;
    CSetMode m_mode;
    std::array<std::unique_ptr<CPscPage>, PAGE_COUNT> m_pages;
    std::unique_ptr<CPeripheralIrqRow> m_irqRow;
    int m_shownPage = -1;
};
