// The J1850 controller: F_bdlc and its tolerance warning, the self-test note, the pin check,
// the divider's range, a header round trip; and the serial modules from the command line.
#include "modules/serial/CpmBDLC.h"
#include "OrmixcfgRun.h"
#include "ProjectFixture.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"

#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The CDM entry matters for the frequency: a project without it shows "n/a" instead of a value.
// GPIO_ETH is there for the pin check.
const std::string kCfg = "CDM CDM NONE -\n"
                         "GPIO GPIO NONE -\n{\n  GPIO GPIO_ETH NONE -\n}\n"
                         "ICTL ICTL NONE -\n{\n  ICTL ICTL_PER NONE -\n}\n"
                         "BDLC BDLC NONE -\n";

// Ethernet pins as "Ethernet 7-wire, J1850".
const std::string kJ1850Pins = "#define GPIO_PORT_CONFIG_INIT 0x00090000U\n";

const char* const kInvalid = "F_bdlc frequency is invalid";

bool Has(const std::string& text, const std::string& what)
{
    return text.find(what) != std::string::npos;
}

// Runs ValidateAll(true) again on each call, so the answer fits the registers as they stand at
// that moment. Comparing the module pointer keeps out the same text raised by another module.
bool HasWarningOf(TestProject& p, const CModuleBase* m, const std::string& text)
{
    p.doc.ValidateAll(true);
    for (const auto& w : p.doc.Warnings())
        if (w->module == m && Has(w->text, text))
            return true;
    return false;
}

} // namespace

