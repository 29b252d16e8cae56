#include "modules/interrupts_timers/CpmRTC.h"

#include "forms/FormBuilder.h"

namespace {

// Entries are found by position through the header's register enum, so a row added or moved here
// needs the same change there.
const REGDEF kRegs[] = {
    {"LOAD_STARTUP_TIME", 0, 0x214},
    {"LOAD_STARTUP_DATE", 0, 0x214},
    {"LOAD_STARTUP_STOPWATCH", 0, 0x214},
    {"HOUR_SET_INIT", 0, 0x01},
    {"MINUTE_SET_INIT", 0, 0x01},
    {"SECOND_SET_INIT", 0, 0x01},
    {"MONTH_SET_INIT", 0, 0x01},
    {"WEEKDAY_SET_INIT", 0, 0x01},
    {"DAY_SET_INIT", 0, 0x01},
    {"SW_SET_INIT", 0, 0x01},
    {"YEAR_SET_INIT", 0, 0x02},
    {"ALM_CONTROL_INIT", 0, 0x11},
    {"ALM_HOUR_SET_INIT", 0, 0x01},
    {"ALM_MIN_SET_INIT", 0, 0x01},
    {"TIME_INT_EN_INIT", 0x08, 0x11},
};

// Bits are counted from the most significant end, so bit 31 of a 32-bit word is its lowest one and
// a ticked switch adds 1.
constexpr int kLoadBit = 31; // of the three LOAD_STARTUP_ switches

} // namespace

CpmRTC::CpmRTC(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
    AddSummaryItems({
        {&m_h24, Summary::LabelWhenSet}, {&m_h12, Summary::LabelWhenSet},
        {&m_loadTime, Summary::YesNo}, {&m_hour, Summary::ContinueComma}, {&m_minute, Summary::ContinueComma},
        {&m_second, 0},
        {&m_loadDate, Summary::YesNo}, {&m_day, Summary::ContinueComma}, {&m_month, Summary::ContinueComma},
        {&m_year, Summary::ContinueComma}, {&m_weekday, 0},
        {&m_loadStopwatch, Summary::YesNo}, {&m_stopwatch, 0},
        {&m_alarmEnable, Summary::EnabledDisabled}, {&m_alarmHour, Summary::ContinueComma}, {&m_alarmMinute, 0},
        {&m_masterPeriodic, Summary::EnabledDisabled}, {&m_midnight, Summary::EnabledDisabled},
        {&m_minuteRoll, Summary::EnabledDisabled}, {&m_secondRoll, Summary::EnabledDisabled},
    });
}

CpmRTC::~CpmRTC()
{
    // Members are destroyed right after this body and before the base destructor, so the form
    // declared on them has to go first.
    DestroyForm();
}

