#pragma once
// The Ethernet controller's transmit and receive FIFOs: watermark, alarm levels, granularity.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

class CpmETH_FIFO : public CModule {
public:
    enum : int { X_WMRK, RFIFO_CNTRL, RFIF0_ALARM, TFIFO_CNTRL, TFIFO_ALARM, REG_COUNT };
    enum : int { IDC_WATERMARK = 1001, IDC_TX_ALARM, IDC_TX_GRAN, IDC_RX_ALARM, IDC_RX_GRAN };

    CpmETH_FIFO(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;

    // Transmit watermark in bytes: 64 * (field + 1).
    uint32_t WatermarkBytes() const { return 64 * ((Reg(X_WMRK).value & 0x0F) + 1); }

private:
    CSetMode m_watermark, m_txGran, m_rxGran;
    CSetValue m_txAlarm, m_rxAlarm;
};