TEST(Bdlc, FrequencyAndTheOneHertzTolerance)
{
    // A divider or clock of 0 gives 0 Hz instead of a division by zero. Divider 63 gives about
    // 1047619 Hz, some 957 Hz short of the binary clock's 1048576.
    EXPECT_FLOAT_EQ(CpmBDLC::Frequency(66e6, 1), 66e6f);
    EXPECT_FLOAT_EQ(CpmBDLC::Frequency(66e6, 66), 1e6f);
    EXPECT_NEAR(CpmBDLC::Frequency(66e6, 63), 1047619.0f, 1.0f);
    EXPECT_FLOAT_EQ(CpmBDLC::Frequency(66e6, 0), 0.0f);
    EXPECT_FLOAT_EQ(CpmBDLC::Frequency(0, 66), 0.0f);
    // The expected value is 1048576 Hz for the binary clock and 1000000 Hz otherwise, and a
    // distance of exactly 1 Hz already warns. The fractions are the float neighbours of that
    // limit: floats are 0.0625 apart just below 1048576 and 0.125 apart above it, so 999999.0625
    // and 1048576.875 are the last values that pass.
    struct Case {
        float hz;
        bool binary;
        bool warned;
    } cases[] = {
        {1000000.0f, false, false},  {999999.0625f, false, false}, {1000000.9375f, false, false},
        {999999.0f, false, true},    {1000001.0f, false, true},    {1048576.0f, true, false},
        {1048576.875f, true, false}, {1048577.0f, true, true},    {1048575.0f, true, true},
        {1000000.0f, true, true},    {1048576.0f, false, true},    {0.0f, false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CpmBDLC::MissesExpected(c.hz, c.binary), c.warned) << c.hz << " " << c.binary;
}

TEST(Bdlc, DisplayAndWarningInAProject)
{
    TestProject p(kCfg, kJ1850Pins);
    auto* bdlc = p.Get<CpmBDLC>("BDLC", "BDLC");
    ASSERT_NE(bdlc, nullptr);
    // Not in the header: the module raises its warning all the same; the warnings
    // list leaves it out until "Show warnings even for non-included modules" is ticked.
    EXPECT_TRUE(HasWarningOf(p, bdlc, kInvalid));
    EXPECT_TRUE(p.doc.ShownWarnings(false).empty());
    EXPECT_FALSE(p.doc.ShownWarnings(true).empty());
    // Inclusion changes what the filtered list shows, not whether the module raises the warning.
    bdlc->SetIncluded(true);
    EXPECT_FALSE(p.doc.ShownWarnings(false).empty());
    // Reset: binary clock, divider 1 at 66 MHz.
    EXPECT_TRUE(HasWarningOf(p, bdlc, kInvalid));
    EXPECT_EQ(bdlc->ControlText(CpmBDLC::IDC_FREQ), "66.000000 MHz");
    EXPECT_TRUE(bdlc->IsControlShown(CpmBDLC::IDC_INVALID));
    // Integer clock with divider 66.
    bdlc->Reg(CpmBDLC::DLCBCR1).value = 0x80;
    // The register holds the divider minus one, so 65 means 66, and 66 MHz / 66 is exactly 1 MHz.
    bdlc->Reg(CpmBDLC::DLCBRSR).value = 65;
    EXPECT_FALSE(HasWarningOf(p, bdlc, kInvalid));
    EXPECT_EQ(bdlc->ControlText(CpmBDLC::IDC_FREQ), "1.000000 MHz");
    EXPECT_FALSE(bdlc->IsControlShown(CpmBDLC::IDC_INVALID));
    // Binary clock: no divider of 66 MHz comes within 1 Hz of 1.048576 MHz.
    bdlc->Reg(CpmBDLC::DLCBCR1).value = 0xC0;
    // 1048576 Hz lies between these two neighbours: 66 MHz / 62 is about 1064516 Hz and 66 MHz /
    // 63 about 1047619 Hz. Any other divider is further off.
    for (uint32_t d : {62u, 63u})
    {
        bdlc->Reg(CpmBDLC::DLCBRSR).value = d - 1;
        EXPECT_TRUE(HasWarningOf(p, bdlc, kInvalid)) << d;
    }
    // The pins of "Ethernet 7-wire, J1850" pass the pin check.
    EXPECT_FALSE(HasWarningOf(p, bdlc, "GPIO"));

    // No clock module: the display says so and the warning stands.
    TestProject bare("BDLC BDLC NONE -\n", "");
    // Without a clock there is no frequency to compare, yet the module must not pass as correct.
    auto* lone = bare.Get<CpmBDLC>("BDLC", "BDLC");
    lone->SetIncluded(true);
    EXPECT_TRUE(HasWarningOf(bare, lone, kInvalid));
    EXPECT_EQ(lone->ControlText(CpmBDLC::IDC_FREQ), "n/a");
}

TEST(Bdlc, FrequencyAndWarningAtTheRealClocks)
{
    // F = IPB MHz x 1 000 000 / d in double, kept in single precision, shown with
    // "%.6f%s" after the scaling; warning 1628 when |F - expected| >= 1 Hz.
    auto text = [](float hz) {
        double v = hz;
        const char* unit = " Hz";
        // Both limits are exclusive. At 66 MHz, divider 132 gives exactly 500000 Hz and is shown
        // as "500.000000 kHz", while divider 131 already switches to MHz.
        if (v > 500000) {
            v *= 0.000001;
            unit = " MHz";
        } else if (v > 500) {
            v *= 0.001;
            unit = " kHz";
        }
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.6f%s", v, unit);
        return std::string(buf);
    };
    for (const RealClock& c : RealClocks()) {
        TestProject p(kCfg, c.Header() + kJ1850Pins + "#define BDLC_DLCSCR_INIT 0x10U\n");
        auto* bdlc = p.Get<CpmBDLC>("BDLC", "BDLC");
        for (bool binary : {false, true})
            for (int d = 1; d <= 256; ++d) {
                // The two values differ in bit 0x40 alone, which selects the binary clock.
                bdlc->Reg(CpmBDLC::DLCBCR1).value = binary ? 0xC0 : 0x80;
                bdlc->Reg(CpmBDLC::DLCBRSR).value = static_cast<uint32_t>(d - 1);
                // The division is done in double and rounded to float once, at the end. ShownValue
                // is compared for equality below, so rounding at another step could make the last
                // digit differ.
                const auto hz = static_cast<float>(static_cast<double>(c.ipb) * 1000000.0 / d);
                // The tolerance is applied to the rounded float and not to the exact quotient;
                // close to the 1 Hz limit the two could decide differently.
                const bool off = std::fabs(static_cast<double>(hz) - (binary ? 1048576.0 : 1000000.0)) >= 1.0;
                // This call validates the project with the new registers, so it stays ahead of the
                // two checks of the displayed value.
                EXPECT_EQ(HasWarningOf(p, bdlc, kInvalid), off) << c.Name() << " divider " << d;
                EXPECT_EQ(bdlc->ShownValue(CpmBDLC::IDC_FREQ), static_cast<double>(hz)) << c.Name() << " divider " << d;
                EXPECT_EQ(bdlc->ControlText(CpmBDLC::IDC_FREQ), text(hz)) << c.Name() << " divider " << d;
            }
    }
}

TEST(Bdlc, PinCheckWithoutJ1850Pins)
{
    // With no pin setting in the header the port keeps its reset value, which does not route
    // J1850. The complaint must show up both in the warnings list and in the module's own control.
    TestProject p(kCfg, "");
    auto* bdlc = p.Get<CpmBDLC>("BDLC", "BDLC");
    bdlc->SetIncluded(true);
    EXPECT_TRUE(HasWarningOf(p, bdlc, "not configured well"));
    EXPECT_TRUE(Has(bdlc->ControlText(CpmBDLC::IDC_WARN_GPIO), "not configured well"));
}

TEST(Bdlc, FormNoteAndDividerRange)
{
    // Qt needs an application object before the first widget is created, so this comes ahead of
    // CreateForm.
    TestApp();
    RecordingUi ui;
    TestProject p(kCfg, kJ1850Pins);
    auto* bdlc = p.Get<CpmBDLC>("BDLC", "BDLC");
    QWidget* form = bdlc->CreateForm(nullptr);
    auto* area = qobject_cast<QScrollArea*>(form);
    ASSERT_NE(area, nullptr);
    EXPECT_LE(area->widget()->minimumSizeHint().width(), 560);
    bdlc->UpdateControlStates();
    EXPECT_FALSE(bdlc->IsControlShown(CpmBDLC::IDC_KEEP_LOOP_NOTE));
    bdlc->Reg(CpmBDLC::DO_LOOP_TEST).value = 1;
    // The register was changed behind the open form. The controls are refreshed first, so that the
    // note's visibility is decided on the new value.
    bdlc->RefreshControls();
    bdlc->UpdateControlStates();
    EXPECT_TRUE(bdlc->IsControlShown(CpmBDLC::IDC_KEEP_LOOP_NOTE));

    // The field's text counts while the form is open; a value out of range is refused.
    auto* edit = qobject_cast<QLineEdit*>(bdlc->FindControl(CpmBDLC::IDC_DIVIDER));
    ASSERT_NE(edit, nullptr);
    edit->setText("66");
    EXPECT_EQ(bdlc->Divider(), 66);
    edit->setText("257");
    // The largest divider is 256, as the register stores it minus one in the range 0 to 255. Text
    // beyond that yields 0, which no real divider uses, and the display then reads "OFF" instead
    // of a frequency.
    EXPECT_EQ(bdlc->Divider(), 0);
    bdlc->Recalculate();
    EXPECT_EQ(bdlc->ControlText(CpmBDLC::IDC_FREQ), "OFF");
    EXPECT_FALSE(bdlc->ValidateControls(true));
    ASSERT_FALSE(ui.asked.empty());
    EXPECT_EQ(ui.asked.back().text, "Entered value must be lower than 257");
    bdlc->DestroyForm();
}

TEST(Bdlc, HeaderRoundTrip)
{
    // DLCBRSR 0x41 is 65, so divider 66 and "F_bdlc: 1.000000 MHz" are expected in the saved
    // comments. The loop test entry has no _INIT suffix and is written as a plain 1.
    TestProject p(kCfg, kJ1850Pins + "#define BDLC_DLCBCR1_INIT 0x83U\n#define BDLC_DLCBCR2_INIT 0x10U\n"
                                     "#define BDLC_DLCBARD_INIT 0x0AU\n#define BDLC_DLCBRSR_INIT 0x41U\n"
                                     "#define BDLC_DLCSCR_INIT 0x10U\n#define BDLC_DO_LOOP_TEST 1\n");
    auto* bdlc = p.Get<CpmBDLC>("BDLC", "BDLC");
    ASSERT_TRUE(p.Save());
    // A second document reads the saved files from scratch, so the comparison covers both writing
    // and parsing. The folder and the secondary flag are set before OpenProject.
    CProjDoc again;
    again.SetProgramFolder(p.Dir().str() + "/");
    again.SetSecondary(true);
    ASSERT_TRUE(again.OpenProject((p.Dir() / "p").string()));
    auto* back = dynamic_cast<CpmBDLC*>(FindModule(&again, "BDLC", "BDLC"));
    ASSERT_NE(back, nullptr);
    // Walks the register indexes up to REG_COUNT, so a register added to that range is covered
    // without a change here.
    for (int r = 0; r < CpmBDLC::REG_COUNT; ++r)
        EXPECT_EQ(back->Reg(r).value, bdlc->Reg(r).value) << bdlc->Reg(r).name;
    const std::string h = p.HeaderText();
    for (const char* s : {"#define BDLC_DO_LOOP_TEST                 1\n", "BDLC Module Enabled: Enabled",
                          "BDLC Interrupt: Enabled", "Clock Select : Integer frequency", "Clock Divider: 66",
                          "F_bdlc: 1.000000 MHz", "Stop internal clocks during CPU wait mode",
                          "NB is '0' when IFR ends with CRC", "Analog Roundtrip Delay Adjustment: 10 us",
                          "Receiver pin polarity: Inverted"})
        EXPECT_TRUE(Has(h, s)) << s << "\n" << h;
}

TEST(SerialCli, ReprocessAndCheckWithPscCodecSpiAndBdlc)
{
    TempDir dir("spibdlccli");
    WriteFileBytes(dir / "Quorix.cfg", "CDM CDM NONE -\n"
                                       "GPIO GPIO NONE -\n{\n  GPIO GPIO_ETH NONE -\n}\n"
                                       "PSC PSCMODS NONE -\n{\n  PSC1 PSC NONE -\n  PSC2 PSC NONE -\n}\n"
                                       "SPI SPI NONE -\nBDLC BDLC NONE -\n");
    const auto header = dir / "p" / "ApplicationConfig" / "appconfig.h";
    // PSC2 as 16-bit codec, SPI as enabled master, BDLC enabled with the reset divider.
    WriteFileBytes(header, "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n"
                           "#define GPIO_PORT_CONFIG_INIT 0x20090000U\n"
                           "#define PSC2_SICR_INIT 0x02900000U\n"
                           "#define SPI_SPICR1_INIT 0x54U\n#define SPI_SPIDDR_INIT 0x06U\n"
                           "#define BDLC_DLCSCR_INIT 0x10U\n");
    const std::string project = (dir / "p").string();
    // The check runs before /reprocess, which rewrites the header. Its exit code 1 goes with the
    // BDLC warning: the reset divider of 1 leaves 66 MHz. The SPI settings must raise nothing.
    const ProcessResult check = RunOrmixcfg({"--check", project});
    const std::string& out = check.out;
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(Has(out, "BDLC: F_bdlc frequency is invalid")) << out;
    EXPECT_FALSE(Has(out, "SPI:")) << out;

    // The same project ends with exit code 0 here, so the open BDLC warning does not stop the
    // header from being rewritten.
    EXPECT_EQ(RunOrmixcfg({"/reprocess", project}).exitCode, 0);
    const std::string h = ReadFileBytes(header.string());
    for (const char* s : {"PSC2 Configuration", "PSC Mode: CODEC 16-bit Data", "SPI Configuration",
                          "SPI Module Enabled: Enabled", "SPI Clock: 33 MHz", "BDLC Configuration",
                          "F_bdlc: 66.000000 MHz", "#define BDLC_DLCSCR_INIT"})
        EXPECT_TRUE(Has(h, s)) << s << "\n" << h;
}
