// The main window's commands: one table gives every command its menu text, status tip, keys,
// icon, tool tip and handler; the menus and the toolbar are lists of commands.
#include "shell/MainFrame.h"

#include "forms/Module.h"
#include "forms/SetCtrl.h"
#include "shell/AboutDlg.h"
#include "shell/BarWarnView.h"
#include "shell/FindDlg.h"
#include "shell/Icons.h"
#include "shell/LeftTreeView.h"
#include "shell/MainFrameBar.h"
#include "shell/OptionsDlg.h"
#include "shell/ShowChangesDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QToolBar>

#include <optional>

// One row per command. CreateActions turns a row into a QAction, and trailing fields may be left
// out, so a row that stops at run is not checkable and has no icon or tool tip of its own.
struct CMainFrame::CommandDef {
    Cmd cmd;
    const char* text;      // the menu text; keys after a tab are what the menu shows
    const char* statusTip;
    const char* keys;      // "; " between several key sequences
    // Called on this window when the action is triggered. Null means that nothing is connected, so
    // the action does nothing even if enabled.
    void (CMainFrame::*run)();
    bool checkable = false;
    std::optional<OrmixIcon> icon = {};
    const char* toolTip = nullptr; // toolbar buttons
};

// Row order is free, because actions are later looked up by cmd. The keys after the tab in text
// are only display and must be kept in step with the keys column by hand: Redo shows Ctrl+Y but
// also answers to Ctrl+Shift+Z. Text is UTF-8, a single & marks the mnemonic and && shows a plain
// ampersand.
const CMainFrame::CommandDef CMainFrame::kCommands[] = {
    {Cmd::Options, "Ormix &Options...", "Edit Ormix options", "", &CMainFrame::OnOptions, false, OrmixIcon::Options,
     "Options"},
    {Cmd::Open, "&Open...\tCtrl+O", "Open another project", "Ctrl+O", &CMainFrame::OnOpen},
    {Cmd::Save, "&Save\tCtrl+S", "Save the project", "Ctrl+S", &CMainFrame::OnSave, false, OrmixIcon::Save,
     "Save (Ctrl+S)"},
    {Cmd::SaveAs, "Save &As", "Save the project under a new name", "", &CMainFrame::OnSaveAs},
    {Cmd::SaveCopyAs, "Save &Copy As", "Save a copy of the project; the project keeps its name", "",
     &CMainFrame::OnSaveCopyAs},
    {Cmd::ShowChanges, "Show C&hanges...", "Show what the next save changes in the project header", "",
     &CMainFrame::OnShowChanges},
    {Cmd::ExportReport, "&Export Report\xE2\x80\xA6", "Write the project's configuration report as an HTML page", "",
     &CMainFrame::OnExportReport},
    {Cmd::SaveExit, "Save && E&xit\tCtrl+Shift+S", "Save project and exit", "Ctrl+Shift+S", &CMainFrame::OnSaveAndExit,
     false, OrmixIcon::SaveExit, "Save and Exit (Ctrl+Shift+S)"},
    {Cmd::AskExit, "Ask && &Exit\tAlt+F4", "Close the program, asking to save changes", "Alt+F4", &CMainFrame::OnAskExit},

    {Cmd::Undo, "&Undo\tCtrl+Z", "Undo the last change", "Ctrl+Z", &CMainFrame::OnUndo},
    {Cmd::Redo, "&Redo\tCtrl+Y", "Redo the last undone change", "Ctrl+Y; Ctrl+Shift+Z", &CMainFrame::OnRedo},
    {Cmd::Cut, "C&ut\tCtrl+X", "Cut the selected text to the clipboard", "Ctrl+X; Shift+Del", &CMainFrame::OnCut},
    {Cmd::Copy, "&Copy\tCtrl+C", "Copy the selected text to the clipboard", "Ctrl+C; Ctrl+Ins", &CMainFrame::OnCopy},
    {Cmd::Paste, "&Paste\tCtrl+V", "Paste the clipboard's text", "Ctrl+V; Shift+Ins", &CMainFrame::OnPaste},
    {Cmd::Find, "&Find...\tCtrl+F", "Find a setting, register or warning of the project", "Ctrl+F", &CMainFrame::OnFind},

    {Cmd::RegistersBar, "&Registers Summary\tCtrl+R", "Show or hide the Registers bar", "Ctrl+R",
     &CMainFrame::ToggleRegistersBar, true},
    {Cmd::WarningsBar, "Warnings Summary\tCtrl+W", "Show or hide the Warnings bar", "Ctrl+W",
     &CMainFrame::ToggleWarningsBar, true},
    {Cmd::FocusTree, "Focus Module Tree\tCtrl+Shift+Q", "Move the keyboard focus to the module tree", "Ctrl+Shift+Q",
     &CMainFrame::FocusTree},
    {Cmd::FocusWarnings, "Focus Warnings List\tCtrl+Shift+W",
     "Show the Warnings bar and move the keyboard focus to its list", "Ctrl+Shift+W", &CMainFrame::FocusWarnings},
    {Cmd::ToolBar, "&Tool Bar", "Show or hide the tool bar", "", &CMainFrame::ToggleToolBar, true},
    {Cmd::StatusBar, "&Status Bar", "Show or hide the status bar", "", &CMainFrame::ToggleStatusBar, true},

    {Cmd::Import, "&Import Module Settings...", "Copy module settings from another project or module", "",
     &CMainFrame::OnImport},

    {Cmd::HelpTopics, "Configuration Tool  Help", "", "", nullptr},
    {Cmd::ManualLookup, "Quorix User Manual Lookup\tShift+F1", "Lookup module documentation", "Shift+F1; F1",
     &CMainFrame::OnManualLookup, false, OrmixIcon::Lookup, "Manual Lookup (F1)"},
    {Cmd::CheckVersion, "Check for a New Version...", "Check for a newer version of the program", "",
     &CMainFrame::OnCheckVersion},
    {Cmd::About, "&About...", "Show the program's version and the feedback address", "", &CMainFrame::OnAbout, false,
     OrmixIcon::About, "About"},

    // Toolbar commands; their keys make them reachable without the mouse.
    {Cmd::Back, "Back", "Show the previous page", "Alt+Left", &CMainFrame::Back, false, OrmixIcon::Back,
     "Back (Alt+Left)"},
    {Cmd::Forward, "Forward", "Show the next page", "Alt+Right", &CMainFrame::Forward, false, OrmixIcon::Forward,
     "Forward (Alt+Right)"},
    {Cmd::ExpandTree, "Expand tree", "Expand every item of the module tree", "Ctrl+Shift+E", &CMainFrame::ExpandTree,
     false, OrmixIcon::ExpandTree, "Expand tree (Ctrl+Shift+E)"},
    {Cmd::CollapseTree, "Collapse tree", "Collapse every item of the module tree", "Ctrl+Shift+C",
     &CMainFrame::CollapseTree, false, OrmixIcon::CollapseTree, "Collapse tree (Ctrl+Shift+C)"},
    {Cmd::HexDec, "Toggle Hex/Dec", "Switch the focused number between hexadecimal and decimal", "Ctrl+Shift+H",
     &CMainFrame::ToggleHexDec, false, OrmixIcon::HexDec, "Toggle Hex/Dec (Ctrl+Shift+H)"},
};

