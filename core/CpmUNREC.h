#pragma once
// Definitions no module claimed: kept and written back in a "User definitions" section.
#include "core/ModuleBase.h"

#include <string>
#include <vector>

class CpmUNREC : public CModuleBase {
public:
    static constexpr size_t kCommentMax = 255;

    // A definition, or another preprocessor line (text) kept in its place among them.
    struct Definition {
        std::string name;
        std::string value;
        std::string comment;
        std::string text;
        bool IsDirective() const { return name.empty(); }
    };

    explicit CpmUNREC(CModuleBase* parent = nullptr);

    bool IsSelectable() const override { return true; }
    void ReadMacros(MacroTable& table) override;
    bool WriteMacros(std::string& out) override;
    void WriteSummary(std::string& out) override;

    const std::vector<Definition>& Definitions() const { return m_defs; }
    // The lines the form lists, "#define name value" and the other lines as they are.
    std::vector<std::string> ListLines() const;

    static const char* const kFormText;

private:
    std::vector<Definition> m_defs;
};

// The empty page the main window shows before any module is selected.
class CpmGeneric : public CModuleBase {
public:
    CpmGeneric() : CModuleBase(nullptr, nullptr, nullptr, 0) {}
};
