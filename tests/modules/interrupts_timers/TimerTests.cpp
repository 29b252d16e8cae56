// General-purpose timers, slice timers and the real-time clock: their computations, register
// encodings, pin checks, summaries and header round trips.
#include "modules/interrupts_timers/CpmGPT.h"
#include "modules/interrupts_timers/CpmGPTIMERS.h"
#include "modules/interrupts_timers/CpmRTC.h"
#include "modules/interrupts_timers/CpmSLT.h"
#include "modules/pins/CpmGPIO.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RealClocks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Checks the timer and clock pages at three levels: computations on plain numbers, registers set
// directly and read back as control texts, and input through the Qt widgets of a created form. The
// sweeps over real clocks compare texts exactly, so they repeat the arithmetic in single precision
// and in a fixed order of steps. Tests that create forms call TestApp first and end each form with
// DestroyForm. Projects with GPT or SLT timers start with the line below, which supplies the clock
// their times derive from.
const char* const kCdm = "CDM CDM NONE -\n"; // 33 MHz reference: IP bus at 66 MHz
const char* const kIctl = "ICTL ICTL NONE -\nICTL ICTL_MAIN NONE -\n";

// The id must belong to a CSetValue control of the module, because the result is handed out as a
// reference.
CSetValue& ValueCtrl(CModule& m, int id)
{
    auto* v = dynamic_cast<CSetValue*>(m.FindNode(id)->ctrl);
    EXPECT_NE(v, nullptr) << id;
    return *v;
}

std::string SummaryOf(CModuleBase& m)
{
    std::string out;
    m.WriteSummary(out);
    return out;
}

} // namespace

TEST(Gpt, ComputationsFromTimesAndCounts)
{
    using G = CpmGPT;
    struct Case {
        const char* what;
        // In order: IP bus clock in MHz, mode, prescaler, count, pulse width and on time. For "PWM
        // quarter on", 66 MHz / 66 gives 1 MHz steps, 1000 steps give 1 kHz or 1 ms, and 250 steps
        // on leave 750 off, so 0.25 ms and 0.75 ms.
        G::Inputs in;
        // In Hz and seconds, with 0 for a value that does not apply. The watchdog row has 66 MHz /
        // 6600 = 10 kHz steps and 20000 of them, so 2 s, but no frequency.
        float increment, frequency, period, pulse;
        // The count less the on time, in steps; "0 (never)" when nothing is left.
        const char* offText;
        // An on time of 0 reads as always off in the other modes too. Without a clock the steps
        // have no length, so 250 on and 750 off give "n/a".
        const char* onOff;
    } cases[] = {
        {"CPU timer at 1 kHz", {66, G::MODE_CPU, 66, 1000, 1, 0}, 1e6f, 1000, 1e-3f, 1.0f / 66e6f, "1000", "Always \"OFF\""},
        {"output compare, count 65536", {66, G::MODE_OUTPUT_COMPARE, 1, 65536, 66, 0}, 66e6f, 66e6f / 65536, 65536 / 66e6f,
         1e-6f, "65536", "Always \"OFF\""},
        {"PWM 65536 stored as 0 runs nothing", {66, G::MODE_PWM, 66, 65536, 1, 250}, 1e6f, 0, 0, 1.0f / 66e6f,
         "0 (never)", "Always \"ON\""},
        {"PWM quarter on", {66, G::MODE_PWM, 66, 1000, 1, 250}, 1e6f, 1000, 1e-3f, 1.0f / 66e6f, "750", "0.25 ms / 0.75 ms"},
        {"PWM on time at the count", {66, G::MODE_PWM, 66, 1000, 1, 1000}, 1e6f, 1000, 1e-3f, 1.0f / 66e6f, "0 (never)",
         "Always \"ON\""},
        {"PWM without a clock", {0, G::MODE_PWM, 66, 1000, 256, 250}, 0, 0, 0, 0, "750", "n/a"},
        {"watchdog: a time, no frequency", {66, G::MODE_WATCHDOG, 6600, 20000, 1, 0}, 1e4f, 0, 2.0f, 1.0f / 66e6f, "20000",
         "Always \"OFF\""},
        {"input capture: neither", {66, G::MODE_INPUT_CAPTURE, 66, 1000, 256, 0}, 1e6f, 0, 0, 256 / 66e6f, "1000",
         "Always \"OFF\""},
    };
    for (const Case& c : cases) {
        const G::Result r = G::Compute(c.in);
        // The float comparison allows a few units in the last place, since the expected constants
        // may round differently from the computed values.
        EXPECT_FLOAT_EQ(r.increment, c.increment) << c.what;
        EXPECT_FLOAT_EQ(r.frequency, c.frequency) << c.what;
        EXPECT_FLOAT_EQ(r.period, c.period) << c.what;
        EXPECT_FLOAT_EQ(r.pulseWidth, c.pulse) << c.what;
        EXPECT_EQ(r.offText, c.offText) << c.what;
        EXPECT_EQ(r.onOffText, c.onOff) << c.what;
    }
}

