#include "MacroTable.h"

MacroEntry& MacroTable::Define(const std::string& name, const std::string& value, const std::string& comment)
{
    auto it = m_index.find(name);
    MacroEntry* e;
    if (it == m_index.end()) {
        m_index.emplace(name, m_entries.size());
        m_entries.push_back(MacroEntry{});
        e = &m_entries.back();
    } else {
        e = &m_entries[it->second];
    }
    e->name = name;
    e->value = value;
    e->comment = comment;
    return *e;
}

MacroEntry* MacroTable::Find(const std::string& name)
{
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

const MacroEntry* MacroTable::Find(const std::string& name) const
{
    auto it = m_index.find(name);
    return it == m_index.end() ? nullptr : &m_entries[it->second];
}

void MacroTable::Clear()
{
    m_entries.clear();
    m_index.clear();
    preamble.clear();
    trailer.clear();
}
