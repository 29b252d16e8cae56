// Forms built from declarations: widgets, binding, enabling, warnings, spin buttons.
#include "app/ProjDoc.h"
#include "controls/Colors.h"
#include "controls/WhyPopup.h"
#include "forms/FormBuilder.h"
#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "modules/system/CpmCDM_ENA.h"
#include "QtApp.h"
#include "RecordingUi.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>

#include <gtest/gtest.h>

namespace {

// A tiny project: the clock-enables module, an ATA module stand-in and the user definitions.
const char* kCfg = R"(.BEGIN_TREE_LIST
CDM CDM_ENA NONE - "Clock Enables"
.END_TREE_LIST
)";

// Both project fixtures put the same two lines in front, so a test states just the register macros
// it is about.
std::string Header(const std::string& body)
{
    return "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n" + body;
}

// Opens a real project from files in a temporary folder. They have to be written before
// OpenProject reads them, and the folder is declared before the document so that it is removed
// after it.
struct Project {
    TempDir dir{"form"};
    CProjDoc doc;
    explicit Project(const std::string& body, const char* cfg = kCfg)
    {
        WriteFileBytes(dir / "Quorix.cfg", cfg);
        WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h", Header(body));
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
    }
    // Null means either that no module has this kind or that the first one with it is of another
    // class, so tests check the result before use.
    template <class T>
    T* Find(const std::string& kind)
    {
        for (CModuleBase* m : doc.Modules())
            if (m->Kind() == kind)
                return dynamic_cast<T*>(m);
        return nullptr;
    }
};

} // namespace

TEST(CdmEna, ClockBoxEditsRegisterAndWarnsOnlyWhenAUserIsIncluded)
{
    // Qt widgets need an application object, so this comes before the form is created.
    TestApp();
    const char* cfg = R"(CDM CDM_ENA NONE -
ATA ATA NONE -
)";
    Project p("#define CDM_CLK_ENABLES_INIT 0x00FFFFFFU\n", cfg);
    auto* ena = p.Find<CpmCDM_ENA>("CDM_ENA");
    ASSERT_NE(ena, nullptr);
    QWidget* form = ena->CreateForm(nullptr);
    ASSERT_NE(form, nullptr);
    auto* ata = qobject_cast<QCheckBox*>(ena->FindControl(CpmCDM_ENA::kClockBoxBase + 17));
    ASSERT_NE(ata, nullptr);
    EXPECT_EQ(ata->text().toStdString(), "ATA Clock Enable");
    EXPECT_TRUE(ata->isChecked());

    // The click changes the register at once, with no separate step to apply it. Box 17 stands for
    // the mask 0x80000000 >> 17 = 0x00004000, so 0x00FFFFFF becomes 0x00FFBFFF.
    ata->click();
    EXPECT_EQ(ena->Reg(CpmCDM_ENA::CLK_ENABLES).value, 0x00FFFFFFu & ~0x00004000u);
    // With true the validation runs inside the call, so the warnings can be read on the next line.
    p.doc.ValidateAll(true);
    // No ATA module in this build of the project: nothing uses the clock yet.
    EXPECT_TRUE(p.doc.Warnings().empty());
    ena->DestroyForm();
}

// The warning is built from the box's own label, so the word "Enable" has to go or the sentence
// would ask to enable an enable.
TEST(CdmEna, WarningTextDropsEveryEnable)
{
    EXPECT_EQ(CpmCDM_ENA::WarningText("SDRAM Memory Clock Enable"),
              "SDRAM Memory Clock should be enabled in CDM as there is at least one module using it");
}