void CpmRTC::DeclareForm(FormBuilder& f)
{
    f.Group("General Settings", [&] {
        // Both radios share bit 2, and the one passed true stands for the clear bit. The
        // register's default of 0 therefore selects the 24-hour format.
        f.RadioGroup([&] {
            f.Radio(IDC_24H, m_h24, "24 Hour Format", R(HOUR_SET), 2, true);
            f.Radio(IDC_12H, m_h12, "12 Hour Format with AM/PM bit", R(HOUR_SET), 2);
        });
    });
    f.Group("StopWatch && Alarm Interrupts", [&] {
        f.Check(IDC_LOAD_STOPWATCH, m_loadStopwatch, "Load && Run Stopwatch during Initialization",
                R(LOAD_STARTUP_STOPWATCH), kLoadBit);
        // The value fills all eight bits, which is where the limit of 255 comes from. Zero is
        // accepted explicitly.
        f.Number(IDC_STOPWATCH, m_stopwatch, "Stopwatch <0..255>min", R(SW_SET), 0, 7,
                 {.min = 0, .max = 255, .zeroAllowed = true, .spin = true, .bindLabel = "Stopwatch##min", .width = 4});
        f.Check(IDC_ALARM_ENABLE, m_alarmEnable, "Alarm Enable", R(ALM_CONTROL), 7);
        f.Static("Alarm Setting");
        f.Row([&] {
            // Five bits could hold 31, so the limit of 23 is what keeps the hour valid.
            f.Number(IDC_ALARM_HOUR, m_alarmHour, "Hour <0..23>", R(ALM_HOUR_SET), 3, 7,
                     {.min = 0, .max = 23, .zeroAllowed = true, .spin = true, .bindLabel = "Alarm Hour", .width = 3});
            f.Number(IDC_ALARM_MINUTE, m_alarmMinute, "Minute", R(ALM_MIN_SET), 2, 7,
                     {.min = 0, .max = 59, .zeroAllowed = true, .spin = true, .bindLabel = "Alarm Minute", .width = 3});
            f.Stretch();
        });
    });
    f.Group("Other Interrupts", [&] {
        // The final true reverses the box: ticked means the bit is clear. In eight bits counted
        // from the top, bit 4 is 0x08, exactly the register's default, so this box starts
        // unticked.
        f.Check(IDC_MASTER_PERIODIC, m_masterPeriodic, "Master Periodic Enable", R(TIME_INT_EN), 4, true);
        f.Check(IDC_MIDNIGHT, m_midnight, "Midnight Rollover Periodic Interrupt Enable", R(TIME_INT_EN), 5);
        f.Check(IDC_MINUTE_ROLL, m_minuteRoll, "Minute Rollover Periodic Interrupt Enable", R(TIME_INT_EN), 6);
        f.Check(IDC_SECOND_ROLL, m_secondRoll, "Second Rollover Periodic Interrupt Enable", R(TIME_INT_EN), 7);
    });
    f.Group("Load New Time/Date at Startup", [&] {
        f.Check(IDC_LOAD_TIME, m_loadTime, "Load New Time during Initialization", R(LOAD_STARTUP_TIME), kLoadBit);
        f.Row([&] {
            // The hour takes bits 3 to 7, just below the format flag in bit 2 (0x20). Hour 23 is
            // 0x17, or 0x37 with the flag set, so an edit to either must leave the other's bits
            // alone.
            f.Number(IDC_HOUR, m_hour, "Hour <0..23>", R(HOUR_SET), 3, 7,
                     {.min = 0, .max = 23, .zeroAllowed = true, .spin = true, .bindLabel = "Hour", .width = 3});
            f.Number(IDC_MINUTE, m_minute, "Minute", R(MINUTE_SET), 2, 7,
                     {.min = 0, .max = 59, .zeroAllowed = true, .spin = true, .bindLabel = "Minute", .width = 3});
            f.Number(IDC_SECOND, m_second, "Second", R(SECOND_SET), 2, 7,
                     {.min = 0, .max = 59, .zeroAllowed = true, .spin = true, .bindLabel = "Second", .width = 3});
            f.Stretch();
        });
        f.Check(IDC_LOAD_DATE, m_loadDate, "Load New Date during Initialization", R(LOAD_STARTUP_DATE), kLoadBit);
        f.Row([&] {
            // Unlike the time fields, day and month do not allow zero; their range starts at 1.
            f.Number(IDC_DAY, m_day, "Day <1-31>", R(DAY_SET), 2, 7,
                     {.min = 1, .max = 31, .spin = true, .bindLabel = "Day", .width = 3});
            f.Number(IDC_MONTH, m_month, "Mth <1-12>", R(MONTH_SET), 3, 7,
                     {.min = 1, .max = 12, .spin = true, .bindLabel = "Month", .width = 3});
            // Twelve bits, 4 to 15, give the upper limit of 4095.
            f.Number(IDC_YEAR, m_year, "Year", R(YEAR_SET), 4, 15,
                     {.min = 0, .max = 4095, .zeroAllowed = true, .spin = true, .bindLabel = "Year", .width = 5});
            f.Stretch();
        });
        f.List(IDC_WEEKDAY, m_weekday, "Weekday", R(WEEKDAY_SET), 2, 7,
               {"0-void", "1-Monday", "2-Tueseday", "3-Wednesday", "4-Thursday", "5-Friday", "6-Saturday", "7-Sunday"});
    });
    f.Group("Interrupt Controller Settings",
            [&] { DeclareInterruptRows(f, *this, {&m_periodicIrq, &m_alarmIrq}, "Main Interrupt Source && Mask"); },
            IDC_IRQ_GROUP);
    f.Stretch();
}

void CpmRTC::AfterLoad()
{
    // The base class finishes its own load step first; the control states are then worked out from
    // the check boxes.
    CModule::AfterLoad();
    UpdateControlStates();
}

// The hour format radios are in none of these lists, although they share a register with the hour,
// so this method never disables them.
void CpmRTC::UpdateControlStates()
{
    // Values the start-up code does not load are not checked either: a new project's day and
    // month (0) only matter once the date is loaded.
    EnableControls({IDC_HOUR, IDC_MINUTE, IDC_SECOND}, m_loadTime.IsChecked());
    EnableControls({IDC_DAY, IDC_MONTH, IDC_YEAR, IDC_WEEKDAY}, m_loadDate.IsChecked());
    EnableControl(IDC_STOPWATCH, m_loadStopwatch.IsChecked());
    EnableControls({IDC_ALARM_HOUR, IDC_ALARM_MINUTE}, m_alarmEnable.IsChecked());
    m_periodicIrq.UpdateStates();
    m_alarmIrq.UpdateStates();
}