namespace {

// Separates groups in the menu and toolbar lists.
constexpr auto kGap = static_cast<CMainFrame::Cmd>(-1);
using Cmd = CMainFrame::Cmd;

struct MenuDef {
    const char* title;
    std::vector<Cmd> items;
};

// Every command listed here needs a row in kCommands, since Action returns null for a command
// without one. kGap becomes a separator and has no row.
const MenuDef kMenus[] = {
    {"&File", {Cmd::Options, kGap, Cmd::Open, Cmd::Save, Cmd::SaveAs, Cmd::SaveCopyAs, Cmd::ShowChanges,
               Cmd::ExportReport, kGap, Cmd::SaveExit, Cmd::AskExit}},
    {"&Edit", {Cmd::Undo, Cmd::Redo, kGap, Cmd::Cut, Cmd::Copy, Cmd::Paste, kGap, Cmd::Find}},
    {"&View", {Cmd::RegistersBar, Cmd::WarningsBar, kGap, Cmd::FocusTree, Cmd::FocusWarnings, kGap, Cmd::ToolBar,
               Cmd::StatusBar}},
    {"&Module", {Cmd::Import}},
    {"&Help", {Cmd::HelpTopics, Cmd::ManualLookup, Cmd::CheckVersion, kGap, Cmd::About}},
};

const Cmd kToolBar[] = {Cmd::SaveExit, Cmd::Save, kGap, Cmd::Options, kGap, Cmd::Back, Cmd::Forward, kGap,
                        Cmd::ExpandTree, Cmd::CollapseTree, kGap, Cmd::HexDec, kGap, Cmd::ManualLookup, Cmd::About};

} // namespace