TEST(Gpt, DisplaysAtTheRealClocks)
{
    // In single precision at every real crystal and both IP bus dividers.
    for (const RealClock& c : RealClocks()) {
        SCOPED_TRACE(c.Name());
        TestProject p(std::string(kCdm) + "GPT0 GPT NONE -\n", c.Header() + "#define GPT0_MODSEL_INIT 0x04U\n");
        auto* t = p.Get<CpmGPT>("GPT0");
        ASSERT_NE(t, nullptr);
        // Kept in float, like each step below: double precision could change the last digit of a
        // displayed text.
        const float ipb = c.ipb * 1000000.0f;
        for (int mode = CpmGPT::MODE_OUTPUT_COMPARE; mode <= CpmGPT::MODE_WATCHDOG; ++mode)
            for (uint32_t prescaler : {1u, 2u, 25u, 27u, 50u, 54u, 66u, 100u, 3333u, 65536u})
                for (uint32_t count : {1u, 1000u, 33333u, 65535u, 65536u})
                    for (uint32_t pulse : {1u, 3u, 256u})
                        for (uint32_t on : {0u, 250u}) {
                            // The watchdog shares selector value 4 with the CPU timer; bit 0x80 of
                            // CNTRL, set on the next line, tells them apart.
                            t->Reg(CpmGPT::MODSEL).value = static_cast<uint32_t>(std::min(mode, 4));
                            t->Reg(CpmGPT::CNTRL).value = mode == CpmGPT::MODE_WATCHDOG ? 0x80 : 0;
                            // The mask turns 65536 into 0, the way a full prescaler or count is
                            // stored. The pulse width below does the same with 256.
                            t->Reg(CpmGPT::PRESCL).value = prescaler & 0xFFFF;
                            t->Reg(CpmGPT::CNT).value = count & 0xFFFF;
                            t->Reg(CpmGPT::OCPW).value = pulse & 0xFF;
                            t->Reg(CpmGPT::WIDTH).value = on;
                            // Direct register writes change no text until the page computes again.
                            t->Recalculate();
                            const float inc = ipb / static_cast<float>(prescaler);
                            // A stored 0 means 65536 except in PWM mode, where it stays 0 and the
                            // timer does not run.
                            const uint32_t cc = mode == CpmGPT::MODE_PWM ? count % 65536 : count;
                            const float f = cc >= 1 && cc <= 65536 ? inc / static_cast<float>(cc) : 0.0f;
                            // Taken as the reciprocal of the rounded frequency. Dividing the count
                            // by the increment is equal on paper but may round to another last
                            // digit.
                            const float period = f != 0 ? 1.0f / f : 0.0f;
                            // The watchdog lies above MODE_CPU and shows a period but no
                            // frequency.
                            const float freq = mode <= CpmGPT::MODE_CPU ? f : 0.0f;
                            const float width = static_cast<float>(pulse) / ipb;
                            SCOPED_TRACE(::testing::Message() << "mode " << mode << " prescaler " << prescaler
                                                              << " count " << count << " pulse " << pulse << " on " << on);
                            // ASSERT ends the test at the first mismatch; with this many
                            // combinations, one wrong formula would otherwise flood the output.
                            ASSERT_EQ(t->ControlText(CpmGPT::IDC_INC_FREQ), ExpectedFrequencyText(inc));
                            ASSERT_EQ(t->ControlText(CpmGPT::IDC_PERIOD), ExpectedTimeText(period));
                            ASSERT_EQ(t->ControlText(CpmGPT::IDC_FREQ), ExpectedFrequencyText(freq));
                            ASSERT_EQ(t->ControlText(CpmGPT::IDC_PULSE_WIDTH), ExpectedTimeText(width));
                            // Signed on purpose: a count of 1 with an on time of 250 gives -249
                            // and reads as always on, where unsigned arithmetic would wrap to a
                            // huge off time.
                            const int off = static_cast<int>(cc) - static_cast<int>(on);
                            std::string onOff;
                            // The order of the cases matters. A PWM count of 0 with no on time is
                            // "OFF" although nothing is left over, and with an on time of 250 it
                            // is "ON" although there is no frequency.
                            if (on == 0)
                                onOff = "Always \"OFF\"";
                            else if (off <= 0)
                                onOff = "Always \"ON\"";
                            else if (f == 0)
                                onOff = "n/a";
                            else
                                onOff = ExpectedTimeText(static_cast<float>(on) / inc) + " / "
                                    + ExpectedTimeText(static_cast<float>(off) / inc);
                            ASSERT_EQ(t->ControlText(CpmGPT::IDC_ON_OFF_TIMES), onOff);
                        }
    }
}

