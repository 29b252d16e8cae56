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
    // Defined inside a conditional group: the generated part writes it without the condition.
    bool conditional = false;
    // Index in MacroTable::Lines() of its latest definition.
    size_t line = 0;
};

// A line between the preamble and the trailer, in file order: a definition, or another
// preprocessor line as the user wrote it (comments and continuation lines included).
struct HeaderLine {
    enum class Kind { Definition, Directive };
    Kind kind = Kind::Definition;
    std::string name;
    std::string value;
    std::string comment;
    std::string text;      // a directive
    std::string undefName; // the macro an #undef removes
};

class MacroTable {
public:
    // Creates the entry when absent; a later definition replaces value and comment. An
    // unconditional definition replaces an earlier unconditional line of the same name in place
    // (no #undef between them); every other definition gets a line of its own.
    MacroEntry& Define(const std::string& name, const std::string& value, const std::string& comment,
                       bool conditional = false);
    void AddDirective(const std::string& text, const std::string& undefName = {});
    MacroEntry* Find(const std::string& name);
    const MacroEntry* Find(const std::string& name) const;
    void Clear();
    size_t Size() const { return m_entries.size(); }

    // Entries in the order they were first defined in the file.
    std::vector<MacroEntry>& Entries() { return m_entries; }
    const std::vector<MacroEntry>& Entries() const { return m_entries; }
    const std::vector<HeaderLine>& Lines() const { return m_lines; }

    std::string preamble;
    std::string trailer;
    // How the file was written, so that a save keeps it.
    bool bom = false;
    std::string lineBreak = "\r\n";

private:
    std::vector<MacroEntry> m_entries;
    std::unordered_map<std::string, size_t> m_index;
    std::vector<HeaderLine> m_lines;
    std::unordered_map<std::string, size_t> m_plainLine; // name -> unconditional line it may replace
};
