// The I2C controllers: the divider table of both variants, the time displays, the routing bits
// shared by the two controllers, the overview's noise filter and the header round trip.
#include "modules/serial/CpmI2C.h"
#include "modules/serial/CpmI2CMODS.h"
#include "modules/serial/CpmOSCAN.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"
#include "SerialFixture.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks the I2C controllers, their overview module and the serial part of the header by loading
// small projects and comparing what comes out. A project is built from macro lines and a chip
// name; the macros fill the registers, and the count, time and list texts are derived from those.
// Tests that write a register value directly call Recalculate or RefreshControls before reading
// the texts. Tests with combo boxes create the form first and destroy it before the project ends.
// The last tests go through saved files instead, one by loading a saved header again and one by
// running the whole program.
TestProject I2cProject(const std::string& body, const std::string& chip = "Quorix")
{
    return TestProject(kSerialCfg, body, chip);
}

// The #define line of a macro with its blanks squeezed, empty when there is none.
std::string MacroLine(const std::string& header, const std::string& macro)
{
    // Works on the text line by line, so a macro is compared by its own line wherever it stands in
    // the header. The first matching line wins.
    std::istringstream in(header);
    std::string line;
    while (std::getline(in, line)) {
        // Leading blanks and carriage returns are dropped and a run of blanks becomes one, so the
        // expected strings don't depend on column alignment or line endings. Tabs are kept as they
        // are.
        std::string out;
        for (char c : line)
            if (c != '\r' && (c != ' ' || (!out.empty() && out.back() != ' ')))
                out += c;
        // The blank after the name keeps a longer macro name with the same beginning from
        // matching. It also means that a macro defined without a value is not found.
        if (out.rfind("#define " + macro + " ", 0) == 0)
            return out;
    }
    return {};
}

} // namespace

TEST(I2cDividers, TablesOfBothVariants)
{
    // The table is ordered by period, not by register value: 0x24 and 0x00 both have a period of
    // 28 and stand after 0x23. Both variants must begin with the same six entries, as these use no
    // clock divider.
    const std::vector<std::string> first = {
        "0x20: Period 20 clks, SDA Hold 7, SCL Hold 6/11", "0x21: Period 22 clks, SDA Hold 7, SCL Hold 7/12",
        "0x22: Period 24 clks, SDA Hold 8, SCL Hold 8/13", "0x23: Period 26 clks, SDA Hold 8, SCL Hold 9/14",
        "0x24: Period 28 clks, SDA Hold 7, SCL Hold 10/15", "0x00: Period 28 clks, SDA Hold 9, SCL Hold 10/15",
    };
    // 64 entries are the values of the low six bits. QuorixB has three clock dividers and so 3 x
    // 64 = 192; field value 3 gets no entries as it repeats 4x. The last entry 0x9F is 0x1F with
    // the 4x divider: 4 x 3840 = 15360 and 4 x 513 = 2052.
    const struct {
        bool quorixB;
        size_t count;
        const char* last;
    } variants[] = {{false, 64, "0x1F: Period 3840 clks, SDA Hold 513, SCL Hold 1918/1921"},
                    {true, 192, "0x9F: Period 15360 clks, SDA Hold 2052, SCL Hold 7672/7684"}};
    for (const auto& v : variants) {
        const auto table = CpmI2C::DividerTable(v.quorixB);
        ASSERT_EQ(table.size(), v.count);
        for (size_t i = 0; i < first.size(); ++i)
            EXPECT_EQ(CpmI2C::DividerText(table[i]), first[i]) << v.quorixB;
        EXPECT_EQ(CpmI2C::DividerText(table.back()), v.last);
    }
    // The clock divider field multiplies every count; its value 3 counts as 4x.
    const CpmI2C::Divider x1 = CpmI2C::DividerOf(0x16), x4 = CpmI2C::DividerOf(0x96), x3 = CpmI2C::DividerOf(0xD6);
    EXPECT_EQ(x1.period, 768);
    EXPECT_EQ(x4.period, 4 * 768);
    EXPECT_EQ(x3.stopHold, x4.stopHold);
}

