#pragma once
// A slice timer: counts IP bus clocks up to its terminal count; shows the roll-over time and
// frequency. SLT0 interrupts through a critical source, SLT1 through a main source.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SummaryText.h"

#include <cstdint>

class CpmSLT : public CModule {
public:
    enum : int { TCOUNT, ENABLE, REG_COUNT };
    enum : int {
        IDC_COUNT = 1001,
        IDC_ROLL_OVER,
        IDC_FREQ,
        IDC_TIMER_ENABLE,
        IDC_INT_ENABLE,
        IDC_WAIT,
        IDC_RUN,
        IDC_IRQ_GROUP = 1030,
        kIrqRowId = 0x100,
    };
    static constexpr uint32_t kMinCount = 256, kMaxCount = 16777215;

    struct Result {
        float frequency = 0; // Hz
        float rollOver = 0;  // seconds
    };
    static Result Compute(float ipbMHz, uint32_t count);

    CpmSLT(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmSLT() override;

    int Timer() const { return m_timer; }
    const Result& LastComputed() const { return m_result; }
    CInterruptRow& IrqRow() { return m_irq; }

    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;
    void Recalculate() override;

private:
    int m_timer = 0;
    Result m_result;
    CSetValue m_count;
    CSetBit m_timerEnable, m_intEnable, m_wait, m_run;
    CSummaryText m_rollOverText{"Roll Over Time"}, m_freqText{"Frequency"};
    CInterruptRow m_irq;
};