namespace {

// A stand-in for a module that needs a clock: one register, included when it is in the header.
class CpmStandIn : public CModule {
public:
    static const REGDEF kRegs[];
    CpmStandIn(CModuleBase* parent, const ModuleDescriptor& d) : CModule(parent, &d, kRegs, 1) {}
    void DeclareForm(FormBuilder& f) override
    {
        // Tests address these controls by number: 200 is the input, 201 the computed value and 202
        // the warning. The spin and invalid-input tests depend on the limits 1 and 100 and the
        // step of 4.
        f.Number(200, m_count, "Count:", R(0), 16, 31, {.min = 1, .max = 100, .spin = true, .spinStep = 4});
        f.Computed(201, "Clock:");
        f.Warning(202, "too fast");
    }
    // The shown value is fixed at 1500 and does not follow the count. The derivation test relies
    // on that to make a formula disagree with it.
    void Recalculate() override { ShowFrequency(201, 1500.0f); }
    void CheckConsistency() override
    {
        ++checks;
        // Called on every check with the condition, not just when it is true, because the same
        // call also takes the warning away. The count turns too high at 51.
        SetWarning(202, Reg(0).value > 50, "Warning: <A HREF=ormix:CDM/CDM_ENA/1117>count</A> too high", {});
    }
    CSetValue m_count;
    int checks = 0;
};
// In the header the macro has the module's name in front: ATA_CONFIG_INIT.
const REGDEF CpmStandIn::kRegs[] = {{"CONFIG_INIT", 10, 0x14}};

class StandInDoc : public CProjDoc {
public:
    CModuleBase* CreateModule(const ModuleDescriptor* d, CModuleBase* parent) override
    {
        if (d && d->kind == "ATA")
            return AdoptModule(std::make_unique<CpmStandIn>(parent, *d));
        return CProjDoc::CreateModule(d, parent);
    }
};

// Counts the requests for idle time but does not act on them, so a test decides itself when OnIdle
// runs.
class CountingHost : public IDocHost {
public:
    void PostIdle() override { ++posts; }
    int posts = 0;
};

struct StandInProject {
    TempDir dir{"standin"};
    StandInDoc doc;
    CountingHost host;
    StandInProject(const std::string& body)
    {
        WriteFileBytes(dir / "Quorix.cfg", "CDM CDM_ENA NONE -\nATA ATA NONE -\n");
        // Here the header lies directly in the project folder, without the ApplicationConfig
        // folder the other fixture uses.
        WriteFileBytes(dir / "p" / "appconfig.h", Header(body));
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        // The host must be set before the project is opened, because opening already asks for a
        // validation at idle.
        doc.SetHost(&host);
        EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
    }
    CpmCDM_ENA* Ena() { return dynamic_cast<CpmCDM_ENA*>(FindModule(&doc, "CDM", "CDM_ENA")); }
    CpmStandIn* Ata() { return dynamic_cast<CpmStandIn*>(FindModule(&doc, "ATA")); }
    // Returns copies, so a result stays usable after the next validation has changed the list.
    std::vector<std::string> WarningTexts()
    {
        std::vector<std::string> t;
        for (const auto& w : doc.Warnings())
            t.push_back(w->text);
        return t;
    }
};

} // namespace

TEST(CdmEna, WarnsWhileAnIncludedModuleNeedsTheClockAndClearsWhenExcluded)
{
    StandInProject p("#define ATA_CONFIG_INIT 0x0000000CU\n#define CDM_CLK_ENABLES_INIT 0x00FFFFFFU\n");
    ASSERT_TRUE(p.Ena() && p.Ata());
    EXPECT_TRUE(p.Ata()->IsIncluded());
    p.doc.ValidateAll(true);
    EXPECT_TRUE(p.WarningTexts().empty()); // every clock on: no warning

    // The register is changed without any form, which shows that validation reads registers and
    // not check boxes.
    p.Ena()->Reg(CpmCDM_ENA::CLK_ENABLES).value &= ~0x00004000u; // ATA clock off
    p.doc.ValidateAll(true);
    ASSERT_EQ(p.WarningTexts().size(), 1u);
    EXPECT_EQ(p.WarningTexts()[0], "ATA Clock should be enabled in CDM as there is at least one module using it");
    // The warning carries the number of the check box that would cure it.
    EXPECT_EQ(p.doc.Warnings()[0]->id, static_cast<uint32_t>(CpmCDM_ENA::kClockBoxBase + 17));

    p.Ata()->SetIncluded(false);
    p.doc.ValidateAll(true);
    EXPECT_TRUE(p.WarningTexts().empty());
}

