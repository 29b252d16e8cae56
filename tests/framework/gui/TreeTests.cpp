// The module tree: states and check marks, selection with its refusal, page history.
#include "GuiFixture.h"

#include "core/CpmUNREC.h"
#include "RecordingUi.h"
#include "shell/LeftTreeView.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QTest>

#include <gtest/gtest.h>

// Each row pairs a module name with the state its tree item must carry right after the fixture has
// built the project. GRP counts as used because A and B are included, while E is a group with
// nothing included.
TEST(ModuleTree, StatesFollowTheIncludedModules)
{
    GuiProject p;
    // A and B are in the header, so included; the group above them shows it.
    const std::pair<const char*, int> expected[] = {
        {"GRP", CLeftTreeView::StateGroupUsed}, {"A", CLeftTreeView::StateIncluded},
        {"B", CLeftTreeView::StateIncluded},    {"BH", CLeftTreeView::StateExcluded},
        {"GL", CLeftTreeView::StateLeaf},       {"C", CLeftTreeView::StateExcluded},
        {"D", CLeftTreeView::StateExcluded},    {"E", CLeftTreeView::StateGroupEmpty},
        {"UNREC", CLeftTreeView::StateIncluded},
    };
    // The name is streamed into a non-fatal check, so one wrong state is reported by name and the
    // remaining rows are still compared.
    for (const auto& [name, state] : expected)
        EXPECT_EQ(p.State(name), state) << name;
    EXPECT_EQ(p.Item("A")->text(0).toStdString(), "Alpha - First numbers");
    EXPECT_TRUE(p.Item("GRP")->isExpanded());
}

// Follows GRP from used to empty as its two included modules are switched off. The hint counts add
// up over the whole test: one click on A and one on B make two, and clicks on marks that are not
// check marks must leave it at two.
TEST(ModuleTree, CheckMarkClicksIncludeAndExcludeAndGroupsStayAsTheyAre)
{
    GuiProject p;
    HintSpy spy(p.doc);
    p.ClickMark("A");
    EXPECT_EQ(p.State("A"), CLeftTreeView::StateExcluded);
    EXPECT_FALSE(p.M("A")->IsIncluded());
    EXPECT_EQ(p.State("GRP"), CLeftTreeView::StateGroupUsed); // B is still in
    EXPECT_EQ(spy.Count(HINT_INCLUDED_CHANGED), 1);
    // Validation is still outstanding when the click returns; the click itself does not settle it.
    EXPECT_TRUE(p.doc.ValidationPending());

    p.ClickMark("B");
    EXPECT_EQ(p.State("GRP"), CLeftTreeView::StateGroupEmpty);

    // Group and leaf marks are not check marks.
    for (const char* name : {"GRP", "GL", "E"}) {
        // The state is compared with its own value before the click, not with a constant: GRP
        // started as used but is empty by now, because A and B were both excluded above.
        const int before = p.State(name);
        p.ClickMark(name);
        EXPECT_EQ(p.State(name), before) << name;
    }
    EXPECT_EQ(spy.Count(HINT_INCLUDED_CHANGED), 2);

    // Space switches the current item's mark from the keyboard.
    p.frame->Tree()->SelectModule(p.M("D"));
    // The key goes to the inner tree widget and acts on the current item, so SelectModule has to
    // come first. D starts out excluded, so a single Space includes it.
    QTest::keyClick(p.frame->Tree()->Tree(), Qt::Key_Space);
    EXPECT_TRUE(p.M("D")->IsIncluded());
    EXPECT_EQ(p.State("D"), CLeftTreeView::StateIncluded);
}

TEST(ModuleTree, SelectingShowsTheFormThenAnnouncesShownAndSelected)
{
    GuiProject p;
    // Opening selected the first module (the group) and put the keyboard in the tree.
    EXPECT_EQ(p.frame->ShownModule(), p.M("GRP"));
    // Created after the project is open, so the hints of the first selection are not in the
    // record.
    HintSpy spy(p.doc);
    p.ClickItem("A");
    auto* a = p.Num("A");
    EXPECT_EQ(p.frame->ShownModule(), a);
    ASSERT_TRUE(a->HasForm());
    EXPECT_TRUE(a->Form()->isVisible());
    // D has not been shown yet and has no form: forms are made on showing, not when the project
    // opens.
    EXPECT_FALSE(p.Num("D")->HasForm());
    // Only the two hints of interest, and only those sent for A, are kept. Comparing the whole
    // vector then checks that each came exactly once as well as the order.
    std::vector<int> order;
    for (const auto& [hint, object] : spy.hints)
        if ((hint == HINT_MODULE_SHOWN || hint == HINT_MODULE_SELECTED) && object == static_cast<CModuleBase*>(a))
            order.push_back(hint);
    EXPECT_EQ(order, (std::vector<int>{HINT_MODULE_SHOWN, HINT_MODULE_SELECTED}));

    // Leaving a module destroys its form: only the shown one has widgets.
    p.ClickItem("D");
    EXPECT_FALSE(a->HasForm());
    EXPECT_EQ(p.frame->ShownModule(), p.M("D"));
}

