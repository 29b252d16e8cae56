#pragma once
// A serial controller's FIFO thresholds and the commands the start-up code gives it.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <array>

class CpmPSC_FIFO : public CModule {
public:
    enum : int { INITCOMMANDS, RFCNTL, RFALARM, TFCNTL, TFALARM, REG_COUNT };
    // The start-up task of bit b is IDC_TASK + b.
    enum : int { IDC_TASK = 1001, IDC_TX_ALARM = 1010, IDC_TX_GRAN, IDC_RX_ALARM, IDC_RX_GRAN };
    static constexpr int kTaskCount = 7;

    CpmPSC_FIFO(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;

    CSetBit& TaskCtrl(int bit) { return m_task[static_cast<size_t>(bit)]; }

private:
    std::array<CSetBit, kTaskCount> m_task;
    CSetValue m_txAlarm, m_rxAlarm;
    CSetMode m_txGran, m_rxGran;
};
