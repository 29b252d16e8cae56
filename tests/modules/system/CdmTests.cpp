// The clock distribution module: the clock chain, its warnings, the two views of the
// reset-configuration word, the external clock field, the PSC6_3 pin check and the header.
#include "app/ClockSummary.h"
#include "app/EditorApp.h"
#include "app/ProjDoc.h"
#include "forms/FormBuilder.h"
#include "modules/pins/PinMuxQuery.h"
#include "modules/system/CpmCDM.h"
#include "QtApp.h"
#include "RealClocks.h"
#include "RecordingUi.h"
#include "shell/BarRegsView.h"
#include "shell/BarWarnView.h"
#include "shell/MainFrame.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace {

using Inputs = CpmCDM::Inputs;

// A multiplexer stand-in that answers the external-clock mode as told.
class FakeMux : public CModule, public IPinMux {
public:
    FakeMux(CModuleBase* parent, const ModuleDescriptor& desc) : CModule(parent, &desc, nullptr, 0) {}
    bool IsPinModeSet(int64_t code, std::string* text, bool) override
    {
        // Each code asked is kept, so a test can show which question the clock module put and also
        // that it put none.
        asked.insert(code);
        if (text)
            *text = "IrDA/USB Clock is sourced externally";
        return code == CpmCDM::kPinModeExternalClock && externalClock;
    }
    // The remaining answers are fixed and neutral, so that only the external clock mode can
    // influence a test.
    bool CheckModulePins(const PinRequirement*, std::string&) override { return true; }
    bool IsPciDisabled() const override { return false; }
    bool IsMemCs1OnWakeUp6() const override { return false; }
    bool IsAltCans() const override { return false; }
    bool IsAltSpi() const override { return false; }
    int AtaChipSelects() const override { return 0; }
    bool externalClock = false;
    std::set<int64_t> asked;
};

class MuxDoc : public CProjDoc {
public:
    CModuleBase* CreateModule(const ModuleDescriptor* desc, CModuleBase* parent) override
    {
        // Only the GPIO kind is replaced. A null descriptor and the other kinds go to the normal
        // factory, so the clock module under test is the real one.
        if (desc && desc->kind == "GPIO")
            return AdoptModule(std::make_unique<FakeMux>(parent, *desc));
        return CProjDoc::CreateModule(desc, parent);
    }
};

// Records the hints every view receives.
struct HintLog : IDocView {
    std::vector<int> hints;
    void OnUpdate(void*, int hint, void*) override { hints.push_back(hint); }
};

// Builds a complete project in a temporary folder, opens it and validates it, so warnings and
// displays are ready when a test starts. The folder is declared before the document and is
// therefore destroyed after it.
struct Project {
    TempDir dir{"cdm"};
    MuxDoc doc;
    CpmCDM* cdm = nullptr;

    explicit Project(const std::string& body, const std::string& chip = "Quorix", bool withMux = false,
                     const std::string& extClk = "33000000L", const std::string& moreCfg = {})
    {
        std::string cfg = "CDM CDM NONE -\n" + moreCfg;
        if (withMux)
            cfg += "GPIO GPIO NONE -\n";
        // The configuration file is named after the chip, and the header define chosen below must
        // name the same variant, so both are derived from the one argument.
        WriteFileBytes(dir / (chip + ".cfg"), cfg);
        const std::string variant = chip == "QuorixB" ? "APPCFG_QUORIXB" : "APPCFG_QUORIX";
        std::string head = "#define " + variant + "\n";
        // An empty extClk leaves the define out altogether, which is how a test gets a project
        // without an external clock.
        if (!extClk.empty())
            head += "#define APPCFG_EXTCLK " + extClk + "\n";
        WriteFileBytes(HeaderPath(), head + body);
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        // Both files must be on disk before this call. The checks are EXPECT and not ASSERT
        // because the ASSERT macros return from the function, which a constructor does not allow.
        EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
        cdm = dynamic_cast<CpmCDM*>(FindModule(&doc, "CDM", "CDM"));
        EXPECT_NE(cdm, nullptr);
        doc.ValidateAll(true);
    }
    std::string HeaderPath() const { return (dir / "p" / "ApplicationConfig" / "appconfig.h").string(); }
    FakeMux* Mux() { return dynamic_cast<FakeMux*>(FindModule(&doc, "GPIO", "GPIO")); }
    // The module is compared as well as the id, so a warning of another module with the same
    // number does not count.
    bool HasWarning(int id) const
    {
        for (const auto& w : doc.Warnings())
            if (w->module == cdm && static_cast<int>(w->id) == id)
                return true;
        return false;
    }
    std::string WarningText(int id) const
    {
        for (const auto& w : doc.Warnings())
            if (w->module == cdm && static_cast<int>(w->id) == id)
                return w->text;
        return {};
    }
    template <class W>
    W* Ctrl(int id)
    {
        // The result is null when the control is not a W, so a wrong widget type shows up as a
        // null pointer. Tests create the form before they ask for widgets.
        return qobject_cast<W*>(cdm->FindControl(id));
    }
    // Reads the text from the control model and not from the widget, so it also checks what is
    // displayed apart from Qt. The id must be one that the model knows.
    std::string Shown(int id) { return cdm->Model().Find(id)->text; }
};

std::set<int> ActiveWarnings(const Inputs& in, bool quorixB)
{
    std::set<int> ids;
    // ClockWarnings returns inactive entries too, so the active flag has to be tested here.
    for (const auto& w : cdm::ClockWarnings(cdm::Compute(in), quorixB))
        if (w.active)
            ids.insert(w.id);
    return ids;
}

// The default word 0xC08 is the reset configuration; the other inputs keep the defaults of the
// structure. With 33 MHz this gives the clocks of the first row of the chain table.
Inputs With(float ext, uint32_t porcfg = 0xC08)
{
    Inputs in;
    in.ext = ext;
    in.porcfg = porcfg;
    return in;
}

void Pick(QComboBox* c, int index)
{
    c->setCurrentIndex(index);
    // Setting the index alone does not send activated, the signal for a user's choice, so it is
    // emitted by hand.
    emit c->activated(index);
}

} // namespace