TEST(Gpt, ModeAndGpioFieldEncodings)
{
    using G = CpmGPT;
    // Only the low three bits of MODSEL select the mode, so 0x34 reads as 4. Selectors 5 and 7
    // count as 4 too, and bit 0x80 of CNTRL makes a watchdog only of those: with selector 2 it is
    // ignored.
    struct Read {
        uint32_t modsel, cntrl;
        int position;
    } reads[] = {{0, 0, 0}, {3, 0, 3}, {4, 0, 4}, {4, 0x80, 5}, {5, 0, 4}, {7, 0x80, 5}, {2, 0x80, 2}, {0x34, 0, 4}};
    for (const Read& r : reads)
        EXPECT_EQ(G::ModePosition(r.modsel, r.cntrl), r.position) << r.modsel << "/" << r.cntrl;
    for (int p = 0; p <= 5; ++p) {
        // Both start values carry foreign bits that must survive, 0x30 in MODSEL and 0x01 in
        // CNTRL. The watchdog bit starts out opposite to what the position needs, so storing has
        // to set it for 5 and clear it for the others.
        uint32_t modsel = 0x37, cntrl = p == 5 ? 0x01 : 0x81;
        G::StoreModePosition(p, modsel, cntrl);
        EXPECT_EQ(modsel, 0x30u | static_cast<uint32_t>(std::min(p, 4))) << p;
        EXPECT_EQ(cntrl, p == 5 ? 0x81u : 0x01u) << p;
        // Reading back what was stored must give the same position.
        EXPECT_EQ(G::ModePosition(modsel, cntrl), p);
    }
    // Field values 0 and 1 are inputs; 2 and 3 are the two outputs.
    EXPECT_EQ(G::GpioModePosition(0x00), 0);
    EXPECT_EQ(G::GpioModePosition(0x10), 0);
    EXPECT_EQ(G::GpioModePosition(0x20), 1);
    EXPECT_EQ(G::GpioModePosition(0x30), 2);
}

TEST(Gpt, FullCountsAreStoredAsZero)
{
    TestApp();
    TestProject p(std::string(kCdm) + "GPT GPTIMERS NONE -\nGPT0 GPT NONE -\n", "");
    auto* t = p.Get<CpmGPT>("GPT0");
    ASSERT_NE(t, nullptr);
    // Reset values read as the largest counts.
    EXPECT_EQ(ValueCtrl(*t, CpmGPT::IDC_PULSE_SETTING).GetRegisterValue(), 256u);
    EXPECT_EQ(ValueCtrl(*t, CpmGPT::IDC_PRESCALER).GetRegisterValue(), 65536u);

    t->CreateForm(nullptr);
    // Looks the widget up at each call; it exists only between CreateForm and DestroyForm.
    auto edit = [&](int id) { return qobject_cast<QLineEdit*>(t->FindControl(id)); };
    edit(CpmGPT::IDC_PULSE_SETTING)->setText("255");
    // No ControlWritten call is made here: changing the text must by itself carry the number into
    // the register.
    EXPECT_EQ(t->Reg(CpmGPT::OCPW).value, 0xFFu);
    edit(CpmGPT::IDC_PULSE_SETTING)->setText("256");
    // 256 does not fit the eight-bit field, so it is stored as 0.
    EXPECT_EQ(t->Reg(CpmGPT::OCPW).value, 0u);
    edit(CpmGPT::IDC_COUNT)->setText("65536");
    EXPECT_EQ(t->Reg(CpmGPT::CNT).value, 0u);
    edit(CpmGPT::IDC_COUNT)->setText("65537"); // out of range: refused
    // Cutting 65537 down to 16 bits would have left 1, so the 0 shows that the entry was refused
    // and the earlier value kept.
    EXPECT_EQ(t->Reg(CpmGPT::CNT).value, 0u);
    edit(CpmGPT::IDC_PRESCALER)->setText("66");
    EXPECT_EQ(t->Reg(CpmGPT::PRESCL).value, 66u);
    // Rebuilds the texts from the registers: the stored zeros must come back as 256 and 65536, and
    // the refused 65537 disappears.
    t->RefreshControls();
    EXPECT_EQ(edit(CpmGPT::IDC_PULSE_SETTING)->text().toStdString(), "256");
    EXPECT_EQ(edit(CpmGPT::IDC_COUNT)->text().toStdString(), "65536");
    t->DestroyForm();
}

