#include "core/CpmUNREC.h"

#include "core/HeaderWriter.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"

#include <unordered_set>

using namespace ormix;

const char* const CpmUNREC::kFormText =
    "The following macros were found in the project file and will be saved back untouched.";

namespace {
ModuleDescriptor UnrecDescriptor()
{
    ModuleDescriptor d;
    d.name = "UNREC";
    d.kind = "UNREC";
    d.related = "NONE";
    d.displayName = "Unrecognized definitions";
    return d;
}
} // namespace

CpmUNREC::CpmUNREC(CModuleBase* parent)
    : CModuleBase(parent, nullptr, nullptr, 0)
{
    m_desc = UnrecDescriptor();
}

void CpmUNREC::ReadMacros(MacroTable& table)
{
    m_defs.clear();
    const auto& lines = table.Lines();
    for (size_t i = 0; i < lines.size(); ++i) {
        const HeaderLine& l = lines[i];
        if (l.kind == HeaderLine::Kind::Directive) {
            // An #undef before a module's own definition would undo it in the generated part.
            const MacroEntry* e = l.undefName.empty() ? nullptr : table.Find(l.undefName);
            if (e && e->claimed && e->line > i)
                continue;
            m_defs.push_back(Definition{{}, {}, {}, l.text});
            continue;
        }
        const MacroEntry* e = table.Find(l.name);
        if (e && e->claimed)
            continue;
        // The comment trimmed, so that it does not widen with every save. Name and value are kept
        // whole: cut short, a name is another macro, and a literal would lose its end.
        m_defs.push_back(Definition{l.name, l.value, Cut(Trim(l.comment), kCommentMax), {}});
    }
    m_foundInHeader = !m_defs.empty();
    SetIncluded(!m_defs.empty());
    m_loadedIncluded = m_included;
}

void CpmUNREC::WriteSummary(std::string&)
{
    // The whole block is the user-definitions section (or nothing).
}

bool CpmUNREC::WriteMacros(std::string& out)
{
    out.clear();
    if (m_defs.empty() || !IsIncluded())
        return true;
    // Registers whose header text was kept here, and which the user has edited since: their
    // module writes them now.
    std::unordered_set<std::string> taken;
    if (m_doc) {
        for (CModuleBase* m : m_doc->Modules()) {
            for (int i = 0; i < m->RegisterCount(); ++i) {
                const REGINFO& r = m->Reg(i);
                if (r.userText == REGINFO::UserText::Released
                    || (r.userText == REGINFO::UserText::Kept && r.value != r.loadedValue))
                    taken.insert(MacroName(*m, r));
            }
        }
    }
    const bool keep = m_doc && m_doc->Options().keepUserComments;
    out = "\n\n/*.\n    User definitions\n    " + std::string(17, '-') + " \n.*/\n";
    for (const Definition& d : m_defs) {
        if (d.IsDirective()) {
            out += SafeDirectiveText(d.text) + "\n";
            continue;
        }
        if (taken.count(d.name))
            continue;
        std::string line = "#define   " + d.name;
        if (line.size() < 40)
            line.append(40 - line.size(), ' ');
        line += " " + SafeMacroBody(d.value);
        if (keep) {
            if (line.size() < 50)
                line.append(50 - line.size(), ' ');
            if (!d.comment.empty())
                line += " /* " + SafeCommentText(d.comment) + " */";
        }
        out += line + "\n";
    }
    return true;
}

std::vector<std::string> CpmUNREC::ListLines() const
{
    std::vector<std::string> lines;
    for (const Definition& d : m_defs)
        lines.push_back(d.IsDirective() ? d.text : "#define " + d.name + " " + d.value);
    return lines;
}
