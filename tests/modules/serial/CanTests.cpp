// The CAN controller: its timing rules and search, the wanted-rate text, the acceptance filter
// words and pages, the clock-source warning between the controllers and the batch modes.
#include "core/SelfTestLog.h"
#include "modules/serial/CpmOSCAN.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"
#include "SerialFixture.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace {

using Rule = CpmOSCAN::Rule;
using Timing = CpmOSCAN::Timing;

// Puts a 33 MHz crystal ahead of the given defines. A test that needs another crystal builds its
// TestProject directly.
TestProject CanProject(const std::string& body, const std::string& chip = "Quorix")
{
    return TestProject(kSerialCfg, "#define APPCFG_EXTAL 33000000L\n" + body, chip);
}

} // namespace

TEST(CanTiming, FirstFailingRuleDecidesWithItsMessageAndField)
{
    // The Timing values stand in the order sampling, prescaler, EXTAL, TSEG1, TSEG2, SJW.
    struct Case {
        Timing t;
        Rule rule;
        const char* message;
        int field;
    };
    // Some rows break several rules, which pins the order of the checks. TSEG1 = TSEG2 = 3 also
    // gives a sum of only 7, yet the TSEG1 rule is reported. The sum rule is reached only with
    // TSEG2 of 9 or more: TSEG2 = 8 allows TSEG1 up to 16, and 1 + 16 + 8 is still 25. Hence the
    // row with 17 and 9, whose sum is 27.
    const Case cases[] = {
        {{false, 6, true, 7, 3, 2}, Rule::Valid, "", 0},
        {{true, 6, false, 7, 3, 2}, Rule::Valid, "", 0}, // sampling takes part in no rule
        {{false, 2, true, 12, 8, 1}, Rule::Tseg2WithExtal, "TIME_SEG2 must be lower than 8 when CLKSRC=0 (EXTAL_CLK).",
         CpmOSCAN::IDC_TSEG2},
        {{false, 1, true, 7, 3, 1}, Rule::PrescalerWithExtal,
         "Prescaler must be greater than one when CLKSRC=0 (EXTAL_CLK).", CpmOSCAN::IDC_PRESCALER},
        {{false, 2, false, 7, 1, 1}, Rule::Tseg2TooLow, "TIME_SEG2 must be greater than 1.", CpmOSCAN::IDC_TSEG2},
        {{false, 2, false, 4, 2, 1}, Rule::Tseg1WithTseg2Of2, "TIME_SEG1 must be between 5 and 10 when TIME_SEG2=2.",
         CpmOSCAN::IDC_TSEG1},
        {{false, 2, false, 11, 2, 1}, Rule::Tseg1WithTseg2Of2, "TIME_SEG1 must be between 5 and 10 when TIME_SEG2=2.",
         CpmOSCAN::IDC_TSEG1},
        {{false, 1, false, 6, 2, 1}, Rule::PrescalerWithTseg2Of2, "Prescaler must be greater than one when TIME_SEG2=2.",
         CpmOSCAN::IDC_PRESCALER},
        {{false, 1, false, 3, 3, 1}, Rule::Tseg1NotAboveTseg2, "TIME_SEG1 must be higher than TIME_SEG2",
         CpmOSCAN::IDC_TSEG1},
        {{false, 1, false, 11, 3, 1}, Rule::Valid, "", 0},
        {{false, 1, false, 12, 3, 1}, Rule::Tseg1AboveTseg2Plus8, "TIME_SEG1 must be lower or equal to (TIME_SEG2+8)",
         CpmOSCAN::IDC_TSEG1},
        {{false, 1, false, 7, 3, 4}, Rule::Sjw, "SJW must be between 1 and min(TSEG2,4).", CpmOSCAN::IDC_SJW},
        {{false, 1, false, 7, 3, 0}, Rule::Sjw, "SJW must be between 1 and min(TSEG2,4).", CpmOSCAN::IDC_SJW},
        {{false, 1, false, 17, 9, 1}, Rule::QuantaSum,
         "The sum of timing parameters must be between 8 and 25. (SYNC_SEG + TIME_SEG1 + TIME_SEG2)", CpmOSCAN::IDC_TSEG1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "P " << c.t.prescaler << " TSEG1 " << c.t.tseg1 << " TSEG2 " << c.t.tseg2
                                          << " SJW " << c.t.sjw << (c.t.extal ? " EXTAL" : ""));
        const Rule r = can::CheckTiming(c.t);
        EXPECT_EQ(r, c.rule);
        EXPECT_STREQ(can::RuleMessage(r), c.message);
        EXPECT_EQ(CpmOSCAN::RuleField(r), c.field);
    }
}