TEST(I2cDividers, TapListShowsRisingSclTap)
{
    struct Case {
        uint32_t before;
        int item;
        uint32_t after;
    };
    // The tap item lives in bits 5, 1 and 0, and bit 5 is set for the low items: item 0 gives 0x20
    // and item 4 gives 0x00. The last two cases show that the other bits survive: 0xFF with item 4
    // keeps 0xDC, and 0x1C with item 1 becomes 0x1C | 0x21 = 0x3D.
    const Case cases[] = {{0x00, 4, 0x00}, {0x00, 0, 0x20}, {0x00, 7, 0x03}, {0xFF, 4, 0xDC}, {0x1C, 1, 0x3D}};
    for (const Case& c : cases) {
        const uint32_t v = CpmI2C::WithTapItem(c.before, c.item);
        EXPECT_EQ(v, c.after) << c.item;
        // Reading the item back must invert the write, or the list would show another entry than
        // the one chosen.
        EXPECT_EQ(CpmI2C::TapItemOf(v), c.item);
    }
}

TEST(I2cController, ResetStateTimesAndSummaryWithoutAForm)
{
    TestProject p = I2cProject("#define I2C1_MCR_INIT 0x80U\n");
    auto* i2c = p.Get<CpmI2C>("I2C1");
    ASSERT_NE(i2c, nullptr);
    // Asserted first because the frequency and time texts below are worked out from this clock.
    ASSERT_FLOAT_EQ(i2c->IpBusClockHz(), 66e6f);
    // No MFDR macro is given, so these are the counts of value 0x00, the same as in the divider
    // table.
    EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_PERIOD_CLK), "28");
    EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_SDA_CLK), "9");
    EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_START_CLK), "10");
    EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_STOP_CLK), "15");
    EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_FREQ), "2.35714 MHz"); // 66 MHz / 28
    EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_PERIOD_TIME), "0.42424 us");
    EXPECT_EQ(i2c->TapList().SelectedText(), "SCL_Tap=9 / SDA_Tap=3");
    EXPECT_EQ(i2c->Tap2List().SelectedText(), "SCL2Tap=4 / Tap2Tap=1");

    i2c->Reg(CpmI2C::MFDR).value = 0x16;
    i2c->Recalculate();
    // An empty list means that no derived value was reported as differing.
    EXPECT_EQ(i2c->CheckDerivations(), std::vector<std::string>{});
    std::string summary;
    i2c->WriteSummary(summary);
    // 768 / 66 MHz = 11.63636 us, and 66 MHz / 768 = 85.9375 kHz.
    EXPECT_NE(summary.find("SCL Period: 768, Time: 11.63636 us, Freq: 85.9375 kHz"), std::string::npos) << summary;
    EXPECT_NE(summary.find("I2C Module Enabled: Enabled "), std::string::npos) << summary;
}

TEST(I2cController, TimesAndFrequencyAtTheRealClocks)
{
    // IPB = MHz x 1 000 000 in single precision; frequency IPB / period and the times
    // count / IPB, all single precision; at every real crystal and every divider of QuorixB.
    for (const RealClock& c : RealClocks()) {
        SCOPED_TRACE(c.Name());
        TestProject p = I2cProject(c.Header() + "#define I2C1_MCR_INIT 0x80U\n", "QuorixB");
        auto* i2c = p.Get<CpmI2C>("I2C1");
        const float ipb = c.IpbHz();
        for (const CpmI2C::Divider& d : CpmI2C::DividerTable(true)) {
            i2c->Reg(CpmI2C::MFDR).value = d.value;
            i2c->Recalculate();
            // The expected value is computed in float and only then widened to double. Widening is
            // exact, so the comparison below is bit for bit; dividing in double would round
            // differently and fail.
            const float freq = ipb / static_cast<float>(d.period);
            ASSERT_EQ(i2c->ShownValue(CpmI2C::IDC_FREQ), static_cast<double>(freq)) << d.value;
            EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_FREQ), ExpectedFrequencyText(freq)) << d.value;
            const std::pair<int, int32_t> times[] = {{CpmI2C::IDC_PERIOD_TIME, d.period},
                                                     {CpmI2C::IDC_SDA_TIME, d.sdaHold},
                                                     {CpmI2C::IDC_START_TIME, d.startHold},
                                                     {CpmI2C::IDC_STOP_TIME, d.stopHold}};
            for (const auto& [id, count] : times) {
                // Divided straight from the count. Going through the frequency would round twice
                // and could miss the last bit.
                const float t = static_cast<float>(count) / ipb;
                ASSERT_EQ(i2c->ShownValue(id), static_cast<double>(t)) << d.value << " " << id;
                EXPECT_EQ(i2c->ControlText(id), ExpectedTimeText(t)) << d.value << " " << id;
            }
        }
        // The overview's glitch width: filter width / IPB.
        auto* mods = p.Get<CpmI2CMODS>("I2C", "I2CMODS");
        // Starts at 1 because a width of 0 shows a fixed text instead of a time.
        for (uint32_t width = 1; width <= 15; ++width) {
            mods->Reg(CpmI2CMODS::MIFR).value = width;
            mods->Recalculate();
            const float t = static_cast<float>(width) / ipb;
            EXPECT_EQ(mods->ShownValue(CpmI2CMODS::IDC_GLITCH), static_cast<double>(t)) << width;
            EXPECT_EQ(mods->ControlText(CpmI2CMODS::IDC_GLITCH), ExpectedTimeText(t)) << width;
        }
    }
}

