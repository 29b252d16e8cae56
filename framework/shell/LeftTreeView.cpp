/*
 * Mirrors the document's module tree in a tree control and keeps its check marks in step with the
 * modules' included flags. Populate builds the items, each carrying a raw module pointer, and
 * UpdateCheckMarks derives every mark from the modules. A selection change first asks showModule,
 * which may refuse it, and only then reaches the other views; a changed check mark goes to the
 * module, the marks, the views and validation in that order. Two flags, m_populating and
 * m_updatingMarks, silence these handlers while the code itself changes the tree.
 */
#include "shell/LeftTreeView.h"

#include "controls/FormScrollArea.h"
#include "core/ModuleBase.h"
#include "core/ModuleTree.h"
#include "shell/Icons.h"

#include <QApplication>
#include <QKeyEvent>

namespace {
// The data role under which an item keeps its module pointer. The item does not own the module, so
// items must be cleared when the modules go.
constexpr int kModuleRole = Qt::UserRole + 101;

bool FocusInForm(QWidget* w)
{
    return CFormScrollArea::Around(w) != nullptr;
}
} // namespace

CLeftTreeView::CLeftTreeView(CProjDocBase& doc, QWidget* parent) : CTreeViewEx(parent), m_doc(doc)
{
    setObjectName("ModuleTree");
    m_tree->setObjectName("ModuleTreeCtrl");
    m_tree->SetCheckMode(CTreeCtrlEx::CheckMode::TwoState);
    m_tree->SetMultiSelect(false);
    std::vector<QIcon> images;
    for (int i = 0; i < kTreeStateCount; ++i)
        images.push_back(MakeTreeStateIcon(i));
    m_tree->SetStateImages(std::move(images));
    m_tree->onSelChanging = [this](QTreeWidgetItem* to) { return OnSelChanging(to); };
    m_tree->onSelChanged = [this](QTreeWidgetItem* now) { OnSelChanged(now); };
    m_tree->onStateChanged = [this](QTreeWidgetItem* item) { OnStateChanged(item); };
    m_tree->onKey = [this](QKeyEvent* ev) { return OnKey(ev); };
    m_doc.AddView(this);
}

CLeftTreeView::~CLeftTreeView()
{
    // The tree control belongs to the base class part and outlives this body; the callbacks
    // capture this and must not be called once the derived part is gone.
    m_tree->onSelChanging = nullptr;
    m_tree->onSelChanged = nullptr;
    m_tree->onStateChanged = nullptr;
    m_tree->onKey = nullptr;
    m_doc.RemoveView(this);
}

CModuleBase* CLeftTreeView::ModuleOf(const QTreeWidgetItem* item)
{
    if (!item)
        return nullptr;
    // An item stored with a null module, such as a pure grouping label, gives null here, so
    // callers have to check.
    return static_cast<CModuleBase*>(item->data(0, kModuleRole).value<void*>());
}

void CLeftTreeView::AddItems(QTreeWidgetItem* parent, const ModuleTreeItem& source)
{
    for (const auto& child : source.children) {
        auto* item = new QTreeWidgetItem(parent);
        item->setText(0, QString::fromStdString(child->label));
        // The column is narrow: the whole label is a hover away.
        item->setToolTip(0, QString::fromStdString(child->label));
        item->setData(0, kModuleRole, QVariant::fromValue<void*>(child->module));
        AddItems(item, *child);
    }
}

void CLeftTreeView::Populate()
{
    // Clearing and filling can move the current item; while the flag is set, no form is shown and
    // no selection hint is sent.
    m_populating = true;
    m_tree->clear();
    auto* root = m_tree->invisibleRootItem();
    AddItems(root, m_doc.Tree().root);
    // The expanded flags of the architecture file, applied once the items are in the tree.
    std::function<void(QTreeWidgetItem*, const ModuleTreeItem&)> expand = [&](QTreeWidgetItem* item,
                                                                              const ModuleTreeItem& source) {
        // Items and source nodes are matched by index alone, which works because AddItems creates
        // one item per child in the same order.
        for (int i = 0; i < item->childCount() && i < static_cast<int>(source.children.size()); ++i) {
            const ModuleTreeItem& s = *source.children[static_cast<size_t>(i)];
            if (s.expanded)
                item->child(i)->setExpanded(true);
            expand(item->child(i), s);
        }
    };
    expand(root, m_doc.Tree().root);
    m_populating = false;
    UpdateCheckMarks();
}

QTreeWidgetItem* CLeftTreeView::ItemOf(const CModuleBase* module) const
{
    if (!module)
        return nullptr;
    // Depth first: an item is tested before its children, and the first match ends the search.
    std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* item) -> QTreeWidgetItem* {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* c = item->child(i);
            if (ModuleOf(c) == module)
                return c;
            if (QTreeWidgetItem* f = find(c))
                return f;
        }
        return nullptr;
    };
    return find(m_tree->invisibleRootItem());
}

bool CLeftTreeView::SelectModule(CModuleBase* module)
{
    QTreeWidgetItem* item = ItemOf(module);
    if (!item)
        return false;
    m_tree->setCurrentItem(item);
    // OnSelChanging may have refused the change, so success is read back from the tree instead of
    // assumed.
    return m_tree->currentItem() == item;
}

void CLeftTreeView::SelectFirstModule()
{
    // With the focus dropped first, OnSelChanging finds no earlier focus widget to restore if the
    // first module is refused.
    if (QWidget* f = QApplication::focusWidget())
        f->clearFocus();
    if (m_tree->topLevelItemCount() > 0)
        m_tree->setCurrentItem(m_tree->topLevelItem(0));
    m_tree->setFocus(Qt::OtherFocusReason);
}

