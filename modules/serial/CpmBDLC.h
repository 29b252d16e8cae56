#pragma once
// The J1850 byte data link controller: operation, loopback self-test, the transceiver and the
// divider that makes its 1 MHz (or 1.048576 MHz) internal clock from the IP bus clock.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SummaryText.h"
#include "modules/pins/PinMuxQuery.h"

class CpmBDLC : public CModule {
public:
    enum : int { DLCBCR1, DLCBCR2, DLCBARD, DLCBRSR, DLCSCR, DO_LOOP_TEST, REG_COUNT };
    enum : int {
        IDC_ENABLE = 1001, IDC_LOOP_TEST, IDC_LOOP_TEST_NOTE, IDC_KEEP_LOOP, IDC_KEEP_LOOP_NOTE, IDC_INT_ENABLE,
        IDC_INTEGER, IDC_BINARY, IDC_DIVIDER, IDC_FREQ, IDC_RUN_WAIT, IDC_STOP_WAIT, IDC_NB_ONE, IDC_NB_ZERO,
        IDC_DELAY, IDC_RX_INVERTED, IDC_RX_NORMAL, IDC_ICTL_GROUP,
        IDC_WARN_GPIO = PIN_WARNING_ID,
        IDC_INVALID = 1628, // the "(invalid)" marker beside the frequency, also its warning
    };
    static constexpr double kIntegerHz = 1000000.0;
    static constexpr double kBinaryHz = 1048576.0;

    // F_bdlc in Hz for an IP bus clock and a divider (0 for a divider below 1).
    static float Frequency(double ipbHz, int divider);
    // True when the frequency misses the expected one by 1 Hz or more.
    static bool MissesExpected(float hz, bool binary);

    CpmBDLC(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmBDLC() override;

    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;
    void Recalculate() override;
    void CheckConsistency() override;

    bool BinaryClock() const { return (Reg(DLCBCR1).value & 0x40) != 0; }
    // The divider in use: the field's number while a form shows it, else the register's.
    int Divider();

private:
    CSetBit m_enable, m_loopTest, m_keepLoop, m_intEnable;
    CSetBit m_integer, m_binary;
    CSetValue m_divider;
    CSetBit m_runWait, m_stopWait, m_nbOne, m_nbZero;
    CSetValue m_delay;
    CSetBit m_rxInverted, m_rxNormal;
    CSummaryText m_freqText{"F_bdlc"};
    CPeripheralIrqRow m_irqRow{22, 0x100};
};
