// Import of module settings: ImportRegisters and the rules of the import dialog.
#include "core/ProjDocBase.h"
#include "core/UserInteraction.h"
#include "forms/Module.h"
#include "QtApp.h"
#include "shell/ImportDlg.h"
#include "TempDir.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

namespace {

// A module whose register count is the descriptor's extra word, so two modules of one class
// can have tables of different lengths.
class CpmREGS : public CModule {
public:
    // One table serves all modules of the class. How many of its rows a module uses is passed to
    // the constructor, so A1 has all six and A2 only the first four.
    static const REGDEF kRegs[];
    // The extra word comes from the configuration line, so "6" gives six registers and "0" none.
    // It must not exceed the rows of kRegs, as nothing here limits it.
    CpmREGS(CModuleBase* parent, const ModuleDescriptor& d)
        : CModule(parent, &d, kRegs, std::atoi(d.extra.c_str()))
    {
    }
    // Counts without touching a register, so the values compared after an import are exactly those
    // the import left.
    void Recalculate() override { ++recalcs; }
    int recalcs = 0;
};
// The order matters, because the tests address registers by row. Row 2 is the one imports leave
// out, row 4 has a name with a leading dash that is shown without the module name, and rows 4 and
// 5 exist in A1 but not in A2.
const REGDEF CpmREGS::kRegs[] = {
    {"CONFIG_INIT", 0, 0x14}, {"MODE_INIT", 0, 0x14}, {"RO_INIT", 0, 0x2014}, {"DIV_INIT", 0, 0x14},
    {"-PLAIN", 0, 0x14},      {"EXTRA_INIT", 0, 0x14},
};

class CpmOTHER : public CModule {
public:
    static const REGDEF kRegs[];
    CpmOTHER(CModuleBase* parent, const ModuleDescriptor& d) : CModule(parent, &d, kRegs, 1) {}
};
// Has the same register name as the other class on purpose: only the class keeps this module out
// of the source list of a REGS module.
const REGDEF CpmOTHER::kRegs[] = {{"CONFIG_INIT", 0, 0x14}};

class RegsDoc : public CProjDocBase {
public:
    // Chooses the class by the kind in the configuration. The descriptor may be null, and that
    // case and unknown kinds go to the base class.
    CModuleBase* CreateModule(const ModuleDescriptor* d, CModuleBase* parent) override
    {
        if (d && d->kind == "REGS")
            return AdoptModule(std::make_unique<CpmREGS>(parent, *d));
        if (d && d->kind == "OTHER")
            return AdoptModule(std::make_unique<CpmOTHER>(parent, *d));
        return CProjDocBase::CreateModule(d, parent);
    }
};

// The second column is the kind and the fourth the extra word. The text between exclamation marks
// becomes the display name, so A1 and A2 are both called Serial, while E0 has none and is listed
// by its module name.
const char* kCfg = R"(A1 REGS  NONE 6 "!Serial!Port A"
A2 REGS  NONE 4 "!Serial!Port B"
B1 OTHER NONE - "!Other!x"
E0 REGS  NONE 0 "Empty"
)";

// Answers questions from a queue and records what was asked.
class AnsweringUi : public IUserInteraction {
public:
    struct Asked {
        std::string text;
        MsgButtons buttons;
        MsgIcon icon;
        MsgResult defaultButton;
    };
    // Installs itself as the receiver of all questions and removes itself when destroyed, so no
    // pointer to a dead object stays behind.
    AnsweringUi() { SetUserInteraction(this); }
    ~AnsweringUi() override { SetUserInteraction(nullptr); }
    MsgResult Ask(const std::string& text, MsgButtons buttons, MsgIcon icon, MsgResult def) override
    {
        asked.push_back({text, buttons, icon, def});
        // With no answer queued, a plain message is confirmed and a real question is cancelled, so
        // an unexpected question cannot let an import through. With one Yes queued, the
        // confirmation takes it and a following message gets Ok. A queued answer is used up by
        // whatever box comes next, even a plain message.
        if (answers.empty())
            return buttons == MsgButtons::Ok ? MsgResult::Ok : MsgResult::Cancel;
        MsgResult r = answers.front();
        answers.pop_front();
        return r;
    }
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> t;
        for (const auto& a : asked)
            t.push_back(a.text);
        return t;
    }
    std::vector<Asked> asked;
    std::deque<MsgResult> answers;
};

