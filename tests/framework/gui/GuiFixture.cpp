/*
 * Builds two throwaway projects on disk and opens each in a real main window, so GUI tests can
 * click and read it as a user would. The small one uses four module classes of its own, which
 * CTestDoc creates from the tree text by kind; the larger one loads the shipped data with an
 * example header. Both fixtures write their files first, clear the saved window settings, show the
 * window, and only then open the project and let posted events run. Lookups go by module name
 * through the document, and tree helpers turn that module into its item.
 */
#include "GuiFixture.h"

#include "app/EditorApp.h"
#include "core/SettingsStore.h"
#include "ExampleProject.h"
#include "QtApp.h"
#include "shell/LeftTreeView.h"
#include "shell/WindowPlacement.h"

#include <QCoreApplication>
#include <QTest>

#include <filesystem>

#include <gtest/gtest.h>

// The rows follow the order of the enum CONFIG, COUNT, SECRET, because Reg(COUNT) and the
// REG_COUNT passed to the constructor rely on it.
const REGDEF CTestNumber::kRegs[] = {
    {"CONFIG_INIT", 0x0000, 2},
    {"COUNT_INIT", 0x05, 1},
    {"SECRET_INIT", 0x0000, 2 | REG_HIDDEN},
};
const REGDEF CTestHidden::kRegs[] = {{"ONLY_INIT", 0x0000, 2 | REG_HIDDEN}};
const REGDEF CTestLinked::kRegs[] = {{"VALUE_INIT", 0x1234, 2}};

void CTestNumber::DeclareForm(FormBuilder& f)
{
    f.Group("Settings", [&] {
        f.Check(IDC_ENABLE, m_enable, "Enable", R(CONFIG), 15);
        // The range reaches 100 while CheckConsistency warns from 51, so 51 to 100 are within
        // range and still raise the warning.
        f.Number(IDC_COUNT, m_count, "Count:", R(COUNT), 0, 7, {.min = 1, .max = 100});
        f.Warning(IDC_WARN, "Count above 50");
    });
}

void CTestNumber::CheckConsistency()
{
    // The limit itself is accepted: 50 gives no warning, 51 does. 0x60 is 96 and warns, the
    // default 0x05 does not.
    SetWarning(IDC_WARN, Reg(COUNT).value > 50, {}, "Count too high");
}

void CTestLinked::DeclareForm(FormBuilder& f)
{
    f.Number(1002, m_value, "Value:", R(0), 0, 15, {.hex = true});
}

void CTestLinked::AfterLoad()
{
    // The bar receives the address of A's own record, not a copy, so A must exist as long as the
    // entry is used. In a tree without A nothing is added.
    if (CModuleBase* a = FindModule(m_doc, "A"))
        BarExtraRegisters().push_back(&a->Reg(CTestNumber::CONFIG));
}

CModuleBase* CTestDoc::CreateModule(const ModuleDescriptor* d, CModuleBase* parent)
{
    if (!d)
        return CProjDocBase::CreateModule(d, parent);
    if (d->kind == "TNUM")
        return AdoptModule(std::make_unique<CTestNumber>(parent, *d));
    if (d->kind == "THID")
        return AdoptModule(std::make_unique<CTestHidden>(parent, *d));
    if (d->kind == "TLINK")
        return AdoptModule(std::make_unique<CTestLinked>(parent, *d));
    if (d->kind == "TGRP")
        return AdoptModule(std::make_unique<CTestGroup>(parent, *d));
    return nullptr;
}

namespace {

// Braces nest modules under the line before them. The names matter: CTestLinked looks up "A", and
// the header text uses the prefixes A_ and B_.
const char* kCfg = R"(.BEGIN_TREE_LIST
GRP  TGRP  NONE - "Group"
{
    A    TNUM  NONE - "!Alpha!First numbers"
    B    TNUM  NONE - "Beta"
    {
        BH   THID  NONE - "Hidden registers"
    }
    GL   TGRP  NONE - "Leaf without registers"
}
C    TLINK NONE - "Gamma"
D    TNUM  NONE - "Delta"
E    TGRP  NONE - "Empty group"
.END_TREE_LIST
)";

} // namespace

