#include "forms/FormModel.h"

namespace {
// Nodes added to any form so far; an index older than the last addition is made again.
uint64_t g_nodesAdded = 0;
} // namespace

FormNode* FormNode::Add(NodeType t)
{
    ++g_nodesAdded;
    auto n = std::make_unique<FormNode>();
    n->type = t;
    n->parent = this;
    children.push_back(std::move(n));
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

bool FormNode::IsVisibleInTree() const
{
    for (const FormNode* n = this; n; n = n->parent)
        if (!n->visible)
            return false;
    return true;
}

namespace {

bool Findable(const FormNode& n)
{
    return n.id != 0 && n.type != NodeType::Column && n.type != NodeType::Row && n.type != NodeType::GridRow;
}

void Index(FormNode& n, std::unordered_map<int, FormNode*>& index)
{
    if (Findable(n))
        index.emplace(n.id, &n); // the first in window order wins
    for (auto& c : n.children)
        if (c->type != NodeType::SubDialog)
            Index(*c, index);
}

void Walk(FormNode& n, const std::function<void(FormNode&)>& fn)
{
    fn(n);
    for (auto& c : n.children)
        Walk(*c, fn);
}

} // namespace

FormNode* FormModel::Find(int id)
{
    if (id == 0)
        return nullptr;
    if (m_indexedAt != g_nodesAdded)
        Reindex();
    auto it = m_index.find(id);
    return it == m_index.end() ? nullptr : it->second;
}

FormNode* FormModel::FindSubDialog(int id)
{
    if (m_indexedAt != g_nodesAdded)
        Reindex();
    auto it = m_subs.find(id);
    return it == m_subs.end() ? nullptr : it->second;
}

void FormModel::Reindex()
{
    m_index.clear();
    Index(root, m_index);
    m_subs.clear();
    Walk(root, [this](FormNode& n) {
        if (n.type == NodeType::SubDialog && n.sub)
            m_subs.emplace(n.id, &n);
    });
    m_indexedAt = g_nodesAdded;
}

void FormModel::ForEach(const std::function<void(FormNode&)>& fn)
{
    Walk(root, fn);
}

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
