// The main window: layout, menus and their enabling, placement across restarts, message
// boxes, saving and closing, and the program's open and close rules.
#include "GuiFixture.h"

#include "app/EditorSession.h"
#include "core/ClockSource.h"
#include "controls/WhyPopup.h"
#include "controls/ControlTip.h"
#include "core/LockFile.h"
#include "core/ProgramInfo.h"
#include "core/SettingsStore.h"
#include "forms/SetCtrl.h"
#include "QtApp.h"
#include "RecordingUi.h"
#include "shell/AboutDlg.h"
#include "shell/BarRegsView.h"
#include "shell/BarWarnView.h"
#include "shell/Dialogs.h"
#include "shell/EditorBeacon.h"
#include "shell/FindDlg.h"
#include "shell/InfoView.h"
#include "shell/LeftTreeView.h"
#include "shell/MainFrameBar.h"
#include "shell/OptionsDlg.h"
#include "shell/ShowChangesDlg.h"
#include "shell/WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QMenuBar>
#include <QMessageBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QUndoStack>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

using Cmd = CMainFrame::Cmd;

TEST(MainFrame, LayoutTitlesAndTheClockSummary)
{
    GuiProject p;
    CMainFrame& f = *p.frame;
    // The trailing space belongs to the expected title.
    EXPECT_EQ(f.WarningsBar()->windowTitle().toStdString(), "Warnings View ");
    EXPECT_EQ(f.RegistersBar()->windowTitle().toStdString(), "Registers View ");
    EXPECT_EQ(f.dockWidgetArea(f.WarningsBar()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(f.dockWidgetArea(f.RegistersBar()), Qt::RightDockWidgetArea);
    EXPECT_EQ(f.WarningsBar()->allowedAreas(), Qt::AllDockWidgetAreas);
    // A first run starts with both bars hidden.
    EXPECT_TRUE(f.WarningsBar()->isHidden());
    EXPECT_TRUE(f.RegistersBar()->isHidden());
    EXPECT_EQ(f.MainSplitter()->sizes().front(), 220);

    // The toolbar's buttons in their order, groups apart.
    std::vector<std::string> buttons;
    // Turns the toolbar into a list of words so that order and grouping are compared at once. A
    // separator becomes a bar, and a tool tip is cut at the first " (", so a tip like "Save
    // (Ctrl+S)" would count as "Save".
    for (QAction* a : f.findChild<QToolBar*>("ToolBar")->actions())
        buttons.push_back(a->isSeparator() ? "|" : a->toolTip().section(" (", 0, 0).toStdString());
    EXPECT_EQ(buttons, (std::vector<std::string>{"Save and Exit", "Save", "|", "Options", "|", "Back", "Forward", "|",
                                                 "Expand tree", "Collapse tree", "|", "Toggle Hex/Dec", "|",
                                                 "Manual Lookup", "About"}));

    // Without a clock module the clocks are not known.
    const std::pair<int, const char*> fields[] = {{CInfoView::IDC_TARGET, "Quorix"}, {CInfoView::IDC_XLB, "n/a"},
                                                  {CInfoView::IDC_CORE, "n/a"},      {CInfoView::IDC_IPB, "n/a"},
                                                  {CInfoView::IDC_PCI, "n/a"}};
    for (const auto& [id, text] : fields)
        EXPECT_EQ(f.Info()->FieldText(id), text) << id;

    // The title names the project and marks changes.
    EXPECT_EQ(f.windowTitle().toStdString(), "p (appconfig.h)[*] - Quorix Ormix");
    // windowTitle() returns Qt's [*] placeholder as it stands whether or not there are changes.
    // The modified state therefore has to be asked for separately; it decides whether the user
    // sees an asterisk there.
    EXPECT_FALSE(f.isWindowModified());
    p.frame->ShowModule(p.M("A"), false);
    auto* enable = p.Num("A")->FindControl(CTestNumber::IDC_ENABLE);
    // A click 4 pixels from the left edge at half height hits the check box's indicator. The
    // centre of a wide control may lie beyond the label, where a click does nothing.
    QTest::mouseClick(enable, Qt::LeftButton, {}, QPoint(4, enable->height() / 2));
    // The modified mark is read only after pending work has run.
    p.Idle();
    EXPECT_TRUE(f.isWindowModified());
}

TEST(InfoView, ShowsWhatItsSourceComputes)
{
    GuiProject p;
    // The view does no clock arithmetic of its own: this callback supplies the texts from the
    // document. It fills in only target and core on purpose, to see what happens to the rest.
    CInfoView info(p.doc, [](const CProjDocBase& d) {
        InfoTexts t;
        t.target = d.Globals().chip;
        t.core = "396.000 MHz";
        return t;
    });
    p.doc.UpdateAllViews(nullptr, HINT_SHOW_ALL, nullptr);
    EXPECT_EQ(info.FieldText(CInfoView::IDC_CORE), "396.000 MHz");
    // The source left this text empty, and an empty text is shown as "n/a" instead of a blank
    // field.
    EXPECT_EQ(info.FieldText(CInfoView::IDC_PCI), "n/a");
}

TEST(MainFrame, MenuItemsAndWhenTheyAreEnabled)
{
    GuiProject p;
    CMainFrame& f = *p.frame;
    const std::pair<Cmd, const char*> texts[] = {
        {Cmd::Options, "Ormix &Options..."},
        {Cmd::Open, "&Open...\tCtrl+O"},
        {Cmd::Save, "&Save\tCtrl+S"},
        {Cmd::SaveAs, "Save &As"},
        {Cmd::SaveCopyAs, "Save &Copy As"},
        {Cmd::SaveExit, "Save && E&xit\tCtrl+Shift+S"},
        {Cmd::AskExit, "Ask && &Exit\tAlt+F4"},
        {Cmd::Undo, "&Undo\tCtrl+Z"},
        {Cmd::Cut, "C&ut\tCtrl+X"},
        {Cmd::Copy, "&Copy\tCtrl+C"},
        {Cmd::Paste, "&Paste\tCtrl+V"},
        {Cmd::RegistersBar, "&Registers Summary\tCtrl+R"},
        {Cmd::WarningsBar, "Warnings Summary\tCtrl+W"},
        {Cmd::FocusTree, "Focus Module Tree\tCtrl+Shift+Q"},
        {Cmd::FocusWarnings, "Focus Warnings List\tCtrl+Shift+W"},
        {Cmd::ToolBar, "&Tool Bar"},
        {Cmd::StatusBar, "&Status Bar"},
        {Cmd::Import, "&Import Module Settings..."},
        {Cmd::HelpTopics, "Configuration Tool  Help"},
        {Cmd::ManualLookup, "Quorix User Manual Lookup\tShift+F1"},
        {Cmd::CheckVersion, "Check for a New Version..."},
        {Cmd::About, "&About..."},
    };
    // Everything after the tab is the shortcut as the menu displays it. These strings check the
    // wording only; further key sequences for the same commands are checked below through
    // shortcuts().
    for (const auto& [cmd, text] : texts)
        EXPECT_EQ(f.Action(cmd)->text().toStdString(), text);
    EXPECT_EQ(f.Action(Cmd::Options)->statusTip().toStdString(), "Edit Ormix options");
    EXPECT_EQ(f.Action(Cmd::SaveExit)->statusTip().toStdString(), "Save project and exit");
    EXPECT_EQ(f.Action(Cmd::ManualLookup)->statusTip().toStdString(), "Lookup module documentation");
    EXPECT_EQ(f.Action(Cmd::RegistersBar)->statusTip().toStdString(), "Show or hide the Registers bar");
    EXPECT_TRUE(f.Action(Cmd::ManualLookup)->shortcuts().contains(QKeySequence("F1")));
    EXPECT_TRUE(f.Action(Cmd::Copy)->shortcuts().contains(QKeySequence("Ctrl+Ins")));
    EXPECT_TRUE(f.Action(Cmd::Paste)->shortcuts().contains(QKeySequence("Shift+Ins")));
    EXPECT_TRUE(f.Action(Cmd::Cut)->shortcuts().contains(QKeySequence("Shift+Del")));

    // Commands of other parts of the program stay off until they are provided.
    f.UpdateCommandStates();
    // These commands have nothing to call yet. Each one depends on a callback of the frame that is
    // still empty.
    for (Cmd c : {Cmd::HelpTopics, Cmd::ManualLookup, Cmd::CheckVersion, Cmd::Import})
        EXPECT_FALSE(f.Action(c)->isEnabled());
    int lookups = 0;
    // Setting a callback is what provides a command, but the actions are looked at only after the
    // next UpdateCommandStates. HelpTopics gets no callback here, so it must stay disabled while
    // its neighbours come on.
    f.manualLookup = [&] { ++lookups; };
    f.importSettings = [] {};
    f.checkVersion = [] {};
    // The version check needs two things, the callback itself and a yes from this query. With the
    // query answering false the command stays off although checkVersion is set.
    f.versionCheckAvailable = [] { return false; };
    f.UpdateCommandStates();
    EXPECT_TRUE(f.Action(Cmd::ManualLookup)->isEnabled());
    EXPECT_TRUE(f.Action(Cmd::Import)->isEnabled());
    EXPECT_FALSE(f.Action(Cmd::CheckVersion)->isEnabled()); // the switch is off
    EXPECT_FALSE(f.Action(Cmd::HelpTopics)->isEnabled());
    // F1 is a second shortcut beside the Shift+F1 in the menu text. Sending the key to the frame
    // shows that it really reaches the callback.
    QTest::keyClick(&f, Qt::Key_F1);
    EXPECT_EQ(lookups, 1);

    // Bar toggles are checked exactly while the bar is visible.
    QAction* regs = f.Action(Cmd::RegistersBar);
    // Two rounds start from hidden: the first shows the bar, the second hides it again, so both
    // directions of the toggle and of its check mark are covered.
    for (int i = 0; i < 2; ++i) {
        const bool wasHidden = f.RegistersBar()->isHidden();
        regs->trigger();
        EXPECT_EQ(f.RegistersBar()->isHidden(), !wasHidden);
        // The check mark is compared with the bar's real state after an update, not with the
        // number of triggers, because the bar can also be shown or hidden by other means, as Focus
        // Warnings List does below.
        f.UpdateCommandStates();
        EXPECT_EQ(regs->isChecked(), !f.RegistersBar()->isHidden());
    }
    EXPECT_TRUE(f.RegistersBar()->isHidden()); // twice is as before

    // Focus Warnings List shows a hidden bar and puts the keyboard in the list.
    ASSERT_TRUE(f.WarningsBar()->isHidden());
    f.Action(Cmd::FocusWarnings)->trigger();
    EXPECT_FALSE(f.WarningsBar()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), f.WarnView()->List());
    f.Action(Cmd::FocusTree)->trigger();
    EXPECT_EQ(QApplication::focusWidget(), f.Tree()->Tree());
}

TEST(MainFrame, EditCommandsWorkOnTheFocusedFieldOfTheForm)
{
    GuiProject p;
    CMainFrame& f = *p.frame;
    f.ShowModule(p.M("A"), false);
    auto* field = qobject_cast<QLineEdit*>(p.Num("A")->FindControl(CTestNumber::IDC_COUNT));
    // An empty clipboard is needed for the checks below that Paste is disabled; text left by an
    // earlier test would enable it.
    QApplication::clipboard()->clear();
    f.FocusTree();
    f.UpdateCommandStates();
    for (Cmd c : {Cmd::Undo, Cmd::Cut, Cmd::Copy, Cmd::Paste, Cmd::HexDec})
        EXPECT_FALSE(f.Action(c)->isEnabled()); // the tree has the keyboard

    field->setFocus();
    // Taking the focus may leave text selected, and a selection would enable Copy.
    field->deselect();
    f.UpdateCommandStates();
    EXPECT_FALSE(f.Action(Cmd::Copy)->isEnabled());
    EXPECT_TRUE(f.Action(Cmd::HexDec)->isEnabled());
    field->selectAll();
    // There is no UpdateCommandStates between selectAll and these checks, nor after the Copy
    // below. The states have to follow the selection and the clipboard without being asked.
    EXPECT_TRUE(f.Action(Cmd::Cut)->isEnabled());
    EXPECT_TRUE(f.Action(Cmd::Copy)->isEnabled());
    EXPECT_FALSE(f.Action(Cmd::Paste)->isEnabled());
    f.Action(Cmd::Copy)->trigger();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "5");
    EXPECT_TRUE(f.Action(Cmd::Paste)->isEnabled());

    // The 5 is still selected, so the typed 7 replaces it; without the selection the field would
    // read 57 or 75. The register must take the value at once, before the field loses the focus.
    QTest::keyClicks(field, "7");
    EXPECT_TRUE(f.Action(Cmd::Undo)->isEnabled());
    EXPECT_EQ(p.Num("A")->Reg(CTestNumber::COUNT).value, 7u);
    f.Action(Cmd::Undo)->trigger();
    EXPECT_EQ(field->text().toStdString(), "5");

    // The toggle changes how the number is written, not the number: 5 becomes 0x5.
    f.Action(Cmd::HexDec)->trigger();
    EXPECT_EQ(field->text().toStdString(), "0x5");
}

