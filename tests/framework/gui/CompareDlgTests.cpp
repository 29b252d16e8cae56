// File > Compare With...: the changes of a modified example project against its saved header,
// its backup and another project; rows that open their setting from the keyboard; colours on a
// dark palette; the picture of docs/.
#include "app/ProjDoc.h"
#include "controls/Colors.h"
#include "forms/SetCtrl.h"
#include "GuiFixture.h"
#include "QtApp.h"
#include "shell/CompareDlg.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The example in the source tree. CompareWindow edits a copy, and one comparison reads this folder
// directly as the other project, so it has to keep the counter of 18 that the tests expect.
const fs::path kExample = fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick";
// The text of a row's setting column, which RowOf compares byte for byte; the escaped bytes are
// one UTF-8 character between the group and the setting.
const std::string kCounter = "UART Bit Rate \xE2\x80\xBA Counter Timer <0..65535>";

// A main window on a private copy of the example, with the compare command installed. Members are
// destroyed in reverse order, so the temporary folder outlives the document that was opened from
// it.
struct CompareWindow {
    TempDir dir{"compare"};
    CProjDoc doc;
    std::unique_ptr<CMainFrame> frame;
    QAction* command = nullptr;

    CompareWindow()
    {
        // The application object has to exist before the first widget is built.
        TestApp();
        fs::copy(kExample, dir / "p", fs::copy_options::recursive);
        doc.SetProgramFolder((fs::path(ORMIX_SOURCE_DIR) / "data").string() + "/");
        ClearWindowSettings();
        frame = std::make_unique<CMainFrame>(doc);
        // The command gets a factory instead of this document, so that it can make further
        // documents to read the other side of a comparison.
        command = InstallCompareCommand(*frame, [] { return std::make_unique<CProjDoc>(); });
        frame->resize(900, 700);
        frame->show();
        EXPECT_TRUE(doc.OpenProject((dir / "p").string()));
        GuiProject::Idle();
    }
    ~CompareWindow()
    {
        // The window goes before the project is closed: it was built on a reference to the
        // document and must not outlive it or watch it being emptied.
        frame.reset();
        doc.CloseProject();
    }

    // The console's divider doubled, as a user types it.
    void SlowTheConsole()
    {
        // An ASSERT in here only leaves this helper. The calling test goes on and then fails at
        // its own expectations.
        auto* psc = dynamic_cast<CModule*>(FindModule(&doc, "PSC1", "PSC"));
        ASSERT_NE(psc, nullptr);
        ASSERT_TRUE(frame->ShowModule(psc, false));
        GuiProject::Idle();
        // The divider is found by its label among the form's controls, and only an editable value
        // matches. It goes from 18 to 36 as text, as typing would leave it, and the validation
        // below covers the whole document.
        for (CSetCtrl* c : psc->Controls())
            if (auto* v = dynamic_cast<CSetValue*>(c); v && v->Label() == "Counter Timer")
                v->SetWindowText("36");
        doc.ValidateAll(true);
        GuiProject::Idle();
    }

    // Runs the command as the menu does and finds the dialog by its object name. If there is none,
    // the null passes through the cast unchanged, so callers assert on the result.
    CCompareDlg* Open()
    {
        command->trigger();
        GuiProject::Idle();
        return static_cast<CCompareDlg*>(frame->findChild<QDialog*>("CompareWith"));
    }
};

// Sections are the top-level items and the changes are their children, so the search goes two
// levels deep. It returns the first row with that text, whatever its module, or null.
QTreeWidgetItem* RowOf(CCompareDlg& dlg, const std::string& setting)
{
    QTreeWidget* t = dlg.Table();
    for (int s = 0; s < t->topLevelItemCount(); ++s)
        for (int r = 0; r < t->topLevelItem(s)->childCount(); ++r)
            if (t->topLevelItem(s)->child(r)->text(1).toStdString() == setting)
                return t->topLevelItem(s)->child(r);
    return nullptr;
}

} // namespace