TEST(I2cController, TimesWithoutAClockAreNotAvailable)
{
    // The configuration lists I2C1 alone, so nothing supplies an IP bus clock. The period count
    // still appears because it depends only on MFDR.
    TestProject p("I2C1 I2C NONE -\n", "#define I2C1_MFDR_INIT 0x16U\n");
    auto* i2c = p.Get<CpmI2C>("I2C1");
    ASSERT_NE(i2c, nullptr);
    EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_PERIOD_CLK), "768");
    for (int id : {CpmI2C::IDC_FREQ, CpmI2C::IDC_PERIOD_TIME, CpmI2C::IDC_SDA_TIME, CpmI2C::IDC_START_TIME,
                   CpmI2C::IDC_STOP_TIME})
        EXPECT_EQ(i2c->ControlText(id), "n/a") << id;
    EXPECT_EQ(i2c->CheckDerivations(), std::vector<std::string>{}); // nothing to compare, nothing missing
}

TEST(I2cController, ListsFollowEachOtherOnBothVariants)
{
    // Qt needs its application object before any widget is created.
    TestApp();
    for (const std::string chip : {"Quorix", "QuorixB"}) {
        SCOPED_TRACE(chip);
        TestProject p = I2cProject("#define I2C1_MCR_INIT 0x80U\n", chip);
        auto* i2c = p.Get<CpmI2C>("I2C1");
        i2c->CreateForm(nullptr);
        auto combo = [&](int id) { return qobject_cast<QComboBox*>(i2c->FindControl(id)); };
        // setCurrentIndex alone does not emit activated, which Qt keeps for choices made by the
        // user. The signal is emitted by hand so that the form reacts as it would to a click.
        auto choose = [](QComboBox* c, int item) {
            c->setCurrentIndex(item);
            emit c->activated(item);
        };
        EXPECT_EQ(i2c->IsControlShown(CpmI2C::IDC_CLOCK_DIV), chip == "QuorixB");
        EXPECT_EQ(combo(CpmI2C::IDC_ALL_DIVIDERS)->count(), chip == "QuorixB" ? 192 : 64);

        choose(combo(CpmI2C::IDC_TAP), 0); // "SCL_Tap=5 / SDA_Tap=1"
        EXPECT_EQ(i2c->Reg(CpmI2C::MFDR).value, 0x20u);
        EXPECT_EQ(combo(CpmI2C::IDC_ALL_DIVIDERS)->currentText().toStdString(),
                  "0x20: Period 20 clks, SDA Hold 7, SCL Hold 6/11");
        EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_PERIOD_CLK), "20");

        if (chip == "QuorixB") {
            QComboBox* all = combo(CpmI2C::IDC_ALL_DIVIDERS);
            // The text exists only in the 192-entry list. If it were missing, findText would
            // return -1 and the register check below would fail.
            choose(all, all->findText("0x9F: Period 15360 clks, SDA Hold 2052, SCL Hold 7672/7684"));
            EXPECT_EQ(i2c->Reg(CpmI2C::MFDR).value, 0x9Fu);
            EXPECT_EQ(combo(CpmI2C::IDC_CLOCK_DIV)->currentText().toStdString(), "4x");
            // 0x9F splits into three fields: the top two bits hold 2 for 4x, bits 4 to 2 hold 7
            // for this entry, and bits 5, 1 and 0 select tap item 7.
            EXPECT_EQ(combo(CpmI2C::IDC_TAP2)->currentText().toStdString(), "SCL2Tap=126 / Tap2Tap=128");
            EXPECT_EQ(combo(CpmI2C::IDC_TAP)->currentText().toStdString(), "SCL_Tap=15 / SDA_Tap=4");
            EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_PERIOD_CLK), "15360");
        } else {
            // A value with no item on this variant selects nothing; the count ignores the missing field.
            i2c->Reg(CpmI2C::MFDR).value = 0x56;
            i2c->RefreshControls();
            EXPECT_EQ(combo(CpmI2C::IDC_ALL_DIVIDERS)->currentIndex(), -1);
            EXPECT_EQ(i2c->ControlText(CpmI2C::IDC_PERIOD_CLK), "768");
        }
        i2c->DestroyForm();
    }
}