// The header gives A1 the values 0x11, 0, 0, 0, 0, 0 and A2 the values 0x21, 0x22, 0, 0x24; the
// expected vectors below build on these. A second project in the folder "other" has different
// values for A1 only.
struct Projects : ::testing::Test {
    TempDir dir{"import"};
    RegsDoc doc;
    AnsweringUi ui;

    void SetUp() override
    {
        WriteFileBytes(dir / "Quorix.cfg", kCfg);
        WriteFileBytes(dir / "cur" / "appconfig.h",
                       "#define APPCFG_QUORIX\n#define A1_CONFIG_INIT 0x11U\n#define A2_CONFIG_INIT 0x21U\n"
                       "#define A2_MODE_INIT 0x22U\n#define A2_DIV_INIT 0x24U\n");
        WriteFileBytes(dir / "other" / "appconfig.h",
                       "#define APPCFG_QUORIX\n#define A1_CONFIG_INIT 0x91U\n#define A1_MODE_INIT 0x92U\n");
        doc.SetProgramFolder(dir.str() + "/");
        doc.SetSecondary(true);
        ASSERT_TRUE(doc.OpenProject((dir / "cur").string()));
        // Drops whatever was asked while opening, so the counts in the tests cover only their own
        // questions.
        ui.asked.clear();
    }
    CpmREGS* Regs(const char* name) { return dynamic_cast<CpmREGS*>(FindModule(&doc, name)); }
    std::string OtherPath() const { return (dir / "other").string(); }
};

// Returns all rows in table order, including those an import leaves out, so a comparison also
// shows that these were not touched.
std::vector<uint32_t> Values(const CModuleBase* m)
{
    std::vector<uint32_t> v;
    for (int i = 0; i < m->RegisterCount(); ++i)
        v.push_back(m->Reg(i).value);
    return v;
}

} // namespace

TEST_F(Projects, ImportCopiesTheCommonPrefixExceptExcludedRegisters)
{
    CpmREGS* a1 = Regs("A1"); // six registers
    CpmREGS* a2 = Regs("A2"); // four
    a2->Reg(0).text = "from A2";
    a2->Reg(2).value = 0x77; // read-only: never imported
    a1->Reg(5).value = 0x55;
    // Remembered because opening may already have recalculated. An import recalculates once as a
    // whole, not once per register.
    const int recalcs = a1->recalcs;
    EXPECT_TRUE(a1->ImportRegisters(a2, nullptr, true));
    // Six rows against four leaves rows 0 to 3 in common. Rows 0, 1 and 3 are copied, row 2 stays
    // 0 although the source has 0x77, and row 5 keeps its 0x55 because A2 has no such row.
    EXPECT_EQ(Values(a1), (std::vector<uint32_t>{0x21, 0x22, 0, 0x24, 0, 0x55}));
    EXPECT_EQ(a1->Reg(0).text, "from A2");
    EXPECT_EQ(a1->recalcs, recalcs + 1);
    EXPECT_TRUE(ui.asked.empty());

    // The other way round only the four rows both have take part.
    a2->Reg(3).value = 0;
    EXPECT_TRUE(a2->ImportRegisters(a1, nullptr, true));
    // Row 3 was set to 0 above, so its 0x24 proves the copy back from A1. Row 2 keeps its 0x77, as
    // it is left out in this direction too.
    EXPECT_EQ(Values(a2), (std::vector<uint32_t>{0x21, 0x22, 0x77, 0x24}));
}