TEST(CdmChain, TableOfCases)
{
    struct Case {
        const char* what;
        Inputs in;
        float fvco, fsys, xlb, pll, core, ipb, pci, fd, mclk1;
    };
    // Only the first master clock varies. The other three stay at 0x800F, which is enabled and
    // divided by 16, and the loop below checks the second one against that.
    auto in = [](float ext, uint32_t por, uint32_t ipb = 1, uint32_t pci = 1, uint32_t fdEn = 0, uint32_t fdCnt = 0,
                 uint32_t mclk = 0x800F) {
        Inputs i;
        i.ext = ext;
        i.porcfg = por;
        i.ipbSel = ipb;
        i.pciSel = pci;
        i.fdEnable = fdEn;
        i.fdCounters = fdCnt;
        i.mclk = {mclk, 0x800F, 0x800F, 0x800F};
        return i;
    };
    // The first row traced: 33 * 16 = 528 for F_VCO and F_SYSTEM, / 4 = 132 for the XL bus, * 6 =
    // 792 for the core PLL and / 2 = 396 for the core. The IP bus is 132 / 2 = 66, PCI is 66 / 2 =
    // 33 and MCLK is 528 / 16 = 33. The fractional divider gives 4 * F_SYSTEM over the sum of its
    // four phase divisors, so four times / 11 is 4 * 528 / 44 = 48.
    const Case cases[] = {
        {"reset values at 33 MHz", in(33, 0xC08), 528, 528, 132, 792, 396, 66, 33, 0, 33},
        {"no external clock", in(0, 0xC08), 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"negative external clock", in(-5, 0xC08), 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {"bypass with doubling halves F_SYSTEM", in(33, 0x10C88), 33, 16.5f, 4.125f, 24.75f, 12.375f, 2.0625f,
         1.03125f, 0, 1.03125f},
        {"bypass alone", in(33, 0x10C08), 33, 33, 8.25f, 49.5f, 24.75f, 4.125f, 2.0625f, 0, 2.0625f},
        {"doubled VCO leaves XLB", in(33, 0xC88), 1056, 528, 132, 792, 396, 66, 33, 0, 33},
        {"x12", in(33, 0xC48), 396, 396, 99, 594, 297, 49.5f, 24.75f, 0, 24.75f},
        {"XL bus / 8", in(33, 0xC28), 528, 528, 66, 396, 198, 33, 16.5f, 0, 33},
        {"core x4/2, lowest entry", in(33, 0xC04), 528, 528, 132, 528, 264, 66, 33, 0, 33},
        {"core x16/2, highest entry", in(33, 0xC1C), 528, 528, 132, 2112, 1056, 66, 33, 0, 33},
        {"core x12/4", in(33, 0xC10), 528, 528, 132, 1584, 396, 66, 33, 0, 33},
        {"core PLL bypassed (0x13)", in(33, 0xC13), 528, 528, 132, 132, 132, 66, 33, 0, 33},
        {"core PLL off", in(33, 0xC1F), 528, 528, 132, 0, 0, 66, 33, 0, 33},
        {"not implemented", in(33, 0xC00), 528, 528, 132, 0, 0, 66, 33, 0, 33},
        {"reserved", in(33, 0xC15), 528, 528, 132, 0, 0, 66, 33, 0, 33},
        {"IP bus / 1", in(33, 0xC08, 0), 528, 528, 132, 792, 396, 132, 66, 0, 33},
        {"PCI = IP bus", in(33, 0xC08, 1, 0), 528, 528, 132, 792, 396, 66, 66, 0, 33},
        {"PCI = XL bus / 4", in(33, 0xC08, 1, 2), 528, 528, 132, 792, 396, 66, 33, 0, 33},
        {"PCI field 3 has no clock", in(33, 0xC08, 1, 3), 528, 528, 132, 792, 396, 66, 0, 0, 33},
        {"divider on, four phases / 11", in(33, 0xC08, 1, 1, 1, 0x3333), 528, 528, 132, 792, 396, 66, 33, 48, 33},
        {"codes 4 and 5 are / 11 too", in(33, 0xC08, 1, 1, 1, 0x4545), 528, 528, 132, 792, 396, 66, 33, 48, 33},
        {"divider on, reset codes / 8", in(33, 0xC08, 1, 1, 1, 0x0000), 528, 528, 132, 792, 396, 66, 33, 66, 33},
        {"codes 6 and 7", in(33, 0xC08, 1, 1, 1, 0x6767), 528, 528, 132, 792, 396, 66, 33, 4.0f / 26.0f * 528.0f, 33},
        {"divider codes without enable", in(33, 0xC08, 1, 1, 0, 0x3333), 528, 528, 132, 792, 396, 66, 33, 0, 33},
        {"MCLK disabled", in(33, 0xC08, 1, 1, 0, 0, 0x000F), 528, 528, 132, 792, 396, 66, 33, 0, 0},
        {"MCLK / 1", in(33, 0xC08, 1, 1, 0, 0, 0x8000), 528, 528, 132, 792, 396, 66, 33, 0, 528},
        {"MCLK / 512", in(33, 0xC08, 1, 1, 0, 0, 0x81FF), 528, 528, 132, 792, 396, 66, 33, 0, 1.03125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CpmCDM::Clocks k = cdm::Compute(c.in);
        EXPECT_FLOAT_EQ(k.fvco, c.fvco);
        EXPECT_FLOAT_EQ(k.fsystem, c.fsys);
        EXPECT_FLOAT_EQ(k.xlb, c.xlb);
        EXPECT_FLOAT_EQ(k.pllout, c.pll);
        EXPECT_FLOAT_EQ(k.core, c.core);
        EXPECT_FLOAT_EQ(k.ipb, c.ipb);
        EXPECT_FLOAT_EQ(k.pci, c.pci);
        EXPECT_FLOAT_EQ(k.fd, c.fd);
        EXPECT_FLOAT_EQ(k.mclk[0], c.mclk1);
        // This must hold in each row, including those that change or disable the first master
        // clock, so one channel's setting cannot leak into the next.
        EXPECT_FLOAT_EQ(k.mclk[1], c.fsys / 16);
    }
}

TEST(CdmChain, TheRealCrystalsAsTheHeaderGivesThem)
{
    // The clocks every other module's real-clock table is built on: the header's Hz read as
    // the header reader takes them and the chain in single precision (tests/support/RealClocks.h).
    for (const RealClock& c : RealClocks()) {
        SCOPED_TRACE(c.Name());
        // The clock is passed as whole Hz with the L suffix, so it takes the same road through the
        // header reader as in a real project. A zero in the IP bus select means division by 1, for
        // the cases that run the bus at the full XL bus clock.
        Project p(c.ipbFull ? "#define CDM_IPB_CLK_SEL_INIT 0x00U\n" : "", "Quorix", false,
                  std::to_string(c.extHz) + "L");
        // These comparisons are exact, unlike those in the table above, because other tests
        // compute their expected values from the same numbers and a difference in the last bit
        // would spread to them.
        EXPECT_EQ(p.cdm->ClockQuery(IClockSource::F_SYSTEM), c.fsystem);
        EXPECT_EQ(p.cdm->ClockQuery(IClockSource::XLB), c.xlb);
        EXPECT_EQ(p.cdm->ClockQuery(IClockSource::IPB), c.ipb);
        EXPECT_EQ(p.cdm->ClockQuery(IClockSource::PCI), c.ipb * 0.5f);
        EXPECT_EQ(p.cdm->ClockQuery(IClockSource::CORE), c.xlb * 6.0f / 2.0f);
        // These indices are the ones that have a master clock;
        // AnswersOtherModulesAndTheClockSummary expects zero for 3 and 4.
        for (int psc : {0, 1, 2, 5})
            EXPECT_EQ(p.cdm->GetPscMclk(psc), c.mclk) << psc;
    }
}

TEST(CdmChain, CorePllTableMapsEveryValueAndWritesTheLowest)
{
    const auto& texts = cdm::CoreChoiceTexts();
    EXPECT_STREQ(texts[static_cast<size_t>(cdm::CoreChoice(0x13))], "Core PLL bypassed");
    // Several register values share one list entry, and the lowest of them is written. 0x13 and
    // 0x03 both mean a bypassed PLL, so choosing entry 16 stores 0x03.
    EXPECT_EQ(cdm::CoreConfig(16), 0x03u);
    EXPECT_EQ(cdm::CoreConfig(17), 0x0Fu);
    EXPECT_EQ(cdm::CoreConfig(18), 0x00u);
    EXPECT_EQ(cdm::CoreConfig(19), 0x15u);
    EXPECT_EQ(cdm::CoreConfig(4), 0x08u);
    int perChoice[CpmCDM::kCoreChoices] = {};
    for (uint32_t v = 0; v < 32; ++v) {
        const int c = cdm::CoreChoice(v);
        ASSERT_GE(c, 0);
        ASSERT_LT(c, CpmCDM::kCoreChoices);
        ++perChoice[c];
        // Together with the next check this proves the lowest value is used: the value written for
        // an entry is no larger than any value that maps to it, and it maps back to the same
        // entry.
        EXPECT_LE(cdm::CoreConfig(c), v);
        EXPECT_EQ(cdm::CoreChoice(cdm::CoreConfig(c)), c);
    }
    // The group sizes pin down the two entries that gather the unusable codes, so a code that
    // slips into a neighbouring entry is noticed.
    EXPECT_EQ(perChoice[18], 5);
    EXPECT_EQ(perChoice[19], 7);
}

TEST(CdmWarnings, RaisedOnlyAboveTheirLimits)
{
    struct Case {
        const char* what;
        Inputs in;
        bool quorixB;
        std::set<int> expected;
    };
    // Both helpers take the inputs by value and return the changed copy, so they can be nested as
    // in pci(ipb1(With(33.25f)), 2).
    auto ipb1 = [](Inputs i) { i.ipbSel = 0; return i; };
    auto pci = [](Inputs i, uint32_t sel) { i.pciSel = sel; return i; };
    // The ids are 1630 for F_VCO, 1631 for the XL bus, 1632 for the core, 1633 for the core PLL,
    // 1634 for the IP bus and 1635 for PCI. A clock exactly at its limit raises nothing: 33.25 *
    // 16 / 4 is 133 and passes, while 33.275 gives 133.1 and raises 1631. Many inputs cross more
    // than one limit: 15.5 MHz gives an F_VCO of 248 and a core PLL of 15.5 * 4 * 6 = 372, hence
    // 1630 and 1633.
    const Case cases[] = {
        {"reset values", With(33), false, {}},
        {"reset values, B part", With(33), true, {}},
        {"no clock raises nothing", With(0), false, {}},
        {"XLB exactly 133", With(33.25f), false, {}},
        {"XLB 133.1", With(33.275f), false, {1631}},
        {"IPB exactly 133", pci(ipb1(With(33.25f)), 2), false, {}},
        {"IPB above 133", pci(ipb1(With(33.275f)), 2), false, {1631, 1634}},
        {"PCI exactly 66", pci(With(33), 0), false, {}},
        {"PCI above 66", pci(ipb1(With(33)), 0), false, {1635}},
        {"core exactly 400", With(25, 0xC0A), false, {}},
        {"core 404 on Quorix", With(25.25f, 0xC0A), false, {1632}},
        {"core 404 on QuorixB", With(25.25f, 0xC0A), true, {}},
        {"core 500 on Quorix", With(31.25f, 0xC0A), false, {1632}},
        {"core 500 on QuorixB", With(31.25f, 0xC0A), true, {}},
        {"core exactly 533 on QuorixB", With(33.3125f, 0xC0A), true, {1631}},
        {"core 534 on QuorixB", With(33.375f, 0xC0A), true, {1631, 1632}},
        {"PLL exactly 400", With(25, 0xC04), false, {}},
        {"PLL 396", With(24.75f, 0xC04), false, {1633}},
        {"PLL exactly 1200", With(25, 0xC0D), false, {1632}},
        {"PLL 1300", With(25, 0xC12), false, {1632, 1633}},
        {"bypassed core PLL has no range", With(33, 0xC13), false, {}},
        {"F_VCO exactly 250", With(15.625f), false, {1633}},
        {"F_VCO 248", With(15.5f), false, {1630, 1633}},
        {"F_VCO exactly 800", With(50), false, {1631, 1632}},
        {"F_VCO 808", With(50.5f), false, {1630, 1631, 1632, 1633}},
        {"bypassed system PLL has no F_VCO range", With(33, 0x10C08), false, {1633}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ActiveWarnings(c.in, c.quorixB), c.expected) << c.what;
}

TEST(CdmWarnings, TextsPerVariant)
{
    const auto w = cdm::ClockWarnings(cdm::Compute(With(31.25f, 0xC0A)), false);
    // The list has six entries whether or not they are active, and their order is fixed, so the
    // texts can be picked by position: 0 is F_VCO, 2 the core and 3 the core PLL.
    ASSERT_EQ(w.size(), 6u);
    EXPECT_EQ(w[2].text, "Halyon Core Clock frequency should be kept below 400 MHz (see Quorix Hardware Specification)");
    const auto b = cdm::ClockWarnings(cdm::Compute(With(33.375f, 0xC0A)), true);
    EXPECT_EQ(b[2].text, "Halyon Core Clock frequency should be kept below 533 MHz (see QuorixB Hardware Specification)");
    EXPECT_EQ(b[0].text, "System PLL Output Clock frequency (FVCO) should be kept between 250 and 800 MHz");
    EXPECT_EQ(b[3].text, "Halyon Core PLL Output Clock frequency should be kept between 400 and 1200 MHz (see Quorix "
                         "Hardware Specification)");
}

TEST(CdmExtClock, ParsesDecimalNumbersAndReadsAnythingElseAsZero)
{
    // A leading decimal number is enough, so "33MHz" reads as 33. Hexadecimal is not accepted, and
    // 1e40 does not fit a float, so both give 0. A negative number is returned as it is; the clock
    // chain then treats it like a missing clock.
    struct Case {
        const char* text;
        float mhz;
    } cases[] = {
        {"33", 33},       {" 33.333 ", 33.333f}, {"+27", 27}, {"14.7456", 14.7456f}, {"33MHz", 33},
        {"", 0},          {"abc", 0},            {"inf", 0},  {"nan", 0},            {"1e40", 0},
        {"0x21", 0},      {"-3", -3},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(CSetExtClock::Parse(c.text), c.mhz) << c.text;
    // Formatting and parsing must return the identical float, so the comparison is exact.
    // 33.333332 would already be lost with six significant digits.
    for (float v : {33.0f, 33.333f, 14.7456f, 33.333332f, 27.0f})
        EXPECT_EQ(CSetExtClock::Parse(CSetExtClock::Format(v)), v);
    EXPECT_EQ(CSetExtClock::Format(33.0f), "33");
}

TEST(CdmModule, AnswersOtherModulesAndTheClockSummary)
{
    // With F_SYSTEM at 528 MHz, 0x8007 divides by 8 and gives 66, 0x8001 divides by 2 and gives
    // 264, and 0x0003 lacks the enable bit and gives 0.
    Project p("#define CDM_MCLKEN_DIV_PSC2_INIT 0x8007U\n#define CDM_MCLKEN_DIV_PSC3_INIT 0x0003U\n"
              "#define CDM_MCLKEN_DIV_PSC6_INIT 0x8001U\n#define CDM_FD_ENABLE_INIT 0x01U\n"
              "#define CDM_FD_COUNTERS_INIT 0x3333U\n#define CDM_EXT_48MHZ_EN_INIT 0x01U\n");
    const CpmCDM& c = *p.cdm;
    EXPECT_FLOAT_EQ(c.ClockQuery(IClockSource::XLB), 132);
    EXPECT_FLOAT_EQ(c.ClockQuery(IClockSource::CORE), 396);
    EXPECT_FLOAT_EQ(c.ClockQuery(IClockSource::IPB), 66);
    EXPECT_FLOAT_EQ(c.ClockQuery(IClockSource::PCI), 33);
    EXPECT_FLOAT_EQ(c.ClockQuery(IClockSource::F_SYSTEM), 528);
    EXPECT_FLOAT_EQ(c.ClockQuery(IClockSource::FRACTIONAL), 48);
    // An unknown clock number is answered with zero and is not treated as an error.
    EXPECT_EQ(c.ClockQuery(42), 0.0f);
    // The index is the PSC number less one, so PSC6 is index 5. Indices 3 and 4 have no master
    // clock, and 6 and -1 lie outside the range; all four must give zero.
    const std::pair<int, float> mclk[] = {{0, 33}, {1, 66}, {2, 0}, {3, 0}, {4, 0}, {5, 264}, {6, 0}, {-1, 0}};
    for (auto [index, mhz] : mclk)
        EXPECT_FLOAT_EQ(c.GetPscMclk(index), mhz) << index;
    EXPECT_FALSE(c.IrdaClockFromFractionalDivider());

    const ClockSummary s = ClockSummary::Of(p.doc);
    EXPECT_EQ(ClockSummary::Text(s.xlb), "132.000 MHz");
    EXPECT_EQ(ClockSummary::Text(s.core), "396.000 MHz");
    EXPECT_EQ(ClockSummary::Text(s.ipb), "66.000 MHz");
    EXPECT_EQ(ClockSummary::Text(s.pci), "33.000 MHz");
}

TEST(CdmModule, MissingExternalClockShowsOffAndNoFrequencyWarning)
{
    TestApp();
    Project p("", "Quorix", false, "");
    // Zero lies below the lower limits for F_VCO and the core PLL, yet a missing clock must not be
    // reported as a frequency that is out of range.
    EXPECT_TRUE(p.doc.Warnings().empty());
    EXPECT_EQ(ClockSummary::Text(ClockSummary::Of(p.doc).xlb), "n/a");
    p.cdm->CreateForm(nullptr);
    for (int id : {CpmCDM::IDC_FVCO, CpmCDM::IDC_XLB, CpmCDM::IDC_CORE, CpmCDM::IDC_IPB, CpmCDM::IDC_PCI,
                   CpmCDM::IDC_MCLK})
        EXPECT_EQ(p.Ctrl<QLabel>(id)->text().toStdString(), "OFF") << id;
    p.cdm->DestroyForm();
}

TEST(CdmForm, ExternalClockTextDrivesTheChain)
{
    TestApp();
    Project p("");
    p.cdm->CreateForm(nullptr);
    auto* ext = p.Ctrl<QComboBox>(CpmCDM::IDC_EXTCLK);
    ASSERT_NE(ext, nullptr);
    EXPECT_EQ(ext->currentText().toStdString(), "33");
    ASSERT_EQ(ext->count(), 2);
    EXPECT_EQ(ext->itemText(0).toStdString(), "27");

    // Text that is not a number counts as no clock. The displays, the answers to other modules and
    // the project's global value must all follow it to zero.
    ext->setEditText("abc");
    p.doc.ValidateAll(true);
    EXPECT_EQ(p.Shown(CpmCDM::IDC_XLB), "OFF");
    EXPECT_EQ(p.cdm->ClockQuery(IClockSource::IPB), 0.0f);
    EXPECT_EQ(p.doc.Globals().extClk, 0.0f);
    // A changed clock is a hardware change; no frequency warning comes with it.
    ASSERT_EQ(p.doc.Warnings().size(), 1u);
    EXPECT_TRUE(p.HasWarning(CpmCDM::IDC_WARN_HW));

    ext->setEditText("27");
    p.doc.ValidateAll(true);
    // 27 * 16 = 432 for F_VCO, and a quarter of that is 108 for the XL bus.
    EXPECT_EQ(p.Shown(CpmCDM::IDC_XLB), "108");
    EXPECT_EQ(p.Shown(CpmCDM::IDC_FVCO), "432");
    ext->setEditText("33");
    p.doc.ValidateAll(true);
    // Typing the loaded value again clears the hardware warning, so the comparison is with the
    // clock the project was opened with and not with the last edit.
    EXPECT_TRUE(p.doc.Warnings().empty());
    p.cdm->DestroyForm();
}

TEST(CdmForm, ResetConfigurationViewsStayInStepAndHardwareChangeWarns)
{
    TestApp();
    Project p("");
    p.cdm->CreateForm(nullptr);
    auto* hw = p.Ctrl<QCheckBox>(CpmCDM::IDC_HW_ENABLE);
    auto* cfg6 = p.Ctrl<QCheckBox>(CpmCDM::IDC_RST_CFG6);
    auto* fvco = p.Ctrl<QComboBox>(CpmCDM::IDC_FVCO_SEL);
    EXPECT_FALSE(hw->isChecked());
    EXPECT_FALSE(cfg6->isEnabled());
    EXPECT_FALSE(fvco->isEnabled());
    EXPECT_FALSE(p.Ctrl<QComboBox>(CpmCDM::IDC_EXTCLK)->isEnabled());

    // The hardware items are locked until this box is ticked. click() is used because it behaves
    // like the user and sends the clicked signal, which setChecked does not.
    hw->click();
    EXPECT_TRUE(cfg6->isEnabled());
    EXPECT_TRUE(fvco->isEnabled());

    cfg6->click();
    // The box sets bit 0x40 of the reset word, turning 0xC08 into 0xC48 and the multiplier from 16
    // into 12, so F_VCO becomes 33 * 12 = 396. The drop-down shows the same bit and has to move
    // with it.
    EXPECT_EQ(p.cdm->Reg(CpmCDM::PORCFG).value, 0xC48u);
    EXPECT_EQ(fvco->currentIndex(), 1);
    EXPECT_TRUE(p.HasWarning(CpmCDM::IDC_WARN_HW));
    EXPECT_EQ(p.WarningText(CpmCDM::IDC_WARN_HW),
              "CDM hardware-dependent items were changed, don't forget to change jumpers/switches on the board");
    // While a hardware change is pending the unlock box cannot be unticked. It is released once
    // the reset word is back at its loaded value.
    EXPECT_FALSE(hw->isEnabled());
    EXPECT_EQ(p.Shown(CpmCDM::IDC_FVCO), "396");

    cfg6->click();
    EXPECT_FALSE(p.HasWarning(CpmCDM::IDC_WARN_HW));
    EXPECT_TRUE(hw->isEnabled());
    EXPECT_EQ(fvco->currentIndex(), 0);

    // The other way: a drop-down moves the RST_CFG boxes.
    auto* core = p.Ctrl<QComboBox>(CpmCDM::IDC_CORE_SEL);
    // Entry 15 is the x16/2 setting, 0x1C in the low five bits. The core then runs at 132 * 16 / 2
    // = 1056 MHz, which explains the core warning checked below.
    Pick(core, 15);
    EXPECT_EQ(p.cdm->Reg(CpmCDM::PORCFG).value, 0xC1Cu);
    // The five boxes run from the highest bit to the lowest: the first shows bit 4, which is set
    // in 0x1C, and the one at offset 4 shows bit 0, which is clear.
    EXPECT_TRUE(p.Ctrl<QCheckBox>(CpmCDM::IDC_PPC_CFG4)->isChecked());
    EXPECT_FALSE(p.Ctrl<QCheckBox>(CpmCDM::IDC_PPC_CFG4 + 4)->isChecked());
    EXPECT_TRUE(p.HasWarning(CpmCDM::IDC_WARN_CORE));
    // The bypass bit is no hardware change.
    Pick(core, 4);
    // Entry 4 has just put the core bits back to 0x08, so the bypass bit is the only difference
    // from the loaded word. It must be left out of the hardware comparison.
    p.Ctrl<QCheckBox>(CpmCDM::IDC_BYPASS)->click();
    EXPECT_FALSE(p.HasWarning(CpmCDM::IDC_WARN_HW));
    EXPECT_TRUE(p.Ctrl<QCheckBox>(CpmCDM::IDC_BYPASS)->isChecked());

    // A new form locks the hardware items again.
    p.cdm->DestroyForm();
    p.cdm->CreateForm(nullptr);
    EXPECT_FALSE(p.Ctrl<QCheckBox>(CpmCDM::IDC_HW_ENABLE)->isChecked());
    EXPECT_FALSE(p.Ctrl<QCheckBox>(CpmCDM::IDC_RST_CFG6)->isEnabled());
    p.cdm->DestroyForm();
}

TEST(CdmForm, CoreListShowsSharedValuesAndWritesTheLowest)
{
    TestApp();
    Project p("#define CDM_PORCFG_READ_ONLY 0x00000C13U\n");
    p.cdm->CreateForm(nullptr);
    auto* core = p.Ctrl<QComboBox>(CpmCDM::IDC_CORE_SEL);
    // 0x13 is the higher of two codes with this meaning. Opening the form shows the shared entry.
    EXPECT_EQ(core->currentText().toStdString(), "Core PLL bypassed");
    EXPECT_EQ(core->count(), CpmCDM::kCoreChoices);
    p.Ctrl<QCheckBox>(CpmCDM::IDC_HW_ENABLE)->click();
    Pick(core, 16);
    // The choice replaces only the low five bits with the lowest code of the entry; the 0xC00
    // above them stays.
    EXPECT_EQ(p.cdm->Reg(CpmCDM::PORCFG).value, 0xC03u);
    p.cdm->DestroyForm();
}

TEST(CdmForm, MclkDividerRefusesValuesOutsideItsRange)
{
    TestApp();
    // Collects the messages that the editor would show to the user, so a refused value can be
    // checked by its text.
    RecordingUi ui;
    Project p("");
    p.cdm->CreateForm(nullptr);
    // Offset 1 is the second master clock, which belongs to PSC2 and the MCLK_PSC2 register. The
    // field shows the divider itself, one more than the register holds, so 0x00F reads as 16 and
    // the nine-bit maximum 0x1FF as 512.
    auto* div = p.Ctrl<QLineEdit>(CpmCDM::IDC_MCLK_DIVIDER + 1);
    EXPECT_EQ(div->text().toStdString(), "16");
    EXPECT_EQ(p.cdm->Model().Find(CpmCDM::IDC_MCLK_DIVIDER + 1)->spinMax, 512);
    const std::pair<const char*, const char*> bad[] = {
        {"0", "Entered value must be greater than 0"},
        {"513", "Entered value must be lower than 513"},
        {"-2", "Entered value must not be negative."},
        {"8x", "Invalid value entered!"},
    };
    for (auto [text, message] : bad) {
        // The log is emptied in each round so that the count of one below covers this value only.
        ui.asked.clear();
        div->setText(text);
        EXPECT_FALSE(p.cdm->ValidateControls(true)) << text;
        ASSERT_EQ(ui.Texts().size(), 1u) << text;
        EXPECT_EQ(ui.Texts()[0], message);
        // A refused entry must leave the register as it was, not store a clipped or partly parsed
        // number.
        EXPECT_EQ(p.cdm->Reg(CpmCDM::MCLK_PSC2).value, 0x800Fu) << text;
    }
    div->setText("512");
    EXPECT_TRUE(p.cdm->ValidateControls(true));
    // 512 is stored as 0x1FF beside the enable bit 0x8000, and 528 / 512 gives 1.03125 MHz.
    EXPECT_EQ(p.cdm->Reg(CpmCDM::MCLK_PSC2).value, 0x81FFu);
    EXPECT_EQ(p.Shown(CpmCDM::IDC_MCLK + 1), "1.03125");
    p.cdm->DestroyForm();
}

TEST(CdmForm, ThePciEditRoad)
{
    TestApp();
    // With the IP bus at the full 132 MHz, the reset divider of 2 puts PCI at exactly 66 MHz. That
    // is still allowed, so the project starts without warnings and a single edit crosses the
    // limit.
    Project p("#define CDM_IPB_CLK_SEL_INIT 0x00U\n");
    EXPECT_TRUE(p.doc.Warnings().empty());
    HintLog log;
    p.doc.AddView(&log);
    p.cdm->CreateForm(nullptr);
    auto* pci = p.Ctrl<QComboBox>(CpmCDM::IDC_PCI_SEL);
    EXPECT_EQ(pci->currentText().toStdString(), "IP BUS clock / 2");
    EXPECT_EQ(p.Shown(CpmCDM::IDC_PCI), "66");

    // Hints from creating the form are dropped, so the one found below can only come from the
    // edit.
    log.hints.clear();
    Pick(pci, 0);
    EXPECT_EQ(p.cdm->Reg(CpmCDM::PCI_CLK_SEL).value, 0x00u);
    EXPECT_NE(std::find(log.hints.begin(), log.hints.end(), HINT_LIST_WRITTEN), log.hints.end());
    // The register is already written by the choice itself; validation then brings the display,
    // the summary and the warning list up to date.
    p.doc.ValidateAll(true);
    EXPECT_EQ(p.Shown(CpmCDM::IDC_PCI), "132");
    EXPECT_EQ(p.Ctrl<QLabel>(CpmCDM::IDC_PCI)->text().toStdString(), "132");
    EXPECT_EQ(ClockSummary::Text(ClockSummary::Of(p.doc).pci), "132.000 MHz");
    ASSERT_EQ(p.doc.Warnings().size(), 1u);
    const WarningEntry& w = *p.doc.Warnings()[0];
    EXPECT_EQ(w.module, p.cdm);
    EXPECT_EQ(w.id, 1635u);
    EXPECT_EQ(w.text, "PCI Clock frequency should be kept below 66 MHz");
    EXPECT_TRUE(p.doc.IsModified());

    // The log is declared after the project and so is destroyed first. It has to be removed before
    // that, or the document would keep a pointer to a dead view.
    p.doc.RemoveView(&log);
    ASSERT_TRUE(p.doc.SaveProject(p.doc.GetPathName()));
    EXPECT_FALSE(p.doc.IsModified());
    const std::string text = ReadFileBytes(p.HeaderPath());
    // The save must write both the register value and the readable summary, and the summary has to
    // show the new clock of 132 MHz.
    EXPECT_NE(text.find("#define CDM_PCI_CLK_SEL_INIT              0x00U"), std::string::npos);
    EXPECT_NE(text.find("PCI BUS Clock Setting: IP BUS clock / 1, Clock: 132 MHz"), std::string::npos);
    p.cdm->DestroyForm();
}

TEST(CdmPins, Psc63WarningAsksTheMultiplexer)
{
    const char* text = "The PSC6_3 pin should serve as a clock input but it is now configured as GPIO";
    {
        Project p("#define CDM_EXT_48MHZ_EN_INIT 0x02U\n");
        EXPECT_FALSE(p.HasWarning(CpmCDM::IDC_WARN_PSC6_3)) << "no multiplexer: nothing to check";
    }
    Project p("#define CDM_EXT_48MHZ_EN_INIT 0x01U\n", "Quorix", true);
    FakeMux* mux = p.Mux();
    ASSERT_NE(mux, nullptr);
    EXPECT_TRUE(p.HasWarning(CpmCDM::IDC_WARN_PSC6_3));
    EXPECT_EQ(p.WarningText(CpmCDM::IDC_WARN_PSC6_3), text);
    // The clock module asks for one pin mode only, the external clock on PSC6_3. A further
    // question would add a second code to the set and fail here.
    EXPECT_EQ(mux->asked, std::set<int64_t>{0x90000});
    mux->externalClock = true;
    p.doc.ValidateAll(true);
    EXPECT_FALSE(p.HasWarning(CpmCDM::IDC_WARN_PSC6_3));
    mux->externalClock = false;
    p.cdm->Reg(CpmCDM::EXT_48MHZ_EN).value = 0;
    // Earlier validations have filled the set, so it is cleared for the check that nothing is
    // asked.
    mux->asked.clear();
    p.doc.ValidateAll(true);
    EXPECT_FALSE(p.HasWarning(CpmCDM::IDC_WARN_PSC6_3));
    EXPECT_TRUE(mux->asked.empty());
}

TEST(CdmForm, UsbSyncExistsOnTheBPartOnly)
{
    TestApp();
    {
        Project p("#define CDM_EXT_48MHZ_EN_INIT 0x02U\n", "QuorixB");
        p.cdm->CreateForm(nullptr);
        auto* sync = p.Ctrl<QCheckBox>(CpmCDM::IDC_USB_SYNC);
        EXPECT_TRUE(sync->isEnabled());
        sync->click();
        // The box adds bit 0x04 to the external USB clock selection 0x02, which gives 0x06.
        EXPECT_EQ(p.cdm->Reg(CpmCDM::EXT_48MHZ_EN).value, 0x06u);
        std::string summary;
        p.cdm->WriteSummary(summary);
        EXPECT_NE(summary.find("External USB clock synchronized to internal clock: Yes"), std::string::npos);
        p.Ctrl<QAbstractButton>(CpmCDM::IDC_USB_FD)->click();
        // Choosing the internal divider clears 0x02 but keeps the sync bit at 0x04. The box is
        // only disabled, so its setting survives the switch.
        EXPECT_EQ(p.cdm->Reg(CpmCDM::EXT_48MHZ_EN).value, 0x04u);
        EXPECT_FALSE(sync->isEnabled());
        p.cdm->DestroyForm();
    }
    Project p("#define CDM_EXT_48MHZ_EN_INIT 0x02U\n");
    // On the plain part the control is hidden, and the summary below must not mention the feature
    // either.
    EXPECT_FALSE(p.cdm->IsControlShown(CpmCDM::IDC_USB_SYNC));
    std::string summary;
    p.cdm->WriteSummary(summary);
    EXPECT_EQ(summary.find("External USB"), std::string::npos);
}

TEST(CdmHeader, RoundTrip)
{
    // The registers set here get unusual values, some with their enable bit clear, so a register
    // that is skipped or reset on the way shows up as a difference.
    const std::string body = "#define CDM_PORCFG_READ_ONLY 0x0001F9C4U\n#define CDM_IPB_CLK_SEL_INIT 0x00U\n"
                             "#define CDM_PCI_CLK_SEL_INIT 0x02U\n#define CDM_EXT_48MHZ_EN_INIT 0x03U\n"
                             "#define CDM_FD_ENABLE_INIT 0x01U\n#define CDM_FD_COUNTERS_INIT 0x6753U\n"
                             "#define CDM_OSC_DISABLE_INIT 0x01U\n#define CDM_MCLKEN_DIV_PSC1_INIT 0x0005U\n"
                             "#define CDM_MCLKEN_DIV_PSC2_INIT 0x81FFU\n#define CDM_MCLKEN_DIV_PSC3_INIT 0x8000U\n"
                             "#define CDM_MCLKEN_DIV_PSC6_INIT 0x8010U\n";
    Project a(body, "Quorix", false, "33333000L");
    EXPECT_FLOAT_EQ(a.doc.Globals().extClk, 33.333f);
    ASSERT_TRUE(a.doc.SaveProject(a.doc.GetPathName()));
    const std::string text = ReadFileBytes(a.HeaderPath());
    // The clock is held in MHz as a float but must come back as the same whole number of Hz,
    // without a rounding error in the last digits.
    EXPECT_NE(text.find("#define APPCFG_EXTCLK 33333000L"), std::string::npos);
    EXPECT_NE(text.find("#define CDM_PORCFG_READ_ONLY              0x0001F9C4U"), std::string::npos);
    EXPECT_NE(text.find("#define CDM_FD_COUNTERS_INIT              0x6753U"), std::string::npos);
    EXPECT_NE(text.find("#define CDM_MCLKEN_DIV_PSC6_INIT          0x8010U"), std::string::npos);

    // The second project lives in a new folder and receives only the saved header text, so nothing
    // can carry over from the first document.
    TempDir again("cdm2");
    WriteFileBytes(again / "Quorix.cfg", "CDM CDM NONE -\n");
    WriteFileBytes(again / "p" / "ApplicationConfig" / "appconfig.h", text);
    CProjDoc doc;
    doc.SetProgramFolder(again.str() + "/");
    doc.SetSecondary(true);
    ASSERT_TRUE(doc.OpenProject((again / "p").string()));
    auto* b = dynamic_cast<CpmCDM*>(FindModule(&doc, "CDM"));
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < CpmCDM::REG_COUNT; ++i)
        EXPECT_EQ(b->Reg(i).value, a.cdm->Reg(i).value) << b->Reg(i).name;
    EXPECT_FLOAT_EQ(doc.Globals().extClk, 33.333f);
    // Reading a header that the program wrote must not count as an edit, or the user would be
    // asked to save a project just opened.
    EXPECT_FALSE(doc.IsModified());
}

TEST(CdmEditor, ThePciEditRoadInTheMainWindow)
{
    TestApp();
    // The extra CORE module provides a second page, which the end of the test needs in order to
    // leave the clock form and come back.
    Project p("#define CDM_IPB_CLK_SEL_INIT 0x00U\n", "Quorix", false, "33000000L", "CORE CORE NONE -\n");
    // The frame refers to the project's document and is declared after it, so it is destroyed
    // while the document still exists.
    CMainFrame frame(p.doc, ClockTexts);
    frame.ProjectOpened();
    frame.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(frame.ShownModule(), p.cdm);
    EXPECT_EQ(frame.Info()->FieldText(CInfoView::IDC_PCI), "66.000 MHz");

    Pick(p.Ctrl<QComboBox>(CpmCDM::IDC_PCI_SEL), 0);
    // A row of the registers bar is matched by the address of its register record, so the bar must
    // show the module's own record and not a copy.
    const REGINFO* pciReg = &p.cdm->Reg(CpmCDM::PCI_CLK_SEL);
    const CRegRow* row = nullptr;
    for (const CRegRow* r : frame.RegsView()->Rows())
        if (r->Record() == pciReg)
            row = r;
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->Changed()) << "the register shows red in the registers bar";
    // There is no ValidateAll here, unlike in ThePciEditRoad: the window has to recalculate by
    // itself from the event loop. Several rounds are run because handling one event can queue
    // another.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    EXPECT_EQ(frame.Info()->FieldText(CInfoView::IDC_PCI), "132.000 MHz");
    EXPECT_EQ(p.Ctrl<QLabel>(CpmCDM::IDC_PCI)->text().toStdString(), "132");

    QTreeWidget* list = frame.WarnView()->List();
    ASSERT_EQ(list->topLevelItemCount(), 1);
    const WarningEntry* e = frame.WarnView()->EntryOf(list->topLevelItem(0));
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->module, p.cdm);
    EXPECT_EQ(e->text, "PCI Clock frequency should be kept below 66 MHz");

    // Another page first; the warning leads back to the clock form.
    ASSERT_TRUE(frame.ShowModule(FindModule(&p.doc, "CORE"), false));
    QCoreApplication::processEvents();
    ASSERT_NE(frame.ShownModule(), p.cdm);
    // Leaving the page must not lose the entry. It is selected afresh, and following it has to
    // bring the clock module back.
    list->clearSelection();
    list->topLevelItem(0)->setSelected(true);
    frame.WarnView()->GoToSelectedWarning();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ShownModule(), p.cdm);

    EXPECT_TRUE(p.doc.IsModified());
    ASSERT_TRUE(p.doc.SaveProject(p.doc.GetPathName()));
    EXPECT_FALSE(p.doc.IsModified());
    EXPECT_NE(ReadFileBytes(p.HeaderPath()).find("#define CDM_PCI_CLK_SEL_INIT              0x00U"), std::string::npos);
}