TEST(I2cController, RoutingBitsBelongToEachControllerHalf)
{
    TestApp();
    // A routing macro that carries the other controller's half loses it on reading.
    TestProject p = I2cProject("#define I2C1_MCR_INIT 0x80U\n#define I2C2_SPECIAL_BITSINIT 0x13U\n");
    auto* i2c1 = p.Get<CpmI2C>("I2C1");
    auto* i2c2 = p.Get<CpmI2C>("I2C2");
    // 0x13 splits into 0x10 for I2C2 and 0x03 for I2C1. I2C1 has no macro of its own here and
    // stays at 0x01, so the low half in I2C2's macro does not reach it.
    EXPECT_EQ(i2c1->Reg(CpmI2C::SPECIAL_BITS).value, 0x01u);
    EXPECT_EQ(i2c2->Reg(CpmI2C::SPECIAL_BITS).value, 0x10u);
    // Dropping the foreign half while reading must not mark the module as changed by the user.
    EXPECT_FALSE(i2c2->IsModified());

    i2c2->CreateForm(nullptr);
    i2c2->RouteCtrl(CpmI2C::IDC_ROUTE_RX).SetChecked(true);
    i2c2->DestroyForm();
    // The RX box adds 0x20 to the 0x10 already there, and the value outlives the form.
    EXPECT_EQ(i2c2->Reg(CpmI2C::SPECIAL_BITS).value, 0x30u);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(MacroLine(p.HeaderText(), "I2C2_SPECIAL_BITSINIT"), "#define I2C2_SPECIAL_BITSINIT 0x30U");
}

TEST(I2cOverview, NoiseFilterOnQuorixBOnly)
{
    {
        TestProject p = I2cProject("#define I2C_MIFR_INIT 0x0FU\n");
        auto* mods = p.Get<CpmI2CMODS>("I2C", "I2CMODS");
        ASSERT_NE(mods, nullptr);
        // Without the register on this chip the macro belongs to no module, which is why saving
        // must carry it through unchanged.
        EXPECT_EQ(mods->RegisterCount(), 0);
        EXPECT_FALSE(mods->IsControlShown(CpmI2CMODS::IDC_NOISE_FILTER));
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(MacroLine(p.HeaderText(), "I2C_MIFR_INIT"), "#define I2C_MIFR_INIT 0x0FU"); // a user definition
    }
    TestProject p = I2cProject("#define I2C_MIFR_INIT 0x0FU\n", "QuorixB");
    auto* mods = p.Get<CpmI2CMODS>("I2C", "I2CMODS");
    // Asserted because the MIFR accesses below need the register to exist.
    ASSERT_EQ(mods->RegisterCount(), 1);
    EXPECT_EQ(mods->NoiseFilterList().SelectedText(), "15");
    EXPECT_EQ(mods->ControlText(CpmI2CMODS::IDC_GLITCH), "0.22727 us"); // 15 / 66 MHz
    // A width of 0 is shown by ShowTime with its zero text "OFF", in the
    // summary too.
    mods->Reg(CpmI2CMODS::MIFR).value = 0;
    mods->Recalculate();
    EXPECT_EQ(mods->ControlText(CpmI2CMODS::IDC_GLITCH), "OFF");
    std::string summary;
    mods->WriteSummary(summary);
    EXPECT_NE(summary.find("Maximum Absorbed Gitch Width   : OFF"), std::string::npos) << summary;
}