TEST(CanTiming, WantedRateFromText)
{
    const double ipb = 66e6;
    struct Case {
        const char* text;
        double clock, rate;
    };
    // A rate with a unit is snapped to the clock divided by a whole number n. For "100001 Baud",
    // 66000000 / 100001 rounds to n = 660, which gives 100000. For "0.7m" n is 94, about 702128
    // Baud, so a small m counts as mega. Text without a usable positive number gives 0.
    const Case cases[] = {
        {"125 kBaud", ipb, 125000},  {"125000", ipb, 125000},  {"100001", ipb, 100001}, // no unit: as typed
        {"100001 Baud", ipb, 100000}, {"  500kBaud", ipb, 500000}, {"1 MBaud", ipb, 1e6},
        {"0.7m", ipb, 66e6 / 94},   {"abc", ipb, 0},           {"", ipb, 0},           {"0 kBaud", ipb, 0},
        {"-5k", ipb, 0},            {"1e300M", ipb, 0},       // n would be 0: no meaning
        {"125 kBaud", 0, 0},                                   // no IP bus clock to snap to
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(can::WantedRate(c.text, c.clock), c.rate) << '"' << c.text << "\" at " << c.clock;
}

TEST(CanTiming, SearchAt66MHzFor125kBaud)
{
    // Prescaler times quanta must be 66000000 / 125000 = 528. With 8 to 25 quanta that leaves 11,
    // 12, 16, 22 and 24; 8 quanta would need a prescaler of 66, above the limit of 64. These five
    // give 9 + 13 + 16 + 8 + 4 = 50 rows.
    const auto rows = can::SearchTimings(66e6, can::WantedRate("125 kBaud", 66e6), false);
    EXPECT_EQ(rows.size(), 50u);
    std::set<std::pair<int, int>> quanta;
    for (const auto& r : rows) {
        // A row holds prescaler, quanta, TSEG1, TSEG2 and SJW in this order. The set stores quanta
        // first, so its pairs read {quanta, prescaler}.
        quanta.insert({r.v[1], r.v[0]});
        EXPECT_EQ(r.v[0] * r.v[1] * 125000, 66000000);
        // The extra quantum is SYNC_SEG, which is always one long.
        EXPECT_EQ(r.v[2] + r.v[3] + 1, r.v[1]);
        EXPECT_EQ(can::CheckTiming({false, r.v[0], false, r.v[2], r.v[3], r.v[4]}), Rule::Valid);
    }
    EXPECT_EQ(quanta, (std::set<std::pair<int, int>>{{11, 48}, {12, 44}, {16, 33}, {22, 24}, {24, 22}}));
}

namespace part62 {

// The wanted rate, rules and search, written out.
double Wanted(double number, char unit, double ipbHz)
{
    // Takes number and unit already split, so the reference needs no text parsing. It expects a
    // positive rate and, with a unit, one of at most twice the clock, so that n is at least 1.
    double rate = number;
    if (unit == 0)
        return rate;
    if (unit == 'k')
        rate *= 1000;
    else if (unit == 'M')
        rate *= 1000000;
    // Adding 0.5 before trunc rounds to the nearest whole divider, halves upwards.
    const double n = std::trunc(ipbHz / rate + 0.5);
    return ipbHz / n;
}

// Gives the same verdict as can::CheckTiming, but only as yes or no. The order of the tests
// therefore has no effect on the result here.
bool Valid(int p, bool extal, int tseg1, int tseg2, int sjw)
{
    if (extal && (tseg2 > 7 || p == 1))
        return false;
    if (tseg2 < 2)
        return false;
    // TSEG2 = 2 has its own range for TSEG1, 5 to 10; the general rule below starts at TSEG2 = 3
    // and would allow 3 and 4 as well.
    if (tseg2 == 2 && (tseg1 < 5 || tseg1 > 10 || p == 1))
        return false;
    if (tseg2 > 2 && (tseg1 <= tseg2 || tseg1 > tseg2 + 8))
        return false;
    // SJW may not exceed TSEG2 even where its own limit of 4 would allow it: with TSEG2 = 3 the
    // largest value is 3.
    if (sjw < 1 || sjw > std::min(tseg2, 4))
        return false;
    return 1 + tseg1 + tseg2 >= 8 && 1 + tseg1 + tseg2 <= 25;
}

// Tries each bit length from 8 to 25 quanta, works out the one prescaler that could fit and then
// lists the valid splits. Rows come out by rising quanta, TSEG1, TSEG2 and SJW; one caller
// compares them as a vector, so the nesting of the loops is part of the result.
std::vector<std::array<int, 5>> Search(float sourceMHz, double rate, bool extal)
{
    std::vector<std::array<int, 5>> rows;
    // The clock is cut to whole Hz, and the exact comparison in the loop is made against this
    // value.
    const double c = std::trunc(static_cast<double>(sourceMHz) * 1000000.0);
    if (rate == 0)
        return rows;
    for (int n = 8; n <= 25; ++n) {
        // The prescaler would have to be below 1 here, and still smaller for longer bits, so the
        // loop can end.
        if (n * rate > c)
            break;
        const double p = std::trunc(c / (n * rate) + 0.5);
        // The rounded prescaler must give back the clock to the nearest Hz. At 66 MHz the typed
        // rate 83333 finds nothing: 792 x 83333 is 65999736, not 66000000. Rounding the product
        // keeps rates that are themselves a clock divided by a whole number and have an endless
        // fraction.
        if (std::trunc(p * n * rate + 0.5) != c || p > 64 || (extal && p < 2))
            continue;
        for (int tseg1 = 3; tseg1 <= std::min(16, n - 1); ++tseg1)
            for (int tseg2 = 2; tseg2 <= 8; ++tseg2) {
                // One quantum goes to SYNC_SEG, so the two segments share the remaining n - 1.
                if (tseg1 + tseg2 != n - 1)
                    continue;
                // The limit by TSEG1 is only a rough bound; Valid cuts SJW down to what TSEG2
                // allows.
                for (int sjw = 1; sjw <= std::min(tseg1, 4); ++sjw)
                    if (Valid(static_cast<int>(p), extal, tseg1, tseg2, sjw))
                        rows.push_back({static_cast<int>(p), n, tseg1, tseg2, sjw});
            }
    }
    return rows;
}

// %g keeps six significant digits and drops trailing zeros, so 1000 / 5.5 becomes "181.818" and
// 500.0 becomes "500".
std::string G(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Baud(double rate)
{
    if (rate >= 1000000.0)
        return G(rate * 1E-6) + " MBaud";
    if (rate >= 1000.0)
        return G(rate * 0.001) + " kBaud";
    return rate > 0 ? G(rate) + " Baud" : "???";
}

} // namespace part62

TEST(CanTiming, WantedRatesAndSearchesAtTheRealClocks)
{
    // Each rate appears as text for the tested code and again as number and unit for the
    // reference. The last two have no unit and must stay as typed.
    const struct {
        const char* text;
        double number;
        char unit;
    } rates[] = {{"10 kBaud", 10, 'k'},   {"20 kBaud", 20, 'k'},   {"25 kBaud", 25, 'k'},   {"50 kBaud", 50, 'k'},
                 {"100 kBaud", 100, 'k'}, {"125 kBaud", 125, 'k'}, {"250 kBaud", 250, 'k'}, {"500 kBaud", 500, 'k'},
                 {"750 kBaud", 750, 'k'}, {"1 MBaud", 1, 'M'},     {"125000", 125000, 0},   {"83333", 83333, 0}};
    for (const RealClock& c : RealClocks()) {
        const double ipbHz = static_cast<double>(c.ipb) * 1000000.0;
        for (const auto& r : rates) {
            const double wanted = part62::Wanted(r.number, r.unit, ipbHz);
            EXPECT_DOUBLE_EQ(can::WantedRate(r.text, ipbHz), wanted) << c.Name() << " " << r.text;
            // The IP bus clock and, as the EXTAL clock, the crystal itself.
            for (const auto& [mhz, extal] : {std::pair{c.ipb, false}, std::pair{c.ext, true}}) {
                // The wanted rate was snapped to the IP bus clock and is used unchanged for the
                // crystal too, so a search with EXTAL may rightly find nothing.
                std::vector<std::array<int, 5>> rows;
                for (const auto& row : can::SearchTimings(static_cast<double>(mhz) * 1000000.0, wanted, extal))
                    rows.push_back(row.v);
                // A vector comparison, so the order of the rows has to agree as well as their
                // content.
                EXPECT_EQ(rows, part62::Search(mhz, wanted, extal))
                    << c.Name() << " " << r.text << (extal ? " EXTAL" : " IPB");
            }
        }
    }
}

TEST(CanTiming, SearchFindsNothingWhereNothingFits)
{
    EXPECT_TRUE(can::SearchTimings(66e6, 1e9, false).empty());      // faster than any bit
    EXPECT_TRUE(can::SearchTimings(66e6, 0, false).empty());
    EXPECT_TRUE(can::SearchTimings(0, 125000, false).empty());      // no clock
    EXPECT_TRUE(can::SearchTimings(66e6, 1e-300, false).empty());   // prescaler far beyond 64
    EXPECT_TRUE(can::SearchTimings(66e6, 123457, false).empty());   // no whole divider

    // With the EXTAL clock neither a prescaler of 1 nor a TSEG2 of 8 is allowed.
    const auto plain = can::SearchTimings(24e6, 1e6, false);
    // Prescaler times quanta is 24 here. A prescaler of 1 leaves 24 quanta, which only TSEG1 = 15
    // and TSEG2 = 8 can fill, so both exclusions hit the same rows. Prescalers 2 and 3, with 12
    // and 8 quanta, remain for EXTAL.
    const auto extal = can::SearchTimings(24e6, 1e6, true);
    auto has = [](const auto& rows, auto pred) { return std::any_of(rows.begin(), rows.end(), pred); };
    EXPECT_TRUE(has(plain, [](const auto& r) { return r.v[0] == 1; }));
    EXPECT_TRUE(has(plain, [](const auto& r) { return r.v[3] == 8; }));
    // Without this check the next expectation would also pass on an empty list.
    ASSERT_FALSE(extal.empty());
    EXPECT_FALSE(has(extal, [](const auto& r) { return r.v[0] == 1 || r.v[3] == 8; }));
}

TEST(CanController, CalculateParametersPicksAndAppliesARow)
{
    RecordingUi ui;
    TestProject p = CanProject("#define OSCAN1_CANCTL1_INIT 0xC0U\n"); // enabled, IP bus clock
    auto* can = p.Get<CpmOSCAN>("OSCAN1");
    ASSERT_NE(can, nullptr);
    ASSERT_FLOAT_EQ(can->SourceClockMHz(), 66.0f);

    // The reset prescaler of 1 has no row: the first row (lowest prescaler) is taken.
    can->BaudControl().SetText("125k");
    // The text "125k" is parsed, the rows are searched, and the chosen row is written back to the
    // timing registers. The control then shows the rate in its standard form, "125 kBaud".
    can->CalculateParameters();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"The prescaler must be changed to achieve this baud rate !"});
    // 22 is the smallest prescaler that divides 528 into at most 25 quanta, namely 24.
    EXPECT_EQ(can->CurrentTiming().prescaler, 22);
    EXPECT_EQ(can->BaudSummaryText(), "125 kBaud");
    EXPECT_EQ(can->BaudControl().Text(), "125 kBaud");
    ASSERT_EQ(can->SelectedTimingRow(), 0);

    // A prescaler that has rows keeps its value.
    ui.asked.clear();
    // The register stores the prescaler minus one. 33 is among the found prescalers, with 16
    // quanta, so no message may appear this time.
    can->Reg(CpmOSCAN::CANBTR0).value = 33 - 1;
    can->BaudControl().SetText("125 kBaud");
    can->CalculateParameters();
    // The streamed text is evaluated only when the check fails, and then the list has a first
    // element for front() to return.
    EXPECT_TRUE(ui.asked.empty()) << ui.Texts().front();
    const Timing t = can->CurrentTiming();
    EXPECT_EQ(t.prescaler, 33);
    EXPECT_EQ(t.tseg1 + t.tseg2 + 1, 16);
    EXPECT_EQ(can::CheckTiming(t), Rule::Valid);

    // Sorting keeps the chosen row selected.
    can->SortTimingRows(4);
    // Column 4 is SJW, where many rows are equal, so the check asks for a non-descending order
    // only. The selected index has to follow its row to the new position.
    const auto& rows = can->TimingRows();
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.v[4] < b.v[4]; }));
    // at() throws for a selection of -1, which the cast turns into a huge index.
    const auto& sel = rows.at(static_cast<size_t>(can->SelectedTimingRow()));
    EXPECT_EQ(sel.v, (std::array<int, 5>{33, 16, t.tseg1, t.tseg2, t.sjw}));

    // Old messages are removed so that the list below holds those of this search alone. A failed
    // search must leave the registers as they were, hence the prescaler is still 33.
    ui.asked.clear();
    can->BaudControl().SetText("123457");
    can->CalculateParameters();
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This baud rate can not be achieved."});
    EXPECT_EQ(can->CurrentTiming().prescaler, 33);
}

