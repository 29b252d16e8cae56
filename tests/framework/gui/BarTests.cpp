// The warnings and registers bars.
#include "GuiFixture.h"

#include "controls/ControlTip.h"
#include "RecordingUi.h"
#include "shell/BarRegsView.h"
#include "shell/BarWarnView.h"
#include "shell/LeftTreeView.h"
#include "shell/MainFrameBar.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

std::vector<std::string> Rows(CBarWarnView* v)
{
    std::vector<std::string> out;
    for (int i = 0; i < v->List()->topLevelItemCount(); ++i) {
        QTreeWidgetItem* r = v->List()->topLevelItem(i);
        out.push_back(r->text(0).toStdString() + ": " + r->text(1).toStdString());
    }
    return out;
}

std::vector<std::string> Names(CBarRegsView* v)
{
    std::vector<std::string> out;
    for (CRegRow* r : v->Rows())
        out.push_back(r->NameField()->text().toStdString() + " " + r->ValueField()->text().toStdString());
    return out;
}

} // namespace

TEST(WarningsBar, ListsWarningsOfIncludedModulesAndKeepsTheSelection)
{
    // D is not in the header (not included) but has a warning too.
    GuiProject p("#define D_COUNT_INIT 0x40U\n");
    CBarWarnView* w = p.frame->WarnView();
    EXPECT_EQ(w->List()->headerItem()->text(0).toStdString(), "Module");
    EXPECT_EQ(w->List()->headerItem()->text(1).toStdString(), "Warning text");
    EXPECT_EQ(w->ShowAllBox()->text().toStdString(), "Show warnings even for non-included modules");
    // D_COUNT_INIT made D found in the header: take it out again.
    p.ClickMark("D");
    ASSERT_FALSE(p.M("D")->IsIncluded());
    p.Idle();
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"B: Count too high"}));
    ASSERT_EQ(p.doc.Warnings().size(), 2u);

    // A row stays selected when the list is rebuilt with the hidden warnings shown.
    p.frame->FocusWarnings();
    p.Idle();
    w->List()->topLevelItem(0)->setSelected(true);
    QTest::mouseClick(w->ShowAllBox(), Qt::LeftButton, {}, QPoint(6, w->ShowAllBox()->height() / 2));
    EXPECT_TRUE(w->RebuildPending());
    p.Idle();
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"B: Count too high", "D: Count too high"}));
    ASSERT_EQ(w->List()->selectedItems().size(), 1);
    EXPECT_EQ(w->List()->selectedItems().front()->text(0).toStdString(), "B");

    // Nothing selected before: the first row gets selected.
    w->List()->clearSelection();
    w->RequestRebuild();
    p.Idle();
    ASSERT_EQ(w->List()->selectedItems().size(), 1);
    EXPECT_EQ(w->List()->selectedItems().front(), w->List()->topLevelItem(0));
}

TEST(WarningsBar, IncludingAModuleShowsTheWarningsItRaisedAllAlong)
{
    // D raises its warning whether or not it is included; the list follows the included mark.
    GuiProject p("#define D_COUNT_INIT 0x40U\n");
    CBarWarnView* w = p.frame->WarnView();
    p.Idle();
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"B: Count too high", "D: Count too high"}));
    for (bool included : {false, true, false}) {
        p.ClickMark("D");
        ASSERT_EQ(p.M("D")->IsIncluded(), included);
        p.Idle();
        ASSERT_EQ(p.doc.Warnings().size(), 2u) << "the warning stays raised";
        EXPECT_EQ(Rows(w), included ? (std::vector<std::string>{"B: Count too high", "D: Count too high"})
                                    : (std::vector<std::string>{"B: Count too high"}));
    }
}

