#include "shell/MainFrame.h"

#include "controls/ControlTip.h"
#include "controls/FormWidgets.h"
#include "core/SettingsStore.h"
#include "forms/SetCtrl.h"
#include "html/HtmlPage.h"
#include "shell/AboutDlg.h"
#include "shell/BarRegsView.h"
#include "shell/BarWarnView.h"
#include "shell/Dialogs.h"
#include "shell/EditorBeacon.h"
#include "shell/FindDlg.h"
#include "shell/Icons.h"
#include "shell/LeftTreeView.h"
#include "shell/MainFrameBar.h"
#include "shell/OptionsDlg.h"
#include "shell/ShowChangesDlg.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDataStream>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr quint32 kBarStateMagic = 0x4F524D42; // "ORMB"
constexpr qint32 kBarStateVersion = 1;

// The page of a module without a form of its own: the user definitions list, or nothing.
class CPlainPage : public QWidget, public IDocView {
public:
    CPlainPage(CProjDocBase& doc, CModuleBase* module, QWidget* parent) : QWidget(parent), m_doc(doc), m_module(module)
    {
        setObjectName(QString::fromStdString("page_" + module->Name() + "_" + module->Kind()));
        auto* lay = new QVBoxLayout(this);
        lay->setContentsMargins(8, 8, 8, 8);
        if (dynamic_cast<CpmUNREC*>(module)) {
            auto* text = new QLabel(CpmUNREC::kFormText, this);
            text->setWordWrap(true);
            m_list = new QListWidget(this);
            m_list->setObjectName("UserDefinitions");
            // Definitions are source text: their columns line up in a fixed-pitch font.
            m_list->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
            lay->addWidget(text);
            lay->addWidget(m_list, 1);
            Fill();
        } else {
            lay->addStretch(1);
        }
        m_doc.AddView(this);
    }
    ~CPlainPage() override { m_doc.RemoveView(this); }

    void OnUpdate(void*, int hint, void*) override
    {
        if (hint == HINT_SHOW_ALL)
            Fill();
    }

private:
    void Fill()
    {
        auto* unrec = dynamic_cast<CpmUNREC*>(m_module);
        if (!m_list || !unrec)
            return;
        m_list->clear();
        for (const std::string& line : unrec->ListLines())
            m_list->addItem(QString::fromStdString(line));
    }

    CProjDocBase& m_doc;
    CModuleBase* m_module;
    QListWidget* m_list = nullptr;
};