// The steps share one window and build on each other: unchanged, edited, saved, then compared
// elsewhere. The backup has to be tried before SaveProject, because saving is what creates it.
TEST(CompareWith, ListsTheChangesOfAModifiedProjectAndOpensTheSettingOfARow)
{
    CompareWindow w;
    // In the File menu right after Show Changes.
    QMenu* file = w.frame->menuBar()->findChildren<QMenu*>().front();
    const QList<QAction*> items = file->actions();
    const qsizetype at = items.indexOf(w.frame->Action(CMainFrame::Cmd::ShowChanges));
    // indexOf gives -1 for a missing action, and the second check keeps the index after it within
    // the list.
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, items.size());
    EXPECT_EQ(items[at + 1], w.command);
    EXPECT_EQ(w.command->text(), "Compare &With...");

    CCompareDlg* dlg = w.Open();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->StatusText(), "No differences.") << "an unchanged project is its saved header";
    EXPECT_EQ(dlg->Table()->topLevelItemCount(), 0);

    w.SlowTheConsole();
    ASSERT_EQ(w.Open(), dlg) << "one dialog, compared again";
    EXPECT_TRUE(dlg->isVisible());
    // One typed divider gives two rows: the setting itself, and the baud rate computed from it in
    // a section of its own.
    ASSERT_EQ(dlg->Table()->topLevelItemCount(), 2) << dlg->StatusText().toStdString();
    EXPECT_EQ(dlg->Table()->topLevelItem(0)->text(0), "Settings (1)");
    EXPECT_EQ(dlg->Table()->topLevelItem(1)->text(0), "Computed values (1)");
    QTreeWidgetItem* counter = RowOf(*dlg, kCounter);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->text(0), "PSC1");
    EXPECT_EQ(counter->text(2), "18");
    EXPECT_EQ(counter->text(3), "36");
    QTreeWidgetItem* baud = RowOf(*dlg, "UART Bit Rate \xE2\x80\xBA UART Baud Rate");
    ASSERT_NE(baud, nullptr);
    EXPECT_EQ(baud->text(3), "57291 bps");

    // From the keyboard: the table has the focus on the first row; Enter opens its setting in
    // the form, with the field focused.
    auto* cdm = dynamic_cast<CModule*>(FindModule(&w.doc, "CDM", "CDM"));
    // Another form is brought up first. PSC1 is still on screen from the edit, and without this
    // step the jump back to it would prove nothing.
    ASSERT_TRUE(w.frame->ShowModule(cdm, false));
    dlg->activateWindow();
    dlg->Table()->setFocus();
    EXPECT_EQ(dlg->Table()->currentItem(), counter);
    QTest::keyClick(dlg->Table(), Qt::Key_Return);
    GuiProject::Idle();
    auto* psc = dynamic_cast<CModule*>(FindModule(&w.doc, "PSC1", "PSC"));
    EXPECT_EQ(w.frame->ShownModule(), psc);
    const SettingChange* c = dlg->ChangeOf(counter);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(QApplication::focusWidget(), psc->FindControl(c->controlId));
    EXPECT_TRUE(dlg->isVisible()) << "the list stays for the next row";

    // The backup is not there before the first save; after it, the backup holds the old
    // divider and the saved header the new one.
    EXPECT_FALSE(dlg->CompareWith(CCompareDlg::Backup));
    EXPECT_NE(dlg->StatusText().indexOf("could not be opened"), -1);
    ASSERT_TRUE(w.doc.SaveProject(w.doc.GetPathName()));
    EXPECT_TRUE(dlg->CompareWith(CCompareDlg::Backup));
    // The row is looked up again after each comparison, since the items found earlier may have
    // been replaced.
    ASSERT_NE(RowOf(*dlg, kCounter), nullptr);
    EXPECT_EQ(RowOf(*dlg, kCounter)->text(2), "18");
    EXPECT_TRUE(dlg->CompareWith(CCompareDlg::SavedHeader));
    EXPECT_EQ(dlg->StatusText(), "No differences.");

    // Another project, by a folder typed into the field.
    EXPECT_TRUE(dlg->CompareWith(CCompareDlg::OtherProject, kExample.string()));
    EXPECT_EQ(RowOf(*dlg, kCounter)->text(2), "18");
    dlg->PathField()->setText(QString::fromStdString((w.dir / "nothing here").string()));
    QTest::keyClick(dlg->PathField(), Qt::Key_Return);
    EXPECT_NE(dlg->StatusText().indexOf("could not be opened"), -1);
    EXPECT_EQ(dlg->Table()->topLevelItemCount(), 0);
}