TEST(CanController, ClocksAndRatesAtTheRealClocks)
{
    RecordingUi ui;
    for (const RealClock& c : RealClocks()) {
        SCOPED_TRACE(c.Name());
        // CAN1 on the IP bus clock, CAN2 on EXTAL = the crystal; both at prescaler 5, 7 + 3 quanta.
        const std::string extal = "#define APPCFG_EXTAL " + std::to_string(c.extHz) + "L\n";
        // CANBTR0 0x44 holds prescaler 5 and SJW 2, CANBTR1 0x26 holds TSEG1 7 and TSEG2 3, each
        // stored minus one; with SYNC_SEG that makes 11 quanta. The controllers use different
        // clock sources, which draws a warning on Quorix but not on QuorixB.
        TestProject p(kSerialCfg, c.Header() + extal + "#define OSCAN1_CANCTL1_INIT 0xC0U\n#define OSCAN1_CANBTR0_INIT 0x44U\n"
                                                       "#define OSCAN1_CANBTR1_INIT 0x26U\n#define OSCAN2_CANCTL1_INIT 0x80U\n"
                                                       "#define OSCAN2_CANBTR0_INIT 0x44U\n#define OSCAN2_CANBTR1_INIT 0x26U\n",
                      "QuorixB");
        p.doc.ValidateAll(true);
        for (const auto& [name, mhz] : {std::pair{"OSCAN1", c.ipb}, std::pair{"OSCAN2", c.ext}}) {
            auto* can = p.Get<CpmOSCAN>(name);
            ASSERT_NE(can, nullptr);
            // With a clock of 33 MHz the three texts would be "6.6 MHz", "151.515 ns" and "600
            // kBaud".
            const double serial = static_cast<double>(mhz) / 5;
            EXPECT_EQ(can->ControlText(CpmOSCAN::IDC_SERIAL_CLOCK), part62::G(serial) + " MHz") << name;
            EXPECT_EQ(can->ControlText(CpmOSCAN::IDC_QUANTUM), part62::G(1000.0 / serial) + " ns") << name;
            EXPECT_EQ(can->BaudSummaryText(), part62::Baud(serial * 1000000.0 / 11)) << name;
            EXPECT_EQ(can->CheckDerivations(), std::vector<std::string>{}) << name;
        }
        // "Calculate parameters --->" for 125 kBaud on the IP bus clock: the rows, and the
        // chosen one gives the rate shown.
        auto* can = p.Get<CpmOSCAN>("OSCAN1");
        can->BaudControl().SetText("125 kBaud");
        can->CalculateParameters();
        const double ipbHz = static_cast<double>(c.ipb) * 1000000.0;
        const auto want = part62::Search(c.ipb, part62::Wanted(125, 'k', ipbHz), false);
        // The rows are compared without regard to order, because the controller puts the lowest
        // prescaler first while the reference goes by rising quanta. A multiset still notices a
        // row that appears twice.
        std::multiset<std::array<int, 5>> got, wanted(want.begin(), want.end());
        for (const auto& r : can->TimingRows())
            got.insert(r.v);
        EXPECT_EQ(got, wanted);
        // With no row found the registers keep their old timing, so the shown rate need not be the
        // wanted one. Otherwise the rate is worked out from whichever row was chosen.
        if (!want.empty()) {
            const CpmOSCAN::Timing t = can->CurrentTiming();
            EXPECT_EQ(can->BaudSummaryText(),
                      part62::Baud(static_cast<double>(c.ipb) / t.prescaler * 1000000.0 / (t.tseg1 + t.tseg2 + 1)));
        }
    }
}