TEST(MainFrame, PlacementAndBarsSurviveARestart)
{
    GuiProject p;
    {
        CMainFrame& f = *p.frame;
        // The geometry is set on a normal, visible window, and the short wait gives the window
        // system time to apply it before closing records it.
        f.showNormal();
        f.setGeometry(60, 40, 640, 480);
        QTest::qWait(20);
        f.RegistersBar()->show();
        f.statusBar()->hide();
        // Closing is what stores the placement and the bars. That is why the record is read only
        // after this block.
        f.close();
    }
    const WindowPlacement saved = LoadWindowPlacement();
    ASSERT_TRUE(saved.Known());
    EXPECT_EQ(saved.showCmd, WindowPlacement::ShowNormal);
    EXPECT_EQ(saved.Normal(), QRect(60, 40, 640, 480));

    auto restart = [&] {
        // The new frame is built before the assignment destroys the old one, so for a moment two
        // frames exist for the same document.
        p.frame = std::make_unique<CMainFrame>(p.doc);
        p.frame->ShowAtStart();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p.frame.get()));
    };
    restart();
    EXPECT_EQ(p.frame->geometry(), QRect(60, 40, 640, 480));
    EXPECT_FALSE(p.frame->RegistersBar()->isHidden());
    EXPECT_TRUE(p.frame->WarningsBar()->isHidden());
    EXPECT_TRUE(p.frame->statusBar()->isHidden());

    // Maximized comes back maximized.
    p.frame->showMaximized();
    // Maximizing is carried out by the window system, so events must run before the window is
    // closed and its state stored.
    QTest::qWait(20);
    p.frame->close();
    EXPECT_EQ(LoadWindowPlacement().showCmd, WindowPlacement::ShowMaximized);
    restart();
    EXPECT_TRUE(p.frame->isMaximized());

    // Minimized comes back as a normal window.
    WindowPlacement minimized = saved;
    // Only the show state is changed in a copy of the good record, so the normal rectangle stays
    // valid and the result depends on the minimized flag alone.
    minimized.showCmd = WindowPlacement::ShowMinimized;
    StoreWindowPlacement(minimized);
    restart();
    EXPECT_FALSE(p.frame->isMinimized());
    EXPECT_FALSE(p.frame->isMaximized());
    p.frame->close();

    // An unreadable record is no placement: the default size.
    auto s = OpenSettingsKey(kWindowPosKeyPath);
    s->setValue(kPlacementValue, QByteArray("short"));
    // Writes the broken record out before it is loaded again.
    s->sync();
    EXPECT_FALSE(LoadWindowPlacement().Known());
    restart();
    // The default size depends on the screen: up to 800 pixels of available width it is 800 by
    // 570, otherwise 900 by 700. The test has to make the same choice to run on either.
    const bool small = QGuiApplication::primaryScreen()->availableGeometry().width() <= 800;
    EXPECT_EQ(p.frame->size(), small ? QSize(800, 570) : QSize(900, 700));
    // The settings outlive the fixture. Without clearing them a later test would not see a first
    // run, which the layout test relies on for its hidden bars.
    ClearWindowSettings();
}