// Caps Lock and Num Lock as the keyboard's lights show them; no display server offers a
// common way to ask, but the kernel's LED class does.
bool LockLightOn(const char* which)
{
    const QDir leds("/sys/class/leds");
    if (!leds.exists())
        return false;
    for (const QString& name : leds.entryList({QString("*::") + which}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        QFile f(leds.filePath(name + "/brightness"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
}

bool Focusable(QWidget* page, QWidget* w)
{
    return w && page->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(page) && w->isEnabled();
}

// The control the user last worked in on this page, else the first in Tab order.
QWidget* FirstFocusable(QWidget* page)
{
    if (QWidget* last = page->focusWidget(); Focusable(page, last))
        return last;
    for (QWidget* w = page->nextInFocusChain(); w && w != page; w = w->nextInFocusChain())
        if (Focusable(page, w))
            return w;
    return nullptr;
}

} // namespace

CMainFrame::CMainFrame(CProjDocBase& doc, CInfoView::Provider clocks, QWidget* parent)
    : QMainWindow(parent), m_doc(doc), m_ctx(new QObject(this))
{
    // The module forms this window shows are made of widgets.
    InstallWidgetForms();
    InstallHtmlPages();
    setObjectName("MainFrame");
    setWindowIcon(MakeOrmixIcon(OrmixIcon::Application));
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowNestedDocks | QMainWindow::AllowTabbedDocks);

    // Main splitter: the left column (clock summary over the module tree) and the module pane.
    m_mainSplit = new QSplitter(Qt::Horizontal, this);
    m_mainSplit->setObjectName("MainSplitter");
    m_mainSplit->setChildrenCollapsible(false);
    m_leftSplit = new QSplitter(Qt::Vertical, m_mainSplit);
    m_leftSplit->setObjectName("LeftSplitter");
    m_leftSplit->setChildrenCollapsible(false);
    m_leftSplit->setFrameShape(QFrame::StyledPanel);
    m_pane = new QWidget(m_mainSplit);
    m_pane->setObjectName("ModulePane");
    m_paneLayout = new QVBoxLayout(m_pane);
    m_paneLayout->setContentsMargins(0, 0, 0, 0);
    m_info = new CInfoView(doc, std::move(clocks), m_leftSplit);
    m_tree = new CLeftTreeView(doc, m_leftSplit);
    m_leftSplit->setStretchFactor(0, 0);
    m_leftSplit->setStretchFactor(1, 1);
    m_mainSplit->setStretchFactor(0, 0);
    m_mainSplit->setStretchFactor(1, 1);
    m_leftSplit->setMinimumWidth(50);
    m_mainSplit->setSizes({220, 680});
    setCentralWidget(m_mainSplit);
    ShowGenericPage();

    m_tree->showModule = [this](CModuleBase* m) { return ShowModule(m, true); };
    m_tree->focusForm = [this] { FocusModuleForm(); };

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateBars();
    m_placement = LoadWindowPlacement();
    RestoreBarState();

    m_doc.AddView(this);
    m_doc.SetHost(this);
    SetModuleHost(this);
    m_changes = std::make_unique<CProjectHistory>(m_doc);
    m_changes->showModule = [this](CModuleBase* m) { ShowModule(m, false); };
    QObject::connect(&m_changes->Stack(), &QUndoStack::indexChanged, m_ctx, [this] {
        UpdateTitle();
        UpdateEditCommands();
    });

    QObject::connect(qApp, &QApplication::focusChanged, m_ctx, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, m_ctx, [this] { UpdateEditCommands(); });
    auto* locks = new QTimer(m_ctx);
    QObject::connect(locks, &QTimer::timeout, m_ctx, [this] { UpdateLockPanes(); });
    locks->start(1000);
    UpdateLockPanes();
    UpdateTitle();
    UpdateCommandStates();
}

CMainFrame::~CMainFrame()
{
    // Children go after this object has stopped being a main frame: no callback may reach it.
    delete m_ctx;
    m_ctx = nullptr;
    m_editConnections.clear();
    CControlTip::CloseCurrent();
    m_tree->showModule = nullptr;
    m_tree->focusForm = nullptr;
    m_warnView->focusForm = nullptr;
    m_regsView->registerEdited = nullptr;
    m_warnBar->onShown = nullptr;
    m_regsBar->onShown = nullptr;
    m_changes.reset();
    m_doc.RemoveView(this);
    if (&m_doc.Host() == static_cast<IDocHost*>(this))
        m_doc.SetHost(nullptr);
    if (ModuleHost() == this)
        SetModuleHost(nullptr);
    DropPage();
}

// ---- building ----

QAction* CMainFrame::Add(Cmd cmd, const QString& text, const QString& statusTip, const std::function<void()>& run)
{
    auto* a = new QAction(text, this);
    a->setStatusTip(statusTip);
    QObject::connect(a, &QAction::triggered, m_ctx, [run] {
        if (run)
            run();
    });
    m_actions[cmd] = a;
    return a;
}

void CMainFrame::CreateActions()
{
    Add(Cmd::Options, "Ormix &Options...", "Edit Ormix options", [this] { OnOptions(); });
    Add(Cmd::Open, "&Open...\tCtrl+O", "Open another project", [this] { OnOpen(); })->setShortcut(QKeySequence("Ctrl+O"));
    Add(Cmd::Save, "&Save\tCtrl+S", "Save the project", [this] { OnSave(); })->setShortcut(QKeySequence("Ctrl+S"));
    Add(Cmd::SaveAs, "Save &As", "Save the project under a new name", [this] { OnSaveAs(); });
    Add(Cmd::SaveCopyAs, "Save &Copy As", "Save a copy of the project; the project keeps its name",
        [this] { OnSaveCopyAs(); });
    Add(Cmd::ShowChanges, "Show C&hanges...", "Show what the next save changes in the project header", [this] {
        // One preview window, brought up to date each time it is asked for.
        auto* dlg = static_cast<CShowChangesDlg*>(findChild<QDialog*>("ShowChanges"));
        if (!dlg)
            dlg = new CShowChangesDlg(m_doc, this);
        else
            dlg->Refresh();
        dlg->show();
        dlg->raise();
    });
    Add(Cmd::SaveExit, "Save && E&xit\tCtrl+Shift+S", "Save project and exit", [this] { OnSaveAndExit(); })
        ->setShortcut(QKeySequence("Ctrl+Shift+S"));
    Add(Cmd::AskExit, "Ask && &Exit\tAlt+F4", "Close the program, asking to save changes", [this] { close(); })
        ->setShortcut(QKeySequence("Alt+F4"));

    // The focused text field undoes its own typing; otherwise the project's last change goes.
    Add(Cmd::Undo, "&Undo\tCtrl+Z", "Undo the last change", [this] {
        QLineEdit* e = EditTarget();
        if (e && e->isUndoAvailable())
            e->undo();
        else if (m_changes)
            m_changes->Stack().undo();
    })->setShortcut(QKeySequence("Ctrl+Z"));
    Add(Cmd::Redo, "&Redo\tCtrl+Y", "Redo the last undone change", [this] {
        QLineEdit* e = EditTarget();
        if (e && e->isRedoAvailable())
            e->redo();
        else if (m_changes)
            m_changes->Stack().redo();
    })->setShortcuts({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")});
    Add(Cmd::Find, "&Find...\tCtrl+F", "Find a setting, register or warning of the project", [this] {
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
        dlg->Field()->selectAll();
    })->setShortcut(QKeySequence("Ctrl+F"));
    Add(Cmd::Cut, "C&ut\tCtrl+X", "Cut the selected text to the clipboard", [this] {
        if (QLineEdit* e = EditTarget())
            e->cut();
    })->setShortcuts({QKeySequence("Ctrl+X"), QKeySequence("Shift+Del")});
    Add(Cmd::Copy, "&Copy\tCtrl+C", "Copy the selected text to the clipboard", [this] {
        if (QLineEdit* e = EditTarget())
            e->copy();
    })->setShortcuts({QKeySequence("Ctrl+C"), QKeySequence("Ctrl+Ins")});
    Add(Cmd::Paste, "&Paste\tCtrl+V", "Paste the clipboard's text", [this] {
        if (QLineEdit* e = EditTarget())
            e->paste();
    })->setShortcuts({QKeySequence("Ctrl+V"), QKeySequence("Shift+Ins")});

    Add(Cmd::RegistersBar, "&Registers Summary\tCtrl+R", "Show or hide the Registers bar",
        [this] { ToggleBar(m_regsBar); })->setShortcut(QKeySequence("Ctrl+R"));
    Add(Cmd::WarningsBar, "Warnings Summary\tCtrl+W", "Show or hide the Warnings bar", [this] { ToggleBar(m_warnBar); })
        ->setShortcut(QKeySequence("Ctrl+W"));
    Add(Cmd::FocusTree, "Focus Module Tree\tCtrl+Shift+Q", "Move the keyboard focus to the module tree",
        [this] { FocusTree(); })->setShortcut(QKeySequence("Ctrl+Shift+Q"));
    Add(Cmd::FocusWarnings, "Focus Warnings List\tCtrl+Shift+W",
        "Show the Warnings bar and move the keyboard focus to its list", [this] { FocusWarnings(); })
        ->setShortcut(QKeySequence("Ctrl+Shift+W"));
    Add(Cmd::ToolBar, "&Tool Bar", "Show or hide the tool bar", [this] { m_toolBar->setVisible(m_toolBar->isHidden()); });
    Add(Cmd::StatusBar, "&Status Bar", "Show or hide the status bar",
        [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    for (Cmd c : {Cmd::RegistersBar, Cmd::WarningsBar, Cmd::ToolBar, Cmd::StatusBar})
        m_actions[c]->setCheckable(true);

    Add(Cmd::Import, "&Import Module Settings...", "Copy module settings from another project or module", [this] {
        if (importSettings)
            importSettings();
    });

    Add(Cmd::HelpTopics, "Configuration Tool  Help", "", {});
    Add(Cmd::ManualLookup, "Quorix User Manual Lookup\tShift+F1", "Lookup module documentation", [this] {
        if (manualLookup)
            manualLookup();
    })->setShortcuts({QKeySequence("Shift+F1"), QKeySequence("F1")});
    Add(Cmd::CheckVersion, "Check for a New Version...", "Check for a newer version of the program", [this] {
        if (checkVersion)
            checkVersion();
    });
    Add(Cmd::About, "&About...", "Show the program's version and the feedback address", [this] { OnAbout(); });

    // Toolbar commands; their keys make them reachable without the mouse.
    Add(Cmd::Back, "Back", "Show the previous page", [this] { Back(); })->setShortcut(QKeySequence("Alt+Left"));
    Add(Cmd::Forward, "Forward", "Show the next page", [this] { Forward(); })->setShortcut(QKeySequence("Alt+Right"));
    Add(Cmd::ExpandTree, "Expand tree", "Expand every item of the module tree", [this] { m_tree->ExpandAll(); })
        ->setShortcut(QKeySequence("Ctrl+Shift+E"));
    Add(Cmd::CollapseTree, "Collapse tree", "Collapse every item of the module tree", [this] { m_tree->CollapseAll(); })
        ->setShortcut(QKeySequence("Ctrl+Shift+C"));
    Add(Cmd::HexDec, "Toggle Hex/Dec", "Switch the focused number between hexadecimal and decimal",
        [this] { ToggleHexDec(); })->setShortcut(QKeySequence("Ctrl+Shift+H"));

    const std::pair<Cmd, OrmixIcon> icons[] = {
        {Cmd::SaveExit, OrmixIcon::SaveExit}, {Cmd::Save, OrmixIcon::Save},       {Cmd::Options, OrmixIcon::Options},
        {Cmd::Back, OrmixIcon::Back},         {Cmd::Forward, OrmixIcon::Forward}, {Cmd::ExpandTree, OrmixIcon::ExpandTree},
        {Cmd::CollapseTree, OrmixIcon::CollapseTree}, {Cmd::HexDec, OrmixIcon::HexDec},
        {Cmd::ManualLookup, OrmixIcon::Lookup},       {Cmd::About, OrmixIcon::About}};
    for (const auto& [cmd, icon] : icons)
        m_actions[cmd]->setIcon(MakeOrmixIcon(icon));
    const std::pair<Cmd, const char*> tips[] = {
        {Cmd::SaveExit, "Save and Exit (Ctrl+Shift+S)"}, {Cmd::Save, "Save (Ctrl+S)"}, {Cmd::Options, "Options"},
        {Cmd::Back, "Back (Alt+Left)"}, {Cmd::Forward, "Forward (Alt+Right)"}, {Cmd::ExpandTree, "Expand tree (Ctrl+Shift+E)"},
        {Cmd::CollapseTree, "Collapse tree (Ctrl+Shift+C)"}, {Cmd::HexDec, "Toggle Hex/Dec (Ctrl+Shift+H)"},
        {Cmd::ManualLookup, "Manual Lookup (F1)"}, {Cmd::About, "About"}};
    for (const auto& [cmd, tip] : tips)
        m_actions[cmd]->setToolTip(tip);
    // Shortcuts work in the floating bars too.
    for (auto& [cmd, a] : m_actions)
        a->setShortcutContext(Qt::ApplicationShortcut);
    addActions([this] {
        QList<QAction*> all;
        for (auto& [cmd, a] : m_actions)
            all << a;
        return all;
    }());
}

void CMainFrame::CreateMenus()
{
    QMenu* file = menuBar()->addMenu("&File");
    file->addAction(Action(Cmd::Options));
    file->addSeparator();
    file->addAction(Action(Cmd::Open));
    file->addAction(Action(Cmd::Save));
    file->addAction(Action(Cmd::SaveAs));
    file->addAction(Action(Cmd::SaveCopyAs));
    file->addAction(Action(Cmd::ShowChanges));
    file->addSeparator();
    file->addAction(Action(Cmd::SaveExit));
    file->addAction(Action(Cmd::AskExit));

    QMenu* edit = menuBar()->addMenu("&Edit");
    edit->addAction(Action(Cmd::Undo));
    edit->addAction(Action(Cmd::Redo));
    edit->addSeparator();
    edit->addAction(Action(Cmd::Cut));
    edit->addAction(Action(Cmd::Copy));
    edit->addAction(Action(Cmd::Paste));
    edit->addSeparator();
    edit->addAction(Action(Cmd::Find));

    QMenu* view = menuBar()->addMenu("&View");
    view->addAction(Action(Cmd::RegistersBar));
    view->addAction(Action(Cmd::WarningsBar));
    view->addSeparator();
    view->addAction(Action(Cmd::FocusTree));
    view->addAction(Action(Cmd::FocusWarnings));
    view->addSeparator();
    view->addAction(Action(Cmd::ToolBar));
    view->addAction(Action(Cmd::StatusBar));

    QMenu* module = menuBar()->addMenu("&Module");
    module->addAction(Action(Cmd::Import));

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction(Action(Cmd::HelpTopics));
    help->addAction(Action(Cmd::ManualLookup));
    help->addAction(Action(Cmd::CheckVersion));
    help->addSeparator();
    help->addAction(Action(Cmd::About));

    for (QMenu* m : {file, edit, view, module, help})
        QObject::connect(m, &QMenu::aboutToShow, m_ctx, [this] { UpdateCommandStates(); });
}

void CMainFrame::CreateToolBar()
{
    m_toolBar = addToolBar("Toolbar");
    m_toolBar->setObjectName("ToolBar");
    m_toolBar->setMovable(true);
    m_toolBar->setFloatable(true);
    m_toolBar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolBar->addAction(Action(Cmd::SaveExit));
    m_toolBar->addAction(Action(Cmd::Save));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(Cmd::Options));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(Cmd::Back));
    m_toolBar->addAction(Action(Cmd::Forward));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(Cmd::ExpandTree));
    m_toolBar->addAction(Action(Cmd::CollapseTree));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(Cmd::HexDec));
    m_toolBar->addSeparator();
    m_toolBar->addAction(Action(Cmd::ManualLookup));
    m_toolBar->addAction(Action(Cmd::About));
    QObject::connect(m_toolBar, &QToolBar::visibilityChanged, m_ctx, [this](bool) { UpdateCommandStates(); });
}

void CMainFrame::CreateStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName("StatusBar");
    sb->addWidget(new QLabel("Ready", sb), 1);
    m_readOnlyPane = new QLabel("Read-only project: the folder can not be written", sb);
    m_readOnlyPane->setObjectName("ReadOnlyPane");
    m_readOnlyPane->setVisible(false);
    sb->addPermanentWidget(m_readOnlyPane);
    const int w = fontMetrics().horizontalAdvance("NUM") + 12;
    m_capsPane = new QLabel(sb);
    m_numPane = new QLabel(sb);
    for (QLabel* l : {m_capsPane, m_numPane}) {
        l->setAlignment(Qt::AlignCenter);
        l->setMinimumWidth(w);
        l->setFrameShape(QFrame::StyledPanel);
        l->setFrameShadow(QFrame::Sunken);
        sb->addPermanentWidget(l);
    }
}

void CMainFrame::CreateBars()
{
    m_warnView = new CBarWarnView(m_doc, this);
    m_warnView->focusForm = [this] { FocusModuleForm(); };
    m_warnBar = new CMainFrameBar("Warnings View ", ID_VIEW_WARNINGS, m_warnView, this);
    m_warnBar->setObjectName("WarningsBar");
    m_regsView = new CBarRegsView(m_doc);
    m_regsView->registerEdited = [this] { RefreshShownForm(); };
    m_regsBar = new CMainFrameBar("Registers View ", ID_VIEW_REGISTERS, m_regsView, this);
    m_regsBar->setObjectName("RegistersBar");

    addDockWidget(Qt::BottomDockWidgetArea, m_warnBar);
    addDockWidget(Qt::RightDockWidgetArea, m_regsBar);
    m_warnBar->hide();
    m_regsBar->hide();

    for (CMainFrameBar* bar : {m_warnBar, m_regsBar}) {
        IDocView* view = bar == m_warnBar ? static_cast<IDocView*>(m_warnView) : static_cast<IDocView*>(m_regsView);
        bar->onShown = [this, bar, view] {
            // Hidden bars take no size: the initial one is given when a bar first appears,
            // unless a saved state brought its own.
            if (!m_barStateRestored && !bar->property("ormixSized").toBool()) {
                bar->setProperty("ormixSized", true);
                if (bar == m_warnBar)
                    resizeDocks({bar}, {m_warnView->sizeHint().height() + 10}, Qt::Vertical);
                else
                    resizeDocks({bar}, {240 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10}, Qt::Horizontal);
            }
            m_doc.UpdateAllViews(nullptr, HINT_BAR_SHOWN, view);
            UpdateCommandStates();
        };
        QObject::connect(bar, &QDockWidget::visibilityChanged, m_ctx, [this](bool) { UpdateCommandStates(); });
    }
}

void CMainFrame::RestoreBarState()
{
    auto s = OpenSettingsKey(kProgramKeyPath);
    const QByteArray blob = s->value(kBarStateValue).toByteArray();
    if (blob.isEmpty())
        return;
    QDataStream in(blob);
    quint32 magic = 0;
    qint32 version = 0;
    QByteArray state;
    bool statusShown = true;
    in >> magic >> version >> state >> statusShown;
    if (in.status() != QDataStream::Ok || magic != kBarStateMagic || version != kBarStateVersion)
        return;
    m_barStateRestored = restoreState(state, kBarStateVersion);
    statusBar()->setVisible(statusShown);
}

void CMainFrame::SaveBarState()
{
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    out << kBarStateMagic << kBarStateVersion << saveState(kBarStateVersion) << !statusBar()->isHidden();
    auto s = OpenSettingsKey(kProgramKeyPath);
    if (!s->isWritable())
        return;
    s->setValue(kBarStateValue, blob);
    s->sync();
}

// ---- window ----

void CMainFrame::ShowAtStart()
{
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect avail = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    if (m_placement.Known()) {
        QRect r = m_placement.Normal();
        bool reachable = false;
        for (QScreen* s : QGuiApplication::screens())
            if (s->availableGeometry().intersected(r).width() >= 50 && s->availableGeometry().intersected(r).height() >= 50)
                reachable = true;
        if (!reachable)
            r.moveTopLeft(avail.topLeft());
        setGeometry(r);
        // A window closed while minimized comes back as a normal one.
        if (m_placement.showCmd == WindowPlacement::ShowMaximized)
            showMaximized();
        else
            showNormal();
        return;
    }
    if (avail.width() <= 800) {
        resize(800, 570);
        move(avail.topLeft());
    } else {
        resize(900, 700);
    }
    show();
}

void CMainFrame::SaveWindowState()
{
    WindowPlacement p;
    p.length = WindowPlacement::kSize;
    const Qt::WindowStates st = windowState();
    p.showCmd = (st & Qt::WindowMinimized) ? WindowPlacement::ShowMinimized
                : (st & Qt::WindowMaximized) ? WindowPlacement::ShowMaximized
                                             : WindowPlacement::ShowNormal;
    if ((st & Qt::WindowMinimized) && (st & Qt::WindowMaximized))
        p.flags |= WindowPlacement::RestoreToMaximized;
    QRect normal = (st & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)) ? normalGeometry() : geometry();
    if (!normal.isValid() || normal.isEmpty())
        normal = geometry();
    p.SetNormal(normal);
    StoreWindowPlacement(p);
    m_placement = p;
    SaveBarState();
}