TEST(CanController, ValuesWarningsAndSummaryWithoutAForm)
{
    // The example board's CAN1: EXTAL 33 MHz / 6 / 11 quanta.
    TestProject p = CanProject("#define OSCAN1_CANCTL1_INIT 0x80U\n#define OSCAN1_CANBTR0_INIT 0x45U\n"
                               "#define OSCAN1_CANBTR1_INIT 0x26U\n#define OSCAN2_CANCTL0_INIT 0x00U\n"
                               "#define OSCAN2_CANCTL1_INIT 0x80U\n");
    p.doc.ValidateAll(true);
    auto* can1 = p.Get<CpmOSCAN>("OSCAN1");
    auto* can2 = p.Get<CpmOSCAN>("OSCAN2");
    // 33 MHz / 6 is 5.5 MHz, one quantum is 1000 / 5.5 ns, and 11 of them give 500 kBaud.
    EXPECT_EQ(can1->ControlText(CpmOSCAN::IDC_SERIAL_CLOCK), "5.5 MHz");
    EXPECT_EQ(can1->ControlText(CpmOSCAN::IDC_QUANTUM), "181.818 ns");
    EXPECT_EQ(can1->BaudSummaryText(), "500 kBaud");
    // The rows are there although CalculateParameters was not called, and the one that equals the
    // registers is selected. The index has to be checked before the cast, as -1 would become a
    // huge number.
    ASSERT_GE(can1->SelectedTimingRow(), 0);
    EXPECT_EQ(can1->TimingRows()[static_cast<size_t>(can1->SelectedTimingRow())].v,
              (std::array<int, 5>{6, 11, 7, 3, 2}));
    EXPECT_EQ(can1->CheckDerivations(), std::vector<std::string>{});
    std::string summary;
    can1->WriteSummary(summary);
    EXPECT_NE(summary.find("CAN enable: Enabled , Clock Source is Extal_CLK, Baudrate: 500 kBaud"), std::string::npos)
        << summary;

    // CAN2 in its reset timing breaks a rule; the warning carries the rule's text.
    const auto w = p.WarningTexts();
    // The reset timing has prescaler 1 and also a TSEG2 of 1. The EXTAL prescaler rule is tested
    // before the lower limit of TSEG2, so its text is the one reported.
    EXPECT_NE(std::find(w.begin(), w.end(), "Prescaler must be greater than one when CLKSRC=0 (EXTAL_CLK)."), w.end());
    EXPECT_EQ(can2->BaudSummaryText(), "11 MBaud"); // 33 MHz / 1 / 3 quanta
}