TEST(Gpt, ModeDrivesTextsEnablingAndTheWatchdogOnlyOnGpt0)
{
    TestApp();
    TestProject p(std::string(kCdm) + "GPT0 GPT NONE -\nGPT3 GPT NONE -\n",
                  "#define GPT3_MODSEL_INIT 0x04U\n#define GPT3_CNTRL_INIT 0x80U\n");
    auto* gpt0 = p.Get<CpmGPT>("GPT0");
    auto* gpt3 = p.Get<CpmGPT>("GPT3");
    ASSERT_TRUE(gpt0 && gpt3);
    gpt0->CreateForm(nullptr);
    gpt3->CreateForm(nullptr);
    auto* list0 = qobject_cast<QComboBox*>(gpt0->FindControl(CpmGPT::IDC_MODE));
    auto* list3 = qobject_cast<QComboBox*>(gpt3->FindControl(CpmGPT::IDC_MODE));
    // Six modes on GPT0; the list of GPT3 is one shorter because it leaves out the watchdog at the
    // end.
    EXPECT_EQ(list0->count(), 6);
    EXPECT_EQ(list0->itemText(5).toStdString(), "Watchdog Timer");
    EXPECT_EQ(list3->count(), 5);

    // GPT3's header asks for the watchdog: it reads so, its list has nothing to show, a warning says why.
    EXPECT_EQ(gpt3->Mode(), CpmGPT::MODE_WATCHDOG);
    EXPECT_EQ(list3->currentIndex(), -1);
    // Fills the warning list that the next check searches.
    p.doc.ValidateAll(true);
    EXPECT_NE(std::find(p.WarningTexts().begin(), p.WarningTexts().end(),
                        "Only GPT0 has the watchdog: choose another Timer Mode."),
              p.WarningTexts().end());
    EXPECT_EQ(gpt3->ControlLabel(CpmGPT::IDC_PERIOD), "Watchdog Time:");

    struct Case {
        int mode;
        const char* period;
        // The doubled ampersand in some of these texts is Qt's way to show a single one, since a
        // lone "&" marks a shortcut key.
        const char* stop;
        // PWM stops at 65535, because 65536 would be stored as 0 and a PWM timer with count 0 does
        // not run.
        const char* count;
        // Each flag is checked on one control of its group: stopPair on IDC_CONTINUOUS, ic on
        // IDC_IC_TYPE, oc on IDC_PULSE_SETTING and pwm on IDC_POLARITY_OFF.
        bool counterEnable, stopPair, gpio, openDrain, ic, oc, pwm;
    } cases[] = {
        {0, "Expiration Time:", "n/a (timer disabled)", "Count Value (n/a)", false, false, true, true, false, false, false},
        {1, "Expiration Time:", "Reset counter at each IC event", "Count Value (n/a)", false, true, false, false, true, false,
         false},
        {2, "Time Between Events:", "Reset && stop counter at first OC event", "Count <1..65536>", false, true, false, true,
         false, true, false},
        {3, "PWM Period:", "n/a (operation always continuous)", "Count <1..65535>", false, false, false, true, false, false,
         true},
        {4, "Expiration Time:", "When expired, counter waits for status clear", "Count <1..65536>", true, true, true, true,
         false, false, false},
        {5, "Watchdog Time:", "n/a (watchdog resets chip)", "Count <1..65536>", false, false, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        // Three steps stand for a choice by the user: select the entry, copy it into the
        // registers, then report the control as written so that texts and states follow the new
        // mode.
        list0->setCurrentIndex(c.mode);
        gpt0->ModeControl().UpdateRegister();
        gpt0->ControlWritten(&gpt0->ModeControl());
        EXPECT_EQ(gpt0->Mode(), c.mode);
        EXPECT_EQ(gpt0->ControlLabel(CpmGPT::IDC_PERIOD), c.period) << c.mode;
        EXPECT_EQ(gpt0->ControlText(CpmGPT::IDC_STOP), c.stop) << c.mode;
        EXPECT_EQ(gpt0->ControlLabel(CpmGPT::IDC_COUNT), c.count) << c.mode;
        EXPECT_EQ(gpt0->IsControlEnabled(CpmGPT::IDC_COUNTER_ENABLE), c.counterEnable) << c.mode;
        EXPECT_EQ(gpt0->IsControlEnabled(CpmGPT::IDC_CONTINUOUS), c.stopPair) << c.mode;
        EXPECT_EQ(gpt0->IsControlEnabled(CpmGPT::IDC_GPIO_MODE), c.gpio) << c.mode;
        EXPECT_EQ(gpt0->IsControlEnabled(CpmGPT::IDC_OPEN_DRAIN), c.openDrain) << c.mode;
        EXPECT_EQ(gpt0->IsControlEnabled(CpmGPT::IDC_IC_TYPE), c.ic) << c.mode;
        EXPECT_EQ(gpt0->IsControlEnabled(CpmGPT::IDC_PULSE_SETTING), c.oc) << c.mode;
        EXPECT_EQ(gpt0->IsControlEnabled(CpmGPT::IDC_POLARITY_OFF), c.pwm) << c.mode;
    }
    // Input pulse capture: the continuous choice means nothing.
    list0->setCurrentIndex(CpmGPT::MODE_INPUT_CAPTURE);
    gpt0->ModeControl().UpdateRegister();
    // Set before ControlWritten, which works out the texts again and so sees the new capture type.
    gpt0->Reg(CpmGPT::CAPTYP).value = 0x03;
    gpt0->ControlWritten(&gpt0->ModeControl());
    EXPECT_EQ(gpt0->ControlText(CpmGPT::IDC_CONTINUOUS), "n/a (operation same as above)");
    gpt0->DestroyForm();
    gpt3->DestroyForm();
}

TEST(Gpt, PinCheckAndPinDescriptionsInTheMultiplexer)
{
    // Alternative SPI takes GPT2..5; GPT3 runs PWM, GPT4 drives an open-drain output.
    TestProject p(std::string(kCdm) + "GPIO GPIO NONE -\nGPT2 GPT NONE -\nGPT3 GPT NONE -\nGPT4 GPT NONE -\n"
                      "GPT5 GPT NONE -\nGPT6 GPT NONE -\n",
                  "#define GPIO_PORT_CONFIG_INIT 0x20000000U\n#define GPT3_MODSEL_INIT 0x03U\n"
                  "#define GPT4_MODSEL_INIT 0x24U\n#define GPT4_CNTRL_INIT 0x02U\n#define GPT6_MODSEL_INIT 0x01U\n");
    auto* gpio = p.Get<CpmGPIO>("GPIO", "GPIO");
    ASSERT_NE(gpio, nullptr);
    p.doc.ValidateAll(true);
    // Matches both module name and PIN_WARNING_ID, so another warning of the same timer does not
    // count.
    auto warned = [&](const std::string& name) {
        for (const auto& w : p.doc.Warnings())
            if (w->module->Name() == name && w->id == PIN_WARNING_ID)
                return true;
        return false;
    };
    // GPT2 is among the four pins taken and must warn although its own registers are untouched;
    // GPT6 lies outside the range and must not.
    EXPECT_TRUE(warned("GPT2"));
    EXPECT_FALSE(warned("GPT6"));
    EXPECT_NE(p.Get<CpmGPT>("GPT2")->ControlText(PIN_WARNING_ID).find("stolen"), std::string::npos);

    // Without the alternative SPI the pins are the timers' again.
    gpio->Reg(GPIO_PORT_CONFIG).value = 0;
    // The warnings follow the changed register only after a new validation.
    p.doc.ValidateAll(true);
    EXPECT_FALSE(warned("GPT2"));
    // GPT4 holds 0x24: selector 4, and 0x20 for an output, with CNTRL bit 0x02 making it open
    // drain. GPT5 is at its reset values and so an input. GPT7 is not in the project, which leaves
    // only the plain timer name.
    struct Pin {
        int timer;
        const char* function;
    } pins[] = {{3, "Timer3 (PWM Mode)"}, {4, "GPIO OD-Output"}, {5, "GPIO Input"}, {6, "Timer6 (Input Capture)"},
                {7, "Timer7"}};
    for (const Pin& pin : pins) {
        std::string name, function, link;
        bool isGpio = true;
        // The timer pins follow each other in the GPIO numbering from 2 on, so Timer3 is pin 5.
        ASSERT_TRUE(gpio->GetPinInfo(2 + pin.timer, name, function, &link, isGpio));
        EXPECT_EQ(name, "GPT" + std::to_string(pin.timer));
        EXPECT_EQ(function, pin.function);
        EXPECT_EQ(link, "ormix:GPT" + std::to_string(pin.timer));
    }
    auto* gpt4 = p.Get<CpmGPT>("GPT4");
    // Clears the open-drain bit; MODSEL still asks for an output, so only the "OD-" goes.
    gpt4->Reg(CpmGPT::CNTRL).value = 0;
    EXPECT_EQ(gpt4->DescribeTimerPin(), "GPIO Output");
}

TEST(Gpt, SummaryFollowsTheModeAndTheHeaderRoundTrips)
{
    // GPT1 gets prescaler 0x42 = 66, count 0x3E8 = 1000 and on time 0xFA = 250, which at 66 MHz
    // gives 1 MHz steps, 1 ms and 0.25 / 0.75 ms. The zeros of GPT2 must read as the full counts
    // 256 and 65536.
    TestProject p(std::string(kCdm) + kIctl + "GPT GPTIMERS NONE -\nGPT1 GPT NONE -\nGPT2 GPT NONE -\n",
                  "#define GPT1_MODSEL_INIT 0x03U\n#define GPT1_PRESCL_INIT 0x0042U\n#define GPT1_CNT_INIT 0x03E8U\n"
                  "#define GPT1_WIDTH_INIT 0x00FAU\n#define GPT1_PWMOP_INIT 0x01U\n#define GPT1_CNTRL_INIT 0x01U\n"
                  "#define GPT2_MODSEL_INIT 0x02U\n#define GPT2_OCPW_INIT 0x00U\n#define GPT2_CAPTYP_INIT 0x30U\n"
                  "#define GPT2_PRESCL_INIT 0x0000U\n#define GPT2_CNT_INIT 0x0000U\n");
    auto* gpt1 = p.Get<CpmGPT>("GPT1");
    auto* gpt2 = p.Get<CpmGPT>("GPT2");
    ASSERT_TRUE(gpt1 && gpt2);
    const std::string s1 = SummaryOf(*gpt1);
    EXPECT_NE(s1.find("    Timer Mode: PWM Mode\n"), std::string::npos) << s1;
    EXPECT_NE(s1.find("Prescaler: 66, Increment Frequency: 1 MHz\n"), std::string::npos) << s1;
    EXPECT_NE(s1.find("Count: 1000, PWM Period: 1 ms\n"), std::string::npos) << s1;
    EXPECT_NE(s1.find("\"ON\" Time: 250, PWM ON/OFF Times: 0.25 ms / 0.75 ms\n"), std::string::npos) << s1;
    EXPECT_NE(s1.find("Output High during \"OFF\" Time\n"), std::string::npos) << s1;
    // Position checks: the mode comes before the numbers, and the on/off times before the output
    // level.
    EXPECT_LT(s1.find("Timer Mode"), s1.find("Prescaler"));
    EXPECT_LT(s1.find("PWM ON/OFF"), s1.find("Output High during"));
    // Lines that belong to another mode are left out.
    EXPECT_EQ(s1.find("Input Capture Type"), std::string::npos);
    const std::string s2 = SummaryOf(*gpt2);
    EXPECT_NE(s2.find("Output Compare Type: Output Toggles\n"), std::string::npos) << s2;
    // 256 clocks at 66 MHz last 3.87879 us.
    EXPECT_NE(s2.find("Output Compare Pulse Width: 256, Pulse Width: 3.87879 us\n"), std::string::npos) << s2;
    EXPECT_NE(s2.find("Prescaler: 65536,"), std::string::npos) << s2;
    // The overview has no registers: never written.
    EXPECT_FALSE(p.Get<CpmGPTIMERS>("GPT")->IsIncluded());

    ASSERT_TRUE(p.Save());
    const std::string h = p.HeaderText();
    EXPECT_NE(h.find("#define GPT1_WIDTH_INIT                   0x00FAU"), std::string::npos);
    EXPECT_NE(h.find("#define GPT2_OCPW_INIT                    0x00U"), std::string::npos);
    // A second document opens the saved project from disk, so the values compared below come from
    // the written files and not from memory.
    CProjDoc again;
    again.SetProgramFolder(p.Dir().str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject(p.doc.GetPathName()));
    for (const char* name : {"GPT1", "GPT2"}) {
        CModuleBase* before = FindModule(&p.doc, name);
        CModuleBase* after = FindModule(&again, name);
        ASSERT_NE(after, nullptr);
        // Compares register by register, so a value lost on saving or loading is reported with its
        // name.
        for (int i = 0; i < before->RegisterCount(); ++i)
            EXPECT_EQ(after->Reg(i).value, before->Reg(i).value) << name << " " << before->Reg(i).name;
    }
}

TEST(Slt, FrequencyAndRollOverAtBothEndsOfTheCount)
{
    // 256 is the smallest count that runs. Below it both results are 0, which also keeps a count
    // of 0 from being divided by. The other end is 16777215, the largest 24-bit number.
    struct Case {
        uint32_t count;
        float frequency, rollOver;
    } cases[] = {{16777215, 66e6f / 16777215, 16777215 / 66e6f}, {256, 66e6f / 256, 256 / 66e6f}, {255, 0, 0}, {0, 0, 0}};
    for (const Case& c : cases) {
        const CpmSLT::Result r = CpmSLT::Compute(66, c.count);
        EXPECT_FLOAT_EQ(r.frequency, c.frequency) << c.count;
        EXPECT_FLOAT_EQ(r.rollOver, c.rollOver) << c.count;
    }
    // Literal figures beside the formulas of the table, so that a mistake shared by both would
    // show: about 3.934 Hz and 0.2542 s.
    EXPECT_NEAR(CpmSLT::Compute(66, 16777215).frequency, 3.934f, 0.001f);
    EXPECT_NEAR(CpmSLT::Compute(66, 16777215).rollOver, 0.2542f, 0.0001f);
    // Without a clock the time is 0 rather than the result of a division by zero.
    EXPECT_EQ(CpmSLT::Compute(0, 66000).rollOver, 0.0f);
}

TEST(Slt, FrequencyAndRollOverAtTheRealClocks)
{
    // F = IPB x 1 000 000 / c and 1 / f, in single precision.
    for (const RealClock& c : RealClocks()) {
        TestProject p(std::string(kCdm) + "SLT0 SLT NONE -\n", c.Header());
        auto* slt = p.Get<CpmSLT>("SLT0");
        // From the smallest count that runs to the largest, with round and uneven values between.
        for (uint32_t count : {256u, 1000u, 25000u, 27000u, 33333u, 50000u, 54000u, 66667u, 133333u, 1000000u, 16777215u}) {
            slt->Reg(CpmSLT::TCOUNT).value = count;
            slt->Recalculate();
            const float f = c.ipb * 1000000.0f / static_cast<float>(count);
            EXPECT_EQ(slt->ControlText(CpmSLT::IDC_FREQ), ExpectedFrequencyText(f)) << c.Name() << " " << count;
            // Again the reciprocal of the rounded frequency, to match the displayed digits.
            EXPECT_EQ(slt->ControlText(CpmSLT::IDC_ROLL_OVER), ExpectedTimeText(1.0f / f)) << c.Name() << " " << count;
            EXPECT_EQ(slt->CheckDerivations(), std::vector<std::string>{}) << c.Name() << " " << count;
        }
    }
}

TEST(Slt, InterruptRowsSummaryAndATypedCountBelowTheRange)
{
    // SLT0 gets 255, one below the smallest running count. SLT1 gets only its enable bits, so its
    // count stays at the reset value.
    TestProject p(std::string(kCdm) + kIctl + "SLT SLTIMERS NONE -\nSLT0 SLT NONE -\nSLT1 SLT NONE -\n",
                  "#define SLT0_TCOUNT_INIT 0x000000FFU\n#define SLT1_ENABLE_INIT 0x05U\n");
    auto* slt0 = p.Get<CpmSLT>("SLT0");
    auto* slt1 = p.Get<CpmSLT>("SLT1");
    ASSERT_TRUE(slt0 && slt1);
    // The two slice timers report to different kinds of interrupt source: SLT0 is a critical one,
    // SLT1 a main one.
    EXPECT_EQ(slt0->IrqRow().SourceKind(), IrqSourceKind::Critical);
    EXPECT_EQ(CInterruptRow::FieldsOf(IrqSourceKind::Critical, slt0->IrqRow().Source()).handlerReg, "CRIT_HANDLER_1");
    EXPECT_FALSE(CInterruptRow::FieldsOf(IrqSourceKind::Critical, 1).priorityReg.empty());
    EXPECT_EQ(slt1->IrqRow().SourceKind(), IrqSourceKind::Main);
    EXPECT_EQ(CInterruptRow::FieldsOf(IrqSourceKind::Main, slt1->IrqRow().Source()).handlerReg, "MAIN_HANDLER_0");
    // Main source 0 has a handler but no priority register, so the row must cope with an empty
    // name; critical source 1 has both.
    EXPECT_TRUE(CInterruptRow::FieldsOf(IrqSourceKind::Main, 0).priorityReg.empty());
    EXPECT_TRUE(slt0->IrqRow().IsBound());

    p.doc.ValidateAll(true);
    EXPECT_EQ(slt0->LastComputed().frequency, 0.0f); // 255 typed into the header
    EXPECT_EQ(slt0->ControlText(CpmSLT::IDC_FREQ), "OFF");
    const std::string s = SummaryOf(*slt1);
    // The value 0x05 must read as enabled and continuous, with the interrupt off.
    EXPECT_NE(s.find("    Timer Enable: Enabled \n"), std::string::npos) << s;
    EXPECT_NE(s.find("Run continuously, reset to 0 when terminal count reached: Yes\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Interrupt Enable: Disabled\n"), std::string::npos) << s;
    // The reset count of 16777215 at 66 MHz; the text is cut after 254.2 so that the remaining
    // digits do not matter.
    EXPECT_NE(s.find("Terminal count: 16777215 IPB clocks\n    Roll Over Time: 254.2"), std::string::npos) << s;
    EXPECT_NE(s.find("Frequency: 3.93391 Hz"), std::string::npos) << s;
}

TEST(Rtc, ResetStateYearEncodingAndLoadedFields)
{
    TestApp();
    TestProject p(std::string(kIctl) + "RTC RTC NONE -\n", "");
    auto* rtc = p.Get<CpmRTC>("RTC");
    ASSERT_NE(rtc, nullptr);
    EXPECT_FALSE(rtc->MasterPeriodicControl().IsChecked()); // reset 0x08 sets the disable bit
    // Day and month start at 0: left alone until the date is loaded, so a new project checks clean.
    EXPECT_FALSE(rtc->IsControlEnabled(CpmRTC::IDC_DAY));
    EXPECT_TRUE(rtc->ValidateControls(false));

    rtc->CreateForm(nullptr);
    auto edit = [&](int id) { return qobject_cast<QLineEdit*>(rtc->FindControl(id)); };
    // The flags are set directly in the registers, so the date and time fields open up only with
    // the refresh that follows.
    rtc->Reg(CpmRTC::LOAD_STARTUP_DATE).value = 1;
    rtc->Reg(CpmRTC::LOAD_STARTUP_TIME).value = 1;
    rtc->RefreshControls();
    EXPECT_TRUE(rtc->IsControlEnabled(CpmRTC::IDC_YEAR));
    rtc->Reg(CpmRTC::YEAR_SET).value = 0xF000; // bits outside the year stay
    edit(CpmRTC::IDC_YEAR)->setText("2007");
    // 2007 is 0x7D7 and takes the low twelve bits; the 0xF000 set before stays, giving 0xF7D7.
    EXPECT_EQ(rtc->Reg(CpmRTC::YEAR_SET).value, 0xF7D7u);
    edit(CpmRTC::IDC_YEAR)->setText("4096");
    // 4096 needs a thirteenth bit and is refused. Had it been masked, the year would now be 0 and
    // the register 0xF000.
    EXPECT_EQ(rtc->Reg(CpmRTC::YEAR_SET).value, 0xF7D7u);

    // The 12-hour format keeps the hour range.
    rtc->Reg(CpmRTC::HOUR_SET).value = 0x20;
    edit(CpmRTC::IDC_HOUR)->setText("23");
    // 23 is 0x17, and the format bit 0x20 set before must survive, so 0x37. An hour above 12 is
    // accepted in this format too.
    EXPECT_EQ(rtc->Reg(CpmRTC::HOUR_SET).value, 0x37u);
    edit(CpmRTC::IDC_DAY)->setText("31");
    edit(CpmRTC::IDC_MONTH)->setText("12");
    EXPECT_EQ(rtc->Reg(CpmRTC::DAY_SET).value, 31u);
    EXPECT_EQ(rtc->Reg(CpmRTC::MONTH_SET).value, 12u);
    const std::string s = SummaryOf(*rtc);
    EXPECT_NE(s.find("12 Hour Format with AM/PM bit\n"), std::string::npos) << s;
    EXPECT_NE(s.find("Hour: 23, Minute: 0, Second: 0\n"), std::string::npos) << s;
    // The weekday was never set; its 0 is shown as "void".
    EXPECT_NE(s.find("Day: 31, Month: 12, Year: 2007, Weekday: 0-void\n"), std::string::npos) << s;
    rtc->DestroyForm();

    // Marks the clock as part of the project before saving, since its lines are looked for in the
    // header below.
    rtc->SetIncluded(true);
    ASSERT_TRUE(p.Save());
    const std::string h = p.HeaderText();
    // The load flag is written as a plain number without the _INIT ending, unlike the registers
    // below it.
    EXPECT_NE(h.find("#define RTC_LOAD_STARTUP_DATE             1\n"), std::string::npos) << h;
    EXPECT_NE(h.find("#define RTC_YEAR_SET_INIT                 0xF7D7U"), std::string::npos) << h;
    // Never touched here, so this is the reset value, written out all the same.
    EXPECT_NE(h.find("#define RTC_TIME_INT_EN_INIT              0x08U"), std::string::npos) << h;
}

TEST(Timers, FormsFitTheModulePane)
{
    TestApp();
    TestProject p(std::string(kCdm) + kIctl + "GPT0 GPT NONE -\nSLT0 SLT NONE -\nSLT1 SLT NONE -\nRTC RTC NONE -\n", "");
    // Measures the content inside the scroll area. The area itself can be narrower than its
    // content and would hide an overflow behind a scroll bar.
    auto width = [](QWidget* form) {
        auto* area = qobject_cast<QScrollArea*>(form);
        EXPECT_NE(area, nullptr);
        return area ? area->widget()->minimumSizeHint().width() : 0;
    };
    auto* gpt = p.Get<CpmGPT>("GPT0");
    QWidget* form = gpt->CreateForm(nullptr);
    // The texts follow the mode: every mode in turn.
    for (int mode = 0; mode <= CpmGPT::MODE_WATCHDOG; ++mode) {
        // Writes the mode straight into both registers, which is why the refresh must follow
        // before the width is taken.
        CpmGPT::StoreModePosition(mode, gpt->Reg(CpmGPT::MODSEL).value, gpt->Reg(CpmGPT::CNTRL).value);
        gpt->RefreshControls();
        // 560 is the largest width allowed. A longer text in just one mode would break it, so the
        // failure names the mode.
        EXPECT_LE(width(form), 560) << "GPT mode " << mode;
    }
    gpt->DestroyForm();
    for (const char* name : {"SLT0", "SLT1", "RTC"}) {
        auto* m = dynamic_cast<CModule*>(FindModule(&p.doc, name));
        ASSERT_NE(m, nullptr);
        // The form is measured without being shown and destroyed before the next module builds its
        // own.
        EXPECT_LE(width(m->CreateForm(nullptr)), 560) << name;
        m->DestroyForm();
    }
}