void CMainFrame::BringToFront()
{
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void CMainFrame::UpdateTitle()
{
    const std::string title = m_doc.GetTitle();
    const bool readOnly = !title.empty() && m_doc.IsReadOnly();
    if (title.empty())
        setWindowTitle(kApplicationTitle);
    else
        setWindowTitle(QString::fromStdString(title) + (readOnly ? " [Read-Only]" : "") + "[*] - " + kApplicationTitle);
    setWindowModified(!title.empty() && m_doc.IsModified());
    if (m_readOnlyPane) {
        m_readOnlyPane->setVisible(readOnly);
        m_readOnlyPane->setToolTip(readOnly ? QString::fromStdString(m_doc.ReadOnlyMessage()) : QString());
    }
}

QAction* CMainFrame::Action(Cmd cmd) const
{
    auto it = m_actions.find(cmd);
    return it == m_actions.end() ? nullptr : it->second;
}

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
    Action(Cmd::CheckVersion)->setEnabled(checkVersion && versionCheckAvailable && versionCheckAvailable());
    Action(Cmd::Import)->setEnabled(static_cast<bool>(importSettings));
    const bool hasProject = !m_doc.GetPathName().empty();
    for (Cmd c : {Cmd::SaveAs, Cmd::SaveCopyAs})
        Action(c)->setEnabled(hasProject);
    // A read-only project saves only under another name.
    for (Cmd c : {Cmd::Save, Cmd::SaveExit})
        Action(c)->setEnabled(hasProject && !m_doc.IsReadOnly());
    UpdateEditCommands();
}

