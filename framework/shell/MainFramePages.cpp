// The module pane of the main window: which page is shown, leaving and entering pages, the
// page history and where each page was scrolled, and opening search results.
#include "shell/MainFrame.h"

#include "core/CpmUNREC.h"
#include "forms/Module.h"
#include "shell/BarRegsView.h"
#include "shell/LeftTreeView.h"
#include "shell/MainFrameBar.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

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

void CMainFrame::ShowControl(CModuleBase* module, int controlId)
{
    if (!ShowModule(module, false) || ShownModule() != module || !controlId)
        return;
    if (auto* cm = dynamic_cast<CModule*>(module))
        if (QWidget* c = cm->FindControl(controlId); c && c->isVisible() && c->isEnabled())
            c->setFocus(Qt::OtherFocusReason);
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

void CMainFrame::Back()
{
    ShowFromHistory(m_history.StepBack());
}

void CMainFrame::Forward()
{
    ShowFromHistory(m_history.StepForward());
}

void CMainFrame::ShowFromHistory(CModuleBase* module)
{
    if (module) {
        // The step is the history's own: it is not recorded again.
        m_history.SetNavigating(true);
        if (ShowModule(module, false))
            RestoreScroll(module);
        m_history.SetNavigating(false);
    }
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
    ShowControl(hit.module, hit.controlId);
}
