/*
 * A one-column tree that asks its owner before the current item moves and gives items a state
 * image that can be clicked. A selection model of its own sends each such move through AllowChange
 * to onSelChanging, and moves that went through are reported by onSelChanged. A click on the image
 * and the space key both end in ClickState, which gets the new state from NextState, stores it
 * with SetState and reports it through onStateChanged. The state is kept in the item's data, and
 * its icon is the item's ordinary decoration.
 */
#include "shell/TreeCtrlEx.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

constexpr int kStateRole = Qt::UserRole + 100;

// Item views have no veto on a selection change; this model asks before it moves.
class VetoSelectionModel : public QItemSelectionModel {
public:
    VetoSelectionModel(QAbstractItemModel* model, CTreeCtrlEx* tree) : QItemSelectionModel(model, tree), m_tree(tree) {}

    // The tree's destructor detaches the model first: what the item view's own teardown does to
    // the selection then no longer calls into a half-destroyed tree.
    void Detach() { m_tree = nullptr; }

    // Clearing the current item, or setting the one that is already current, is not put to the
    // owner.
    void setCurrentIndex(const QModelIndex& index, QItemSelectionModel::SelectionFlags command) override
    {
        if (m_tree && index.isValid() && index != currentIndex() && !m_tree->AllowChange(index))
            return;
        // The base class calls select() while currentIndex() is still the old item. The flag lets
        // that call past the check there, which would otherwise drop the selection of an allowed
        // move.
        m_inSetCurrent = true;
        QItemSelectionModel::setCurrentIndex(index, command);
        m_inSetCurrent = false;
    }

    // Guards single selection only. With A current and a move to B refused, the select of B that
    // follows does not contain A and is dropped. Commands without the Select flag and empty
    // selections pass.
    void select(const QItemSelection& selection, QItemSelectionModel::SelectionFlags command) override
    {
        // A refused change leaves the selection on the current item (a click selects after
        // it has tried to move the current item).
        if (m_tree && !m_tree->MultiSelect() && !m_inSetCurrent && (command & QItemSelectionModel::Select)
            && !selection.isEmpty() && currentIndex().isValid() && !selection.contains(currentIndex()))
            return;
        QItemSelectionModel::select(selection, command);
    }
    using QItemSelectionModel::select;

private:
    // Null once detached, which turns both checks off.
    CTreeCtrlEx* m_tree;
    bool m_inSetCurrent = false;
};

} // namespace

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    setDragEnabled(false);
    setDragDropMode(QAbstractItemView::NoDragDrop);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    setExpandsOnDoubleClick(true);
    QItemSelectionModel* old = selectionModel();
    auto* veto = new VetoSelectionModel(model(), this);
    setSelectionModel(veto);
    // The view does not delete a selection model that is replaced, and the old one may go only
    // after the new one is in place.
    delete old;
    // QTreeWidget's own item signals stay with the model it was made with: listen here.
    QObject::connect(veto, &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& now, const QModelIndex&) {
        if (onSelChanged)
            onSelChanged(itemFromIndex(now));
    });
}

CTreeCtrlEx::~CTreeCtrlEx()
{
    // The item view's own teardown must not call back into a half-destroyed owner.
    if (auto* veto = dynamic_cast<VetoSelectionModel*>(selectionModel()))
        veto->Detach();
    // The callbacks are members of this class and are gone by the time the base destructor runs,
    // so the constructor's lambda must not be called from there.
    QObject::disconnect(selectionModel(), nullptr, this, nullptr);
}

