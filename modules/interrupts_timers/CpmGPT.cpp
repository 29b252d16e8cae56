/*
 * Turns the eight registers of one timer into an editable form, a set of computed times and a text
 * summary. The timer number is the last digit of the module name, clamped to 0..7. DeclareForm
 * binds the controls to register fields, and Mode() works out from MODSEL and CNTRL which of them
 * apply. Recalculate hands CurrentInputs to the static Compute and shows the result with the
 * formulas from SetDerivations. ComposeSummary uses labels set by UpdateControlStates and texts
 * set by Recalculate, so both have to run before it.
 */
#include "modules/interrupts_timers/CpmGPT.h"

#include "core/ClockSource.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "forms/FormBuilder.h"
#include "modules/system/CpmCDM.h"

#include <algorithm>

using namespace ormix;

namespace {

// The position in this table is the register index, so the order has to match the OCPW..PWMOP enum
// in the header.
const REGDEF kRegs[] = {
    {"OCPW_INIT", 0, 0x11},
    {"CAPTYP_INIT", 0, 0x11},
    {"CNTRL_INIT", 0, 0x11},
    {"MODSEL_INIT", 0, 0x11},
    {"PRESCL_INIT", 0, 0x12},
    {"CNT_INIT", 0, 0x12},
    {"WIDTH_INIT", 0, 0x12},
    {"PWMOP_INIT", 0, 0x11},
};

// CNTRL_INIT bits (bit 0 is the most significant).
constexpr int kWatchdogBit = 0, kCounterEnableBit = 3, kContinuousBit = 5, kOpenDrainBit = 6, kIntEnableBit = 7;
constexpr uint32_t kWatchdogMask = 0x80, kOpenDrainMask = 0x02;

// Indexed by mode position. The watchdog has to stay last, because DeclareForm drops the last
// entry for timers without one.
const char* const kModes[] = {"Timer Disabled", "Input Capture", "Output Compare", "PWM Mode", "CPU Timer", "Watchdog Timer"};

// What follows the mode: period label, stop and continuous radio texts, count label.
struct ModeTexts {
    const char* period;
    const char* stop;
    const char* continuous;
    const char* count;
};
// One row per mode position, in the order of kModes. UpdateControlStates indexes it with Mode(),
// which stays within 0..5, and checks no range, so a new mode needs a row here.
const ModeTexts kModeTexts[] = {
    {"Expiration Time", "n/a (timer disabled)", "n/a (timer disabled)", "Count Value (n/a)"},
    {"Expiration Time", "Reset counter at each IC event", "Don't reset counter (get cummulative values)", "Count Value (n/a)"},
    {"Time Between Events", "Reset && stop counter at first OC event", "Reset counter and continue (periodic events)",
     "Count <1..65536>"},
    {"PWM Period", "n/a (operation always continuous)", "n/a (operation always continuous)", "Count <1..65535>"},
    {"Expiration Time", "When expired, counter waits for status clear", "Reset counter and continue with next cycle",
     "Count <1..65536>"},
    {"Watchdog Time", "n/a (watchdog resets chip)", "n/a (watchdog resets chip)", "Count <1..65536>"},
};
constexpr int kInputPulse = 3; // "Input Capture Type" position whose continuous choice means nothing

const char* const kWarnPins = "Warning: The pin is not configured for Timer operation; see GPIO module.";
const char* const kWarnWatchdog = "Only GPT0 has the watchdog: choose another Timer Mode.";


} // namespace

// ---- the computations ----

int CpmGPT::ModePosition(uint32_t modsel, uint32_t cntrl)
{
    // The watchdog bit counts only when the field comes out as 4. MODSEL 0x06 with CNTRL 0x80 is
    // cut to 4 and then becomes 5, while MODSEL 0x03 with the same CNTRL stays at 3, PWM.
    const int field = std::min<int>(static_cast<int>(modsel & 0x07), MODE_CPU);
    return field == MODE_CPU && (cntrl & kWatchdogMask) ? MODE_WATCHDOG : field;
}

// The reverse of ModePosition, leaving the other bits of both registers alone. Position 5 on
// MODSEL 0x23 and CNTRL 0x01 gives 0x24 and 0x81, since the watchdog is stored as field value 4
// plus its bit.
void CpmGPT::StoreModePosition(int position, uint32_t& modsel, uint32_t& cntrl)
{
    modsel = (modsel & ~0x07u) | static_cast<uint32_t>(std::clamp(position, 0, static_cast<int>(MODE_CPU)));
    // The bit is cleared for every other position; left set, a change from watchdog to CPU timer
    // would still read back as watchdog.
    cntrl = position == MODE_WATCHDOG ? (cntrl | kWatchdogMask) : (cntrl & ~kWatchdogMask);
}

