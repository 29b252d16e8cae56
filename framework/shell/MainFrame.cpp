/*
 * Builds the main window and ties the document to it: clock summary and module tree on the left,
 * the current module's form on the right, and two dockable bars for warnings and registers. A
 * selection in the tree calls ShowModule, whose answer decides whether the selection may move. The
 * frame is both a view and the host of the document, so hints arrive in OnUpdate and idle work is
 * requested through PostIdle. ProjectOpened fills the window for a new project, and HINT_DISCARDED
 * drops what refers to the old modules. Window placement and bar layout are loaded at construction
 * and stored when the window closes.
 */
#include "shell/MainFrame.h"

#include "controls/ControlTip.h"
#include "controls/FormWidgets.h"
#include "core/SavePreview.h"
#include "core/SettingsStore.h"
#include "forms/SetCtrl.h"
#include "html/HtmlPage.h"
#include "shell/AboutDlg.h"
#include "shell/BarRegsView.h"
#include "shell/BarWarnView.h"
#include "shell/Dialogs.h"
#include "shell/EditorBeacon.h"
#include "shell/Icons.h"
#include "shell/LeftTreeView.h"
#include "shell/MainFrameBar.h"

#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDataStream>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Both values lead the stored blob and must match before the layout is used. The version also goes
// to saveState and restoreState, so raising it makes older layouts be ignored.
constexpr quint32 kBarStateMagic = 0x4F524D42; // "ORMB"
constexpr qint32 kBarStateVersion = 1;

// Caps Lock and Num Lock as the keyboard's lights show them; no display server offers a
// common way to ask, but the kernel's LED class does.
bool LockLightOn(const char* which)
{
    const QDir leds("/sys/class/leds");
    // On a system without this directory both locks simply read as off.
    if (!leds.exists())
        return false;
    // The part before the colons differs per keyboard, as in "input3::capslock". Several keyboards
    // may be listed, and one lit light is enough.
    for (const QString& name : leds.entryList({QString("*::") + which}, QDir::Dirs | QDir::System | QDir::NoDotAndDotDot)) {
        QFile f(leds.filePath(name + "/brightness"));
        if (f.open(QIODevice::ReadOnly) && f.readAll().trimmed().toInt() > 0)
            return true;
    }
    return false;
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

    // A false result travels back through OnSelChanging and keeps the tree on its old item.
    m_tree->showModule = [this](CModuleBase* m) { return ShowModule(m, true); };
    m_tree->focusForm = [this] { FocusModuleForm(); };

    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    CreateBars();
    // The placement is only read here; ShowAtStart applies it.
    m_placement = LoadWindowPlacement();
    // restoreState matches bars by object name, so the tool bar and dock bars have to exist and be
    // named by now.
    RestoreBarState();

    m_doc.AddView(this);
    m_doc.SetHost(this);
    SetModuleHost(this);
    m_changes = std::make_unique<CProjectHistory>(m_doc);
    m_changes->showPlace = [this](const CProjectHistory::Place& at) { ShowControl(at.module, at.controlId); };
    // The history, focus, clipboard and timer connections here use m_ctx as context object, so
    // deleting that one object cuts them all in the destructor.
    QObject::connect(&m_changes->Stack(), &QUndoStack::indexChanged, m_ctx, [this] {
        UpdateTitle();
        UpdateEditCommands();
    });

    QObject::connect(qApp, &QApplication::focusChanged, m_ctx, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, m_ctx, [this] { UpdateEditCommands(); });
    auto* locks = new QTimer(m_ctx);
    QObject::connect(locks, &QTimer::timeout, m_ctx, [this] { UpdateLockPanes(); });
    // The lock lights are polled once a second, since LockLightOn reads files and gets no notice
    // of a change.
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
    // The tree and bars are child widgets, deleted by the QObject base after this class's members
    // are gone. Their callbacks capture this, so they are emptied while the frame is still whole.
    m_tree->showModule = nullptr;
    m_tree->focusForm = nullptr;
    m_warnView->focusForm = nullptr;
    m_regsView->registerEdited = nullptr;
    m_warnBar->onShown = nullptr;
    m_regsBar->onShown = nullptr;
    m_changes.reset();
    m_doc.RemoveView(this);
    // The document and the module host are released only if they still point here, so a successor
    // that has already registered is left in place.
    if (&m_doc.Host() == static_cast<IDocHost*>(this))
        m_doc.SetHost(nullptr);
    if (ModuleHost() == this)
        SetModuleHost(nullptr);
    DropPage();
}

