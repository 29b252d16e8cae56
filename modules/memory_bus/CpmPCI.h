#pragma once
// PCI controller: configuration-space header values, target-side translation of the two base
// address windows, three initiator windows, interrupt enables and target control.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <array>
#include <cstdint>
#include <vector>

class CpmPCI : public CModule {
public:
    enum : int {
        COMMAND, LAT_TIMER, CACHE_SIZE, BASE0, BASE1, CIS, SUBSYS_ID, SUBSYS_VENDOR_ID, MAX_LAT, MIN_GNT, GSCR,
        TBATR0, TBATR0_EN, TBATR1, TBATR1_EN, TCR, TCR_WC,
        W0BA, W0AM, W0TA, W1BA, W1AM, W1TA, W2BA, W2AM, W2TA,
        W0CTRL, W1CTRL, W2CTRL, CTRL_EN, CTRL_RETRY, DO_RESET_BUS, REG_COUNT
    };
    enum : int {
        IDC_RESET_BUS = 1600,
        IDC_RETRIES,
        IDC_CMD_MEMORY,
        IDC_CMD_MASTER,
        IDC_CMD_MWI,
        IDC_CMD_PER,
        IDC_CMD_SERR,
        IDC_INT_BROKEN,
        IDC_INT_PARITY,
        IDC_INT_SYSTEM,
        IDC_INT_RETRY,
        IDC_INT_INIT_ABORT,
        IDC_INT_TARGET_ABORT,
        IDC_TCR_NO_RETRY,
        IDC_TCR_PREFETCH,
        IDC_WC_DISABLE,
        IDC_WC_TIMEOUT,
        IDC_BA0,
        IDC_BA1,
        IDC_BA0_ENABLE,
        IDC_BA0_TRANSLATED,
        IDC_BA1_ENABLE,
        IDC_BA1_TRANSLATED,
        IDC_CACHE_SIZE,
        IDC_LAT_TIMER,
        IDC_MAX_LAT,
        IDC_MIN_GNT,
        IDC_SUBSYS_ID,
        IDC_SUBSYS_VENDOR,
        IDC_CIS,
        IDC_IRQ_ROWS,
        // Window w uses kWindowBase + 10 * w + item.
        kWindowBase = 1640,
        IDC_W_ENABLE = 0,
        IDC_W_BASE,
        IDC_W_SIZE,
        IDC_W_TARGET,
        IDC_W_MEM,
        IDC_W_IO,
        IDC_W_READ_CMD,
    };
    static constexpr int WindowId(int w, int item) { return kWindowBase + 10 * w + item; }

    CpmPCI(CModuleBase* parent, const ModuleDescriptor& desc);

    void Initialize(CProjDocBase* doc) override;
    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void AfterLoad() override;
    void UpdateControlStates() override;
    void CheckConsistency() override;
    void OnControlChanged(CSetCtrl* control) override;

    // The base and PCI addresses a window of this mask can take: every top byte v with v & mask = 0.
    static std::vector<uint32_t> WindowAddresses(uint32_t mask);
    // Rebuilds the two address lists of window w from its size list; false when the size does not read.
    bool RebuildWindowLists(int w);
    const std::vector<std::string>& WindowItems(int w) const { return m_windowItems[static_cast<size_t>(w)]; }

private:
    struct Window {
        CSetBit enable, mem, io;
        CSetMode base, size, target, readCmd;
    };
    CSetBit m_resetBus;
    CSetValue m_retries;
    CSetBit m_cmdMemory, m_cmdMaster, m_cmdMwi, m_cmdPer, m_cmdSerr;
    CSetBit m_intBroken, m_intParity, m_intSystem, m_intRetry, m_intInitAbort, m_intTargetAbort;
    CSetBit m_tcrNoRetry, m_tcrPrefetch, m_wcDisable;
    CSetValue m_wcTimeout;
    CSetValue m_ba0, m_ba0Translated;
    CSetMode m_ba1, m_ba1Translated;
    CSetBit m_ba0Enable, m_ba1Enable;
    CSetValue m_cacheSize, m_maxLat, m_minGnt, m_subsysId, m_subsysVendor, m_cis;
    CSetMode m_latTimer;
    std::array<Window, 3> m_windows;
    std::array<std::vector<std::string>, 3> m_windowItems;
    CPeripheralIrqRow m_irqPci{8, 0x100}, m_irqRx{9, 0x101}, m_irqTx{10, 0x102};
};
