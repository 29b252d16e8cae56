#pragma once
// The module tree as the architecture file builds it; the tree view shows it.
#include <memory>
#include <string>
#include <vector>

class CModuleBase;

struct ModuleTreeItem {
    std::string label;
    CModuleBase* module = nullptr; // none for a grouping item
    bool expanded = false;
    ModuleTreeItem* parent = nullptr;
    std::vector<std::unique_ptr<ModuleTreeItem>> children;

    ModuleTreeItem* AddChild(const std::string& label, CModuleBase* module);
    int Depth() const;
};

struct ModuleTree {
    ModuleTreeItem root; // invisible
    void Clear() { root.children.clear(); }
};