// ---- building ----

void CMainFrame::CreateStatusBar()
{
    QStatusBar* sb = statusBar();
    sb->setObjectName("StatusBar");
    sb->addWidget(new QLabel("Ready", sb), 1);
    m_readOnlyPane = new QLabel("Read-only project: the folder can not be written", sb);
    m_readOnlyPane->setObjectName("ReadOnlyPane");
    m_readOnlyPane->setVisible(false);
    sb->addPermanentWidget(m_readOnlyPane);
    // A fixed minimum wide enough for the text keeps the status bar from shifting when "CAP" and
    // "NUM" come and go.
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
    // An edit in the registers bar changes values behind the form on screen, which has to be read
    // again.
    m_regsView->registerEdited = [this] { RefreshShownForm(); };
    m_regsBar = new CMainFrameBar("Registers View ", ID_VIEW_REGISTERS, m_regsView, this);
    m_regsBar->setObjectName("RegistersBar");

    addDockWidget(Qt::BottomDockWidgetArea, m_warnBar);
    addDockWidget(Qt::RightDockWidgetArea, m_regsBar);
    // Hidden is the default; RestoreBarState runs later and can bring a bar back.
    m_warnBar->hide();
    m_regsBar->hide();

    for (CMainFrameBar* bar : {m_warnBar, m_regsBar}) {
        // The pointer later travels as void*, so it is converted to IDocView* first. With several
        // base classes the address of that part can differ from the address of the whole view.
        IDocView* view = bar == m_warnBar ? static_cast<IDocView*>(m_warnView) : static_cast<IDocView*>(m_regsView);
        bar->onShown = [this, bar, view] {
            // Hidden bars take no size: the initial one is given when a bar first appears,
            // unless a saved state brought its own.
            if (!m_barStateRestored && !bar->property("ormixSized").toBool()) {
                // The property marks the bar as sized, so a size the user chooses later survives
                // hiding and showing. With a 16 pixel scroll bar the registers bar starts 240 + 16
                // + 10 = 266 pixels wide.
                bar->setProperty("ormixSized", true);
                if (bar == m_warnBar)
                    resizeDocks({bar}, {m_warnView->sizeHint().height() + 10}, Qt::Vertical);
                else
                    resizeDocks({bar}, {240 + style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 10}, Qt::Horizontal);
            }
            // The sender is null so that no view is taken for the origin; the object names the
            // view whose bar appeared.
            m_doc.UpdateAllViews(nullptr, HINT_BAR_SHOWN, view);
            UpdateCommandStates();
        };
        QObject::connect(bar, &QDockWidget::visibilityChanged, m_ctx, [this](bool) { UpdateCommandStates(); });
    }
}

// Reads the blob in the order SaveBarState writes it: magic, version, bar layout, status bar flag.
// An empty, truncated or foreign blob leaves the default layout alone.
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
    // If Qt rejects the layout the flag stays false, and the bars still get their initial size in
    // onShown.
    m_barStateRestored = restoreState(state, kBarStateVersion);
    statusBar()->setVisible(statusShown);
}