int CpmGPT::GpioModePosition(uint32_t modsel)
{
    // Bit 0x20 decides between input and output, and 0x10 is the level that counts only for an
    // output: 0x10 gives position 0, 0x20 gives 1 and 0x30 gives 2.
    if (!(modsel & 0x20))
        return 0;
    return (modsel & 0x10) ? 2 : 1;
}

const char* CpmGPT::ModeText(int position)
{
    return position >= 0 && position <= MODE_WATCHDOG ? kModes[position] : "";
}

PinRequirement CpmGPT::Requirement(int timer)
{
    if (timer <= 1)
        return {PIN_SEPARATOR, PIN_ALT_CAN2, PIN_ATA_CS_ON_GPT01, PIN_END};
    if (timer <= 5)
        return {PIN_SEPARATOR, PIN_ALT_SPI, PIN_END};
    return {PIN_HARDWIRED, PIN_END};
}

// Works from its arguments alone; a 0 in the result stands for a value that the mode does not have
// or that cannot be computed. With 100 MHz, prescaler 100, count 1000 and ON time 250 in PWM mode,
// the increment is 1 MHz, the frequency 1 kHz, the period 1 ms and the OFF time 750, which gives
// 250 us ON and 750 us OFF.
CpmGPT::Result CpmGPT::Compute(const Inputs& in)
{
    Result r;
    const float ipb = in.ipbMHz * 1000000.0f;
    const int mode = std::min(in.mode, static_cast<int>(MODE_WATCHDOG));
    r.increment = in.prescaler ? ipb / static_cast<float>(in.prescaler) : 0.0f;
    // PWM counts to the stored value: 65536 (stored as 0) runs nothing.
    const uint32_t c = mode == MODE_PWM ? in.count % 65536u : in.count;
    // From here on a timer value of 0 means that nothing counts: the count is out of range or
    // there is no clock.
    r.timer = c >= 1 && c <= 65536 ? r.increment / static_cast<float>(c) : 0.0f;
    // The watchdog has a period but no frequency, so only the next line has an upper mode limit.
    // The test for 0 avoids a division by zero.
    r.period = mode >= MODE_OUTPUT_COMPARE && r.timer != 0 ? 1.0f / r.timer : 0.0f;
    r.frequency = mode >= MODE_OUTPUT_COMPARE && mode <= MODE_CPU ? r.timer : 0.0f;
    // The pulse is counted in IPB clocks, not in prescaled ones: 50 at 100 MHz is 0.5 us whatever
    // the prescaler.
    r.pulseWidth = ipb != 0 && in.pulse >= 1 && in.pulse <= 256 ? static_cast<float>(in.pulse) / ipb : 0.0f;

    const int on = static_cast<int>(in.onTime);
    // Signed, because the ON time may exceed the count: count 100 with ON time 250 gives -150,
    // shown as "0 (never)".
    r.offTime = static_cast<int>(c) - on;
    r.offText = r.offTime < 1 ? "0 (never)" : StrFormat("%d", r.offTime);
    // The order of these tests matters. With ON time 0 and a PWM count of 65536 the OFF time is 0
    // as well, and this test has to win so that the text says OFF. The test for timer 0 comes
    // before the divisions by the increment, which is 0 without a clock.
    if (on == 0)
        r.onOffText = "Always \"OFF\"";
    else if (r.offTime <= 0)
        r.onOffText = "Always \"ON\"";
    else if (r.timer == 0)
        r.onOffText = "n/a";
    else
        r.onOffText = TimeText(static_cast<float>(on) / r.increment) + " / "
            + TimeText(static_cast<float>(r.offTime) / r.increment);
    return r;
}

// ---- the module ----