TEST(SerialHeader, BothKindsRoundTripThroughTheHeader)
{
    // I2C1's MFDR value 0x95 uses the clock divider field and I2C_MIFR_INIT needs the filter
    // register, so the project must be a QuorixB. Each routing value stays within its own
    // controller's half, so reading has nothing to drop.
    const std::string body = "#define OSCAN1_CANCTL0_INIT 0x24U\n#define OSCAN1_CANCTL1_INIT 0xC0U\n"
                             "#define OSCAN1_CANBTR0_INIT 0x47U\n#define OSCAN1_CANBTR1_INIT 0x9EU\n"
                             "#define OSCAN1_CANIDAC_INIT 0x10U\n#define OSCAN1_CANRIER_INIT 0x3CU\n"
                             "#define OSCAN1_CANIDAR5_INIT 0xA5U\n#define OSCAN1_CANIDMR7_INIT 0xFFU\n"
                             "#define OSCAN2_CANCTL1_INIT 0x00U\n"
                             "#define I2C_MIFR_INIT 0x03U\n"
                             "#define I2C1_SPECIAL_BITSINIT 0x07U\n#define I2C1_MADR_INIT 0xA0U\n"
                             "#define I2C1_MFDR_INIT 0x95U\n#define I2C1_MCR_INIT 0xC0U\n"
                             "#define I2C2_SPECIAL_BITSINIT 0x20U\n";
    TestProject first = I2cProject(body, "QuorixB");
    ASSERT_TRUE(first.Save());
    // Taken after the first save, so the later comparison is between two texts written by the
    // program and not with the hand-written body.
    const std::string once = first.HeaderText();
    CProjDoc again;
    again.SetProgramFolder(first.Dir().str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject(first.HeaderPath()));
    // Loading a header that was just saved must not count as a change, or opening a project would
    // ask for saving at once.
    EXPECT_FALSE(again.IsModified());
    for (const char* name : {"OSCAN1", "OSCAN2", "I2C", "I2C1", "I2C2"}) {
        CModuleBase* a = FindModule(&first.doc, name);
        CModuleBase* b = FindModule(&again, name);
        // Stops here on a missing module, as both pointers are dereferenced below.
        ASSERT_TRUE(a && b) << name;
        EXPECT_EQ(a->IsIncluded(), b->IsIncluded()) << name;
        for (int r = 0; r < a->RegisterCount(); ++r)
            EXPECT_EQ(a->Reg(r).value, b->Reg(r).value) << name << " " << a->Reg(r).name;
    }
    ASSERT_TRUE(again.SaveProject(again.GetPathName()));
    // Compares from the first OSCAN1 heading on and leaves out whatever stands above it. Should
    // the heading be absent, substr throws and the test fails.
    auto body0 = [](const std::string& h) { return h.substr(h.find("OSCAN1 Configuration")); };
    EXPECT_EQ(body0(first.HeaderText()), body0(once));
    // Looks in the first saved text; a register set to 0x00, as OSCAN2_CANCTL1_INIT is, must be
    // written too.
    for (const char* macro : {"OSCAN1_CANIDAR5_INIT", "I2C1_MADR_INIT", "I2C_MIFR_INIT", "I2C2_SPECIAL_BITSINIT",
                              "OSCAN2_CANCTL1_INIT"})
        EXPECT_NE(once.find(macro), std::string::npos) << macro;
    EXPECT_EQ(MacroLine(once, "I2C1_MFDR_INIT"), "#define I2C1_MFDR_INIT 0x95U");
}

TEST(SerialHeader, ReprocessWritesComputedSummariesWithoutAForm)
{
    TempDir dir("serialreprocess");
    const auto header = dir / "ApplicationConfig" / "appconfig.h";
    // 32 MHz in: IP bus 64 MHz; CAN1 64 MHz / 8 / 16 quanta, I2C1 64 MHz / 640.
    WriteFileBytes(header, "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 32000000L\n#define APPCFG_EXTAL 32000000L\n"
                           "#define OSCAN1_CANCTL1_INIT 0xC0U\n#define OSCAN1_CANBTR0_INIT 0x07U\n"
                           "#define OSCAN1_CANBTR1_INIT 0x49U\n#define CDM_IPB_CLK_SEL_INIT 0x01U\n"
                           "#define I2C1_MFDR_INIT 0x15U\n#define I2C1_MCR_INIT 0x80U\n");
    // Runs the program as a separate process, so the summaries must come from the header alone. It
    // rewrites the file in place, and the text is read only after the exit code is known to be 0.
    const ProcessResult r = RunOrmixcfg({"/reprocess", dir.str()});
    ASSERT_EQ(r.exitCode, 0);
    const std::string h = ReadFileBytes(header);
    // 0x07 gives a prescaler of 8, and 0x49 gives 1 + 10 + 5 = 16 quanta, so 64 MHz / 8 / 16 = 500
    // kBaud.
    EXPECT_NE(h.find("CAN enable: Enabled , Clock Source is IP_Bus, Baudrate: 500 kBaud"), std::string::npos) << h;
    // MFDR 0x15 has a period of 640: 640 / 64 MHz = 10 us.
    EXPECT_NE(h.find("SCL Period: 640, Time: 10 us, Freq: 100 kHz"), std::string::npos) << h;
}
