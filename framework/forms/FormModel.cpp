/*
 * Builds, searches and walks the tree of nodes that describes a form. Each node owns its children
 * and points back to its parent, so searches run downwards while visibility and grid captions are
 * worked out through the parent.
 */
#include "forms/FormModel.h"

FormNode* FormNode::Add(NodeType t)
{
    auto n = std::make_unique<FormNode>();
    n->type = t;
    n->parent = this;
    children.push_back(std::move(n));
    // The local pointer is empty after the move, so the address is taken from the stored child.
    return children.back().get();
}

bool FormNode::IsInput() const
{
    switch (type) {
    case NodeType::Check:
    case NodeType::Radio:
    case NodeType::List:
    case NodeType::EditList:
    case NodeType::Number:
    case NodeType::Text:
        return true;
    default:
        return false;
    }
}

// A node's own flag is not enough: one hidden ancestor hides it too.
bool FormNode::IsVisibleInTree() const
{
    for (const FormNode* n = this; n; n = n->parent)
        if (!n->visible)
            return false;
    return true;
}

namespace {

std::string WithoutColon(std::string c)
{
    while (!c.empty() && (c.back() == ':' || c.back() == ' '))
        c.pop_back();
    return c;
}

} // namespace

std::string DisplayCaption(const FormNode& n)
{
    std::string c = WithoutColon(n.label);
    // An unlabelled cell directly in a grid row takes the row's first static text as its name, so
    // "Channel 1:" gives "Channel 1".
    if (c.empty() && n.parent && n.parent->type == NodeType::GridRow)
        for (const auto& cell : n.parent->children)
            if (cell->type == NodeType::Static)
                return WithoutColon(cell->text);
    return c;
}

namespace {

FormNode* FindIn(FormNode& n, int id)
{
    // Id 0 marks nodes without an id and never matches. Rows, columns and grid rows are passed
    // over themselves, but their children are searched.
    if (n.id == id && id != 0 && n.type != NodeType::Column && n.type != NodeType::Row
        && n.type != NodeType::GridRow)
        return &n;
    for (auto& c : n.children)
        if (c->type != NodeType::SubDialog)
            if (FormNode* f = FindIn(*c, id))
                return f;
    return nullptr;
}

void Walk(FormNode& n, const std::function<void(FormNode&)>& fn)
{
    // The node comes before its children, so fn must not add siblings to it: that could invalidate
    // the loop running in its parent.
    fn(n);
    for (auto& c : n.children)
        Walk(*c, fn);
}

} // namespace

FormNode* FormModel::Find(int id)
{
    return FindIn(root, id);
}

void FormModel::ForEach(const std::function<void(FormNode&)>& fn)
{
    Walk(root, fn);
}

// Only forgets the pointers; no widget is deleted here.
void FormModel::ClearWidgets()
{
    ForEach([](FormNode& n) {
        n.widget = nullptr;
        n.labelWidget = nullptr;
        n.unitWidget = nullptr;
        n.spinWidget = nullptr;
        n.cellWidget = nullptr;
    });
}