CModuleBase* CLeftTreeView::SelectedModule() const
{
    return ModuleOf(m_tree->currentItem());
}

// A selectable module shows its own included flag, even when it has children. Other items with
// children show whether something below them is included; the rest are leaves.
int CLeftTreeView::ComputeState(QTreeWidgetItem* item) const
{
    CModuleBase* m = ModuleOf(item);
    if (m && m->IsSelectable())
        return m->IsIncluded() ? StateIncluded : StateExcluded;
    if (item->childCount() > 0) {
        bool used = false;
        if (m) {
            used = m->CountIncludedChildren() > 0;
        } else {
            // A group without a module has nobody to ask, so its whole subtree is searched: one
            // included module three levels down is enough to mark it used.
            std::function<bool(QTreeWidgetItem*)> any = [&](QTreeWidgetItem* it) {
                for (int i = 0; i < it->childCount(); ++i) {
                    CModuleBase* cm = ModuleOf(it->child(i));
                    if ((cm && cm->IsIncluded()) || any(it->child(i)))
                        return true;
                }
                return false;
            };
            used = any(item);
        }
        return used ? StateGroupUsed : StateGroupEmpty;
    }
    // A childless item that can't be included is a leaf when nested, but is drawn as an empty
    // group at the top level.
    return item->parent() ? StateLeaf : StateGroupEmpty;
}

void CLeftTreeView::UpdateCheckMarks()
{
    // Marks written here come from the modules; the flag stops OnStateChanged from treating them
    // as user clicks and writing them back.
    m_updatingMarks = true;
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* c = item->child(i);
            const int state = ComputeState(c);
            m_tree->SetState(c, state);
            c->setData(0, Qt::AccessibleDescriptionRole,
                       state == StateIncluded ? "included" : state == StateExcluded ? "not included" : QString());
            walk(c);
        }
    };
    walk(m_tree->invisibleRootItem());
    m_updatingMarks = false;
}

// The reverse of UpdateCheckMarks: the marks are copied into the modules. Any state other than
// StateIncluded, group and leaf states too, is passed on as not included.
void CLeftTreeView::TakeIncludedStates()
{
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        for (int i = 0; i < item->childCount(); ++i) {
            QTreeWidgetItem* c = item->child(i);
            if (CModuleBase* m = ModuleOf(c))
                m->SetIncluded(CTreeCtrlEx::State(c) == StateIncluded);
            walk(c);
        }
    };
    walk(m_tree->invisibleRootItem());
}

void CLeftTreeView::ExpandAll()
{
    m_tree->expandAll();
}

void CLeftTreeView::CollapseAll()
{
    m_tree->collapseAll();
}

bool CLeftTreeView::OnSelChanging(QTreeWidgetItem* to)
{
    if (m_populating)
        return true;
    // Items without a module have no form to bring up, so the selection may move to them freely.
    CModuleBase* m = ModuleOf(to);
    if (!m || !showModule)
        return true;
    QWidget* hadFocus = QApplication::focusWidget();
    const bool treeHadFocus = hadFocus == m_tree;
    if (!showModule(m)) {
        // The form keeps the screen; its message has been shown.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The failing field took the focus with its message; taking it back to the tree
        // would leave a keyboard user between the message and the tree.
        QWidget* now = QApplication::focusWidget();
        if (hadFocus && (!now || now == hadFocus || !FocusInForm(now)))
            hadFocus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    // Sent while the change is still being decided, so views get HINT_MODULE_SHOWN before the
    // HINT_MODULE_SELECTED of OnSelChanged.
    m_doc.UpdateAllViews(static_cast<IDocView*>(this), HINT_MODULE_SHOWN, m);
    // A newly shown form may take the focus; returning it lets the user go on walking the tree
    // with the arrow keys.
    if (treeHadFocus)
        m_tree->setFocus(Qt::OtherFocusReason);
    return true;
}

void CLeftTreeView::OnSelChanged(QTreeWidgetItem* now)
{
    if (m_populating || !now)
        return;
    m_doc.UpdateAllViews(static_cast<IDocView*>(this), HINT_MODULE_SELECTED, ModuleOf(now));
}

void CLeftTreeView::OnStateChanged(QTreeWidgetItem* item)
{
    if (m_updatingMarks)
        return;
    CModuleBase* m = ModuleOf(item);
    if (!m)
        return;
    // The module changes first because everything after reads it: the marks of the groups above,
    // the other views and the validation.
    m->SetIncluded(CTreeCtrlEx::State(item) == StateIncluded);
    UpdateCheckMarks();
    m_doc.UpdateAllViews(static_cast<IDocView*>(this), HINT_INCLUDED_CHANGED, m);
    m_doc.ValidateAll(false);
}

bool CLeftTreeView::OnKey(QKeyEvent* ev)
{
    // Keypad is the one modifier tolerated; Ctrl, Shift or Alt combinations stay with the tree.
    // The key counts as handled even when no focusForm is set.
    if ((ev->key() == Qt::Key_Tab || ev->key() == Qt::Key_Escape) && !(ev->modifiers() & ~Qt::KeypadModifier)) {
        if (focusForm)
            focusForm();
        return true;
    }
    return false;
}

void CLeftTreeView::OnUpdate(void*, int hint, void*)
{
    if (hint == HINT_DISCARDED) {
        // The items still hold pointers to modules that are being discarded, so the selection
        // handlers must stay silent while they are removed.
        m_populating = true;
        m_tree->clearSelection();
        m_tree->clear();
        m_populating = false;
    }
}