void CMainFrame::SaveBarState()
{
    QByteArray blob;
    QDataStream out(&blob, QIODevice::WriteOnly);
    // isHidden tells whether the status bar itself was switched off; isVisible would also be false
    // whenever the window is not showing.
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
        // At least 50 by 50 pixels must lie on one screen. A window starting at x = 1900 on a
        // single 1920 pixel screen shows only 20, so it moves to the corner of the primary screen
        // and keeps its size.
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
    // First start without a stored placement: small screens get a window that just fits, larger
    // ones leave the position to the system.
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
    // Minimized is tested first because both states can be set at once; the flag below then
    // records that the window was maximized before.
    p.showCmd = (st & Qt::WindowMinimized) ? WindowPlacement::ShowMinimized
                : (st & Qt::WindowMaximized) ? WindowPlacement::ShowMaximized
                                             : WindowPlacement::ShowNormal;
    if ((st & Qt::WindowMinimized) && (st & Qt::WindowMaximized))
        p.flags |= WindowPlacement::RestoreToMaximized;
    // The stored rectangle is the one to return to, so for a minimized, maximized or full-screen
    // window the current geometry would be wrong. An unusable normal geometry falls back to the
    // current one.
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
    // An empty title stands for no open project, which then counts as neither read-only nor
    // modified.
    const bool readOnly = !title.empty() && m_doc.IsReadOnly();
    if (title.empty())
        setWindowTitle(kApplicationTitle);
    else
        setWindowTitle(QString::fromStdString(title) + (readOnly ? " [Read-Only]" : "") + "[*] - " + kApplicationTitle);
    // Qt replaces the "[*]" in the title with a modified mark according to this flag, or removes
    // it.
    setWindowModified(!title.empty() && m_doc.IsModified());
    if (m_readOnlyPane) {
        m_readOnlyPane->setVisible(readOnly);
        m_readOnlyPane->setToolTip(readOnly ? QString::fromStdString(m_doc.ReadOnlyMessage()) : QString());
    }
}

void CMainFrame::UpdateLockPanes()
{
    m_capsPane->setText(LockLightOn("capslock") ? "CAP" : "");
    m_numPane->setText(LockLightOn("numlock") ? "NUM" : "");
}

void CMainFrame::closeEvent(QCloseEvent* ev)
{
    // A refusal has to come before anything is saved or closed, so a cancelled close leaves the
    // window as it was.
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
    // Only the first show sets the splitter, so later shows keep the user's division.
    if (!m_splitterSized) {
        m_splitterSized = true;
        // 220 unless a large font needs more for the clock summary.
        const int left = std::max(220, m_info->minimumSizeHint().width() + 2 * m_leftSplit->frameWidth());
        // The module pane is allotted at least 80 pixels: a width of 900 with a left column of 250
        // gives 250 and 650.
        const int total = std::max(m_mainSplit->width(), left + 80);
        m_mainSplit->setSizes({left, total - left});
    }
}

// ---- host services ----

void CMainFrame::PostIdle()
{
    // Many requests in one pass of the event loop end in a single OnIdle call.
    if (m_idlePosted)
        return;
    m_idlePosted = true;
    QTimer::singleShot(0, m_ctx, [this] {
        // Cleared before the call, so that OnIdle can itself ask for another round.
        m_idlePosted = false;
        m_doc.OnIdle();
    });
}

void CMainFrame::ActivateOtherEditor(unsigned pid, const std::string&)
{
    CEditorBeacon::Activate(pid);
}

// Takes over a value still being typed in the shown form. It returns false only when the focused
// control reports its value as bad; with no focus, no form or no matching control there is nothing
// to commit.
bool CMainFrame::CommitPendingEdit()
{
    QWidget* f = QApplication::focusWidget();
    auto* cm = dynamic_cast<CModule*>(m_page.module);
    if (!f || !cm)
        return true;
    for (CSetCtrl* c : cm->Controls()) {
        QWidget* w = c->GetWnd();
        // The focus may sit in an inner widget, such as the line edit of a combo box, so ancestors
        // count as well.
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
    const SavePreview opened = PreviewSave(m_doc);
    // If the preview fails the header is left empty, so no text from an earlier project remains.
    m_openedHeader = opened.ok ? opened.next : std::string();
    m_search = CSearchIndex();
    // The items must exist before the first one is selected, and that selection is what brings up
    // the first form.
    m_tree->Populate();
    m_info->Refresh();
    m_tree->SelectFirstModule();
    UpdateTitle();
    UpdateCommandStates();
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
        m_openedHeader.clear();
        m_history.Clear();
        m_search = CSearchIndex();
        // The dialog is looked up by object name among the frame's children and deleted at once,
        // before the modules it may refer to disappear.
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

