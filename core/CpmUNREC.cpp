#include "CpmUNREC.h"

#include "HeaderWriter.h"
#include "ProjDocBase.h"
#include "TextUtil.h"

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
    for (const MacroEntry& e : table.Entries()) {
        if (e.claimed)
            continue;
        if (m_defs.size() >= kMaxDefinitions)
            break;
        // Both sides trimmed, so the comment does not widen with every save. The value is kept
        // whole: a long string literal cut short would swallow the rest of the header next time.
        m_defs.push_back(Definition{Cut(e.name, kNameMax), e.value, Cut(Trim(e.comment), kCommentMax)});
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
    const bool keep = m_doc && m_doc->Options().keepUserComments;
    out = "\n\n/*.\n    User definitions\n    " + std::string(17, '-') + " \n.*/\n";
    for (const Definition& d : m_defs) {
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
        lines.push_back("#define " + d.name + " " + d.value);
    return lines;
}