void CMainFrame::UpdateEditCommands()
{
    if (m_actions.empty())
        return;
    QLineEdit* e = EditTarget();
    const bool selection = e && e->hasSelectedText() && e->echoMode() == QLineEdit::Normal;
    const bool writable = e && !e->isReadOnly();
    const QMimeData* clip = QApplication::clipboard()->mimeData();
    const bool fieldUndo = writable && e->isUndoAvailable();
    const bool fieldRedo = writable && e->isRedoAvailable();
    QUndoStack* stack = m_changes ? &m_changes->Stack() : nullptr;
    const bool projectUndo = !fieldUndo && stack && stack->canUndo();
    const bool projectRedo = !fieldRedo && stack && stack->canRedo();
    Action(Cmd::Undo)->setEnabled(fieldUndo || projectUndo);
    Action(Cmd::Redo)->setEnabled(fieldRedo || projectRedo);
    // The menu names the project step that would go ("Undo PCI BUS Clock Setting").
    Action(Cmd::Undo)->setText(projectUndo ? "&Undo " + stack->undoText() + "\tCtrl+Z" : QString("&Undo\tCtrl+Z"));
    Action(Cmd::Redo)->setText(projectRedo ? "&Redo " + stack->redoText() + "\tCtrl+Y" : QString("&Redo\tCtrl+Y"));
    Action(Cmd::Cut)->setEnabled(selection && writable);
    Action(Cmd::Copy)->setEnabled(selection);
    Action(Cmd::Paste)->setEnabled(writable && clip && clip->hasText());
    bool numeric = false;
    if (e)
        if (auto* cm = dynamic_cast<CModule*>(m_page.module))
            for (CSetCtrl* c : cm->Controls())
                if (c->GetWnd() == e && dynamic_cast<CSetValue*>(c))
                    numeric = true;
    Action(Cmd::HexDec)->setEnabled(numeric);
}

