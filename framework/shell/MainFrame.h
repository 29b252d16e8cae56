#pragma once
// The editor's main window: clock summary and module tree on the left, the selected
// module's page on the right, the warnings and registers bars, menus, toolbar and status bar.
#include "core/CpmUNREC.h"
#include "core/ProjDocBase.h"
#include "forms/Module.h"
#include "shell/InfoView.h"
#include "shell/PageHistory.h"
#include "shell/ProjectHistory.h"
#include "shell/SearchIndex.h"
#include "shell/WindowPlacement.h"

#include <QMainWindow>
#include <QMetaObject>
#include <QPoint>
#include <QUrl>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QSplitter;
class QToolBar;
class QVBoxLayout;
class CLeftTreeView;
class CBarWarnView;
class CBarRegsView;
class CMainFrameBar;

class CMainFrame : public QMainWindow, public IDocHost, public IModuleHost, public IDocView {
public:
    enum class Cmd {
        Options, Open, Save, SaveAs, SaveCopyAs, ShowChanges, ExportReport, SaveExit, AskExit,
        Undo, Redo, Cut, Copy, Paste, Find,
        RegistersBar, WarningsBar, FocusTree, FocusWarnings, ToolBar, StatusBar,
        Import,
        HelpTopics, ManualLookup, CheckVersion, About,
        Back, Forward, ExpandTree, CollapseTree, HexDec,
    };
    enum : int { ID_VIEW_WARNINGS = 32800, ID_FOCUS_WARNINGS = 32801, ID_FOCUS_TREE = 32802, ID_VIEW_REGISTERS = 32803,
                 ID_BACK = 32807, ID_FORWARD = 32808 };