TEST(CompareWith, EveryPartIsReachedFromTheKeyboardAndReadsOnADarkPalette)
{
    // The palette belongs to the whole application, so it is kept here and put back at the end.
    // The inner block destroys the window before that happens.
    const QPalette saved = QApplication::palette();
    QPalette dark = saved;
    // The first element names the pair type; the braced ones after it are converted to that type.
    for (auto [role, c] : {std::pair{QPalette::Window, QColor(53, 53, 53)}, {QPalette::Base, QColor(35, 35, 35)},
                           {QPalette::AlternateBase, QColor(53, 53, 53)}, {QPalette::Text, QColor(230, 230, 230)},
                           {QPalette::WindowText, QColor(230, 230, 230)}})
        dark.setColor(role, c);
    QApplication::setPalette(dark);
    {
        CompareWindow w;
        w.SlowTheConsole();
        CCompareDlg* dlg = w.Open();
        ASSERT_NE(dlg, nullptr);
        const QColor base = dlg->Table()->palette().color(QPalette::Base);
        int linked = 0;
        for (QTreeWidgetItem* row : {RowOf(*dlg, kCounter), RowOf(*dlg, "UART Bit Rate \xE2\x80\xBA UART Baud Rate")}) {
            ASSERT_NE(row, nullptr);
            EXPECT_TRUE(row->font(1).underline()) << "a row is a link";
            EXPECT_GE(ContrastRatio(row->foreground(1).color(), base), kMinContrast);
            ++linked;
        }
        EXPECT_EQ(linked, 2);

        // Tab reaches the source list, the path, every button and the table.
        QWidget* start = dlg->SourceList();
        std::vector<QWidget*> seen;
        QWidget* wdg = start;
        // The focus chain is a ring, so the walk ends when it is back at the list; the limit of
        // 100 stops it if that never happens. The chain also holds widgets that Tab skips, which
        // is why the buttons have their focus policy checked as well.
        do {
            seen.push_back(wdg);
            wdg = wdg->nextInFocusChain();
        } while (wdg && wdg != start && seen.size() < 100);
        auto reached = [&](QWidget* x) { return std::find(seen.begin(), seen.end(), x) != seen.end(); };
        EXPECT_TRUE(reached(dlg->Table()));
        EXPECT_TRUE(reached(dlg->PathField()));
        for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
            EXPECT_TRUE(reached(b)) << b->text().toStdString();
            EXPECT_NE(b->focusPolicy() & Qt::TabFocus, 0) << b->text().toStdString();
            if (b->text() != "Close") { // Escape is its key
                EXPECT_NE(b->text().indexOf('&'), -1) << b->text().toStdString() << " has a key";
            }
        }
        // The list's label has a key that goes to the list; Escape closes.
        dlg->SourceList()->setCurrentIndex(CCompareDlg::OtherProject);
        EXPECT_TRUE(dlg->PathField()->isEnabled());
        // The key goes to the table, not to the dialog, so this also shows that the table lets
        // Escape through.
        QTest::keyClick(dlg->Table(), Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible());
    }
    QApplication::setPalette(saved);
}

TEST(CompareWith, Screenshot)
{
    const char* out = std::getenv("ORMIX_SCREENSHOT_DIR");
    if (!out || !*out)
        GTEST_SKIP() << "ORMIX_SCREENSHOT_DIR not set";
    CompareWindow w;
    w.SlowTheConsole();
    // A second change in another module, so the picture shows more than one.
    auto* cdm = dynamic_cast<CModule*>(FindModule(&w.doc, "CDM", "CDM"));
    ASSERT_NE(cdm, nullptr);
    // The register is written directly, past the form's controls, so the controls are refreshed
    // and the document validated before the comparison.
    if (REGINFO* r = cdm->FindRegister("PCI_CLK_SEL_INIT"))
        r->value = 0;
    cdm->RefreshControls();
    w.doc.ValidateAll(true);
    CCompareDlg* dlg = w.Open();
    ASSERT_NE(dlg, nullptr);
    dlg->resize(900, 360);
    GuiProject::Idle();
    EXPECT_TRUE(dlg->grab().save(QString::fromLocal8Bit(out) + "/compare.png"));
}