TEST(MainFrame, SaveAndExitSavesAndClosesWithoutAsking)
{
    GuiProject p;
    RecordingUi ui;
    CEditorSession session(p.doc, *p.frame);
    // The frame knows nothing of the session by itself. This hook lets the session decide on
    // closing, so the test would notice a question if one were asked.
    p.frame->queryClose = [&] { return session.QueryClose(); };
    // Writing the register directly, without going through a control, is enough to make the
    // document count as modified.
    p.Num("A")->Reg(CTestNumber::COUNT).value = 0x33; // a change
    ASSERT_TRUE(p.doc.IsModified());
    p.frame->Action(Cmd::SaveExit)->trigger();
    EXPECT_FALSE(p.frame->isVisible());
    EXPECT_FALSE(p.doc.IsModified());
    // The header holds the value as a hexadecimal constant with a U suffix, so 0x33 is looked for
    // as "0x33U".
    EXPECT_NE(ReadFileBytes(p.doc.GetPathName()).find("0x33U"), std::string::npos);
    // Other messages may appear during the save; only the question about unsaved changes must not.
    for (const auto& t : ui.Texts())
        EXPECT_EQ(t.find("Save changes"), std::string::npos) << t;
}

TEST(EditorSession, TheCloseQuestionAboutUnsavedChanges)
{
    GuiProject p;
    CEditorSession session(p.doc, *p.frame);
    RecordingUi ui;
    EXPECT_TRUE(session.QueryClose()); // nothing changed: no question
    EXPECT_TRUE(ui.asked.empty());

    p.Num("A")->Reg(CTestNumber::COUNT).value = 0x22;
    const std::string before = ReadFileBytes(p.doc.GetPathName());
    struct Case {
        MsgResult answer;
        bool closes;
        bool saved;
    } cases[] = {{MsgResult::Cancel, false, false}, {MsgResult::No, true, false}, {MsgResult::Yes, true, true}};
    // The order of the rows matters. Cancel and No leave the change in the document, so the same
    // edit serves for the next answer; Yes saves it and has to come last.
    for (const Case& c : cases) {
        ui.asked.clear();
        ui.answers = {c.answer};
        EXPECT_EQ(session.QueryClose(), c.closes);
        ASSERT_EQ(ui.asked.size(), 1u);
        EXPECT_EQ(ui.asked[0].text, "Save changes to p (appconfig.h)?");
        EXPECT_EQ(ui.asked[0].buttons, MsgButtons::YesNoCancel);
        // Comparing the whole file with its earlier content shows a write of any kind, so Cancel
        // and No must leave every byte alone.
        EXPECT_EQ(ReadFileBytes(p.doc.GetPathName()) != before, c.saved);
    }
    EXPECT_FALSE(p.doc.IsModified());
}

TEST(EditorSession, OpeningAnotherProjectAsksAboutUnsavedChanges)
{
    struct Case {
        MsgResult answer;
        bool opens;
        bool saved;
    } cases[] = {{MsgResult::Cancel, false, false}, {MsgResult::No, true, false}, {MsgResult::Yes, true, true}};
    // Here each answer gets its own project, because No and Yes both replace the open document and
    // leave nothing to ask about next time.
    for (const Case& c : cases) {
        GuiProject p;
        CEditorSession session(p.doc, *p.frame);
        // The frame only obtains a path and passes it on; the session asks the question and
        // performs the opening.
        p.frame->openProject = [&](const std::string& path) { return session.OpenLater(path); };
        const std::string other = (p.dir / "other").string();
        WriteFileBytes(p.dir / "other" / "ApplicationConfig" / "appconfig.h", "#define APPCFG_QUORIX\n#define D_COUNT_INIT 0x09U\n");
        p.frame->askFileName = [&](const CMainFrame::FileRequest&) { return other; };
        const std::string first = p.doc.GetPathName();
        const std::string before = ReadFileBytes(first);
        RecordingUi ui;
        // Nothing changed: no question.
        if (c.answer == MsgResult::Cancel) {
            p.frame->Action(Cmd::Open)->trigger();
            EXPECT_TRUE(ui.asked.empty());
            EXPECT_EQ(p.doc.GetPathName(), CProjDocBase::LocateHeader(other));
            // The check above really switched projects, so the first one is opened again before it
            // is changed.
            ASSERT_TRUE(session.Open(first));
        }
        p.Num("A")->Reg(CTestNumber::COUNT).value = 0x22;
        GuiProject::Idle();
        ASSERT_TRUE(p.doc.IsModified());
        // Messages from the opening steps are dropped so that the one counted below can only come
        // from this command.
        ui.asked.clear();
        ui.answers = {c.answer};
        p.frame->Action(Cmd::Open)->trigger();
        ASSERT_EQ(ui.asked.size(), 1u) << static_cast<int>(c.answer);
        EXPECT_EQ(ui.asked[0].text, "Save changes to p (appconfig.h)?");
        EXPECT_EQ(ui.asked[0].buttons, MsgButtons::YesNoCancel);
        // With Cancel the path stays the first one; with No and Yes the other project is open, and
        // the two differ only in whether the first file was written.
        EXPECT_EQ(p.doc.GetPathName(), c.opens ? CProjDocBase::LocateHeader(other) : first);
        EXPECT_EQ(ReadFileBytes(first) != before, c.saved);
        if (!c.opens) {
            // Cancel: the project stays open with its change, as it was.
            EXPECT_TRUE(p.doc.IsModified());
            EXPECT_EQ(p.Num("A")->Reg(CTestNumber::COUNT).value, 0x22u);
            EXPECT_TRUE(p.frame->isWindowModified());
        } else {
            // After No the discarded change must not linger either: the newly opened project
            // starts unmodified.
            EXPECT_FALSE(p.doc.IsModified());
        }
    }
}