    explicit CMainFrame(CProjDocBase& doc, CInfoView::Provider clocks = {}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // ---- hooks for the program around the window ----
    // File > Open with the chosen header; the program handles a failed open.
    std::function<bool(const std::string& path)> openProject;
    // Before the window closes; false keeps it open (the question about unsaved changes).
    std::function<bool()> queryClose;
    // Commands another part of the program provides; their items stay disabled until set.
    std::function<void()> manualLookup;
    std::function<void()> checkVersion;
    std::function<bool()> versionCheckAvailable;
    std::function<void()> importSettings;
    std::function<void()> exportReport;
    // File dialogs and outside links, replaceable where no desktop should be touched.
    struct FileRequest {
        bool save = false;
        std::string title;
        std::string initialPath;
        std::string filter = "Header Files (*.h)";
        std::string suffix = "h";
    };
    std::function<std::string(const FileRequest&)> askFileName;
    std::function<bool(const QUrl&)> launchUrl;

    // ---- window ----
    // Shows the window at its saved placement, or at the default size.
    void ShowAtStart();
    void SaveWindowState();
    void BringToFront();
    void UpdateTitle();
    void UpdateCommandStates();
    QAction* Action(Cmd cmd) const;

    // ---- commands ----
    // Saves (empty path: the project's own) with replace, or a copy without; true on success.
    bool SaveDocument(const std::string& path, bool replace);
    void OnOpen();
    void OnSave();
    void OnSaveAs();
    void OnSaveCopyAs();
    void OnSaveAndExit();
    void OnOptions();
    void OnAbout();
    void Back();
    void Forward();
    void ToggleBar(CMainFrameBar* bar);
    void FocusWarnings();
    void FocusTree();
    void ToggleHexDec();
    // The shown page takes the keyboard.
    void FocusModuleForm();
    // Shows a module's page with the keyboard in one of its controls (where an undone step was
    // made); without that control on screen, the page alone.
    void ShowControl(CModuleBase* module, int controlId);
    // A header to open or save to, through askFileName or the file dialog; empty: cancelled.
    std::string AskFileName(bool save, const std::string& title);
    std::string AskFileName(const FileRequest& request);
    // The focused text field of the module page, if any (also inside an editable list).
    QLineEdit* EditTarget() const;

    // ---- parts ----
    CProjDocBase& Document() const { return m_doc; }
    CLeftTreeView* Tree() const { return m_tree; }
    CInfoView* Info() const { return m_info; }
    CBarWarnView* WarnView() const { return m_warnView; }
    CBarRegsView* RegsView() const { return m_regsView; }
    CMainFrameBar* WarningsBar() const { return m_warnBar; }
    CMainFrameBar* RegistersBar() const { return m_regsBar; }
    QSplitter* MainSplitter() const { return m_mainSplit; }
    CPageHistory& History() { return m_history; }
    CProjectHistory& Changes() { return *m_changes; }
    // The search index of the open project, built at its first use.
    const CSearchIndex& Search();
    // Opens a search result: the module at its setting (as a link to it does), or its register
    // in the registers bar.
    void GoTo(const SearchHit& hit);
    CModuleBase* ShownModule() const { return m_page.module; }
    QWidget* ShownPage() const { return m_page.widget; }
    const WindowPlacement& Placement() const { return m_placement; }

    // ---- IDocHost ----
    void PostIdle() override;
    void ActivateOtherEditor(unsigned pid, const std::string& headerPath) override;
    bool CommitPendingEdit() override;
    void ShowModule(CModuleBase* module) override;
    void ProjectOpened() override;

    // ---- IModuleHost ----
    bool ShowModule(CModuleBase* module, bool fromTree) override;
    void ShowControlTip(QWidget* control, const std::string& text, const std::string& title) override;
    bool OpenExternal(const std::string& address) override;
    QWidget* ModulePane() override { return m_pane; }

    // ---- IDocView ----
    void OnUpdate(void* sender, int hint, void* object) override;

    // What an outside link may open: http, https and mailto addresses, and existing local
    // files that are not programs. Empty when the address is none of these.
    static QUrl OutsideLinkUrl(const std::string& address);

protected:
    void closeEvent(QCloseEvent* ev) override;
    void showEvent(QShowEvent* ev) override;

private:
    struct Page {
        CModuleBase* module = nullptr;
        QWidget* widget = nullptr;
        bool ownWidget = false; // pages of modules without a form of their own
    };

    // The window's commands, one row each: menu text, status tip, keys, icon, tool tip, handler.
    struct CommandDef;
    static const CommandDef kCommands[];

    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    // Handlers of the commands that have no public entry of their own.
    void OnAskExit();
    void OnShowChanges();
    void OnExportReport();
    void OnUndo();
    void OnRedo();
    void OnFind();
    void OnCut();
    void OnCopy();
    void OnPaste();
    void ToggleRegistersBar();
    void ToggleWarningsBar();
    void ToggleToolBar();
    void ToggleStatusBar();
    void OnImport();
    void OnManualLookup();
    void OnCheckVersion();
    void ExpandTree();
    void CollapseTree();
    void CreateStatusBar();
    void CreateBars();
    void RestoreBarState();
    void SaveBarState();
    bool LeavePage(CModuleBase* next);
    void EnterPage(CModuleBase* module);
    void DropPage();
    void ShowGenericPage();
    void UpdateEditCommands();
    void UpdateLockPanes();
    void OnFocusChanged(QWidget* now);
    void RefreshShownForm();

    CProjDocBase& m_doc;
    QObject* m_ctx; // context of every signal connection into this window
    CpmGeneric m_generic;
    QSplitter* m_mainSplit = nullptr;
    QSplitter* m_leftSplit = nullptr;
    CInfoView* m_info = nullptr;
    CLeftTreeView* m_tree = nullptr;
    QWidget* m_pane = nullptr;
    QVBoxLayout* m_paneLayout = nullptr;
    Page m_page;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_readOnlyPane = nullptr;
    QLabel* m_capsPane = nullptr;
    QLabel* m_numPane = nullptr;
    CMainFrameBar* m_warnBar = nullptr;
    CMainFrameBar* m_regsBar = nullptr;
    CBarWarnView* m_warnView = nullptr;
    CBarRegsView* m_regsView = nullptr;
    CPageHistory m_history;
    std::unique_ptr<CProjectHistory> m_changes;
    CSearchIndex m_search;
    // Where each page was scrolled when it was left; Back and Forward return there.
    std::map<CModuleBase*, QPoint> m_scrolled;
    void RememberScroll();
    void RestoreScroll(CModuleBase* module);
    // Back and Forward: shows the module the history stepped to (none: nothing to show).
    void ShowFromHistory(CModuleBase* module);
    WindowPlacement m_placement;
    // The header a save would have written when the project was opened: Show Changes compares
    // with it to show what the user did.
    std::string m_openedHeader;
    std::map<Cmd, QAction*> m_actions;
    std::vector<QMetaObject::Connection> m_editConnections;
    bool m_idlePosted = false;
    bool m_splitterSized = false;
    bool m_barStateRestored = false;
};