void CTreeCtrlEx::SetMultiSelect(bool on)
{
    m_multi = on;
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

// With no callback set, every change is allowed.
bool CTreeCtrlEx::AllowChange(const QModelIndex& to)
{
    if (!onSelChanging)
        return true;
    return onSelChanging(itemFromIndex(to));
}

int CTreeCtrlEx::State(const QTreeWidgetItem* item)
{
    if (!item)
        return -1;
    const QVariant v = item->data(0, kStateRole);
    return v.isValid() ? v.toInt() : -1;
}

void CTreeCtrlEx::SetState(QTreeWidgetItem* item, int state)
{
    // Setting the state an item already has leaves its icon alone too, so the images have to be
    // given to SetStateImages before the states are set.
    if (!item || State(item) == state)
        return;
    item->setData(0, kStateRole, state);
    // A state without an image is still stored; the item just shows no icon.
    if (state >= 0 && static_cast<size_t>(state) < m_images.size())
        item->setIcon(0, m_images[static_cast<size_t>(state)]);
    else
        item->setIcon(0, QIcon());
}

// Fills in the same kind of option the view draws with, so that the style answers with the place
// of the icon. An item without a state gives an empty rectangle, which contains no point, so a
// click there is handled as an ordinary one.
QRect CTreeCtrlEx::StateImageRect(QTreeWidgetItem* item) const
{
    if (!item || State(item) < 0)
        return {};
    const QModelIndex index = indexFromItem(item);
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = visualRect(index);
    opt.features |= QStyleOptionViewItem::HasDecoration;
    opt.icon = item->icon(0);
    opt.decorationSize = iconSize();
    opt.text = item->text(0);
    opt.index = index;
    return style()->subElementRect(QStyle::SE_ItemViewItemDecoration, &opt, this);
}

// Two states go 0, 1, 0 and three go 0, 1, 2, 0. A state outside the cycle, such as -1 or 3, comes
// back unchanged, which ClickState takes as nothing to do.
int CTreeCtrlEx::NextState(int state) const
{
    switch (m_checkMode) {
    case CheckMode::TwoState:
        return state == 0 ? 1 : state == 1 ? 0 : state;
    case CheckMode::ThreeState:
        return state == 0 ? 1 : state == 1 ? 2 : state == 2 ? 0 : state;
    case CheckMode::None:
        break;
    }
    return state;
}

// In multi-selection a click on a selected item gives the whole selection the clicked item's next
// state, not each item its own. In three-state mode, a clicked item at 1 takes others at 0 and 2
// to state 2 with it. The owner is notified for each target, even one that already had that state.
// A click on an unselected item changes that item alone.
void CTreeCtrlEx::ClickState(QTreeWidgetItem* item)
{
    if (!item)
        return;
    if (m_checkMode == CheckMode::None) {
        QApplication::beep();
        return;
    }
    const int before = State(item);
    const int after = NextState(before);
    std::vector<QTreeWidgetItem*> targets{item};
    if (m_multi && item->isSelected())
        for (QTreeWidgetItem* s : selectedItems())
            if (s != item && State(s) >= 0)
                targets.push_back(s);
    if (after == before)
        return;
    for (QTreeWidgetItem* t : targets) {
        // Checked again because onStateChanged for an earlier target may have taken this one's
        // state away.
        if (State(t) < 0)
            continue;
        SetState(t, after);
        if (onStateChanged)
            onStateChanged(t);
    }
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent* ev)
{
    if (ev->button() == Qt::LeftButton) {
        QTreeWidgetItem* item = itemAt(ev->position().toPoint());
        if (item && StateImageRect(item).contains(ev->position().toPoint())) {
            ClickState(item);
            // The base class does not see this press, so switching a mark moves neither the
            // current item nor the selection.
            return;
        }
    }
    QTreeWidget::mousePressEvent(ev);
}

void CTreeCtrlEx::mouseDoubleClickEvent(QMouseEvent* ev)
{
    if (ev->button() == Qt::LeftButton) {
        QTreeWidgetItem* item = itemAt(ev->position().toPoint());
        if (item && StateImageRect(item).contains(ev->position().toPoint())) {
            // The second click of a quick pair is a click of its own.
            ClickState(item);
            // Returning here also keeps the double click from expanding or collapsing the item.
            return;
        }
    }
    QTreeWidget::mouseDoubleClickEvent(ev);
}

bool CTreeCtrlEx::event(QEvent* ev)
{
    // Tab never reaches keyPressEvent: focus navigation takes it first.
    if (ev->type() == QEvent::KeyPress && onKey) {
        auto* k = static_cast<QKeyEvent*>(ev);
        // Other keys are left to keyPressEvent, which asks onKey itself; offering them here as
        // well would ask the owner twice.
        if (k->key() == Qt::Key_Tab && onKey(k))
            return true;
    }
    return QTreeWidget::event(ev);
}

void CTreeCtrlEx::keyPressEvent(QKeyEvent* ev)
{
    // The owner comes first, so it can take the space key away from the check mark.
    if (onKey && onKey(ev))
        return;
    if (ev->key() == Qt::Key_Space && ev->modifiers() == Qt::NoModifier && currentItem()) {
        // The keyboard's way to the check mark.
        ClickState(currentItem());
        return;
    }
    QTreeWidget::keyPressEvent(ev);
}

CTreeViewEx::CTreeViewEx(QWidget* parent) : QWidget(parent), m_tree(new CTreeCtrlEx(this))
{
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(m_tree);
    setFocusProxy(m_tree);
}