TEST(EditorSession, AFailedOpenAsksForAnotherHeaderOrEnds)
{
    GuiProject p;
    CEditorSession session(p.doc, *p.frame);
    RecordingUi ui;
    const std::string good = (p.dir / "p").string();
    // One entry is taken per request for a header, and an empty string stands for a cancelled
    // dialog. The list has to be as long as the number of requests, since the function below takes
    // the front without checking.
    std::vector<std::string> choices = {"", (p.dir / "nowhere.h").string(), "", good};
    session.chooseHeader = [&] {
        std::string c = choices.front();
        choices.erase(choices.begin());
        return c;
    };
    int terminated = 0;
    // Replaces ending the program by counting, so the test process survives the last case.
    session.terminate = [&] { ++terminated; };
    // Cancelled (No: ask again), a header that is not there, cancelled again, then one that opens.
    ui.answers = {MsgResult::Ok, MsgResult::No, MsgResult::Ok, MsgResult::No};
    EXPECT_TRUE(session.OpenLater((p.dir / "missing").string()));
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(choices.empty());
    const auto texts = ui.Texts();
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Can not live with uninitialized document.\n\nTerminate Application?"),
              2);
    EXPECT_EQ(p.doc.GetPathName(), CProjDocBase::LocateHeader(good));
    // A successful open also selects a module in the tree, here the group GRP, so the window is
    // usable straight after the failed attempts.
    EXPECT_EQ(p.frame->Tree()->SelectedModule(), p.M("GRP"));

    // Yes ends the program.
    ui.asked.clear();
    // The short way out: one failure message, one cancelled choice, then Yes. OpenLater returns
    // false and the document is left with no path.
    ui.answers = {MsgResult::Ok, MsgResult::Yes};
    choices = {""};
    EXPECT_FALSE(session.OpenLater((p.dir / "missing").string()));
    EXPECT_EQ(terminated, 1);
    EXPECT_TRUE(p.doc.GetPathName().empty());
}

TEST(Dialogs, MessageBoxesHaveTheAskedButtonsDefaultsAndIcons)
{
    // Widgets need an application object, and this test has no GuiProject to bring one.
    TestApp();
    struct Case {
        MsgButtons buttons;
        MsgIcon icon;
        MsgResult def;
        QMessageBox::StandardButtons set;
        QMessageBox::StandardButton defaultButton, escape;
        QMessageBox::Icon boxIcon;
    } cases[] = {
        {MsgButtons::Ok, MsgIcon::Error, MsgResult::Ok, QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Ok,
         QMessageBox::Critical},
        {MsgButtons::OkCancel, MsgIcon::Warning, MsgResult::Cancel, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Cancel, QMessageBox::Cancel, QMessageBox::Warning},
        {MsgButtons::YesNo, MsgIcon::Question, MsgResult::No, QMessageBox::Yes | QMessageBox::No, QMessageBox::No,
         QMessageBox::No, QMessageBox::Question},
        {MsgButtons::YesNoCancel, MsgIcon::Information, MsgResult::Yes,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes, QMessageBox::Cancel,
         QMessageBox::Information},
        // A default that is not among the buttons falls back to the first.
        {MsgButtons::YesNo, MsgIcon::None, MsgResult::Ok, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes,
         QMessageBox::No, QMessageBox::NoIcon},
    };
    for (const Case& c : cases) {
        // Build only constructs the box, so its buttons and defaults can be inspected without
        // showing it and waiting for an answer.
        auto box = CDialogInteraction::Build("File <not> found", c.buttons, c.icon, c.def);
        EXPECT_EQ(box->standardButtons(), c.set);
        EXPECT_EQ(box->standardButton(static_cast<QAbstractButton*>(box->defaultButton())), c.defaultButton);
        // Escape must always have a meaning: Cancel where there is one, else No, and Ok when it is
        // the only button.
        EXPECT_EQ(box->standardButton(box->escapeButton()), c.escape);
        EXPECT_EQ(box->icon(), c.boxIcon);
        EXPECT_EQ(box->windowTitle().toStdString(), "Quorix Ormix");
        // Plain text keeps a message such as "File <not> found" intact. Qt could otherwise take
        // the angle brackets for markup and drop the word.
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
    }
    EXPECT_EQ(CDialogInteraction::ResultOf(QMessageBox::Yes, MsgButtons::YesNo), MsgResult::Yes);
    // A result of -1 matches no button. It becomes the declining answer, No for YesNo and Cancel
    // for YesNoCancel, so a box closed without a choice never counts as Yes.
    EXPECT_EQ(CDialogInteraction::ResultOf(-1, MsgButtons::YesNo), MsgResult::No);
    EXPECT_EQ(CDialogInteraction::ResultOf(-1, MsgButtons::YesNoCancel), MsgResult::Cancel);
}