GuiProject::GuiProject(const std::string& extraHeader)
{
    TestApp();
    header = "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n"
             "#define A_CONFIG_INIT 0x0001U\n#define A_COUNT_INIT 0x05U\n"
             "#define B_COUNT_INIT 0x60U\n#define USER_THING 42\n"
             + extraHeader;
    WriteFileBytes(dir / "Quorix.cfg", kCfg);
    WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h", header);
    doc.SetProgramFolder(dir.str() + "/");
    ClearWindowSettings();
    frame = std::make_unique<CMainFrame>(doc);
    // Links are recorded in launched instead of being opened, and true reports success to the
    // window.
    frame->launchUrl = [this](const QUrl& u) {
        launched.push_back(u);
        return true;
    };
    frame->resize(900, 700);
    frame->show();
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
    Idle();
}

GuiProject::~GuiProject()
{
    // The window refers to doc, so it goes first; otherwise it would still be alive while the
    // project closes.
    frame.reset();
    doc.CloseProject();
}

void GuiProject::Idle()
{
    // Handlers may post further events, so one pass is not enough; the fixed count also ends the
    // loop if work keeps reposting itself.
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents();
}

CModuleBase* GuiProject::M(const std::string& name) const
{
    return FindModule(&doc, name);
}

CTestNumber* GuiProject::Num(const std::string& name) const
{
    // Null both for an unknown name and for a module of another class.
    return dynamic_cast<CTestNumber*>(M(name));
}

QTreeWidgetItem* GuiProject::Item(const std::string& name) const
{
    if (name == "UNREC")
        return frame->Tree()->ItemOf(FindModule(&doc, "UNREC", "UNREC"));
    return frame->Tree()->ItemOf(M(name));
}

int GuiProject::State(const std::string& name) const
{
    return CTreeCtrlEx::State(Item(name));
}

void GuiProject::ClickMark(const std::string& name)
{
    CTreeCtrlEx* t = frame->Tree()->Tree();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->StateImageRect(Item(name)).center());
}

void GuiProject::ClickItem(const std::string& name)
{
    CTreeCtrlEx* t = frame->Tree()->Tree();
    QRect r = t->visualItemRect(Item(name));
    // Aims 8 pixels inside the right edge, away from the state image that ClickMark hits: a right
    // edge of 199 gives x 191.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, QPoint(r.right() - 8, r.center().y()));
}

int HintSpy::Count(int hint) const
{
    int n = 0;
    for (const auto& h : hints)
        n += h.first == hint;
    return n;
}

void ClearWindowSettings()
{
    auto s = OpenSettingsKey(kProgramKeyPath);
    s->remove(kBarStateValue);
    s->sync();
    auto w = OpenSettingsKey(kWindowPosKeyPath);
    w->remove(kPlacementValue);
    w->sync();
}

ExampleWindow::ExampleWindow(bool quorixB)
{
    TestApp();
    WriteFileBytes(dir / "p" / "ApplicationConfig" / "appconfig.h", ExampleHeader(quorixB));
    doc.SetProgramFolder(ShippedDataFolder());
    ClearWindowSettings();
    frame = std::make_unique<CMainFrame>(doc, ClockTexts);
    frame->resize(900, 700);
    frame->show();
    frame->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
    GuiProject::Idle();
}

ExampleWindow::~ExampleWindow()
{
    frame.reset();
    doc.CloseProject();
}

CModule* ExampleWindow::Show(const std::string& name, const std::string& kind)
{
    auto* m = dynamic_cast<CModule*>(FindModule(&doc, name, kind));
    if (m) {
        frame->ShowModule(m, false);
        GuiProject::Idle();
    }
    return m;
}

void ExampleWindow::ForEachForm(const std::function<void(CModule*)>& visit)
{
    for (CModuleBase* base : doc.Modules()) {
        auto* m = dynamic_cast<CModule*>(base);
        if (!m)
            continue;
        frame->ShowModule(m, false);
        GuiProject::Idle();
        // Checked after showing the module; modules whose form is not a scroll area are skipped.
        if (Area(m))
            visit(m);
    }
}
