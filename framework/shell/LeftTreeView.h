#pragma once
// The module tree: one item per module, nested as the architecture file says, with a
// check mark for every module that can be included.
#include "core/ProjDocBase.h"
#include "shell/TreeCtrlEx.h"

#include <functional>

class CModuleBase;
struct ModuleTreeItem;

class CLeftTreeView : public CTreeViewEx, public IDocView {
public:
    // Item states.
    enum : int { StateExcluded = 0, StateIncluded = 1, StateGroupEmpty = 2, StateGroupUsed = 3, StateLeaf = 4 };

    explicit CLeftTreeView(CProjDocBase& doc, QWidget* parent = nullptr);
    ~CLeftTreeView() override;

    // Brings a module's form on screen for a selection change; false refuses the change.
    std::function<bool(CModuleBase* module)> showModule;
    // Tab or Escape: the shown form takes the keyboard.
    std::function<void()> focusForm;

    // Fills the tree from the document's module tree.
    void Populate();
    bool SelectModule(CModuleBase* module);
    void SelectFirstModule();
    CModuleBase* SelectedModule() const;
    void UpdateCheckMarks();
    void TakeIncludedStates();
    void ExpandAll();
    void CollapseAll();

    QTreeWidgetItem* ItemOf(const CModuleBase* module) const;
    static CModuleBase* ModuleOf(const QTreeWidgetItem* item);

    void OnUpdate(void* sender, int hint, void* object) override;

private:
    void AddItems(QTreeWidgetItem* parent, const ModuleTreeItem& source);
    bool OnSelChanging(QTreeWidgetItem* to);
    void OnSelChanged(QTreeWidgetItem* now);
    void OnStateChanged(QTreeWidgetItem* item);
    bool OnKey(QKeyEvent* ev);
    int ComputeState(QTreeWidgetItem* item) const;

    CProjDocBase& m_doc;
    bool m_updatingMarks = false;
    bool m_populating = false;
};