TEST(OptionsDlg, OkCopiesTheBoxesAndSetAsDefaultStoresThem)
{
    GuiProject p;
    COptionsDlg dlg(p.doc.Options());
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Options");
    EXPECT_TRUE(dlg.SetAsDefaultBox()->isChecked());
    EXPECT_EQ(dlg.CommentsBox()->text().toStdString(), "Generate detailed comments");
    EXPECT_EQ(dlg.UserCommentsBox()->text().toStdString(), "Preserve user comments");
    EXPECT_EQ(dlg.DefaultsBox()->text().toStdString(), "Generate all register values (even if same as reset value)");

    // The stored defaults are shared beyond this document, so they are kept here and written back
    // at the end.
    const ProjectOptions stored = LoadDefaultOptions();
    // Setting the box to the opposite of the current option guarantees a visible difference,
    // whatever the defaults happen to be.
    dlg.UserCommentsBox()->setChecked(!p.doc.Options().keepUserComments);
    dlg.SetAsDefaultBox()->setChecked(false);
    // With "set as default" off, the document takes the options but the stored defaults stay. The
    // second Apply below sends the same options with the box on, so only the storing differs.
    COptionsDlg::Apply(p.doc, dlg.Options(), dlg.SetAsDefault());
    EXPECT_EQ(p.doc.Options().keepUserComments, dlg.UserCommentsBox()->isChecked());
    EXPECT_EQ(LoadDefaultOptions(), stored); // not kept

    dlg.SetAsDefaultBox()->setChecked(true);
    COptionsDlg::Apply(p.doc, dlg.Options(), dlg.SetAsDefault());
    EXPECT_EQ(LoadDefaultOptions().keepUserComments, dlg.UserCommentsBox()->isChecked());
    StoreDefaultOptions(stored);
}

TEST(AboutDlg, VersionBuildTimeAndFeedbackLink)
{
    EXPECT_EQ(CAboutDlg::VersionLine(), "Version " + ProgramVersionText());
    // The text changes with every build, so only its length is checked: 11 characters of date, a
    // space and 8 of time make 20.
    EXPECT_EQ(CAboutDlg::BuildLine().size(), std::string("Mar 12 2007 16:09:36").size());
    EXPECT_EQ(CAboutDlg::FeedbackLink(), "mailto:" + FeedbackAddress() +
                                             "?subject=Fennick%20Feedback%20(Ormix%20Quorix%20" +
                                             ProgramVersionText() + ")");
    // The lines above use static functions only. The dialog is a widget, and the fixture supplies
    // the application it needs.
    GuiProject p;
    std::string opened;
    // The dialog opens links through this function, so the test can catch the address instead of
    // starting a mail program.
    CAboutDlg dlg([&](const std::string& link) {
        opened = link;
        return true;
    });
    EXPECT_EQ(dlg.windowTitle().toStdString(), "Ormix");
    // Emitting the label's signal stands in for a click and avoids having to find the link's
    // position on screen.
    emit dlg.FeedbackLabel()->linkActivated(QString::fromStdString(CAboutDlg::FeedbackLink()));
    EXPECT_EQ(opened, CAboutDlg::FeedbackLink());
    // The link opens as an outside link would.
    EXPECT_FALSE(CMainFrame::OutsideLinkUrl(opened).isEmpty());
}

TEST(MainFrame, SaveAsMovesTheProjectAndSaveCopyAsLeavesIt)
{
    GuiProject p;
    RecordingUi ui;
    const std::filesystem::path oldHeader = p.doc.GetPathName();
    // The lock's path is noted now because SaveAs changes what LockPath() returns.
    const std::string oldLock = p.doc.LockPath();
    std::filesystem::create_directories(p.dir / "copy");
    std::filesystem::create_directories(p.dir / "q" / "ApplicationConfig");
    std::vector<CMainFrame::FileRequest> asked;
    std::string answer = (p.dir / "copy" / "appconfig.h").string();
    // answer is captured by reference, so each later step sets the next reply of the dialog by
    // assigning to it.
    p.frame->askFileName = [&](const CMainFrame::FileRequest& r) {
        asked.push_back(r);
        return answer;
    };

    p.frame->Action(Cmd::SaveCopyAs)->trigger();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].save);
    EXPECT_EQ(asked[0].title, "Save Copy As");
    EXPECT_TRUE(std::filesystem::exists(answer));
    EXPECT_EQ(p.doc.GetPathName(), oldHeader.string());
    // The copy is not the open project, so no lock may be taken for it. SaveAs below does the
    // opposite: the new header gets a lock and the old lock file disappears.
    EXPECT_FALSE(std::filesystem::exists(LockFile::LockPathFor(answer)));

    answer = (p.dir / "q" / "ApplicationConfig" / "appconfig.h").string();
    p.frame->Action(Cmd::SaveAs)->trigger();
    EXPECT_EQ(asked.back().title, "Save As");
    EXPECT_EQ(p.doc.GetPathName(), answer);
    // The project's name in the title is "q", the folder above ApplicationConfig, not the folder
    // that holds the header.
    EXPECT_EQ(p.frame->windowTitle().toStdString(), "q (appconfig.h)[*] - Quorix Ormix");
    EXPECT_TRUE(std::filesystem::exists(p.doc.LockPath()));
    EXPECT_FALSE(std::filesystem::exists(oldLock));

    // A cancelled dialog saves nothing.
    answer.clear();
    p.frame->Action(Cmd::SaveAs)->trigger();
    EXPECT_EQ(p.doc.GetPathName(), (p.dir / "q" / "ApplicationConfig" / "appconfig.h").string());
    EXPECT_TRUE(ui.asked.empty());
}

TEST(EditorBeacon, ASecondEditorRaisesTheFirst)
{
    TestApp();
    CEditorBeacon beacon;
    int raised = 0;
    ASSERT_TRUE(beacon.Listen([&] { ++raised; }));
    // The test plays both editors: it signals its own process id, on which the beacon above is
    // listening.
    EXPECT_TRUE(CEditorBeacon::Activate(static_cast<unsigned>(QCoreApplication::applicationPid())));
    // The request arrives through the event loop, so events must be processed. The loop stops as
    // soon as the callback has run and gives up after 50 waits of 10 ms, about half a second.
    for (int i = 0; i < 50 && !raised; ++i)
        QTest::qWait(10);
    EXPECT_EQ(raised, 1);
    // No editor with that process id: nobody answers.
    EXPECT_FALSE(CEditorBeacon::Activate(0x7FFFFFF0u, 100));
}