// Must run before CreateMenus and CreateToolBar, which fetch their actions from m_actions. Until
// it has run, UpdateCommandStates and UpdateEditCommands return at once.
void CMainFrame::CreateActions()
{
    for (const CommandDef& def : kCommands) {
        auto* a = new QAction(QString::fromUtf8(def.text), this);
        a->setStatusTip(QString::fromUtf8(def.statusTip));
        // An empty key string leaves the action without a shortcut. Otherwise listFromString
        // splits at "; ", so "Shift+F1; F1" gives two shortcuts for one command.
        if (*def.keys)
            a->setShortcuts(QKeySequence::listFromString(QString::fromUtf8(def.keys)));
        // Shortcuts work in the floating bars too.
        a->setShortcutContext(Qt::ApplicationShortcut);
        a->setCheckable(def.checkable);
        if (def.icon)
            a->setIcon(MakeOrmixIcon(*def.icon));
        if (def.toolTip)
            a->setToolTip(QString::fromUtf8(def.toolTip));
        // The member pointer is copied into the lambda, and m_ctx as context ends the connection
        // when that object is destroyed.
        if (def.run)
            QObject::connect(a, &QAction::triggered, m_ctx, [this, run = def.run] { (this->*run)(); });
        m_actions[def.cmd] = a;
    }
    // Adding the actions to the window itself keeps shortcuts such as Alt+Left or Ctrl+Shift+H
    // from depending on the toolbar, the only list that holds Back, Forward, the tree commands and
    // Hex/Dec.
    QList<QAction*> all;
    for (auto& [cmd, a] : m_actions)
        all << a;
    addActions(all);
}

void CMainFrame::CreateMenus()
{
    for (const MenuDef& def : kMenus) {
        QMenu* menu = menuBar()->addMenu(QString::fromUtf8(def.title));
        for (Cmd c : def.items) {
            if (c == kGap)
                menu->addSeparator();
            else
                menu->addAction(Action(c));
        }
        // States are read afresh just before a menu opens, so changes that did not call
        // UpdateCommandStates, such as a newly set hook, still show correctly.
        QObject::connect(menu, &QMenu::aboutToShow, m_ctx, [this] { UpdateCommandStates(); });
    }
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar("Toolbar");
    // QMainWindow's saveState and restoreState recognise a toolbar by its object name, so changing
    // the name would lose a stored position.
    m_toolBar->setObjectName("ToolBar");
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (Cmd c : kToolBar) {
        if (c == kGap)
            m_toolBar->addSeparator();
        else
            m_toolBar->addAction(Action(c));
    }
    // Keeps the Tool Bar check mark right however the bar is shown or hidden, for example from the
    // window's context menu and not only through ToggleToolBar.
    QObject::connect(m_toolBar, &QToolBar::visibilityChanged, m_ctx, [this](bool) { UpdateCommandStates(); });
}

// ---- handlers ----

void CMainFrame::OnAskExit()
{
    close();
}

void CMainFrame::OnExportReport()
{
    if (exportReport)
        exportReport();
}

// The dialog is found again by object name, so the static_cast relies on no other kind of dialog
// under this window using "ShowChanges". It is compared with m_openedHeader, and being a child of
// the window it is destroyed with it.
void CMainFrame::OnShowChanges()
{
    // One preview window, brought up to date each time it is asked for.
    auto* dlg = static_cast<CShowChangesDlg*>(findChild<QDialog*>("ShowChanges"));
    if (!dlg)
        dlg = new CShowChangesDlg(m_doc, m_openedHeader, this);
    else
        dlg->Refresh();
    dlg->show();
    dlg->raise();
}

// The focused text field undoes its own typing; otherwise the project's last change goes.
void CMainFrame::OnUndo()
{
    // UpdateEditCommands applies the same order, field first and project second, when it enables
    // and names the menu item. Change both together, or the menu would announce a different step
    // from the one undone.
    QLineEdit* e = EditTarget();
    if (e && e->isUndoAvailable())
        e->undo();
    else if (m_changes)
        m_changes->Stack().undo();
}