void CMainFrame::UpdateLockPanes()
{
    m_capsPane->setText(LockLightOn("capslock") ? "CAP" : "");
    m_numPane->setText(LockLightOn("numlock") ? "NUM" : "");
}

QLineEdit* CMainFrame::EditTarget() const
{
    QWidget* f = QApplication::focusWidget();
    if (!f || !m_pane->isAncestorOf(f))
        return nullptr;
    if (auto* e = qobject_cast<QLineEdit*>(f))
        return e;
    if (auto* c = qobject_cast<QComboBox*>(f))
        return c->lineEdit();
    return nullptr;
}

void CMainFrame::OnFocusChanged(QWidget*)
{
    for (auto& c : m_editConnections)
        QObject::disconnect(c);
    m_editConnections.clear();
    if (QLineEdit* e = EditTarget()) {
        m_editConnections.push_back(QObject::connect(e, &QLineEdit::selectionChanged, m_ctx, [this] { UpdateEditCommands(); }));
        m_editConnections.push_back(QObject::connect(e, &QLineEdit::textChanged, m_ctx, [this] { UpdateEditCommands(); }));
    }
    UpdateEditCommands();
}

void CMainFrame::closeEvent(QCloseEvent* ev)
{
    if (queryClose && !queryClose()) {
        ev->ignore();
        return;
    }
    CControlTip::CloseCurrent();
    SaveWindowState();
    ev->accept();
}

