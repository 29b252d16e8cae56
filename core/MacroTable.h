#pragma once
// The header's macros by name, with the user's text around the generated part.
#include <string>
#include <unordered_map>
#include <vector>

struct MacroEntry {
    std::string name;
    std::string value;
    std::string comment;
    bool claimed = false;
};

class MacroTable {
public:
    // Creates the entry when absent; a later definition replaces value and comment.
    MacroEntry& Define(const std::string& name, const std::string& value, const std::string& comment);
    MacroEntry* Find(const std::string& name);
    const MacroEntry* Find(const std::string& name) const;
    void Clear();
    size_t Size() const { return m_entries.size(); }

    // Entries in the order they were first defined in the file.
    std::vector<MacroEntry>& Entries() { return m_entries; }
    const std::vector<MacroEntry>& Entries() const { return m_entries; }

    std::string preamble;
    std::string trailer;

private:
    std::vector<MacroEntry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
};