TEST(CanController, NoClockShowsUnknownValuesAndFindsNothing)
{
    RecordingUi ui;
    TestProject p("OSCAN1 OSCAN NONE -\n", "#define OSCAN1_CANCTL1_INIT 0xC0U\n"); // IP bus clock, no CDM
    auto* can = p.Get<CpmOSCAN>("OSCAN1");
    ASSERT_NE(can, nullptr);
    EXPECT_EQ(can->ControlText(CpmOSCAN::IDC_SERIAL_CLOCK), "???");
    EXPECT_EQ(can->ControlText(CpmOSCAN::IDC_QUANTUM), "???");
    EXPECT_EQ(can->BaudSummaryText(), "???");
    can->BaudControl().SetText("125 kBaud");
    can->CalculateParameters();
    EXPECT_TRUE(can->TimingRows().empty());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"This baud rate can not be achieved."});
}

TEST(CanFilters, WordsSplitIntoRegistersAndPagesFollowTheMode)
{
    TestApp();
    TestProject p = CanProject("#define OSCAN1_CANIDAR0_INIT 0x12U\n#define OSCAN1_CANIDAR1_INIT 0x34U\n"
                               "#define OSCAN1_CANIDAR2_INIT 0x56U\n#define OSCAN1_CANIDAR3_INIT 0x78U\n");
    auto* can = p.Get<CpmOSCAN>("OSCAN1");
    // A word joins four registers with the first as its highest byte. Words 0 and 1 are
    // acceptance, 2 and 3 are mask, so word 3 covers CANIDMR0 + 4 to + 7. The register just before
    // that range must stay 0.
    EXPECT_EQ(can->FilterWord(0), 0x12345678u);
    can->SetFilterWord(3, 0xDEADBEEF);
    EXPECT_EQ(can->Reg(CpmOSCAN::CANIDMR0 + 4).value, 0xDEu);
    EXPECT_EQ(can->Reg(CpmOSCAN::CANIDMR0 + 7).value, 0xEFu);
    EXPECT_EQ(can->Reg(CpmOSCAN::CANIDMR0 + 3).value, 0x00u);

    can->CreateForm(nullptr);
    // The result of the cast is used without a check, so the id has to belong to a line edit of
    // the open form.
    auto text = [&](int id) { return qobject_cast<QLineEdit*>(can->FindControl(id))->text().toStdString(); };
    EXPECT_EQ(text(CpmOSCAN::IDC_ACC32), "0x12345678");
    EXPECT_EQ(text(CpmOSCAN::IDC_ACC16), "0x1234");
    // The 16-bit fields count half words with the upper half first: index 1 is the lower half of
    // word 0. In the same way, mask field 2 below is the upper half of word 3.
    EXPECT_EQ(text(CpmOSCAN::IDC_ACC16 + 1), "0x5678");
    EXPECT_EQ(text(CpmOSCAN::IDC_ACC8 + 3), "0x78");
    EXPECT_EQ(text(CpmOSCAN::IDC_MASK16 + 2), "0xDEAD");

    // A half word goes into its two registers; the other pages show it at once.
    qobject_cast<QLineEdit*>(can->FindControl(CpmOSCAN::IDC_ACC16 + 1))->setText("0xABCD");
    // The half word goes to registers 2 and 3, high byte first, while register 1 keeps 0x34. The
    // 32-bit field therefore reads 0x1234ABCD.
    EXPECT_EQ(can->Reg(CpmOSCAN::CANIDAR0 + 2).value, 0xABu);
    EXPECT_EQ(can->Reg(CpmOSCAN::CANIDAR0 + 3).value, 0xCDu);
    EXPECT_EQ(can->Reg(CpmOSCAN::CANIDAR0 + 1).value, 0x34u);
    EXPECT_EQ(text(CpmOSCAN::IDC_ACC32), "0x1234ABCD");
    qobject_cast<QLineEdit*>(can->FindControl(CpmOSCAN::IDC_MASK32))->setText("0x01020304");
    EXPECT_EQ(can->FilterWord(2), 0x01020304u);
    EXPECT_EQ(text(CpmOSCAN::IDC_MASK8 + 3), "0x04");

    // Modes 2 and 3 share the 8-bit page, so the four modes need three pages only.
    const struct {
        uint32_t mode;
        int page;
    } modes[] = {{0, CpmOSCAN::IDC_PAGE_32}, {1, CpmOSCAN::IDC_PAGE_16}, {2, CpmOSCAN::IDC_PAGE_8}, {3, CpmOSCAN::IDC_PAGE_8}};
    for (const auto& m : modes) {
        // The mode sits in bits 4 and 5 of CANIDAC. The register is set behind the form, so the
        // controls have to be refreshed before visibility is read.
        can->Reg(CpmOSCAN::CANIDAC).value = m.mode << 4;
        can->RefreshControls();
        for (int page : {CpmOSCAN::IDC_PAGE_32, CpmOSCAN::IDC_PAGE_16, CpmOSCAN::IDC_PAGE_8})
            EXPECT_EQ(can->IsControlShown(page), page == m.page) << "mode " << m.mode << " page " << page;
    }
    can->DestroyForm();
}