void CMainFrame::showEvent(QShowEvent* ev)
{
    QMainWindow::showEvent(ev);
    if (!m_splitterSized) {
        m_splitterSized = true;
        // 220 unless a large font needs more for the clock summary.
        const int left = std::max(220, m_info->minimumSizeHint().width() + 2 * m_leftSplit->frameWidth());
        const int total = std::max(m_mainSplit->width(), left + 80);
        m_mainSplit->setSizes({left, total - left});
    }
}

// ---- pages ----

void CMainFrame::ShowGenericPage()
{
    auto* page = new CPlainPage(m_doc, &m_generic, m_pane);
    m_paneLayout->addWidget(page);
    page->show();
    m_page = {&m_generic, page, true};
}

void CMainFrame::DropPage()
{
    if (!m_page.widget)
        return;
    if (m_page.ownWidget) {
        delete m_page.widget;
    } else if (auto* cm = dynamic_cast<CModule*>(m_page.module)) {
        cm->DestroyForm();
    }
    m_page = {};
}

void CMainFrame::RememberScroll()
{
    if (auto* area = m_page.widget ? qobject_cast<QScrollArea*>(m_page.widget) : nullptr)
        m_scrolled[m_page.module] = QPoint(area->horizontalScrollBar()->value(), area->verticalScrollBar()->value());
}