TEST(ModuleForm, TwoChangesGiveOneValidationAtIdle)
{
    StandInProject p("#define ATA_CONFIG_INIT 0x0000000CU\n");
    // Opening the project has its own effect on both counters, so the test compares with the
    // values found here and not with zero.
    const int passes = p.doc.ValidationPasses();
    const int posts = p.host.posts;
    // With false the call just notes that a validation is due. One is already noted, so neither
    // call posts again.
    p.doc.ValidateAll(false);
    p.doc.ValidateAll(false);
    EXPECT_EQ(p.host.posts, posts); // already pending since the open
    p.doc.OnIdle();
    EXPECT_EQ(p.doc.ValidationPasses(), passes + 1);
    // The first OnIdle used up the request, so a second one must not validate again.
    p.doc.OnIdle();
    EXPECT_EQ(p.doc.ValidationPasses(), passes + 1);
}

TEST(ModuleForm, WarningListRulesAndTheFormsWarningText)
{
    TestApp();
    StandInProject p("#define ATA_CONFIG_INIT 0x0000003CU\n"); // 60: too high
    CpmStandIn* ata = p.Ata();
    ata->CreateForm(nullptr);
    p.doc.ValidateAll(true);
    ASSERT_EQ(p.doc.Warnings().size(), 1u);
    // This reference is used up to the next SetWarning and no further, as that may change the
    // entry; later checks go through the list again.
    const WarningEntry& w = *p.doc.Warnings()[0];
    EXPECT_EQ(w.text, "count too high"); // mark-up gone, "Warning:" cut
    EXPECT_EQ(w.link, "ormix:CDM/CDM_ENA/1117");
    FormNode* node = ata->FindNode(202);
    ASSERT_TRUE(node && node->widget);
    EXPECT_TRUE(node->visible);
    EXPECT_EQ(ata->TextColor(202), OrmixRgb(128, 0, 0));
    EXPECT_EQ(ata->ControlText(201), "1.5 kHz");

    // The same warning again keeps one entry; a false condition removes it.
    ata->SetWarning(202, true, {}, "error: other text");
    // A warning is known by its number, so the second call changes the entry instead of adding
    // one. Text and link are both replaced, and the new text has no link, so the old one must not
    // remain.
    ASSERT_EQ(p.doc.Warnings().size(), 1u);
    EXPECT_EQ(p.doc.Warnings()[0]->text, "other text");
    EXPECT_EQ(p.doc.Warnings()[0]->link, "");
    ata->SetWarning(202, false);
    EXPECT_TRUE(p.doc.Warnings().empty());
    // Clearing has to hide the text on the form as well as remove the entry from the list.
    EXPECT_FALSE(node->visible);
    ata->SetWarning(999, false); // clearing what is not there changes nothing
    EXPECT_TRUE(p.doc.Warnings().empty());
    ata->DestroyForm();
}

// The value is first rounded down to a multiple of the step: 7 goes to 4 and one step up gives 8,
// not 11. The 0x prefix and the number of digits are kept.
TEST(ModuleForm, SpinStepRoundsDownAndKeepsHexDigits)
{
    TestApp();
    StandInProject p("#define ATA_CONFIG_INIT 0x00000007U\n");
    CpmStandIn* ata = p.Ata();
    ata->CreateForm(nullptr);
    auto* edit = qobject_cast<QLineEdit*>(ata->FindControl(200));
    ASSERT_NE(edit, nullptr);
    edit->setText("0x0007");
    ata->OnSpin(200, +1);
    EXPECT_EQ(edit->text().toStdString(), "0x0008");
    EXPECT_EQ(ata->Reg(0).value, 8u);
    edit->setText("3");
    ata->OnSpin(200, -1); // step larger than the value: the lower bound
    EXPECT_EQ(edit->text().toStdString(), "1");
    edit->setText("99");
    ata->OnSpin(200, +1);
    // 99 rounds down to 96 and one step gives 100, exactly the upper limit.
    EXPECT_EQ(edit->text().toStdString(), "100");
    ata->DestroyForm();
}