CpmGPT::CpmGPT(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
    , m_timer(desc.name.empty() ? 0 : std::clamp(desc.name.back() - '0', 0, 7))
    , m_irq(kFirstIrqSource + m_timer, kIrqRowId)
{
}

CpmGPT::~CpmGPT()
{
    // Members are destroyed after this body, so the form is taken down while the objects bound to
    // its controls, and the handlers that capture this, still exist.
    DestroyForm();
}

int CpmGPT::Mode() const
{
    return ModePosition(Reg(MODSEL).value, Reg(CNTRL).value);
}

void CpmGPT::DeclareForm(FormBuilder& f)
{
    std::vector<std::string> modes(std::begin(kModes), std::end(kModes));
    // The list then has five entries, but Mode() can still return 5 for such a timer;
    // CheckConsistency reports that case.
    if (m_timer != 0)
        modes.pop_back(); // only GPT0 has the watchdog
    f.Group("General Settings", [&] {
        f.List(IDC_MODE, m_mode, "Timer Mode", R(MODSEL), 5, 7, modes);
        // The mode is spread over two registers, which a plain binding to the MODSEL field cannot
        // express, so the handlers convert through StoreModePosition and Mode().
        m_mode.SetHandlers(
            [this](int position) {
                if (position >= 0)
                    StoreModePosition(position, Reg(MODSEL).value, Reg(CNTRL).value);
            },
            [this] { return Mode(); });
        // The 16-bit field cannot hold 65536, so that value is stored as 0; CurrentInputs turns it
        // back.
        f.Number(IDC_PRESCALER, m_prescaler, "Prescaler <1..65536>", R(PRESCL), 0, 15,
                 {.min = 1, .max = 65536, .zeroIsFull = true, .unit = "IPB clocks", .spin = true, .bindLabel = "Prescaler"});
        f.Computed(IDC_INC_FREQ, "Increment Frequency:");
        f.Number(IDC_COUNT, m_count, "Count <1..65536>", R(CNT), 0, 15,
                 {.min = 1, .max = 65536, .zeroIsFull = true, .unit = "presc. clocks", .spin = true, .bindLabel = "Count"});
        f.Computed(IDC_PERIOD, "Expiration Time:");
        f.Computed(IDC_FREQ, "Frequency:");
        f.Check(IDC_COUNTER_ENABLE, m_counterEnable, "CPU Mode Counter Enable", R(CNTRL), kCounterEnableBit);
        f.Check(IDC_INT_ENABLE, m_intEnable, "Interrupt Enable", R(CNTRL), kIntEnableBit);
        f.Static("Stop / Continuous Flag:");
        // Both radios bind to the same CNTRL bit. They carry the texts of the disabled mode until
        // UpdateControlStates puts in those of the current mode.
        f.RadioGroup([&] {
            f.Radio(IDC_STOP, m_stop, kModeTexts[0].stop, R(CNTRL), kContinuousBit, true);
            f.Radio(IDC_CONTINUOUS, m_continuous, kModeTexts[0].continuous, R(CNTRL), kContinuousBit);
        });
    });
    f.Group("Pin Control", [&] {
        f.List(IDC_GPIO_MODE, m_gpioMode, "GPIO Mode Type", R(MODSEL), 2, 3,
               {"GPIO Input", "GPIO Output =0", "GPIO Output =1"});
        // Field values 0 and 1 are both an input; 2 and 3 drive the pin low or high.
        m_gpioMode.SetHandlers(
            [this](int position) {
                // Field value 1 is left out: a register loaded with 1 shows as input, and picking
                // input stores 0. Position 2 stores 3, which is 0x30 in MODSEL.
                static const uint32_t kField[] = {0, 2, 3};
                if (position >= 0 && position < 3)
                    Reg(MODSEL).value = (Reg(MODSEL).value & ~0x30u) | (kField[position] << 4);
            },
            [this] { return GpioModePosition(Reg(MODSEL).value); });
        f.Check(IDC_OPEN_DRAIN, m_openDrain, "Open Drain when Output High (GPIO,OC,PWM)", R(CNTRL), kOpenDrainBit);
        f.Warning(IDC_WARN_PINS, kWarnPins);
        f.Warning(IDC_WARN_WATCHDOG, kWarnWatchdog);
    });
    f.Group("Input Capture Mode", [&] {
        // Input Pulse has to stay at position 3, the value of kInputPulse.
        f.List(IDC_IC_TYPE, m_icType, "Input Capture Type", R(CAPTYP), 6, 7,
               {"Any Transition", "Rising Edge", "Falling Edge", "Input Pulse"});
    });
    f.Group("Output Compare Mode", [&] {
        f.List(IDC_OC_TYPE, m_ocType, "Output Compare Type", R(CAPTYP), 2, 3,
               {"Output Forced Low", "Output Pulses High", "Output Pulses Low", "Output Toggles"});
        f.Number(IDC_PULSE_SETTING, m_pulse, "Output Compare Pulse Width", R(OCPW), 0, 7,
                 {.min = 1, .max = 256, .zeroIsFull = true, .unit = "IPB clocks", .spin = true});
        f.Computed(IDC_PULSE_WIDTH, "Pulse Width");
    });
    f.Group("PWM Mode", [&] {
        // Here 0 is a value of its own, an output that never switches on, so zeroIsFull is not set
        // as it is for the other numbers.
        f.Number(IDC_ON_TIME, m_onTime, "\"ON\" Time <0..65535>", R(WIDTH), 0, 15,
                 {.min = 0, .max = 65535, .zeroAllowed = true, .unit = "presc. clocks", .spin = true,
                  .bindLabel = "\"ON\" Time"});
        f.Computed(IDC_OFF_TIME, "\"OFF\" Time:", {}, "presc. clocks");
        f.Computed(IDC_ON_OFF_TIMES, "PWM ON/OFF Times:");
        f.Static("Output Polarity:");
        f.RadioGroup([&] {
            f.Radio(IDC_POLARITY_ON, m_polarityOn, "Output High during \"ON\" Time", R(PWMOP), 7, true);
            f.Radio(IDC_POLARITY_OFF, m_polarityOff, "Output High during \"OFF\" Time", R(PWMOP), 7);
        });
    });
    // The row belongs to main interrupt source 9 + timer, for example 12 for GPT3.
    f.Group("Interrupt Controller Settings", [&] { DeclareInterruptRows(f, *this, {&m_irq}); }, IDC_IRQ_GROUP);
    f.Stretch();
}

void CpmGPT::AfterLoad()
{
    CModule::AfterLoad();
    UpdateControlStates();
}

void CpmGPT::UpdateControlStates()
{
    const int mode = Mode();
    const ModeTexts& t = kModeTexts[mode];
    const bool pulseCapture = mode == MODE_INPUT_CAPTURE && m_icType.RegisterIndex() == kInputPulse;
    const char* continuous = pulseCapture ? "n/a (operation same as above)" : t.continuous;
    SetControlLabel(IDC_PERIOD, std::string(t.period) + ":");
    m_periodText.SetLabel(t.period);
    SetControlLabel(IDC_COUNT, t.count);
    SetControlText(IDC_STOP, t.stop);
    SetControlText(IDC_CONTINUOUS, continuous);
    // The bound objects need the new texts too, because ComposeSummary works from them and not
    // from the controls.
    m_stop.SetLabel(t.stop);
    m_continuous.SetLabel(continuous);

    EnableControl(IDC_COUNTER_ENABLE, mode == MODE_CPU);
    const bool stopPair = mode == MODE_INPUT_CAPTURE || mode == MODE_OUTPUT_COMPARE || mode == MODE_CPU;
    EnableControls({IDC_STOP, IDC_CONTINUOUS}, stopPair);
    // In these modes the timer does not use the pin, which is then free as GPIO; DescribeTimerPin
    // splits the modes the same way.
    EnableControl(IDC_GPIO_MODE, mode == MODE_DISABLED || mode == MODE_CPU || mode == MODE_WATCHDOG);
    EnableControl(IDC_OPEN_DRAIN, mode != MODE_INPUT_CAPTURE);
    EnableControl(IDC_IC_TYPE, mode == MODE_INPUT_CAPTURE);
    EnableControls({IDC_OC_TYPE, IDC_PULSE_SETTING, IDC_PULSE_WIDTH}, mode == MODE_OUTPUT_COMPARE);
    EnableControls({IDC_ON_TIME, IDC_OFF_TIME, IDC_ON_OFF_TIMES, IDC_POLARITY_ON, IDC_POLARITY_OFF}, mode == MODE_PWM);
    m_irq.UpdateStates();
}

CpmGPT::Inputs CpmGPT::CurrentInputs() const
{
    Inputs in;
    in.ipbMHz = ProjectClockMHz(m_doc, IClockSource::IPB);
    in.mode = Mode();
    // A stored 0 means the full range, mask + 1: 65536 with mask 0xFFFF and 256 with 0xFF. Bits
    // above the mask are ignored.
    auto full = [](uint32_t v, uint32_t mask) { return (v & mask) ? (v & mask) : mask + 1; };
    in.prescaler = full(Reg(PRESCL).value, 0xFFFF);
    in.count = full(Reg(CNT).value, 0xFFFF);
    in.pulse = full(Reg(OCPW).value, 0xFF);
    in.onTime = Reg(WIDTH).value & 0xFFFF;
    return in;
}

void CpmGPT::Recalculate()
{
    const Inputs in = CurrentInputs();
    m_result = Compute(in);
    const Result& r = m_result;
    // Shared by the calls below, so its content has to be copied into a summary text before the
    // next call overwrites it.
    std::string text;
    ShowFrequency(IDC_INC_FREQ, r.increment, true, nullptr, nullptr, &text);
    m_incText.SetText(text);
    ShowTime(IDC_PERIOD, r.period, true, nullptr, nullptr, &text);
    m_periodText.SetText(text);
    ShowFrequency(IDC_FREQ, r.frequency);
    ShowTime(IDC_PULSE_WIDTH, r.pulseWidth, true, nullptr, nullptr, &text);
    m_pulseText.SetText(text);
    ShowComputedText(*this, IDC_OFF_TIME, r.offText, nullptr);
    ShowComputedText(*this, IDC_ON_OFF_TIMES, r.onOffText, &m_onOffText);
    SetDerivations(in, r);
}

// Gives each computed display its formula, or the reason for its 0. The cases repeat those of
// Compute, so a rule changed there has to change here too. The names in braces in a formula are
// the names of its terms.
void CpmGPT::SetDerivations(const Inputs& in, const Result& r)
{
    const DerivationTerm ipb{"IP Bus Clock", in.ipbMHz * 1000000.0, "Hz", CpmCDM::LinkTo(CpmCDM::IDC_IPB)};
    const DerivationTerm presc{"Prescaler", static_cast<double>(in.prescaler), "", MakeLinkAddress(IDC_PRESCALER)};
    const DerivationTerm count{"Count", static_cast<double>(in.count), "", MakeLinkAddress(IDC_COUNT)};
    const DerivationTerm mode{"Timer Mode", static_cast<double>(in.mode), "", MakeLinkAddress(IDC_MODE)};
    const DerivationTerm pulse{"Pulse Width", static_cast<double>(in.pulse), "", MakeLinkAddress(IDC_PULSE_SETTING)};
    const DerivationTerm on{"ON Time", static_cast<double>(in.onTime), "", MakeLinkAddress(IDC_ON_TIME)};
    const int m = std::min(in.mode, static_cast<int>(MODE_WATCHDOG));
    // The count of PWM mode is taken modulo 65536, so 65536 runs nothing.
    const uint32_t c = m == MODE_PWM ? in.count % 65536u : in.count;
    const bool counting = c >= 1 && c <= 65536;
    const bool clock = r.increment != 0;
    // Every display explains itself, its zero cases too.
    SetDerivation(IDC_INC_FREQ, {"{IP Bus Clock} / {Prescaler}", {ipb, presc}, ""});
    // There is no case for a missing clock, as this formula then gives a plain 0. The period
    // formula below divides by the clock and needs one.
    if (m < MODE_OUTPUT_COMPARE || m > MODE_CPU)
        SetDerivation(IDC_FREQ, ReasonDerivation(0, "no frequency in this timer mode", {mode}, "Hz"));
    else if (!counting)
        SetDerivation(IDC_FREQ, ReasonDerivation(0, "a PWM count of 65536 (stored as 0) runs nothing", {count}, "Hz"));
    else
        SetDerivation(IDC_FREQ, {"{IP Bus Clock} / ({Prescaler} * {Count})", {ipb, presc, count}, ""});
    if (m < MODE_OUTPUT_COMPARE)
        SetDerivation(IDC_PERIOD, ReasonDerivation(0, "no period in this timer mode", {mode}, "s"));
    else if (!counting)
        SetDerivation(IDC_PERIOD, ReasonDerivation(0, "a PWM count of 65536 (stored as 0) runs nothing", {count}, "s"));
    else if (!clock)
        SetDerivation(IDC_PERIOD, ReasonDerivation(0, "no period without an IP bus clock", {ipb}, "s"));
    else
        SetDerivation(IDC_PERIOD, {"{Prescaler} * {Count} / {IP Bus Clock}", {presc, count, ipb}, "", "s"});
    if (r.pulseWidth != 0)
        SetDerivation(IDC_PULSE_WIDTH, {"{Pulse Width} / {IP Bus Clock}", {pulse, ipb}, "", "s"});
    else
        SetDerivation(IDC_PULSE_WIDTH, ReasonDerivation(0, "no pulse width without an IP bus clock", {pulse, ipb}, "s"));
    // The "OFF" time in prescaled clocks, and the two times of a PWM period.
    if (r.offTime < 1)
        SetDerivation(IDC_OFF_TIME, ReasonDerivation(0, "the ON time fills the period: never OFF", {count, on}));
    else
        SetDerivation(IDC_OFF_TIME, {"{Count} - {ON Time}", {count, on}, ""});
    // The same order as in Compute, with ON time 0 first. The last case passes Count as a term
    // although the formula does not use it, because the note on the OFF time refers to it.
    if (in.onTime == 0)
        SetDerivation(IDC_ON_OFF_TIMES, ReasonDerivation(0, "an ON time of 0 never switches on", {on}, "s"));
    else if (r.offTime <= 0)
        SetDerivation(IDC_ON_OFF_TIMES, ReasonDerivation(0, "the ON time fills the period: always ON", {count, on}, "s"));
    else if (r.timer == 0)
        SetDerivation(IDC_ON_OFF_TIMES, ReasonDerivation(0, "no times without a timer frequency", {count, ipb}, "s"));
    else
        SetDerivation(IDC_ON_OFF_TIMES, {"{ON Time} * {Prescaler} / {IP Bus Clock}", {on, presc, ipb, count},
                                         "the ON time; the OFF time likewise from Count - ON Time", "s"});
}

// ModePosition knows nothing of the timer number, so GPT3 with MODSEL 4 and CNTRL 0x80 reads as
// watchdog and gets the second warning.
void CpmGPT::CheckConsistency()
{
    CheckPinsWarning(*this, Requirement(m_timer), IDC_WARN_PINS, kWarnPins);
    // A header may give another timer the watchdog, which its list does not offer.
    SetWarning(IDC_WARN_WATCHDOG, m_timer != 0 && Mode() == MODE_WATCHDOG, {}, kWarnWatchdog);
}

std::string CpmGPT::DescribeTimerPin()
{
    const int mode = Mode();
    // In these three modes the timer owns the pin, as in "Timer2 (PWM Mode)"; otherwise it is
    // described as GPIO.
    if (mode >= MODE_INPUT_CAPTURE && mode <= MODE_PWM)
        return StrFormat("Timer%d (%s)", m_timer, kModes[mode]);
    if (GpioModePosition(Reg(MODSEL).value) == 0)
        return "GPIO Input";
    return (Reg(CNTRL).value & kOpenDrainMask) ? "GPIO OD-Output" : "GPIO Output";
}

void CpmGPT::ComposeSummary()
{
    m_summary.clear();
    AddSummaryItems({{&m_mode, 0}, {&m_prescaler, Summary::ContinueComma}, {&m_incText, 0},
                     {&m_count, Summary::ContinueComma}, {&m_periodText, 0}});
    // The cases list only controls that UpdateControlStates leaves enabled in that mode, so a
    // change there may call for one here. A disabled timer adds nothing to the common items above.
    switch (Mode()) {
    case MODE_INPUT_CAPTURE:
        AddSummaryItems({{&m_icType, 0}, {&m_stop, Summary::LabelWhenSet}, {&m_continuous, Summary::LabelWhenSet},
                         {&m_intEnable, Summary::EnabledDisabled}});
        break;
    case MODE_OUTPUT_COMPARE:
        AddSummaryItems({{&m_ocType, 0}, {&m_pulse, Summary::ContinueComma}, {&m_pulseText, 0},
                         {&m_stop, Summary::LabelWhenSet}, {&m_continuous, Summary::LabelWhenSet},
                         {&m_intEnable, Summary::EnabledDisabled}, {&m_openDrain, Summary::YesNo}});
        break;
    case MODE_PWM:
        AddSummaryItems({{&m_onTime, Summary::ContinueComma}, {&m_onOffText, 0}, {&m_polarityOn, Summary::LabelWhenSet},
                         {&m_polarityOff, Summary::LabelWhenSet},
                         {&m_intEnable, Summary::EnabledDisabled}, {&m_openDrain, Summary::YesNo}});
        break;
    case MODE_CPU:
        AddSummaryItems({{&m_counterEnable, Summary::EnabledDisabled}, {&m_stop, Summary::LabelWhenSet},
                         {&m_continuous, Summary::LabelWhenSet}, {&m_intEnable, Summary::EnabledDisabled},
                         {&m_gpioMode, 0},
                         {&m_openDrain, Summary::YesNo}});
        break;
    case MODE_WATCHDOG:
        AddSummaryItems({{&m_gpioMode, 0}, {&m_openDrain, Summary::YesNo}});
        break;
    default:
        break;
    }
}