TEST_F(Projects, ImportOfSelectedRegistersOnly)
{
    CpmREGS* a1 = Regs("A1");
    // The selection holds register rows; a null pointer in its place means all rows. Row 0 is not
    // in it, so A1 keeps 0x11 there.
    const std::vector<int> sel{1, 3};
    EXPECT_TRUE(a1->ImportRegisters(Regs("A2"), &sel, true));
    EXPECT_EQ(Values(a1), (std::vector<uint32_t>{0x11, 0x22, 0, 0x24, 0, 0}));
    const std::vector<int> onlyExcluded{2};
    // With nothing left to copy the import reports false.
    EXPECT_FALSE(a1->ImportRegisters(Regs("A2"), &onlyExcluded, true));
}

TEST_F(Projects, NameMismatchAsksWithNoPreselected)
{
    CpmREGS* a1 = Regs("A1");
    CpmREGS* a2 = Regs("A2");
    // Registers are paired by row, not by name. Renaming rows 1 and 3 in this one module therefore
    // makes two mismatches, while row 0 still agrees.
    a2->Reg(1).name = "SPEED_INIT";
    a2->Reg(3).name = "RATE_INIT";
    const auto before = Values(a1);

    ui.answers = {MsgResult::Cancel}; // at the first mismatch: nothing changes
    EXPECT_FALSE(a1->ImportRegisters(a2, nullptr, true));
    // Row 0 matches and comes before the mismatch, yet it is unchanged too: Cancel gives up the
    // whole import, not just the rest of it.
    EXPECT_EQ(Values(a1), before);
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text,
              "The register names do not match! The A1_MODE_INIT register value will set to value of the "
              "A2_SPEED_INIT register from the source project\n\nDo you want this to happen?");
    EXPECT_EQ(ui.asked[0].buttons, MsgButtons::YesNoCancel);
    EXPECT_EQ(ui.asked[0].defaultButton, MsgResult::No);

    ui.asked.clear();
    // The questions come in row order, so No is for row 1 and Yes for row 3. The result is still
    // true, since other rows were copied.
    ui.answers = {MsgResult::No, MsgResult::Yes}; // No leaves that one out, the rest is copied
    EXPECT_TRUE(a1->ImportRegisters(a2, nullptr, true));
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(Values(a1), (std::vector<uint32_t>{0x21, 0, 0, 0x24, 0, 0}));

    // Without questions every mismatch is left out.
    a1->Reg(0).value = 0;
    // Rows 0 and 3 still hold values from the import above. Cleared, they show what the next one
    // copies: row 0 gets 0x21 again, while the mismatched row 3 stays 0.
    a1->Reg(3).value = 0;
    ui.asked.clear();
    EXPECT_TRUE(a1->ImportRegisters(a2, nullptr, false));
    EXPECT_TRUE(ui.asked.empty());
    EXPECT_EQ(Values(a1), (std::vector<uint32_t>{0x21, 0, 0, 0, 0, 0}));
}

// ---- the dialog ----

namespace {

std::vector<std::string> Items(const QListWidget* list)
{
    std::vector<std::string> t;
    for (int i = 0; i < list->count(); ++i)
        t.push_back(list->item(i)->text().toStdString());
    return t;
}

// Adds the dialog to the two projects. It works on the fixture's document, so TearDown destroys it
// while that document and the question receiver still exist.
struct Dialog : Projects {
    std::unique_ptr<CImportDlg> dlg;
    void SetUp() override
    {
        TestApp();
        Projects::SetUp();
        // The function given to the dialog makes the document for another project. It has to be a
        // RegsDoc as well, or the modules there would not be of the classes that can be imported.
        dlg = std::make_unique<CImportDlg>(&doc, [] { return std::make_unique<RegsDoc>(); });
    }
    void TearDown() override { dlg.reset(); }
};

} // namespace