// A value out of range stays visible in the field and colours it, but is not written to the
// register, which keeps its last good value of 7.
TEST(ModuleForm, InvalidInputKeepsTheRegisterAndFailsValidation)
{
    TestApp();
    StandInProject p("#define ATA_CONFIG_INIT 0x00000007U\n");
    CpmStandIn* ata = p.Ata();
    ata->CreateForm(nullptr);
    auto* edit = qobject_cast<QLineEdit*>(ata->FindControl(200));
    edit->setText("500");
    EXPECT_EQ(ata->Reg(0).value, 7u);
    EXPECT_EQ(ata->BackColor(200), OrmixRgb(255, 192, 192));
    // Declared before the call so that the message is recorded here and does not wait for a user.
    RecordingUi ui;
    EXPECT_FALSE(ata->ValidateControls(true));
    ASSERT_EQ(ui.asked.size(), 1u);
    // The text names the first value that is too high, which is the maximum of 100 plus one.
    EXPECT_EQ(ui.asked[0].text, "Entered value must be lower than 101");
    edit->setText("50");
    // -1 means that the control has no colour of its own, so the mark is gone.
    EXPECT_EQ(ata->BackColor(200), -1);
    EXPECT_TRUE(ata->ValidateControls(true));
    ata->DestroyForm();
    // Without a window the register is what is checked.
    EXPECT_TRUE(ata->ValidateControls(false));
}

// Several nodes may share a number, and Find returns the first from top to bottom. Lookups and
// additions are mixed here because a result remembered from an earlier lookup must not hide nodes
// that arrive later.
TEST(FormModel, FindsTheFirstNodeOfAnIdInWindowOrderAsNodesArrive)
{
    FormModel m;
    FormNode* row = m.root.Add(NodeType::Row);
    row->id = 5; // rows, columns and grid rows are never what an id names
    FormNode* first = row->Add(NodeType::Static);
    first->id = 5;
    EXPECT_EQ(m.Find(5), first);
    // Nodes added after a lookup are found, and an earlier node of the same id still wins.
    FormNode* later = m.root.Add(NodeType::Computed);
    later->id = 5;
    FormNode* group = m.root.Add(NodeType::Group);
    group->id = 7;
    FormNode* inGroup = group->Add(NodeType::Warning);
    inGroup->id = 8;
    EXPECT_EQ(m.Find(5), first);
    // Unlike a row, a group can be found by its number, and so can the nodes inside it.
    EXPECT_EQ(m.Find(7), group);
    EXPECT_EQ(m.Find(8), inGroup);
    // No node was given the number 0, and asking for it must not return one whose number was left
    // unset.
    EXPECT_EQ(m.Find(0), nullptr);
    EXPECT_EQ(m.Find(99), nullptr);
    // A sub-dialog's nodes belong to its own model.
    FormNode* sub = m.root.Add(NodeType::SubDialog);
    sub->id = 9;
    sub->Add(NodeType::Static)->id = 10;
    // The sub-dialog's own node is not found either, not just the ones inside it.
    EXPECT_EQ(m.Find(9), nullptr);
    EXPECT_EQ(m.Find(10), nullptr);
}

TEST(FormBuilder, AGroupHasItsIdWhileItsBodyIsDeclared)
{
    FormModel m;
    FormBuilder f(nullptr, nullptr, m);
    FormNode* seen = nullptr;
    // The number is passed after the body, but Group must store it before running the body;
    // otherwise the lookup inside would give null.
    FormNode& g = f.Group("Clock Settings", [&] {
        f.Static("Divider", 1101);
        seen = m.Find(1100);
    }, 1100);
    EXPECT_EQ(seen, &g);
    EXPECT_EQ(m.Find(1100), &g);
    EXPECT_NE(m.Find(1101), nullptr);
}