namespace {

const DerivationTerm* Term(const Derivation* d, const std::string& name)
{
    // A missing derivation gives null just like a missing term, so one ASSERT_NE in the test
    // covers both.
    if (d)
        for (const auto& t : d->terms)
            if (t.name == name)
                return &t;
    return nullptr;
}

} // namespace

TEST(CdmDerivations, EveryClockExplainsItselfWithLinksToItsSettings)
{
    // The second row moves each divider off its reset value: 0xC28 selects XL bus / 8, the IP bus
    // runs at / 1, and PCI field 2 takes XL bus / 4. PCI then comes from another clock, so its
    // source term must change its name too.
    struct Case {
        const char* chip;
        const char* body;
        double xlbDivider, ipbDivider, pciDivider;
        const char* pciFrom;
    } cases[] = {
        {"Quorix", "", 4, 2, 2, "IPB Clock"},
        {"QuorixB", "#define CDM_PORCFG_READ_ONLY 0x00000C28U\n#define CDM_IPB_CLK_SEL_INIT 0x00U\n"
                    "#define CDM_PCI_CLK_SEL_INIT 0x02U\n", 8, 1, 4, "XLB Clock"},
        {"Quorix", "#define CDM_PCI_CLK_SEL_INIT 0x00U\n", 4, 2, 1, "IPB Clock"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.chip) + " " + c.body);
        Project p(c.body, c.chip);
        // A link consists of the module's two names and a control id, so each term can lead to the
        // control that sets it.
        const std::string base = "ormix:CDM/CDM/";
        const Derivation* fvco = p.cdm->GetDerivation(CpmCDM::IDC_FVCO);
        ASSERT_NE(Term(fvco, "Ext. Clock"), nullptr);
        EXPECT_DOUBLE_EQ(Term(fvco, "Ext. Clock")->value, 33.0);
        EXPECT_EQ(Term(fvco, "Ext. Clock")->link, base + std::to_string(CpmCDM::IDC_EXTCLK));
        const Derivation* xlb = p.cdm->GetDerivation(CpmCDM::IDC_XLB);
        ASSERT_NE(Term(xlb, "XL Bus Divider"), nullptr);
        EXPECT_EQ(Term(xlb, "XL Bus Divider")->value, c.xlbDivider);
        EXPECT_EQ(Term(xlb, "XL Bus Divider")->link, base + std::to_string(CpmCDM::IDC_XLB_SEL));
        const Derivation* ipb = p.cdm->GetDerivation(CpmCDM::IDC_IPB);
        ASSERT_NE(Term(ipb, "IP Bus Divider"), nullptr);
        EXPECT_EQ(Term(ipb, "IP Bus Divider")->value, c.ipbDivider);
        const Derivation* pci = p.cdm->GetDerivation(CpmCDM::IDC_PCI);
        ASSERT_NE(Term(pci, "PCI Divider"), nullptr);
        EXPECT_EQ(Term(pci, "PCI Divider")->value, c.pciDivider);
        EXPECT_NE(Term(pci, c.pciFrom), nullptr);
        EXPECT_EQ(Term(pci, "PCI Divider")->link, base + std::to_string(CpmCDM::IDC_PCI_SEL));
        // Each explanation gives the value shown, for every display of the form.
        EXPECT_EQ(p.cdm->CheckDerivations(), std::vector<std::string>{});
    }
}