void CMainFrame::RestoreScroll(CModuleBase* module)
{
    auto it = m_scrolled.find(module);
    auto* area = m_page.module == module && m_page.widget ? qobject_cast<QScrollArea*>(m_page.widget) : nullptr;
    if (it == m_scrolled.end() || !area)
        return;
    const QPoint at = it->second;
    // The new page gets its size from the pane's layout first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    area->horizontalScrollBar()->setValue(at.x());
    area->verticalScrollBar()->setValue(at.y());
}

bool CMainFrame::LeavePage(CModuleBase* next)
{
    if (!m_page.module || m_page.module == next)
        return true;
    RememberScroll();
    if (!m_page.ownWidget) {
        auto* cm = dynamic_cast<CModule*>(m_page.module);
        if (cm && cm->HasForm()) {
            // Taking the form's data validates it; invalid input keeps the user there.
            if (cm->ValidateOnExchange() && !cm->ValidateControls(true))
                return false;
            if (!cm->DiscardsHiddenForm()) {
                m_paneLayout->removeWidget(cm->Form());
                cm->Form()->hide();
                m_page = {};
                return true;
            }
        }
    }
    DropPage();
    return true;
}

void CMainFrame::EnterPage(CModuleBase* module)
{
    QWidget* w = nullptr;
    bool own = false;
    if (auto* cm = dynamic_cast<CModule*>(module)) {
        if (!cm->HasForm()) {
            w = cm->CreateForm(m_pane);
        } else {
            w = cm->Form();
            if (w->parentWidget() != m_pane)
                w->setParent(m_pane);
            // A kept form shows the registers again, as a new one would.
            cm->OnUpdate(nullptr, HINT_SHOW_ALL, nullptr);
            QTimer::singleShot(0, w, [cm] { cm->AfterFormShown(); });
        }
    } else {
        w = new CPlainPage(m_doc, module, m_pane);
        own = true;
    }
    if (m_paneLayout->indexOf(w) < 0)
        m_paneLayout->addWidget(w);
    w->show();
    m_page = {module, w, own};
}

bool CMainFrame::ShowModule(CModuleBase* module, bool fromTree)
{
    if (!module)
        return false;
    if (m_page.module == module && m_page.widget && m_page.widget->isVisible())
        return true;
    if (!fromTree)
        return m_tree->SelectModule(module);
    if (!LeavePage(module))
        return false;
    if (m_page.module == module && m_page.widget) {
        if (auto* cm = dynamic_cast<CModule*>(module))
            cm->OnUpdate(nullptr, HINT_SHOW_ALL, nullptr);
        m_page.widget->show();
    } else {
        EnterPage(module);
    }
    UpdateTitle();
    m_history.Record(module);
    UpdateCommandStates();
    return true;
}

void CMainFrame::ShowModule(CModuleBase* module)
{
    ShowModule(module, false);
}

void CMainFrame::FocusModuleForm()
{
    QWidget* page = m_page.widget;
    if (!page)
        return;
    if (QWidget* w = FirstFocusable(page))
        w->setFocus(Qt::TabFocusReason);
    else
        page->setFocus(Qt::TabFocusReason);
}

void CMainFrame::RefreshShownForm()
{
    CModuleBase* m = m_page.module;
    if (!m || m == &m_generic)
        return;
    if (dynamic_cast<CModule*>(m)) {
        m->RefreshControls();
    } else {
        // A page without setting controls: the change still goes round.
        m_doc.UpdateAllViews(nullptr, HINT_FORM_REFRESHED, m);
    }
}

// ---- host services ----

void CMainFrame::PostIdle()
{
    if (m_idlePosted)
        return;
    m_idlePosted = true;
    QTimer::singleShot(0, m_ctx, [this] {
        m_idlePosted = false;
        m_doc.OnIdle();
    });
}

void CMainFrame::ActivateOtherEditor(unsigned pid, const std::string&)
{
    CEditorBeacon::Activate(pid);
}

bool CMainFrame::CommitPendingEdit()
{
    QWidget* f = QApplication::focusWidget();
    auto* cm = dynamic_cast<CModule*>(m_page.module);
    if (!f || !cm)
        return true;
    for (CSetCtrl* c : cm->Controls()) {
        QWidget* w = c->GetWnd();
        if (!w || !(w == f || w->isAncestorOf(f)))
            continue;
        bool ok = true;
        if (auto* v = dynamic_cast<CSetValue*>(c))
            v->GetValue(&ok, true);
        else if (auto* md = dynamic_cast<CSetMode*>(c); md && md->IsEditable())
            md->GetSelection(&ok, true);
        return ok;
    }
    return true;
}

void CMainFrame::ProjectOpened()
{
    m_changes->Reset();
    m_search = CSearchIndex();
    m_tree->Populate();
    m_info->Refresh();
    m_tree->SelectFirstModule();
    UpdateTitle();
    UpdateCommandStates();
}