// The module has no form here, so the texts are read through the last argument.
TEST(ShowValues, FrequencyAndTimeTexts)
{
    CModuleBase m(nullptr, nullptr, nullptr, 0);
    // Zero reads "OFF". Whole values below 1000 stay in Hz, but 500.5 moves up to 0.5005 kHz. No
    // more than seven digits are shown, so 33333333 ends as 33.33333 MHz.
    struct F {
        float hz;
        const char* text;
    } fs[] = {{0, "OFF"}, {500, "500 Hz"}, {500.5f, "0.5005 kHz"}, {2000000, "2 MHz"}, {33000000, "33 MHz"}, {132, "132 Hz"}, {1500, "1.5 kHz"},
                {25000000, "25 MHz"}, {27000000, "27 MHz"}, {33333333.0f, "33.33333 MHz"}, {16666666.5f, "16.66667 MHz"}};
    for (const F& f : fs) {
        std::string out;
        m.ShowFrequency(1, f.hz, true, nullptr, nullptr, &out);
        EXPECT_EQ(out, f.text) << f.hz;
    }
    std::string out;
    m.ShowFrequency(1, 0, true, "n/a", nullptr, &out);
    EXPECT_EQ(out, "n/a");
    // The same value again with another zero text, and in a display of its own.
    m.ShowFrequency(1, 0, true, "Ext-derived", nullptr, &out);
    EXPECT_EQ(out, "Ext-derived");
    m.ShowFrequency(2, 0, true, nullptr, nullptr, &out);
    EXPECT_EQ(out, "OFF");
    // A format of the caller's own has to take the number and then two strings, which together
    // make up " MHz".
    m.ShowFrequency(1, 66000000, true, nullptr, "%.1f%s%s", &out);
    EXPECT_EQ(out, "66.0 MHz");
    // With false the bare number comes out, without a unit.
    m.ShowFrequency(1, 12, false, nullptr, nullptr, &out);
    EXPECT_EQ(out, "12");
    struct T {
        float s;
        const char* text;
    } ts[] = {{0.00005f, "50 us"}, {0.002f, "2 ms"}, {1, "1 sec"}, {0, "OFF"}};
    for (const T& t : ts) {
        m.ShowTime(1, t.s, true, nullptr, nullptr, &out);
        EXPECT_EQ(out, t.text) << t.s;
    }
}

// Takes one computed value through three states: no explanation, one that gives another result,
// and one that agrees.
TEST(Derivations, TheCheckCatchesMissingAndDriftedExplanations)
{
    TestApp();
    StandInProject p("#define ATA_CONFIG_INIT 0x000A0000U\n");
    CpmStandIn* m = p.Ata();
    ASSERT_NE(m, nullptr);
    m->Recalculate();
    // The report takes the name from the label "Clock:" without its colon and adds the control's
    // number.
    EXPECT_EQ(m->CheckDerivations(), std::vector<std::string>{"No derivation: Clock (201)"});

    const std::string link = m->MakeLinkAddress(200);
    m->SetDerivation(201, {"{Count} * 100", {{"Count", 10, "", link}}, {}, "Hz"}); // 1000, shows 1500
    const auto drifted = m->CheckDerivations();
    ASSERT_EQ(drifted.size(), 1u);
    // Just the beginning is compared, which leaves the wording of the two values free.
    EXPECT_EQ(drifted[0].rfind("Derivation mismatch: Clock (201): ", 0), 0u) << drifted[0];

    // 10 * 150 = 1500 matches the value shown, so nothing is reported.
    m->SetDerivation(201, {"{Count} * 150", {{"Count", 10, "", link}}, {}, "Hz"});
    EXPECT_EQ(m->CheckDerivations(), std::vector<std::string>{});

    // On the form: the tooltip explains the value, the popup links the term to its setting.
    QWidget* form = m->CreateForm(nullptr);
    QWidget* value = m->FindControl(201);
    ASSERT_NE(value, nullptr);
    // The bytes are a multiplication sign and an arrow. In front of the arrow stands the
    // calculated result, behind it the text the form shows.
    EXPECT_EQ(value->toolTip().toStdString(), "Count 10 \xC3\x97 150 = 1.500 kHz \xE2\x86\x92 1.5 kHz");
    // A plain label takes no focus; this policy lets the keyboard reach the value as well as the
    // mouse.
    EXPECT_EQ(value->focusPolicy(), Qt::StrongFocus);
    ASSERT_TRUE(why::Show(m, 201));
    ASSERT_NE(why::Current(), nullptr);
    auto* text = why::Current()->findChild<QLabel*>("whyText");
    ASSERT_NE(text, nullptr);
    // The term's name leads to the input it came from, by the address made above.
    EXPECT_TRUE(text->text().contains(QString::fromStdString("<a href=\"" + link + "\">Count</a>"))) << text->text().toStdString();
    why::Current()->close();
    EXPECT_FALSE(why::Show(m, 200)); // an input has no derivation
    delete form;
}