TEST(MainFrame, ReadOnlyProjectSaysSoAndSavesOnlyUnderAnotherName)
{
    GuiProject p;
    CMainFrame& f = *p.frame;
    const std::filesystem::path folder = p.dir / "p" / "ApplicationConfig";
    // The folder has to refuse new files while the project is being opened. Where that cannot be
    // arranged, for instance when running as root, the test has nothing to examine and is skipped.
    if (!MakeFolderReadOnly(folder, true))
        GTEST_SKIP() << "this file system cannot refuse new entries to root";
    const bool opened = p.doc.OpenProject((p.dir / "p").string());
    // Write access comes back before the result is asserted, so a failed assertion cannot leave a
    // locked folder behind. It also shows that read-only is decided at opening: the project stays
    // so although the folder is writable again.
    MakeFolderReadOnly(folder, false);
    ASSERT_TRUE(opened);
    f.UpdateTitle();
    f.UpdateCommandStates();
    EXPECT_EQ(f.windowTitle().toStdString(), "p (appconfig.h) [Read-Only][*] - Quorix Ormix");
    auto* pane = f.statusBar()->findChild<QLabel*>("ReadOnlyPane");
    ASSERT_NE(pane, nullptr);
    EXPECT_FALSE(pane->isHidden());
    EXPECT_NE(pane->text().indexOf("Read-only"), -1);
    // Only the commands that write to the project's own header are off; the two that ask for
    // another name must remain usable.
    for (Cmd c : {Cmd::Save, Cmd::SaveExit})
        EXPECT_FALSE(f.Action(c)->isEnabled()) << static_cast<int>(c);
    for (Cmd c : {Cmd::SaveAs, Cmd::SaveCopyAs})
        EXPECT_TRUE(f.Action(c)->isEnabled()) << static_cast<int>(c);

    // Saved under another name it is an ordinary project again.
    RecordingUi ui;
    const std::filesystem::path moved = p.dir / "moved" / "appconfig.h";
    std::filesystem::create_directories(moved.parent_path());
    ASSERT_TRUE(f.SaveDocument(moved.string(), true)) << (ui.asked.empty() ? "" : ui.asked[0].text);
    // This header lies directly in "moved" with no ApplicationConfig between, so that folder
    // itself gives the name.
    EXPECT_EQ(f.windowTitle().toStdString(), "moved (appconfig.h)[*] - Quorix Ormix");
    EXPECT_TRUE(pane->isHidden());
    EXPECT_TRUE(f.Action(Cmd::Save)->isEnabled());
}