TEST(CdmDerivations, OtherModulesTakeClocksAsLinkedTerms)
{
    Project p("");
    const DerivationTerm ipb = ClockTerm(&p.doc, IClockSource::IPB);
    EXPECT_EQ(ipb.name, "IP Bus Clock");
    // The modules exchange clocks in MHz, but a term is in Hz, so 66 becomes 66e6.
    EXPECT_DOUBLE_EQ(ipb.value, 66e6);
    EXPECT_EQ(ipb.unit, "Hz");
    EXPECT_EQ(ipb.link, "ormix:CDM/CDM/" + std::to_string(CpmCDM::IDC_IPB));
    // A PSC master clock as a term of a baud-rate derivation of another module.
    const DerivationTerm mclk{"MCLK", p.cdm->GetPscMclk(0) * 1e6, "Hz", ipb.link};
    // 33 MHz / (32 * 9) is 114583.33, and the "truncated" rule cuts it to 114583. An empty
    // mismatch text means that the formula agrees with the shown value.
    const Derivation baud{"{MCLK} / (32 * {Divider})", {mclk, {"Divider", 9, "", ""}}, "truncated", "Hz"};
    EXPECT_EQ(derivation::Mismatch(baud, 114583), "");
    // A frequency warning carries the derivation of the clock it is about.
    EXPECT_EQ(p.cdm->WarningDisplay(CpmCDM::IDC_WARN_PCI), CpmCDM::IDC_PCI);
}

TEST(CdmDerivations, NoClockModuleGivesAZeroTermWithoutLink)
{
    // No project is opened, so there is no clock module to ask. The term must still be usable in a
    // formula, with value zero and nothing to link to.
    CProjDoc doc;
    const DerivationTerm t = ClockTerm(&doc, IClockSource::IPB);
    EXPECT_EQ(t.value, 0);
    EXPECT_EQ(t.link, "");
}