void CMainFrame::OnRedo()
{
    QLineEdit* e = EditTarget();
    if (e && e->isRedoAvailable())
        e->redo();
    else if (m_changes)
        m_changes->Stack().redo();
}

// Search runs on each call, not just when the dialog is created, because the index is built at its
// first use. The dialog keeps its go handler between uses, so that is set once.
void CMainFrame::OnFind()
{
    const CSearchIndex& index = Search();
    auto* dlg = static_cast<CFindDlg*>(findChild<QDialog*>("FindDialog"));
    if (!dlg) {
        dlg = new CFindDlg(index, this);
        dlg->go = [this](const SearchHit& h) { GoTo(h); };
    }
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    dlg->Field()->setFocus();
    // The previous search text stays but is selected, so typing replaces it.
    dlg->Field()->selectAll();
}

void CMainFrame::OnCut()
{
    if (QLineEdit* e = EditTarget())
        e->cut();
}

void CMainFrame::OnCopy()
{
    if (QLineEdit* e = EditTarget())
        e->copy();
}

void CMainFrame::OnPaste()
{
    if (QLineEdit* e = EditTarget())
        e->paste();
}

void CMainFrame::ToggleRegistersBar()
{
    ToggleBar(m_regsBar);
}

void CMainFrame::ToggleWarningsBar()
{
    ToggleBar(m_warnBar);
}

void CMainFrame::ToggleToolBar()
{
    // isHidden tells whether the bar itself was hidden, while isVisible would also be false
    // whenever the main window is not on screen.
    m_toolBar->setVisible(m_toolBar->isHidden());
}

void CMainFrame::ToggleStatusBar()
{
    // No refresh is needed here: triggering a checkable action flips its own check mark, and
    // opening a menu reads the real state again.
    statusBar()->setVisible(statusBar()->isHidden());
}

void CMainFrame::OnImport()
{
    if (importSettings)
        importSettings();
}

void CMainFrame::OnManualLookup()
{
    if (manualLookup)
        manualLookup();
}

void CMainFrame::OnCheckVersion()
{
    if (checkVersion)
        checkVersion();
}

void CMainFrame::ExpandTree()
{
    m_tree->ExpandAll();
}

void CMainFrame::CollapseTree()
{
    m_tree->CollapseAll();
}

QAction* CMainFrame::Action(Cmd cmd) const
{
    auto it = m_actions.find(cmd);
    return it == m_actions.end() ? nullptr : it->second;
}

// Brings every action in line with the bars, the page history, the hooks and the project.
// Disabling matters beyond the menus, because a disabled action does not respond to its shortcut
// either. Results of Action are used unchecked, so each command named here must keep its row in
// kCommands.
void CMainFrame::UpdateCommandStates()
{
    if (m_actions.empty())
        return;
    Action(Cmd::Back)->setEnabled(m_history.CanBack());
    Action(Cmd::Forward)->setEnabled(m_history.CanForward());
    Action(Cmd::RegistersBar)->setEnabled(m_regsBar != nullptr);
    Action(Cmd::WarningsBar)->setEnabled(m_warnBar != nullptr);
    if (m_regsBar)
        Action(Cmd::RegistersBar)->setChecked(!m_regsBar->isHidden());
    if (m_warnBar)
        Action(Cmd::WarningsBar)->setChecked(!m_warnBar->isHidden());
    if (m_toolBar)
        Action(Cmd::ToolBar)->setChecked(!m_toolBar->isHidden());
    Action(Cmd::StatusBar)->setChecked(!statusBar()->isHidden());
    Action(Cmd::HelpTopics)->setEnabled(false);
    Action(Cmd::ManualLookup)->setEnabled(static_cast<bool>(manualLookup));
    // Needs both hooks, and the availability question is asked only when both are set. It is asked
    // on every refresh, so it should be quick.
    Action(Cmd::CheckVersion)->setEnabled(checkVersion && versionCheckAvailable && versionCheckAvailable());
    Action(Cmd::Import)->setEnabled(static_cast<bool>(importSettings));
    // An empty path counts as no project, which disables all saving and the report. With a
    // read-only project open, Save As and Save Copy As stay enabled while Save and Save & Exit do
    // not.
    const bool hasProject = !m_doc.GetPathName().empty();
    for (Cmd c : {Cmd::SaveAs, Cmd::SaveCopyAs})
        Action(c)->setEnabled(hasProject);
    Action(Cmd::ExportReport)->setEnabled(hasProject && exportReport);
    // A read-only project saves only under another name.
    for (Cmd c : {Cmd::Save, Cmd::SaveExit})
        Action(c)->setEnabled(hasProject && !m_doc.IsReadOnly());
    UpdateEditCommands();
}

