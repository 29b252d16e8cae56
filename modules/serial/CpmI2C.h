#pragma once
// One I2C bus controller: enables, own slave address, the frequency divider with the SCL and
// hold times it gives, interrupt routing and the interrupt controller's row.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "forms/SummaryText.h"
#include "modules/pins/PinMuxQuery.h"

#include <cstdint>
#include <string>
#include <vector>

class CpmI2C : public CModule {
public:
    enum : int { SPECIAL_BITS, MADR, MFDR, MCR, REG_COUNT };
    enum : int {
        IDC_ENABLE = 1001,
        IDC_INT_ENABLE,
        IDC_SLAVE_ADDR,
        IDC_TAP = 1010,   // SCL_Tap / SDA_Tap
        IDC_TAP2,         // SCL2Tap / Tap2Tap
        IDC_CLOCK_DIV,    // QuorixB only
        IDC_ALL_DIVIDERS,
        IDC_CLOCK_DIV_LABEL,
        IDC_PERIOD_CLK = 1020,
        IDC_PERIOD_TIME,
        IDC_FREQ,
        IDC_SDA_CLK,
        IDC_SDA_TIME,
        IDC_START_CLK,
        IDC_START_TIME,
        IDC_STOP_CLK,
        IDC_STOP_TIME,
        IDC_SPEC_FIRST = 1030, // eight fixed figures of the bus standard
        IDC_ROUTE_CPU = 1040,
        IDC_ROUTE_RX,
        IDC_ROUTE_TX,
        IDC_WARN_PINS = PIN_WARNING_ID,
    };

    // Clock counts of one divider value (IP bus clocks).
    struct Divider {
        uint32_t value = 0;
        int32_t period = 0, sdaHold = 0, startHold = 0, stopHold = 0;
    };

    CpmI2C(CModuleBase* parent, const ModuleDescriptor& desc);

    // The counts of a divider register value, all fields taken as they are.
    static Divider DividerOf(uint32_t value);
    // Every divider value of the variant, sorted by period, then the three hold counts.
    static std::vector<Divider> DividerTable(bool quorixB);
    static std::string DividerText(const Divider& d);
    // The "SCL_Tap / SDA_Tap" list shows rising SCL_Tap, not the register's order.
    static int TapItemOf(uint32_t mfdr);
    static uint32_t WithTapItem(uint32_t mfdr, int item);

    int Index() const { return m_index; }
    // Divider value the computation uses (the clock divider field stays 0 on Quorix).
    uint32_t EffectiveDivider() const;
    float IpBusClockHz() const;
    PinRequirement PinList() const;
    const std::vector<Divider>& Dividers() const { return m_dividers; }

    void Initialize(CProjDocBase* doc) override;
    void ReadMacros(MacroTable& table) override;
    void DeclareForm(FormBuilder& f) override;
    void OnFormCreated() override;
    void Recalculate() override;
    void CheckConsistency() override;

    CSetMode& TapList() { return m_tap; }
    CSetMode& Tap2List() { return m_tap2; }
    CSetMode& ClockDivList() { return m_clockDiv; }
    CSetMode& AllDividersList() { return m_all; }
    CSetBit& RouteCtrl(int id);

private:
    uint32_t OwnRoutingMask() const { return m_index == 0 ? 0x0Fu : 0xF0u; }
    void ShowCount(int id, int32_t clocks, const std::string& formula, CSummaryText* item);
    void ShowCountTime(int id, int clocksId, int32_t clocks, const DerivationTerm& ipb, CSummaryText* item);

    int m_index = 0;
    std::vector<Divider> m_dividers;
    CSetBit m_enable, m_intEnable;
    CSetValue m_slaveAddr;
    CSetMode m_tap, m_tap2, m_clockDiv, m_all;
    CSetBit m_routeCpu, m_routeRx, m_routeTx;
    CSummaryText m_periodText{"SCL Period"}, m_periodTime{"Time"}, m_freqText{"Freq"}, m_sdaText{"SDA Hold"},
        m_sdaTime{"Time"};
    CPeripheralIrqRow m_irqRow;
};
