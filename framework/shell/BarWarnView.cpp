/*
 * Lists the document's warnings, one row each, and leads from a row to the control behind it. New
 * warnings, the check box and the first show only set a pending flag; the next HINT_IDLE runs
 * Rebuild, so a burst of changes costs one rebuild. A row keeps just its module pointer and
 * warning id, and EntryOf finds the live entry from these, since an entry can go while its row
 * still stands. Rebuild uses the same pair to carry the selection over.
 */
#include "shell/BarWarnView.h"

#include "controls/ControlTip.h"
#include "controls/WhyPopup.h"
#include "forms/Module.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QScrollBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <vector>

namespace {
constexpr int kModuleRole = Qt::UserRole + 110;
constexpr int kIdRole = Qt::UserRole + 111;

// The warning text column is far wider than the bar: bringing a clicked or chosen row into
// view scrolls to its row, never sideways past the Module column.
class CWarningList : public QTreeWidget {
public:
    using QTreeWidget::QTreeWidget;
    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        QTreeWidget::scrollTo(index.sibling(index.row(), 0), hint);
    }
};
} // namespace

CBarWarnView::CBarWarnView(CProjDocBase& doc, IModuleHost* host, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_host(host), m_list(new CWarningList(this)),
      m_showAll(new QCheckBox("Show warnings even for non-included modules", this))
{
    setObjectName("WarningsView");
    m_list->setObjectName("WarningsList");
    m_showAll->setObjectName("ShowAllWarnings");
    m_list->setColumnCount(2);
    m_list->setHeaderLabels({"Module", "Warning text"});
    m_list->setColumnWidth(0, 100);
    m_list->setColumnWidth(1, 1400);
    m_list->setRootIsDecorated(false);
    m_list->setItemsExpandable(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_list->header()->setStretchLastSection(false);
    // Key presses reach eventFilter before the tree sees them, which lets Enter, Space and Escape
    // be taken over.
    m_list->installEventFilter(this);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(2, 2, 2, 2);
    lay->setSpacing(2);
    lay->addWidget(m_list, 1);
    lay->addWidget(m_showAll);
    setFocusProxy(m_list);

    // clicked is not sent by setChecked(), so code that ticks the box has to ask for the rebuild
    // itself.
    QObject::connect(m_showAll, &QCheckBox::clicked, this, [this] { RequestRebuild(); });
    QObject::connect(m_list, &QTreeWidget::itemDoubleClicked, this,
                     [this](QTreeWidgetItem*, int) { GoToSelectedWarning(); });
    // Last, because OnUpdate works on the list and the check box, which must exist by then.
    m_doc.AddView(this);
}

CBarWarnView::~CBarWarnView()
{
    m_doc.RemoveView(this);
}

QSize CBarWarnView::sizeHint() const
{
    // Seven text lines, the check box and 12 pixels more: with a 16 pixel font height and a 20
    // pixel box that is 112 + 20 + 12 = 144.
    const int rows = fontMetrics().height() * 7;
    return {400, rows + m_showAll->sizeHint().height() + 12};
}

void CBarWarnView::showEvent(QShowEvent* ev)
{
    QWidget::showEvent(ev);
    // Only the first show asks for the rows; later shows rely on the hints in OnUpdate.
    if (m_firstShow) {
        m_firstShow = false;
        RequestRebuild();
    }
}

void CBarWarnView::RequestRebuild()
{
    m_pending = true;
    m_doc.Host().PostIdle();
}

const WarningEntry* CBarWarnView::EntryOf(const QTreeWidgetItem* row) const
{
    if (!row)
        return nullptr;
    const auto* module = static_cast<const CModuleBase*>(row->data(0, kModuleRole).value<void*>());
    const uint32_t id = row->data(0, kIdRole).toUInt();
    // The row's module pointer is compared here, never followed, so a row that has outlived its
    // entry yields null.
    for (const auto& w : m_doc.Warnings())
        if (w->module == module && w->id == id)
            return w.get();
    return nullptr;
}

void CBarWarnView::Rebuild()
{
    m_pending = false;
    ++m_rebuilds;
    const bool all = m_showAll->isChecked();

    // Rows are remembered by module and warning id: entries come and go between rebuilds.
    std::set<Key> selected;
    for (QTreeWidgetItem* row : m_list->selectedItems())
        selected.insert({static_cast<const CModuleBase*>(row->data(0, kModuleRole).value<void*>()),
                         row->data(0, kIdRole).toUInt()});
    int lastVisible = -1;
    if (m_list->topLevelItemCount() > 0) {
        // No item near the bottom edge means the rows end above it, so the last row counts as the
        // lowest visible one.
        QTreeWidgetItem* bottom = m_list->itemAt(QPoint(1, m_list->viewport()->height() - 2));
        lastVisible = bottom ? m_list->indexOfTopLevelItem(bottom) : m_list->topLevelItemCount() - 1;
    }

    // The rows as they would be: when they are the rows there are, the list stays as it is, so a
    // click that is the first half of a double click still finds its row.
    std::vector<const WarningEntry*> shown;
    for (const auto& w : m_doc.Warnings()) {
        if (!IsWarningShown(*w, all))
            continue;
        shown.push_back(w.get());
    }
    // The counts are compared first, then the rows in order. The texts are compared as well,
    // because a warning can keep its id while its wording or its module's name changes.
    bool same = static_cast<int>(shown.size()) == m_list->topLevelItemCount();
    for (size_t i = 0; same && i < shown.size(); ++i) {
        const QTreeWidgetItem* row = m_list->topLevelItem(static_cast<int>(i));
        same = row->data(0, kModuleRole).value<void*>() == static_cast<void*>(shown[i]->module)
            && row->data(0, kIdRole).toUInt() == shown[i]->id && row->text(1).toStdString() == shown[i]->text
            && row->text(0).toStdString() == (shown[i]->module ? shown[i]->module->DisplayName() : std::string());
    }
    if (same) {
        // Even an unchanged list must not stay without a selection, or Enter would have no row to
        // act on.
        if (m_list->selectedItems().isEmpty() && m_list->topLevelItemCount() > 0)
            m_list->setCurrentItem(m_list->topLevelItem(0), 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return;
    }

    m_list->setUpdatesEnabled(false);
    m_list->clear();
    QTreeWidgetItem* firstReselected = nullptr;
    for (const WarningEntry* w : shown) {
        auto* row = new QTreeWidgetItem(m_list);
        row->setText(0, QString::fromStdString(w->module ? w->module->DisplayName() : std::string()));
        row->setText(1, QString::fromStdString(w->text));
        row->setIcon(1, style()->standardIcon(QStyle::SP_MessageBoxWarning));
        row->setToolTip(1, QString::fromStdString(w->text));
        row->setData(0, kModuleRole, QVariant::fromValue<void*>(w->module));
        row->setData(0, kIdRole, w->id);
        if (selected.count({w->module, w->id})) {
            row->setSelected(true);
            if (!firstReselected) {
                firstReselected = row;
                // Makes the first restored row current without altering the selection; later rows
                // add themselves through setSelected.
                m_list->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
            }
        }
    }
    if (!firstReselected && m_list->topLevelItemCount() > 0) {
        QTreeWidgetItem* first = m_list->topLevelItem(0);
        m_list->setCurrentItem(first, 0, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    if (lastVisible >= 0 && m_list->topLevelItemCount() > 0) {
        // The list may have shrunk: if row 9 was the lowest visible and 5 rows remain, min(9, 4)
        // scrolls to row 4.
        const int last = std::min(lastVisible, m_list->topLevelItemCount() - 1);
        m_list->scrollToItem(m_list->topLevelItem(last), QAbstractItemView::EnsureVisible);
    }
    m_list->setUpdatesEnabled(true);
}

void CBarWarnView::GoToSelectedWarning()
{
    const auto rows = m_list->selectedItems();
    if (rows.size() != 1)
        return;
    const WarningEntry* e = EntryOf(rows.front());
    if (!e || !e->module || !m_host)
        return;
    // The entry may go while the module is shown (validation runs): keep what is needed.
    CModuleBase* module = e->module;
    const uint32_t id = e->id;
    const QString text = QString::fromStdString(e->text);
    m_host->ShowModule(module, false);
    auto* cm = dynamic_cast<CModule*>(module);
    // Without a visible form there is no control to point at, so showing the module is all that is
    // done.
    if (!cm || !cm->HasForm() || !cm->Form()->isVisible())
        return;
    // The warning id doubles as the id of the control it concerns.
    QWidget* control = cm->FindControl(static_cast<int>(id));
    std::string detail = text.toStdString();
    // A warning about a computed value says how the value came about.
    const std::string why = why::Text(cm, cm->WarningDisplay(static_cast<int>(id)));
    if (!why.empty())
        detail += "\n\nWhy: " + why;
    if (control && control->isVisible())
        m_host->ShowControlTip(control, detail, "Warning detail");
}

bool CBarWarnView::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == m_list && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        switch (k->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            // Enter on the numeric keypad carries KeypadModifier and counts as plain; with Ctrl,
            // Shift or Alt the key goes on to the list.
            if (k->modifiers() & ~Qt::KeypadModifier)
                break;
            GoToSelectedWarning();
            return true;
        case Qt::Key_Escape:
            // Escape is swallowed even when no focusForm is set.
            if (focusForm)
                focusForm();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void CBarWarnView::OnUpdate(void*, int hint, void*)
{
    switch (hint) {
    case HINT_IDLE:
        if (m_pending)
            Rebuild();
        break;
    // These only validate again; the rebuild is asked for when HINT_WARNING arrives.
    case HINT_MODULE_SELECTED:
    case HINT_INCLUDED_CHANGED:
    case HINT_BAR_SHOWN:
        m_doc.ValidateAll(false);
        break;
    case HINT_WARNING:
        RequestRebuild();
        break;
    case HINT_DISCARDED:
        // The rows hold module pointers, so they go at once, and a rebuild still waiting is
        // dropped with them.
        m_pending = false;
        m_list->clear();
        break;
    default:
        if (IsRegisterWriteHint(hint))
            m_doc.ValidateAll(false);
        break;
    }
}