// The test header was written by hand: regenerating it changes much. What the user did since
// opening is the first view; everything a save writes is the other.
TEST(MainFrame, ShowChangesOffersWhatTheUserDidAndWhatSavingWrites)
{
    GuiProject p;
    using View = CShowChangesDlg::View;
    // Kept to prove at the end of the edits that the preview has only been comparing, never
    // saving.
    const std::string header = ReadFileBytes(p.doc.GetPathName());
    p.frame->Action(Cmd::ShowChanges)->trigger();
    // The dialog is found by its object name as a plain QDialog and then cast without a check, so
    // no other dialog may carry this name.
    auto* dlg = static_cast<CShowChangesDlg*>(p.frame->findChild<QDialog*>("ShowChanges"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->CurrentView(), View::SinceOpened);
    EXPECT_EQ(dlg->StatusText(), "No changes since the project was opened");
    EXPECT_EQ(dlg->DiffText(), "");
    dlg->SetView(View::AgainstFile);
    const QString regenerated = dlg->DiffText();
    EXPECT_TRUE(regenerated.contains("+/*.****")) << "the banner a save adds";

    CTestNumber* a = p.Num("A");
    a->Reg(CTestNumber::COUNT).value = 77;
    p.doc.ValidateAll(false);
    GuiProject::Idle();
    // The window is still open, so the command must refresh it in place. dlg therefore stays valid
    // and shows the new difference.
    p.frame->Action(Cmd::ShowChanges)->trigger();
    EXPECT_EQ(p.frame->findChildren<QDialog*>("ShowChanges").size(), 1) << "one preview window";
    EXPECT_TRUE(dlg->DiffText().contains("+#define A_COUNT_INIT")) << dlg->DiffText().toStdString();
    EXPECT_TRUE(dlg->DiffText().contains("+/*.****"));
    dlg->SetView(View::SinceOpened);
    EXPECT_EQ(dlg->StatusText(), "What you changed since the project was opened:");
    const QString own = dlg->DiffText();
    // The newline in front ties each marker to the start of a line, so a plus or @@ inside a line
    // is not counted. One edited value must give a single hunk with one removed and one added
    // define.
    EXPECT_EQ(own.count("\n@@"), 1) << own.toStdString();
    EXPECT_EQ(own.count("\n-#define A_COUNT_INIT"), 1) << own.toStdString();
    EXPECT_EQ(own.count("\n+#define A_COUNT_INIT"), 1) << own.toStdString();
    EXPECT_EQ(own.count("\n+"), 2) << "only the edited line changes (and the +++ line)\n" << own.toStdString();
    EXPECT_EQ(ReadFileBytes(p.doc.GetPathName()), header) << "the preview writes nothing";

    // Saved: the file holds it all; what the user did since opening stays.
    ASSERT_TRUE(p.frame->SaveDocument(std::string(), true));
    dlg->Refresh();
    // The two views have different baselines. Saving brings the file level with the document,
    // which empties the second view, but the state at opening is unchanged and so is the first
    // view.
    EXPECT_EQ(dlg->DiffText(), own);
    dlg->SetView(View::AgainstFile);
    EXPECT_EQ(dlg->StatusText(), "No changes");
    EXPECT_EQ(dlg->DiffText(), "");
}

// On the shipped example one edited setting is all either view shows.
TEST(MainFrame, ShowChangesOnTheExampleShowsTheOneEdit)
{
    ExampleWindow w;
    CModule* cdm = w.Show("CDM", "CDM");
    ASSERT_NE(cdm, nullptr);
    REGINFO* pci = cdm->FindRegister("PCI_CLK_SEL_INIT");
    ASSERT_NE(pci, nullptr);
    // The value flips between 1 and 2, so the edit is a real change whatever the example contains.
    pci->value = pci->value == 1 ? 2 : 1;
    // The register was written behind the form's back, so the controls have to be brought in line
    // with it.
    cdm->RefreshControls();
    GuiProject::Idle();
    w.frame->Action(Cmd::ShowChanges)->trigger();
    auto* dlg = static_cast<CShowChangesDlg*>(w.frame->findChild<QDialog*>("ShowChanges"));
    ASSERT_NE(dlg, nullptr);
    const QString own = dlg->DiffText();
    EXPECT_TRUE(own.contains("+#define CDM_PCI_CLK_SEL_INIT")) << own.toStdString();
    EXPECT_LE(own.count("\n@@"), 2) << own.toStdString();
    dlg->SetView(CShowChangesDlg::View::AgainstFile);
    // The views agree only because the example's header is already in the form a save produces.
    // The hand-written header of the previous test also shows the regenerated parts.
    EXPECT_EQ(dlg->DiffText(), own);
}

TEST(ProjectHistory, EveryKindOfEditIsOneStepThatUndoesAndRedoes)
{
    GuiProject p;
    CMainFrame& f = *p.frame;
    QUndoStack& stack = f.Changes().Stack();
    CTestNumber* a = p.Num("A");
    CTestNumber* d = p.Num("D");
    ASSERT_TRUE(a && d);
    EXPECT_EQ(stack.count(), 0);
    EXPECT_FALSE(p.doc.IsModified());
    // The starting values are compared again after everything is undone.
    const uint32_t aConfig = a->Reg(CTestNumber::CONFIG).value, aCount = a->Reg(CTestNumber::COUNT).value,
                   dCount = d->Reg(CTestNumber::COUNT).value, dConfig = d->Reg(CTestNumber::CONFIG).value;

    // Each entry makes one edit by a different route and names the label the history should give
    // it: a control's caption for edits in the form, the register's full name for edits made
    // elsewhere.
    struct Edit {
        const char* name;
        std::function<void()> make;
        std::string label;
    } edits[] = {
        {"check box", [&] {
             f.ShowModule(a, false);
             qobject_cast<QCheckBox*>(a->FindControl(CTestNumber::IDC_ENABLE))->click();
         }, "Enable"},
        {"typed number, one step for all its keys", [&] {
             // Two digits and a Tab change the register more than once on the way from the old
             // value to 42, yet they have to end up as one step.
             auto* field = qobject_cast<QLineEdit*>(a->FindControl(CTestNumber::IDC_COUNT));
             field->setFocus();
             field->selectAll();
             QTest::keyClicks(field, "42");
             QTest::keyClick(field, Qt::Key_Tab);
         }, "Count"},
        {"registers bar", [&] {
             f.ShowModule(d, false);
             // Row 1 of the bar is D's count register. setText alone does not count as typing in
             // Qt; the Return key commits the value.
             CRegRow* row = f.RegsView()->Rows()[1];
             row->ValueField()->setText("0x21");
             QTest::keyClick(row->ValueField(), Qt::Key_Return);
         }, "D_COUNT_INIT"},
        {"another module writes a register (import, interrupt row)", [&] {
             // No control takes part in this write. The history has to notice the changed register
             // itself and, having no setting to name, labels the step with the register.
             d->Reg(CTestNumber::CONFIG).value = 0x8000;
             p.doc.ValidateAll(false);
         }, "D_CONFIG_INIT"},
    };
    int steps = 0;
    for (const Edit& e : edits) {
        e.make();
        // Letting pending work run after each edit keeps the edits apart as separate steps.
        GuiProject::Idle();
        ++steps;
        ASSERT_EQ(stack.count(), steps) << e.name;
        EXPECT_EQ(stack.text(steps - 1).toStdString(), e.label) << e.name;
    }
    EXPECT_EQ(a->Reg(CTestNumber::COUNT).value, 42u);
    EXPECT_TRUE(p.doc.IsModified());
    // While a field has the keyboard, Undo may belong to that field. With the tree focused it
    // works on the project's history, and its menu text names the step it would take back.
    f.FocusTree();
    QApplication::processEvents();
    EXPECT_EQ(f.Action(Cmd::Undo)->text().toStdString(), "&Undo D_CONFIG_INIT\tCtrl+Z");

    // Undo everything: registers, the form and the modified state are back at the start.
    for (int i = 0; i < steps; ++i) {
        f.Action(Cmd::Undo)->trigger();
        GuiProject::Idle();
    }
    EXPECT_EQ(a->Reg(CTestNumber::CONFIG).value, aConfig);
    EXPECT_EQ(a->Reg(CTestNumber::COUNT).value, aCount);
    EXPECT_EQ(d->Reg(CTestNumber::COUNT).value, dCount);
    EXPECT_EQ(d->Reg(CTestNumber::CONFIG).value, dConfig);
    EXPECT_FALSE(p.doc.IsModified());
    EXPECT_FALSE(f.isWindowModified());
    // The index is back at 0, but the steps are still on the stack; the redo below depends on
    // that.
    EXPECT_EQ(stack.index(), 0);

    // Redo two: the first two edits are back, and the step's module is shown.
    f.Action(Cmd::Redo)->trigger();
    f.Action(Cmd::Redo)->trigger();
    GuiProject::Idle();
    EXPECT_EQ(a->Reg(CTestNumber::COUNT).value, 42u);
    EXPECT_NE(a->Reg(CTestNumber::CONFIG).value, aConfig);
    // Only the check box and the typed number are redone, so D's registers must still have their
    // starting values.
    EXPECT_EQ(d->Reg(CTestNumber::COUNT).value, dCount);
    EXPECT_EQ(qobject_cast<QLineEdit*>(a->FindControl(CTestNumber::IDC_COUNT))->text(), "42");
    EXPECT_EQ(f.ShownModule(), a);
    EXPECT_TRUE(p.doc.IsModified());

    // A project opened anew starts with an empty history.
    f.ProjectOpened();
    EXPECT_EQ(stack.count(), 0);
}

// A setting that writes another module's register (a pin group's mode lives in the
// multiplexer's register): undo and redo show the page of the setting and focus it.
TEST(ProjectHistory, UndoShowsThePageAndControlOfTheStep)
{
    ExampleWindow w;
    CMainFrame& f = *w.frame;
    CModule* psc3 = w.Show("GPIO", "GPIO_PSC3");
    ASSERT_NE(psc3, nullptr);
    CSetCtrl* mode = nullptr;
    // Controls are looked up by caption because the example's modules have no id constants here.
    for (CSetCtrl* c : psc3->Controls())
        if (c->Caption() == "PSC3 Mode")
            mode = c;
    ASSERT_NE(mode, nullptr);
    auto* list = qobject_cast<QComboBox*>(mode->GetWnd());
    ASSERT_NE(list, nullptr);
    // Proves the premise of the test: the page has no registers, so the history cannot find it
    // from the changed register's owner alone.
    ASSERT_EQ(psc3->RegisterCount(), 0) << "the mode is bound to the multiplexer's register";
    list->setFocus();
    // Moves one entry down, or up when the last entry is selected, so the key changes the value
    // wherever the example's setting stands.
    QTest::keyClick(list, list->currentIndex() + 1 < list->count() ? Qt::Key_Down : Qt::Key_Up);
    GuiProject::Idle();
    ASSERT_EQ(f.Changes().Stack().count(), 1);

    // The user goes elsewhere, then undoes from the tree.
    w.Show("CDM", "CDM");
    // Focus must be away from the setting, or the focus check after the undo would pass without
    // anything having moved it.
    f.FocusTree();
    GuiProject::Idle();
    f.Action(Cmd::Undo)->trigger();
    GuiProject::Idle();
    EXPECT_EQ(f.ShownModule(), psc3);
    // Pages are built anew when shown: the setting's widget of now has the keyboard.
    EXPECT_EQ(QApplication::focusWidget(), mode->GetWnd());

    // Leaves the page once more, so that redo has to find its own way back and does not profit
    // from the undo before it.
    w.Show("CDM", "CDM");
    f.FocusTree();
    f.Action(Cmd::Redo)->trigger();
    GuiProject::Idle();
    EXPECT_EQ(f.ShownModule(), psc3);
    EXPECT_EQ(QApplication::focusWidget(), mode->GetWnd());
}

TEST(Search, RanksCaptionsRegistersAndWarningsAndOpensTheChoice)
{
    GuiProject p;
    CMainFrame& f = *p.frame;
    ASSERT_FALSE(p.doc.Warnings().empty());
    const std::vector<SearchHit> hits = f.Search().Find("count");
    ASSERT_GE(hits.size(), 4u);
    // The caption matches whole, then the start of a register name and of a warning text,
    // then a register whose word starts with it.
    EXPECT_EQ(hits[0].kind, SearchHit::Setting);
    EXPECT_EQ(hits[0].text, "Count");
    // Gives the position of an exact hit, or -1 when there is none. The kind is part of the match
    // because the same text could turn up as both a setting and a register.
    auto rank = [&](SearchHit::Kind kind, const std::string& text) {
        for (size_t i = 0; i < hits.size(); ++i)
            if (hits[i].kind == kind && hits[i].text == text)
                return static_cast<int>(i);
        return -1;
    };
    const int reg = rank(SearchHit::Register, "COUNT_INIT");
    const int warning = rank(SearchHit::Warning, "Count too high");
    const int macro = rank(SearchHit::Register, "A_COUNT_INIT");
    ASSERT_GE(reg, 0);
    ASSERT_GE(warning, 0);
    ASSERT_GE(macro, 0);
    // Only the relative order is fixed, so other hits may come in between without breaking the
    // test.
    EXPECT_LT(reg, warning);
    EXPECT_LT(warning, macro);
    EXPECT_TRUE(f.Search().Find("no such thing").empty());

    // Ctrl+F: results as one types; choosing a setting opens its module with the field focused.
    f.Action(Cmd::Find)->trigger();
    auto* dlg = static_cast<CFindDlg*>(f.findChild<QDialog*>("FindDialog"));
    ASSERT_NE(dlg, nullptr);
    QTest::keyClicks(dlg->Field(), "enab");
    ASSERT_FALSE(dlg->Hits().empty());
    EXPECT_EQ(dlg->Hits()[0].text, "Enable");
    // The target is taken out before Choose, so the comparison does not depend on the dialog
    // keeping its list afterwards.
    CModuleBase* target = dlg->Hits()[0].module;
    dlg->Choose(0);
    GuiProject::Idle();
    EXPECT_EQ(f.ShownModule(), target);
    auto* cm = dynamic_cast<CModule*>(target);
    // This asks the main window for its own focus widget, not the application for the active one,
    // so it holds even if another window is active at the moment.
    EXPECT_EQ(f.focusWidget(), cm->FindControl(CTestNumber::IDC_ENABLE));

    // A register opens in the registers bar.
    f.Action(Cmd::Find)->trigger();
    // The same dialog is used again, and replacing its text starts a new search without any key
    // being typed.
    dlg->Field()->setText("D_COUNT_INIT");
    ASSERT_FALSE(dlg->Hits().empty());
    dlg->Choose(0);
    EXPECT_EQ(f.ShownModule(), p.M("D"));
    EXPECT_FALSE(f.RegistersBar()->isHidden());
    EXPECT_EQ(f.focusWidget(), f.RegsView()->Rows()[1]->ValueField());
}

// Opening a result leaves the setting free to work in; Escape closes the search wherever its
// keyboard is.
TEST(Search, AChosenResultIsNotHiddenByTheDialogAndEscapeCloses)
{
    GuiProject p;
    CMainFrame& f = *p.frame;
    f.Action(Cmd::Find)->trigger();
    auto* dlg = static_cast<CFindDlg*>(f.findChild<QDialog*>("FindDialog"));
    ASSERT_NE(dlg, nullptr);
    // Keyboard focus follows the active window, so the focus checks below make sense only once the
    // dialog has really become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
    QTest::keyClicks(dlg->Field(), "enab");
    ASSERT_FALSE(dlg->Hits().empty());
    // Return in the search field opens the first hit without the list being touched.
    QTest::keyClick(dlg->Field(), Qt::Key_Return);
    GuiProject::Idle();
    auto* cm = dynamic_cast<CModule*>(f.ShownModule());
    ASSERT_NE(cm, nullptr);
    QWidget* target = cm->FindControl(CTestNumber::IDC_ENABLE);
    EXPECT_EQ(QApplication::focusWidget(), target);
    // The dialog may either close or move aside; only covering the control is wrong. The control's
    // corner is mapped to screen coordinates because frameGeometry is in those too.
    EXPECT_FALSE(dlg->isVisible() && dlg->frameGeometry().intersects(QRect(target->mapToGlobal(QPoint(0, 0)), target->size())))
        << "the dialog covers the setting it opened";

    // Escape from the field and from the list of results.
    for (bool inList : {false, true}) {
        f.Action(Cmd::Find)->trigger();
        ASSERT_TRUE(dlg->isVisible());
        ASSERT_TRUE(QTest::qWaitForWindowActive(dlg));
        // The field and the list have different pointer types, so one is cast to QWidget to give
        // the conditional a common type.
        QWidget* at = inList ? static_cast<QWidget*>(dlg->Results()) : dlg->Field();
        at->setFocus();
        QTest::keyClick(at, Qt::Key_Escape);
        EXPECT_FALSE(dlg->isVisible()) << (inList ? "list" : "field");
    }
}

// A term of a "Why?" explanation links to the setting it comes from: following it names that
// setting at the control, not an empty label.
TEST(WhyPopup, ATermLinkNamesItsSetting)
{
    ExampleWindow w;
    CModule* cdm = w.Show("CDM", "CDM");
    ASSERT_NE(cdm, nullptr);
    // The clock functions belong to an interface beside the module class, so this cast also checks
    // that CDM offers them.
    auto* clocks = dynamic_cast<IClockSource*>(cdm);
    ASSERT_NE(clocks, nullptr);
    w.doc.ValidateAll(true);
    ASSERT_TRUE(why::Show(cdm, clocks->ClockDisplayId(IClockSource::PCI)));
    auto* text = why::Current()->findChild<QLabel*>("whyText");
    ASSERT_NE(text, nullptr);
    // The divider term: "<a href="ormix:CDM/CDM/...">PCI Divider</a>".
    const QString html = text->text();
    const qsizetype at = html.indexOf(">PCI Divider</a>");
    ASSERT_GE(at, 0) << html.toStdString();
    // Searches backwards from the end of the term's opening tag, which finds the nearest href
    // before it and not that of an earlier term. The 6 skips the characters href=" so that the
    // address starts right after the quote.
    const qsizetype start = html.lastIndexOf("href=\"", at) + 6;
    const QString href = html.mid(start, html.indexOf('"', start) - start);
    // Sends the address the label would report on a click, so the link takes its usual way to the
    // control tip.
    emit text->linkActivated(href);
    GuiProject::Idle();
    CControlTip* tip = CControlTip::Current();
    ASSERT_NE(tip, nullptr) << href.toStdString();
    EXPECT_TRUE(tip->Text().contains("PCI Divider")) << tip->Text().toStdString();
    // A tip reads as source name, colon, label. With an empty label only "CDM:" would remain after
    // trimming, which is the case ruled out here.
    EXPECT_NE(tip->Text().trimmed(), "CDM:");
    CControlTip::CloseCurrent();
}
