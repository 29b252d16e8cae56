#include "core/ModuleTree.h"

ModuleTreeItem* ModuleTreeItem::AddChild(const std::string& l, CModuleBase* m)
{
    auto item = std::make_unique<ModuleTreeItem>();
    item->label = l;
    item->module = m;
    item->parent = this;
    children.push_back(std::move(item));
    return children.back().get();
}

// The root gives -1, its direct children 0.
int ModuleTreeItem::Depth() const
{
    int d = -1;
    for (const ModuleTreeItem* p = parent; p; p = p->parent)
        ++d;
    return d;
}