TEST_F(Dialog, ListsFollowTheDestination)
{
    dlg->Open(Regs("A2"));
    EXPECT_TRUE(dlg->isVisible());
    // Modules with registers, project order; a repeated display name gets its kind.
    EXPECT_EQ(Items(dlg->DestinationList()), (std::vector<std::string>{"Serial", "Serial (REGS)", "Other"}));
    EXPECT_EQ(dlg->Destination(), Regs("A2"));
    // Every other module of the class, with registers or not.
    EXPECT_EQ(Items(dlg->SourceList()), (std::vector<std::string>{"Serial", "E0"}));
    EXPECT_EQ(dlg->Source(), Regs("A1"));
    EXPECT_EQ(Items(dlg->RegisterList()), (std::vector<std::string>{" A2_CONFIG_INIT", " A2_MODE_INIT", " A2_DIV_INIT"}));
    // List rows and register rows differ: the read-only row 2 is not listed, so the third entry
    // stands for register 3. The dialog has to translate between them.
    EXPECT_EQ(dlg->CheckedRegisters(), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(dlg->SourceProjectLine()->text().toStdString(), " Importing from the current project...");
    // All registers are the default choice, so the list can be seen but not edited until the
    // choice for selected registers is made.
    EXPECT_FALSE(dlg->RegisterList()->isEnabled());
    EXPECT_FALSE(dlg->CurrentProjectButton()->isEnabled());

    dlg->DestinationList()->setCurrentRow(0);
    // The missing read-only row shifts the rest up, so entry 3 of the list is register 4, the one
    // with the dash.
    EXPECT_EQ(Items(dlg->RegisterList()).size(), 5u); // A1 has six rows, one of them read-only
    EXPECT_EQ(Items(dlg->RegisterList())[3], "PLAIN"); // a '-' name stands alone

    // No compatible module: "n/a", which refers to no module.
    dlg->DestinationList()->setCurrentRow(2);
    // B1 is the only module of its class, and a destination is not its own source.
    EXPECT_EQ(Items(dlg->SourceList()), std::vector<std::string>{"n/a"});
    EXPECT_EQ(dlg->Source(), nullptr);
    EXPECT_FALSE(dlg->Import());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Please select a valid source module!"});
}

TEST_F(Dialog, SelectedOnlyWithNoneCheckedChangesNothing)
{
    dlg->Open(Regs("A1"));
    dlg->SelectedRegistersChoice()->setChecked(true);
    EXPECT_TRUE(dlg->RegisterList()->isEnabled());
    for (int i = 0; i < dlg->RegisterList()->count(); ++i)
        dlg->RegisterList()->item(i)->setCheckState(Qt::Unchecked);
    const auto before = Values(Regs("A1"));
    // Refused before the usual confirmation: the error is the only message, and no question comes
    // ahead of it.
    EXPECT_FALSE(dlg->Import());
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "No registers selected for importing!");
    EXPECT_EQ(ui.asked[0].icon, MsgIcon::Error);
    EXPECT_EQ(Values(Regs("A1")), before);
}

TEST_F(Dialog, OkAsksThenImportsAndCloses)
{
    dlg->Open(Regs("A1"));
    ui.answers = {MsgResult::No};
    EXPECT_FALSE(dlg->Import());
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Are you sure to modify the Serial module settings?"});
    // No leaves the old value in place.
    EXPECT_EQ(Regs("A1")->Reg(0).value, 0x11u);

    ui.asked.clear();
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(dlg->Import());
    // The source is A2, the first other module of the class. Its rows 0, 1 and 3 arrive, and rows
    // 4 and 5 stay 0 because A2 has only four.
    EXPECT_EQ(Values(Regs("A1")), (std::vector<uint32_t>{0x21, 0x22, 0, 0x24, 0, 0}));
    EXPECT_FALSE(dlg->isVisible()); // closed without mass-import mode
    EXPECT_TRUE(doc.IsModified());
}