TEST(CanFilters, SelfTestCoversEveryFilterPage)
{
    TestApp();
    TempDir dir("cantest");
    // Logging has to run before the controls are tested and to be stopped before the file is read.
    SelfTestLog::Instance().StartLog((dir / "t.log").string(), "P");
    TestProject p = CanProject("#define OSCAN1_CANIDAC_INIT 0x30U\n"); // filter closed: the 8-field page shows
    p.Get<CpmOSCAN>("OSCAN1")->SelfTestControls();
    SelfTestLog::Instance().Stop();
    const std::string log = ReadFileBytes(dir / "t.log");
    // Mode 3 shows the 8-bit page alone, yet fields of all six groups must be in the log, so
    // hidden pages are tested too.
    for (int base : {CpmOSCAN::IDC_ACC32, CpmOSCAN::IDC_MASK32, CpmOSCAN::IDC_ACC16, CpmOSCAN::IDC_MASK16,
                     CpmOSCAN::IDC_ACC8, CpmOSCAN::IDC_MASK8})
        EXPECT_NE(log.find("ED[" + std::to_string(base) + "]"), std::string::npos) << base;
    EXPECT_NE(log.find("SM[" + std::to_string(CpmOSCAN::IDC_BAUD) + "]; LBITEM[09]"), std::string::npos);
}

