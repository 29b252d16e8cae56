#pragma once
// The real-time clock as the start-up code sets it: a new time, date and stopwatch value to
// load, the hour format, the alarm and the periodic interrupts.
#include "forms/InterruptRows.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"

#include <cstdint>

class CpmRTC : public CModule {
public:
    // The order must match the register table given to the base class. REG_COUNT comes last and so
    // equals the number of registers, 15, which is passed along with the table.
    enum : int {
        LOAD_STARTUP_TIME, LOAD_STARTUP_DATE, LOAD_STARTUP_STOPWATCH,
        HOUR_SET, MINUTE_SET, SECOND_SET, MONTH_SET, WEEKDAY_SET, DAY_SET, SW_SET, YEAR_SET,
        ALM_CONTROL, ALM_HOUR_SET, ALM_MIN_SET, TIME_INT_EN, REG_COUNT
    };
    // Numbers run on from 1001, which makes IDC_WEEKDAY 1020. Inserting a name shifts all later
    // ones up to the next explicit value.
    enum : int {
        IDC_24H = 1001,
        IDC_12H,
        IDC_LOAD_STOPWATCH,
        IDC_STOPWATCH,
        IDC_ALARM_ENABLE,
        IDC_ALARM_HOUR,
        IDC_ALARM_MINUTE,
        IDC_MASTER_PERIODIC,
        IDC_MIDNIGHT,
        IDC_MINUTE_ROLL,
        IDC_SECOND_ROLL,
        IDC_LOAD_TIME,
        IDC_HOUR,
        IDC_MINUTE,
        IDC_SECOND,
        IDC_LOAD_DATE,
        IDC_DAY,
        IDC_MONTH,
        IDC_YEAR,
        IDC_WEEKDAY,
        IDC_IRQ_GROUP = 1030,
        kPeriodicRowId = 0x100,
        kAlarmRowId = 0x101,
    };
    static constexpr int kPeriodicSource = 5, kAlarmSource = 6;

    CpmRTC(CModuleBase* parent, const ModuleDescriptor& desc);
    ~CpmRTC() override;

    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;
    void AfterLoad() override;

    CSetValue& YearControl() { return m_year; }
    CSetBit& MasterPeriodicControl() { return m_masterPeriodic; }

private:
    CSetBit m_h24, m_h12, m_loadStopwatch, m_alarmEnable, m_masterPeriodic, m_midnight, m_minuteRoll, m_secondRoll,
        m_loadTime, m_loadDate;
    CSetValue m_stopwatch, m_alarmHour, m_alarmMinute, m_hour, m_minute, m_second, m_day, m_month, m_year;
    CSetMode m_weekday;
    // Both rows appear on the same form, so they carry different identifiers.
    CMainIrqRow m_periodicIrq{kPeriodicSource, kPeriodicRowId};
    CMainIrqRow m_alarmIrq{kAlarmSource, kAlarmRowId};
};