// Tries four ways out of A while its count field holds 500: mouse, keyboard and a direct
// ShowModule must all fail, and a click with a valid value must work.
TEST(ModuleTree, AnInvalidFormCannotBeLeft)
{
    GuiProject p;
    auto* a = p.Num("A");
    ASSERT_TRUE(p.frame->ShowModule(a, false));
    auto* count = qobject_cast<QLineEdit*>(a->FindControl(CTestNumber::IDC_COUNT));
    ASSERT_NE(count, nullptr);
    count->setText("500");

    RecordingUi ui;
    p.ClickItem("D"); // by mouse
    ASSERT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(ui.asked[0].text, "Entered value must be lower than 101");
    EXPECT_EQ(p.frame->ShownModule(), a);
    EXPECT_EQ(p.frame->Tree()->SelectedModule(), a);
    // The widget's own selection is checked apart from SelectedModule, since the click on D could
    // leave D highlighted although the frame stayed on A.
    const auto selected = p.frame->Tree()->Tree()->selectedItems();
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.front(), p.Item("A"));

    QTest::keyClick(p.frame->Tree()->Tree(), Qt::Key_Down); // by keyboard
    EXPECT_EQ(ui.asked.size(), 2u);
    EXPECT_EQ(p.frame->Tree()->SelectedModule(), a);

    EXPECT_FALSE(p.frame->ShowModule(p.M("D"), false)); // by a link or the history
    EXPECT_EQ(p.frame->ShownModule(), a);

    count->setText("50");
    p.ClickItem("D");
    EXPECT_EQ(p.frame->ShownModule(), p.M("D"));
    // Leaving with a valid value also stores it: the text 50 has reached the register.
    EXPECT_EQ(a->Reg(CTestNumber::COUNT).value, 50u);
}

// The recorded pages run A, B, C; Back and Forward move within them without adding entries. From
// A, showing D drops B and C, which leaves A, D.
TEST(PageHistory, BackForwardAndANewPageCutsTheWayForward)
{
    GuiProject p;
    QAction* back = p.frame->Action(CMainFrame::Cmd::Back);
    QAction* forward = p.frame->Action(CMainFrame::Cmd::Forward);
    // Starts from an empty history so that the entries compared below are only those this test
    // makes. The history is cleared directly, so the command states are updated by hand before
    // Back is checked.
    p.frame->History().Clear();
    p.frame->UpdateCommandStates();
    EXPECT_FALSE(back->isEnabled());

    for (const char* name : {"A", "B", "C"})
        ASSERT_TRUE(p.frame->ShowModule(p.M(name), false)) << name;
    EXPECT_TRUE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());

    back->trigger();
    EXPECT_EQ(p.frame->ShownModule(), p.M("B"));
    EXPECT_EQ(p.frame->Tree()->SelectedModule(), p.M("B"));
    EXPECT_TRUE(forward->isEnabled());
    EXPECT_EQ(p.frame->History().Entries().size(), 3u); // the step was not recorded again

    forward->trigger();
    EXPECT_EQ(p.frame->ShownModule(), p.M("C"));
    back->trigger();
    back->trigger();
    EXPECT_EQ(p.frame->ShownModule(), p.M("A"));
    EXPECT_FALSE(back->isEnabled());

    // The position is on A with B and C ahead of it, so this is a new page and not a step: both
    // are cut and D is appended.
    p.frame->ShowModule(p.M("D"), false);
    EXPECT_FALSE(forward->isEnabled());
    EXPECT_EQ(p.frame->History().Entries(), (std::vector<CModuleBase*>{p.M("A"), p.M("D")}));

    // Opening another project forgets the modules of this one.
    p.doc.CloseProject();
    EXPECT_TRUE(p.frame->History().Entries().empty());
    // Even without a project a module is shown, one with an empty name, so ShownModule can be read
    // after closing.
    ASSERT_NE(p.frame->ShownModule(), nullptr);
    EXPECT_EQ(p.frame->ShownModule()->Name(), ""); // the empty page
    EXPECT_EQ(p.frame->Tree()->Tree()->topLevelItemCount(), 0);
}

// With A and B recorded, Back aims at entry 0. B refuses to be left because its count of 0 is
// invalid, so B stays on screen while the position reads 0: after a refused step the two need not
// agree.
TEST(PageHistory, AStepToAFormThatCannotBeShownKeepsTheScreen)
{
    GuiProject p;
    p.frame->History().Clear();
    p.frame->ShowModule(p.M("A"), false);
    p.frame->ShowModule(p.M("B"), false);
    auto* count = qobject_cast<QLineEdit*>(p.Num("B")->FindControl(CTestNumber::IDC_COUNT));
    count->setText("0");
    RecordingUi ui;
    p.frame->Back();
    EXPECT_EQ(ui.asked.size(), 1u);
    EXPECT_EQ(p.frame->ShownModule(), p.M("B"));
    EXPECT_EQ(p.frame->History().Position(), 0);
}

TEST(ModuleTree, TabAndEscapeHandTheKeyboardToTheForm)
{
    GuiProject p;
    p.frame->ShowModule(p.M("A"), false);
    QWidget* form = p.Num("A")->Form();
    for (Qt::Key key : {Qt::Key_Tab, Qt::Key_Escape}) {
        // The previous key has moved the focus into the form, so each round has to put it back in
        // the tree first.
        p.frame->FocusTree();
        QTest::keyClick(p.frame->Tree()->Tree(), key);
        QWidget* f = QApplication::focusWidget();
        EXPECT_TRUE(f && form->isAncestorOf(f)) << "key " << key;
    }
}

TEST(ModuleTree, UserDefinitionsPageListsTheUnclaimedMacros)
{
    GuiProject p;
    ASSERT_TRUE(p.frame->ShowModule(p.M("UNREC"), false));
    QWidget* page = p.frame->ShownPage();
    ASSERT_NE(page, nullptr);
    auto* list = page->findChild<QListWidget*>();
    ASSERT_NE(list, nullptr);
    // USER_THING is the one macro in the header that no module claims, so exactly one row is
    // expected.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text().toStdString(), "#define USER_THING 42");
    bool textShown = false;
    // The labels are searched by text because the test has no name to find the right one by; one
    // match is enough.
    for (auto* l : page->findChildren<QLabel*>())
        textShown |= l->text() == CpmUNREC::kFormText;
    EXPECT_TRUE(textShown);
}