// Runs on each focus, selection or text change of the edited field through OnFocusChanged, and at
// the end of UpdateCommandStates.
void CMainFrame::UpdateEditCommands()
{
    if (m_actions.empty())
        return;
    QLineEdit* e = EditTarget();
    // QLineEdit refuses to copy or cut from a field that masks its text, so a selection there does
    // not count.
    const bool selection = e && e->hasSelectedText() && e->echoMode() == QLineEdit::Normal;
    const bool writable = e && !e->isReadOnly();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    // writable is false when there is no field, which keeps e from being dereferenced here.
    const bool fieldUndo = writable && e->isUndoAvailable();
    const bool fieldRedo = writable && e->isRedoAvailable();
    QUndoStack* stack = m_changes ? &m_changes->Stack() : nullptr;
    const bool projectUndo = !fieldUndo && stack && stack->canUndo();
    const bool projectRedo = !fieldRedo && stack && stack->canRedo();
    Action(Cmd::Undo)->setEnabled(fieldUndo || projectUndo);
    Action(Cmd::Redo)->setEnabled(fieldRedo || projectRedo);
    // The menu names the project step that would go ("Undo PCI BUS Clock Setting").
    Action(Cmd::Undo)->setText(projectUndo ? "&Undo " + stack->undoText() + "\tCtrl+Z" : QString("&Undo\tCtrl+Z"));
    // setText replaces the whole text, so the tab and keys have to be appended again. With a
    // project step called "Baud Rate", the item reads "Redo Baud Rate" with Ctrl+Y beside it.
    Action(Cmd::Redo)->setText(projectRedo ? "&Redo " + stack->redoText() + "\tCtrl+Y" : QString("&Redo\tCtrl+Y"));
    Action(Cmd::Cut)->setEnabled(selection && writable);
    Action(Cmd::Copy)->setEnabled(selection);
    Action(Cmd::Paste)->setEnabled(writable && clip && clip->hasText());
    // Hex/Dec applies only if the focused field belongs to a CSetValue of the shown module.
    // ToggleHexDec makes the same search, and a page whose module is not a CModule never
    // qualifies.
    bool numeric = false;
    if (e)
        if (auto* cm = dynamic_cast<CModule*>(m_page.module))
            for (CSetCtrl* c : cm->Controls())
                if (c->GetWnd() == e && dynamic_cast<CSetValue*>(c))
                    numeric = true;
    Action(Cmd::HexDec)->setEnabled(numeric);
}

QLineEdit* CMainFrame::EditTarget() const
{
    // Only focus inside the module pane counts. With the keyboard in the tree, a bar or a dialog
    // the result is null, so Cut, Copy and Paste do nothing and Undo goes to the project.
    QWidget* f = QApplication::focusWidget();
    if (!f || !m_pane->isAncestorOf(f))
        return nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(f))
        return e;
    // An editable combo box holds the focus on behalf of its inner field, so that field is fetched
    // here. A combo box that is not editable returns null.
    if (auto* c = qobject_cast<QComboBox*>(f))
        return c->lineEdit();
    return nullptr;
}

void CMainFrame::OnFocusChanged(QWidget*)
{
    // Drops the connections to the field that had the focus before. Without this, returning to a
    // field would connect it again and each change would run the update several times.
    for (auto& c : m_editConnections)
        QObject::disconnect(c);
    m_editConnections.clear();
    if (QLineEdit* e = EditTarget()) {
        m_editConnections.push_back(QObject::connect(e, &QLineEdit::selectionChanged, m_ctx, [this] { UpdateEditCommands(); }));
        m_editConnections.push_back(QObject::connect(e, &QLineEdit::textChanged, m_ctx, [this] { UpdateEditCommands(); }));
    }
    UpdateEditCommands();
}