TEST_F(Dialog, MassImportStaysOpenAndReportsEachImport)
{
    dlg->Open(Regs("A1"));
    dlg->MassImportCheck()->setChecked(true);
    // Only the confirmation needs an answer; the report after it is a plain message, which the
    // empty queue confirms.
    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(dlg->Import());
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{"Are you sure to modify the Serial module settings?",
                                                    "Module Serial was successfully updated"}));
    EXPECT_TRUE(dlg->isVisible());

    // Every mismatch answered No: nothing imported.
    Regs("A2")->Reg(0).name = "X_INIT";
    dlg->SelectedRegistersChoice()->setChecked(true);
    // Starts at 1, so only register 0 stays checked, the one whose name was just changed. That
    // makes exactly one mismatch question.
    for (int i = 1; i < dlg->RegisterList()->count(); ++i)
        dlg->RegisterList()->item(i)->setCheckState(Qt::Unchecked);
    ui.asked.clear();
    ui.answers = {MsgResult::Yes, MsgResult::No};
    EXPECT_FALSE(dlg->Import());
    // Three in order: the confirmation answered Yes, the mismatch answered No, and the warning
    // that nothing was changed.
    ASSERT_EQ(ui.asked.size(), 3u);
    EXPECT_EQ(ui.asked[2].text, "The destination module was NOT changed!");
    EXPECT_EQ(ui.asked[2].icon, MsgIcon::Warning);
}

TEST_F(Dialog, OtherProjectIsTheSourceUntilCurrentProject)
{
    dlg->Open(Regs("A1"));
    EXPECT_FALSE(dlg->LoadOtherProject((dir / "missing").string())); // keeps the current project
    EXPECT_EQ(dlg->OtherProject(), nullptr);
    // Removes whatever the failed load may have reported, so it does not mix with the questions
    // that follow.
    ui.asked.clear();

    ASSERT_TRUE(dlg->LoadOtherProject(OtherPath()));
    CProjDocBase* other = dlg->OtherProject();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(dlg->SourceProjectLine()->text().toStdString(),
              other->GetTitle() + " (" + other->GetPathName() + ")");
    // The other project's A1 is a candidate too; its A2 has nothing in the header.
    EXPECT_EQ(Items(dlg->SourceList()), (std::vector<std::string>{"Serial", "Serial (empty)", "E0 (empty)"}));
    // The destination A1 belongs to the open project, so the module of the same name in the other
    // project is a different object and a valid source. Coming first, it is also the one
    // preselected.
    EXPECT_EQ(dlg->Source(), FindModule(other, "A1"));
    EXPECT_TRUE(dlg->CurrentProjectButton()->isEnabled());

    ui.answers = {MsgResult::Yes};
    EXPECT_TRUE(dlg->Import());
    EXPECT_EQ(Regs("A1")->Reg(0).value, 0x91u);
    EXPECT_EQ(Regs("A1")->Reg(1).value, 0x92u);

    // Goes back to the modules of the open project and gives up the other one, so the pointer
    // taken above is not used from here on.
    dlg->UseCurrentProject();
    EXPECT_EQ(dlg->OtherProject(), nullptr);
    EXPECT_EQ(dlg->SourceProjectLine()->text().toStdString(), " Importing from the current project...");
    EXPECT_EQ(Items(dlg->SourceList()), (std::vector<std::string>{"Serial", "E0"}));
}

// Nothing is called on the dialog between opening it and the checks: it has to notice the closing
// by itself and let go of its destination, because the modules go with the project.
TEST_F(Dialog, ClosingTheProjectEmptiesAndHidesTheDialog)
{
    dlg->Open(Regs("A1"));
    doc.CloseProject();
    EXPECT_FALSE(dlg->isVisible());
    EXPECT_EQ(dlg->DestinationList()->count(), 0);
    EXPECT_EQ(dlg->Destination(), nullptr);
    EXPECT_FALSE(dlg->OkButton()->isEnabled());
}