TEST(CanClockSource, Warning1512OnQuorixOnly)
{
    // Both values enable the controller with 0x80. Bit 0x40 picks the IP bus clock, so the first
    // one uses it and the second one runs on EXTAL.
    const std::string body = "#define OSCAN1_CANCTL1_INIT 0xC0U\n#define OSCAN2_CANCTL1_INIT 0x80U\n";
    const std::string text = "OSCan Clock Source selection must be the same in both modules";
    for (const std::string chip : {"Quorix", "QuorixB"}) {
        TestProject p = CanProject(body, chip);
        p.doc.ValidateAll(true);
        const auto w = p.WarningTexts();
        // Each of the two controllers raises the warning itself, hence 2 on Quorix.
        EXPECT_EQ(std::count(w.begin(), w.end(), text), chip == "Quorix" ? 2 : 0) << chip;
    }
    // The same choice on both is fine.
    TestProject same = CanProject("#define OSCAN1_CANCTL1_INIT 0xC0U\n#define OSCAN2_CANCTL1_INIT 0xC0U\n");
    same.doc.ValidateAll(true);
    const auto w = same.WarningTexts();
    EXPECT_EQ(std::count(w.begin(), w.end(), text), 0);
}

TEST(CanClockSource, CheckModeReports1512OnQuorixOnly)
{
    for (const std::string chip : {"APPCFG_QUORIX", "APPCFG_QUORIXB"}) {
        TempDir dir("cancheck");
        // Both controllers get the valid timing 6 / 7 / 3 / 2, so the difference between the chips
        // lies in the clock source check and not in a broken timing rule.
        WriteFileBytes(dir / "ApplicationConfig" / "appconfig.h",
                       "#define " + chip + "\n#define APPCFG_EXTCLK 33000000L\n#define APPCFG_EXTAL 33000000L\n"
                       "#define OSCAN1_CANCTL1_INIT 0xC0U\n#define OSCAN1_CANBTR0_INIT 0x45U\n"
                       "#define OSCAN1_CANBTR1_INIT 0x26U\n#define OSCAN2_CANCTL1_INIT 0x80U\n"
                       "#define OSCAN2_CANBTR0_INIT 0x45U\n#define OSCAN2_CANBTR1_INIT 0x26U\n");
        // Only the printed text is checked here. It goes into the failure message as well, to show
        // what the program reported instead.
        const ProcessResult r = RunOrmixcfg({"--check", dir.str()});
        const bool found = r.out.find("OSCan Clock Source selection must be the same in both modules") != std::string::npos;
        EXPECT_EQ(found, chip == "APPCFG_QUORIX") << r.out;
    }
}
