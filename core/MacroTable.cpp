/*
 * Keeps two views of the macros in step: one entry per name with its latest value, and the lines
 * in file order. Define updates both, and Find goes through m_index. Both maps hold vector
 * positions, so removing or reordering entries or lines would make them point at the wrong
 * element.
 */
#include "core/MacroTable.h"

MacroEntry& MacroTable::Define(const std::string& name, const std::string& value, const std::string& comment,
                               bool conditional)
{
    auto it = m_index.find(name);
    MacroEntry* e;
    if (it == m_index.end()) {
        // The size before push_back is the new entry's index. Adding a name may move the entries,
        // so references from earlier calls must not be kept.
        m_index.emplace(name, m_entries.size());
        m_entries.push_back(MacroEntry{});
        e = &m_entries.back();
    } else {
        e = &m_entries[it->second];
    }
    e->name = name;
    e->value = value;
    e->comment = comment;
    e->conditional = e->conditional || conditional;

    HeaderLine line;
    line.kind = HeaderLine::Kind::Definition;
    line.name = name;
    line.value = value;
    line.comment = comment;
    auto plain = m_plainLine.find(name);
    // Plain A=1 then A=2 leaves one line; an #undef or conditional A between them erases the name
    // here, so both stay.
    if (!conditional && plain != m_plainLine.end()) {
        m_lines[plain->second] = std::move(line);
        e->line = plain->second;
    } else {
        e->line = m_lines.size();
        m_lines.push_back(std::move(line));
        if (conditional)
            m_plainLine.erase(name);
        else
            m_plainLine[name] = e->line;
    }
    return *e;
}

void MacroTable::AddDirective(const std::string& text, const std::string& undefName)
{
    HeaderLine line;
    line.kind = HeaderLine::Kind::Directive;
    line.text = text;
    line.undefName = undefName;
    m_lines.push_back(std::move(line));
    if (!undefName.empty())
        m_plainLine.erase(undefName);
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
    m_lines.clear();
    m_plainLine.clear();
    preamble.clear();
    trailer.clear();
    bom = false;
    lineBreak = "\r\n";
}