TEST(WarningsBar, RebuildsOnceAtTheIdleStep)
{
    GuiProject p;
    CBarWarnView* w = p.frame->WarnView();
    const int before = w->RebuildCount();
    // Two warning changes in a row: one rebuild, at the next idle step.
    p.doc.UpdateWarning(p.M("A"), 77, true, {}, "warning: first");
    p.doc.UpdateWarning(p.M("A"), 78, true, {}, "Error: second");
    EXPECT_EQ(w->RebuildCount(), before);
    p.Idle();
    EXPECT_EQ(w->RebuildCount(), before + 1);
    EXPECT_EQ(Rows(w), (std::vector<std::string>{"B: Count too high", "Alpha: first", "Alpha: second"}));

    // A written value asks for validation.
    p.doc.UpdateAllViews(nullptr, HINT_VALUE_WRITTEN, nullptr);
    EXPECT_TRUE(p.doc.ValidationPending());
    p.Idle();

    p.doc.CloseProject();
    EXPECT_EQ(w->List()->topLevelItemCount(), 0);
}

TEST(WarningsBar, GoingToAWarningShowsItsModuleAndATipAtTheWarningText)
{
    GuiProject p("#define D_COUNT_INIT 0x40U\n");
    CBarWarnView* w = p.frame->WarnView();
    p.frame->FocusWarnings();
    p.Idle();
    ASSERT_EQ(w->List()->topLevelItemCount(), 2);
    p.frame->ShowModule(p.M("A"), false);

    // Two rows selected: Enter does nothing.
    w->List()->selectAll();
    QTest::keyClick(w->List(), Qt::Key_Return);
    EXPECT_EQ(p.frame->ShownModule(), p.M("A"));

    w->List()->clearSelection();
    w->List()->topLevelItem(1)->setSelected(true);
    QTest::keyClick(w->List(), Qt::Key_Return);
    auto* d = p.Num("D");
    EXPECT_EQ(p.frame->ShownModule(), d);
    ASSERT_NE(CControlTip::Current(), nullptr);
    EXPECT_EQ(CControlTip::Current()->Title().toStdString(), "Warning detail");
    EXPECT_EQ(CControlTip::Current()->Text().toStdString(), "Count too high");
    EXPECT_EQ(CControlTip::Current()->Control(), d->FindControl(CTestNumber::IDC_WARN));
    CControlTip::CloseCurrent();

    // Space and a double click do the same.
    w->List()->clearSelection();
    w->List()->topLevelItem(0)->setSelected(true);
    QTest::keyClick(w->List(), Qt::Key_Space);
    EXPECT_EQ(p.frame->ShownModule(), p.M("B"));
    CControlTip::CloseCurrent();
    w->List()->clearSelection();
    w->List()->topLevelItem(1)->setSelected(true);
    w->List()->scrollToItem(w->List()->topLevelItem(1));
    const QRect r = w->List()->visualItemRect(w->List()->topLevelItem(1));
    // As a desktop delivers it: press, release, double click, release.
    QWidget* vp = w->List()->viewport();
    QTest::mouseClick(vp, Qt::LeftButton, {}, r.center());
    QMouseEvent dbl(QEvent::MouseButtonDblClick, r.center(), vp->mapToGlobal(r.center()), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, r.center());
    EXPECT_EQ(p.frame->ShownModule(), d);
    CControlTip::CloseCurrent();

    // Escape hands the keyboard to the form; Tab goes on to the check box.
    w->List()->setFocus();
    QTest::keyClick(w->List(), Qt::Key_Escape);
    QWidget* f = QApplication::focusWidget();
    EXPECT_TRUE(f && d->Form()->isAncestorOf(f));
    w->List()->setFocus();
    QTest::keyClick(w->List(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->ShowAllBox());
}

// The bar as it opens under a user who was typing in the form: the first click in the list
// takes the keyboard from the field (which writes it, and the warnings are checked again), and
// the double click still goes to the warning with the Module column in view.
TEST(WarningsBar, TheFirstDoubleClickAfterOpeningGoesToTheWarning)
{
    GuiProject p("#define D_COUNT_INIT 0x40U\n");
    CBarWarnView* w = p.frame->WarnView();
    auto* a = p.Num("A");
    auto* d = p.Num("D");
    p.frame->ShowModule(a, false);
    auto* count = qobject_cast<QLineEdit*>(a->FindControl(CTestNumber::IDC_COUNT));
    ASSERT_NE(count, nullptr);
    count->setFocus();
    GuiProject::Idle();
    p.frame->Action(CMainFrame::Cmd::WarningsBar)->trigger();
    GuiProject::Idle();
    ASSERT_EQ(w->List()->topLevelItemCount(), 2);
    ASSERT_TRUE(count->hasFocus());

    QTreeWidgetItem* row = w->List()->topLevelItem(1);
    const QRect r = w->List()->visualItemRect(row);
    // On the warning text, where a user clicks, well right of the Module column.
    const QPoint at(std::min(r.left() + 100 + 60, w->List()->viewport()->width() - 5), r.center().y());
    QWidget* vp = w->List()->viewport();
    const int rebuilds = w->RebuildCount();
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    GuiProject::Idle(); // what the click set going runs before the second click comes
    EXPECT_GT(w->RebuildCount(), rebuilds) << "the field's write had the warnings checked again";
    QMouseEvent dbl(QEvent::MouseButtonDblClick, at, vp->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
    QApplication::sendEvent(vp, &dbl);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, at);
    EXPECT_EQ(p.frame->ShownModule(), d);
    EXPECT_NE(CControlTip::Current(), nullptr);
    CControlTip::CloseCurrent();

    // The list's late scroll to the clicked cell leaves the Module column in view.
    w->List()->horizontalScrollBar()->setValue(0);
    QTest::mouseClick(vp, Qt::LeftButton, {}, at);
    QTest::qWait(QApplication::doubleClickInterval() + 300);
    EXPECT_EQ(w->List()->horizontalScrollBar()->value(), 0) << "the Module column stays in view";
}

// A tip open at a control low in the form, then the bar opens over that part of the window:
// the tip goes with its control, never over the list.
TEST(WarningsBar, OpeningItLeavesNoTipOverTheList)
{
    GuiProject p;
    CTestNumber* a = p.Num("A");
    p.frame->ShowModule(a, false);
    QWidget* field = a->FindControl(CTestNumber::IDC_COUNT);
    ASSERT_NE(field, nullptr);
    // The form's last part sits where the bar will be: make the form tall enough for that.
    p.frame->resize(900, 400);
    GuiProject::Idle();
    CControlTip::Show(field, "A tip that was open when the bar opened", "Title");
    ASSERT_NE(CControlTip::Current(), nullptr);
    p.frame->Action(CMainFrame::Cmd::WarningsBar)->trigger();
    GuiProject::Idle();
    QTest::qWait(50);
    GuiProject::Idle();
    QTreeWidget* list = p.frame->WarnView()->List();
    ASSERT_TRUE(list->isVisible());
    const QRect listArea(list->mapToGlobal(QPoint(0, 0)), list->size());
    if (CControlTip* tip = CControlTip::Current()) {
        EXPECT_FALSE(tip->geometry().intersects(listArea)) << "the tip is stranded over the list";
        // It points at its control where the control is now: from below it or from above.
        const int top = field->mapToGlobal(QPoint(0, 0)).y();
        const QRect g = tip->geometry();
        EXPECT_TRUE(std::abs(g.top() - (top + field->height())) <= 1 || std::abs(g.bottom() + 1 - top) <= 1)
            << g.top() << ".." << g.bottom() << " for a control at " << top;
    }
    CControlTip::CloseCurrent();
}

TEST(RegistersBar, RowsSeparatorAndTheParentFallback)
{
    GuiProject p;
    CBarRegsView* r = p.frame->RegsView();
    p.frame->ShowModule(p.M("A"), false);
    // SECRET is hidden; names drop _INIT; values are in the header's notation.
    EXPECT_EQ(Names(r), (std::vector<std::string>{"A_CONFIG: 0x0001", "A_COUNT: 0x05"}));
    EXPECT_EQ(r->SeparatorBefore(), -1);
    EXPECT_FALSE(r->EmptyTextShown());

    // Another module's record follows a separator, labelled with its owner.
    p.frame->ShowModule(p.M("C"), false);
    EXPECT_EQ(Names(r), (std::vector<std::string>{"C_VALUE: 0x1234", "A_CONFIG: 0x0001"}));
    EXPECT_EQ(r->SeparatorBefore(), 1);

    // Nothing of its own to show: the parent's registers.
    p.frame->ShowModule(p.M("BH"), false);
    EXPECT_EQ(r->Current(), p.M("B"));
    EXPECT_EQ(Names(r), (std::vector<std::string>{"B_CONFIG: 0x0000", "B_COUNT: 0x60"}));

    // No registers and no parent.
    p.frame->ShowModule(p.M("E"), false);
    EXPECT_TRUE(r->Rows().empty());
    EXPECT_TRUE(r->EmptyTextShown());
}

TEST(RegistersBar, TypedValuesAreCheckedWrittenAndShownInRed)
{
    GuiProject p;
    CBarRegsView* r = p.frame->RegsView();
    auto* a = p.Num("A");
    p.frame->ShowModule(a, false);
    ASSERT_EQ(r->Rows().size(), 2u);
    CRegRow* config = r->Rows()[0];
    CRegRow* count = r->Rows()[1];

    struct Bad {
        CRegRow* row;
        const char* text;
        const char* max;
    } bad[] = {{count, "0x100", "0xff"}, {count, "256", "0xff"}, {count, "-1", "0xff"}, {count, "12x", "0xff"},
               {count, "abc", "0xff"},   {config, "0x10000", "0xffff"}};
    for (const Bad& b : bad) {
        RecordingUi ui;
        b.row->ValueField()->setText(b.text);
        QTest::keyClick(b.row->ValueField(), Qt::Key_Return);
        ASSERT_EQ(ui.asked.size(), 1u) << b.text;
        EXPECT_EQ(ui.asked[0].text, std::string("This register value must be a number between 0 and ") + b.max);
        EXPECT_EQ(b.row->ValueField()->text().toStdString(), b.text); // left for the user to correct
    }
    EXPECT_EQ(a->Reg(CTestNumber::COUNT).value, 5u);
    EXPECT_EQ(a->Reg(CTestNumber::CONFIG).value, 1u);

    struct Good {
        const char* text;
        uint32_t value;
    } good[] = {{"0x7f", 0x7F}, {"017", 15}, {"42", 42}};
    auto* field = qobject_cast<QLineEdit*>(a->FindControl(CTestNumber::IDC_COUNT));
    for (const Good& g : good) {
        RecordingUi ui;
        count->ValueField()->setText(g.text);
        QTest::keyClick(count->ValueField(), Qt::Key_Return);
        EXPECT_TRUE(ui.asked.empty()) << g.text;
        EXPECT_EQ(a->Reg(CTestNumber::COUNT).value, g.value) << g.text;
        // The form shows the register again.
        EXPECT_EQ(field->text().toStdString(), std::to_string(g.value)) << g.text;
    }
    EXPECT_TRUE(count->Changed());
    EXPECT_EQ(count->ValueField()->palette().color(QPalette::Text), QColor(192, 0, 0));
    EXPECT_TRUE(r->TakeData(false));

    // The idle step takes a new snapshot: the next display is no longer red.
    p.Idle();
    auto* enable = a->FindControl(CTestNumber::IDC_ENABLE);
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(4, enable->height() / 2));
    EXPECT_EQ(a->Reg(CTestNumber::CONFIG).value, 0u);
    EXPECT_TRUE(config->Changed());
    EXPECT_FALSE(count->Changed());
}