void CMainFrame::ShowControlTip(QWidget* control, const std::string& text, const std::string& title)
{
    CControlTip::Show(control, QString::fromStdString(text), QString::fromStdString(title),
                      CControlTip::Icon::Information);
}

QUrl CMainFrame::OutsideLinkUrl(const std::string& address)
{
    const QString a = QString::fromStdString(address).trimmed();
    if (a.isEmpty())
        return {};
    const QUrl url(a, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (scheme == "http" || scheme == "https")
        return url.isValid() && !url.host().isEmpty() ? url : QUrl();
    if (scheme == "mailto")
        return url.isValid() && !url.path().isEmpty() ? url : QUrl();
    QString path;
    if (scheme == "file")
        path = url.toLocalFile();
    else if (scheme.isEmpty())
        path = a;
    else
        return {}; // any other scheme could start anything
    const QFileInfo fi(path);
    if (!fi.exists() || !fi.isFile())
        return {};
    // Handing a program or a launcher to the desktop would run it.
    if (fi.isExecutable() || fi.suffix().compare("desktop", Qt::CaseInsensitive) == 0)
        return {};
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

bool CMainFrame::OpenExternal(const std::string& address)
{
    const QUrl url = OutsideLinkUrl(address);
    if (url.isEmpty())
        return false;
    return launchUrl ? launchUrl(url) : QDesktopServices::openUrl(url);
}

void CMainFrame::OnUpdate(void*, int hint, void*)
{
    switch (hint) {
    case HINT_IDLE:
        UpdateTitle();
        UpdateCommandStates();
        break;
    case HINT_DISCARDED:
        // The modules go next: nothing may keep pointing at them.
        CControlTip::CloseCurrent();
        DropPage();
        m_history.Clear();
        m_search = CSearchIndex();
        if (QDialog* find = findChild<QDialog*>("FindDialog"))
            delete find;
        m_scrolled.clear();
        ShowGenericPage();
        UpdateCommandStates();
        break;
    default:
        break;
    }
}

// ---- commands ----

std::string CMainFrame::AskFileName(bool save, const std::string& title)
{
    FileRequest req{save, title, m_doc.GetPathName()};
    if (askFileName)
        return askFileName(req);
    const QString filter = "Header Files (*.h)";
    QString chosen;
    if (save) {
        QFileDialog dlg(this, QString::fromStdString(title), QString::fromStdString(req.initialPath), filter);
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setDefaultSuffix("h");
        if (dlg.exec() == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            chosen = dlg.selectedFiles().front();
    } else {
        chosen = QFileDialog::getOpenFileName(this, QString::fromStdString(title),
                                              QString::fromStdString(m_doc.GetProjectFolder()), filter);
    }
    return chosen.toStdString();
}

bool CMainFrame::SaveDocument(const std::string& path, bool replace)
{
    m_tree->TakeIncludedStates();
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
    if (openProject)
        openProject(path);
    else
        m_doc.OpenProject(path);
    UpdateTitle();
    UpdateCommandStates();
}

const CSearchIndex& CMainFrame::Search()
{
    if (m_search.Empty())
        m_search.Build(m_doc);
    return m_search;
}

void CMainFrame::GoTo(const SearchHit& hit)
{
    auto* cm = dynamic_cast<CModule*>(hit.module);
    if (!cm)
        return;
    // The keyboard goes on where the result is, not in the search window.
    activateWindow();
    if (hit.kind == SearchHit::Register) {
        if (!ShowModule(hit.module, false))
            return;
        if (m_regsBar->isHidden())
            ToggleBar(m_regsBar);
        for (CRegRow* row : m_regsView->Rows())
            if (row->Record() == &hit.module->Reg(hit.registerIndex)) {
                row->ValueField()->setFocus();
                row->ValueField()->selectAll();
            }
        return;
    }
    // A setting or warning opens as a link to it does: the form, the control focused, its tip.
    LinkNotify link;
    link.address = cm->MakeLinkAddress(static_cast<unsigned>(hit.controlId));
    link.labelText = hit.text;
    cm->FollowLink(link);
    if (ShownModule() == hit.module)
        if (QWidget* c = cm->FindControl(hit.controlId); c && c->isVisible() && c->isEnabled())
            c->setFocus(Qt::OtherFocusReason);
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
    if (!SaveDocument(std::string(), true))
        return;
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
    CAboutDlg dlg([this](const std::string& link) { return OpenExternal(link); }, this);
    dlg.exec();
}

void CMainFrame::Back()
{
    if (CModuleBase* m = m_history.StepBack()) {
        m_history.SetNavigating(true);
        if (ShowModule(m, false))
            RestoreScroll(m);
        m_history.SetNavigating(false);
    }
    UpdateCommandStates();
}

void CMainFrame::Forward()
{
    if (CModuleBase* m = m_history.StepForward()) {
        m_history.SetNavigating(true);
        if (ShowModule(m, false))
            RestoreScroll(m);
        m_history.SetNavigating(false);
    }
    UpdateCommandStates();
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