std::string CMainFrame::AskFileName(bool save, const std::string& title)
{
    FileRequest req;
    req.save = save;
    req.title = title;
    req.initialPath = m_doc.GetPathName();
    return AskFileName(req);
}

// The askFileName hook, when set, replaces the dialogs completely. A cancelled dialog leaves
// chosen empty, which callers take as "do nothing".
std::string CMainFrame::AskFileName(const FileRequest& req)
{
    if (askFileName)
        return askFileName(req);
    const QString filter = QString::fromStdString(req.filter);
    QString chosen;
    if (req.save) {
        // Saving uses a dialog object because the static getSaveFileName cannot set a default
        // suffix. With "h" as suffix, typing "board" returns a path ending in "board.h".
        QFileDialog dlg(this, QString::fromStdString(req.title), QString::fromStdString(req.initialPath), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix(QString::fromStdString(req.suffix));
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().front();
    } else {
        chosen = QFileDialog::getOpenFileName(this, QString::fromStdString(req.title),
                                              QString::fromStdString(req.initialPath), filter);
    }
    return chosen.toStdString();
}

bool CMainFrame::SaveDocument(const std::string& path, bool replace)
{
    m_tree->TakeIncludedStates();
    // Read before DoSave, which may change the project's path. A plain save keeps the path and so
    // the undo history, Save As to another header resets the history, and a copy (replace false)
    // never does.
    const std::string before = m_doc.GetPathName();
    const bool ok = m_doc.DoSave(path, replace);
    // Another header is another project: its history starts now.
    if (ok && replace && m_doc.GetPathName() != before)
        m_changes->Reset();
    UpdateTitle();
    UpdateCommandStates();
    return ok;
}

void CMainFrame::OnOpen()
{
    const std::string path = AskFileName(false, "Open");
    if (path.empty())
        return;
    // The hook's result is not used, since the program deals with a failed open itself. Title and
    // command states are refreshed whatever the outcome.
    if (openProject)
        openProject(path);
    else
        m_doc.OpenProject(path);
    UpdateTitle();
    UpdateCommandStates();
}

void CMainFrame::OnSave()
{
    SaveDocument(std::string(), true);
}

void CMainFrame::OnSaveAs()
{
    const std::string path = AskFileName(true, "Save As");
    if (!path.empty())
        SaveDocument(path, true);
}

void CMainFrame::OnSaveCopyAs()
{
    const std::string path = AskFileName(true, "Save Copy As");
    if (!path.empty())
        SaveDocument(path, false);
}

void CMainFrame::OnSaveAndExit()
{
    // A failed save ends here and leaves the window open with the changes still in memory.
    if (!SaveDocument(std::string(), true))
        return;
    // Must come before close, because close runs closeEvent before it returns.
    m_doc.SetClosingByProgram(true);
    close();
}

void CMainFrame::OnOptions()
{
    if (COptionsDlg::Run(m_doc, this))
        UpdateTitle();
}

void CMainFrame::OnAbout()
{
    // Links in the dialog go through OpenExternal and so obey the rules of OutsideLinkUrl.
    CAboutDlg dlg([this](const std::string& link) { return OpenExternal(link); }, this);
    dlg.exec();
}

void CMainFrame::ToggleBar(CMainFrameBar* bar)
{
    if (!bar)
        return;
    bar->setVisible(bar->isHidden());
    UpdateCommandStates();
}

void CMainFrame::FocusWarnings()
{
    // The order matters: a hidden list cannot take the focus, and raise brings the bar to the
    // front when it shares a tab group with another.
    if (m_warnBar->isHidden())
        m_warnBar->show();
    m_warnBar->raise();
    m_warnView->List()->setFocus(Qt::ShortcutFocusReason);
    UpdateCommandStates();
}

void CMainFrame::FocusTree()
{
    m_tree->Tree()->setFocus(Qt::ShortcutFocusReason);
}

void CMainFrame::ToggleHexDec()
{
    QLineEdit* e = EditTarget();
    auto* cm = dynamic_cast<CModule*>(m_page.module);
    if (!e || !cm)
        return;
    for (CSetCtrl* c : cm->Controls())
        if (c->GetWnd() == e)
            if (auto* v = dynamic_cast<CSetValue*>(c)) {
                v->ToggleHexDec();
                return;
            }
}

