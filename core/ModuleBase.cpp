/*
 * Holds a module's register records and carries their values between header, form and summary.
 * Initialize ties the module to its document and may overwrite values with reset overrides, so it
 * has to run before ReadMacros loads the header; WriteMacros later turns the records into #define
 * lines, and MarkSaved makes the current state the saved one. Each record has a reset, a current
 * and a loaded value: comparing with the first tells what to write, with the last what is unsaved.
 * Methods with empty bodies do nothing here, and the free functions at the end build macro names
 * and summary text.
 */
#include "core/ModuleBase.h"

#include "core/HeaderReader.h"
#include "core/HeaderWriter.h"
#include "core/ModuleTree.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

using namespace ormix;

namespace {
// The fewest records a module gets, however short its table. Those past m_regCount exist, but the
// loops here do not visit them.
constexpr size_t kReservedRecords = 200;
}

CModuleBase::CModuleBase(CModuleBase* parent, const ModuleDescriptor* desc, const REGDEF* table, int count)
    : m_parent(parent)
{
    if (desc)
        m_desc = *desc;
    m_regs.resize(std::max<size_t>(kReservedRecords, count > 0 ? static_cast<size_t>(count) : 0));
    // Without a descriptor or a table the records stay default ones, yet the count is still taken
    // below.
    if (desc && table && count > 0)
        InitRegisters(table, count);
    m_regCount = std::max(count, 0);
}

CModuleBase::~CModuleBase() = default;

void CModuleBase::InitRegisters(const REGDEF* table, int count)
{
    if (count < 0)
        count = 0;
    if (static_cast<size_t>(count) > m_regs.size())
        m_regs.resize(static_cast<size_t>(count)); // a deque grows without moving records
    for (int i = 0; i < count; ++i) {
        REGINFO& r = m_regs[static_cast<size_t>(i)];
        // A fresh record drops whatever an earlier table left. Reset, current and loaded value
        // then agree, so the register counts as neither changed nor unsaved.
        r = REGINFO{};
        r.name = Cut(table[i].name ? table[i].name : "", REG_TEXT_MAX);
        r.resetValue = table[i].resetValue;
        r.value = r.resetValue;
        r.flags = table[i].flags;
        r.loadedValue = r.value;
        r.loadedText = r.text;
    }
    m_regCount = count;
}

void CModuleBase::SetRegisterCount(int count)
{
    if (count < 0)
        count = 0;
    if (static_cast<size_t>(count) > m_regs.size())
        m_regs.resize(static_cast<size_t>(count));
    // A smaller count only hides the records above it; they keep their contents and come back when
    // the count grows again.
    m_regCount = count;
}

REGINFO* CModuleBase::FindRegister(const std::string& name)
{
    for (int i = 0; i < m_regCount; ++i)
        if (Reg(i).name == name)
            return &Reg(i);
    return nullptr;
}

void CModuleBase::ApplyResetOverrides()
{
    // An override replaces both reset and current value, so the register still counts as
    // unchanged. A missing or unparsable entry leaves the table's value.
    for (int i = 0; i < m_regCount; ++i) {
        REGINFO& r = Reg(i);
        const std::string* v = m_info.Get(ResetKey(r.name));
        uint32_t n;
        if (v && ParseCInteger(*v, n)) {
            r.resetValue = n;
            r.value = n;
        }
    }
}

int CModuleBase::ChangeCount() const
{
    int n = 0;
    for (int i = 0; i < m_regCount; ++i) {
        const REGINFO& r = Reg(i);
        // Counts differences from the reset value, not from the loaded one; IsModified answers the
        // question about unsaved edits.
        if (!(r.flags & (REG_NOCOUNT | REG_INTERNAL)) && r.value != r.resetValue)
            ++n;
    }
    return n;
}

void CModuleBase::AddSummaryItems(std::initializer_list<SummaryItem> items)
{
    // Items without a control are dropped; the others keep their order, which is the order of the
    // summary.
    for (const auto& it : items)
        if (it.control)
            m_summary.push_back(it);
}

std::string CModuleBase::Title() const
{
    std::string t = DisplayName();
    if (Kind() != t)
        t += " - " + Kind();
    return t;
}

bool CModuleBase::IsQuorixB() const
{
    return m_doc && m_doc->Globals().isQuorixB;
}

bool CModuleBase::IsPlainQuorix() const
{
    return m_doc && m_doc->Globals().isQuorix;
}

// ---- module operations ----

void CModuleBase::SetIncluded(bool included)
{
    m_included = included;
}

bool CModuleBase::IsIncluded() const
{
    // The chosen flag matters only for a selectable module. Otherwise having registers decides, so
    // a module with none is not included whatever SetIncluded was given.
    if (IsSelectable())
        return m_included;
    return RegisterCount() > 0;
}

bool CModuleBase::IsSelectable() const
{
    return RegisterCount() > 0;
}

int CModuleBase::CountIncludedChildren() const
{
    if (!m_treeItem)
        return 0;
    int n = 0;
    // Walks the whole subtree with a stack of its own, so grandchildren count too. The module's
    // own item is not counted, and an item without a module is passed over while its children are
    // still visited.
    std::vector<const ModuleTreeItem*> stack;
    for (const auto& c : m_treeItem->children)
        stack.push_back(c.get());
    while (!stack.empty()) {
        const ModuleTreeItem* it = stack.back();
        stack.pop_back();
        if (it->module && it->module->IsIncluded())
            ++n;
        for (const auto& c : it->children)
            stack.push_back(c.get());
    }
    return n;
}

void CModuleBase::Recalculate() {}

namespace {

std::string TrimNumber(std::string s)
{
    // Only a number with a decimal point or comma is shortened: "2.50000" becomes "2.5" and
    // "8.00000" becomes "8", but "100" keeps its zeros.
    if (s.find('.') != std::string::npos || s.find(',') != std::string::npos) {
        while (!s.empty() && s.back() == '0')
            s.pop_back();
        if (!s.empty() && (s.back() == '.' || s.back() == ','))
            s.pop_back();
    }
    return s;
}

std::string FormatWithUnit(const char* format, double v, const char* a, const char* b)
{
    char buf[256];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    // b is null for times, so a time format takes a number and one %s, while a frequency format
    // takes a number and two. Longer results are cut to 255 characters.
    if (b)
        snprintf(buf, sizeof buf, format, v, a, b);
    else
        snprintf(buf, sizeof buf, format, v, a);
#pragma GCC diagnostic pop
    return buf;
}

} // namespace

std::string FrequencyText(float hz, bool withUnit, const char* zeroText, const char* format)
{
    double v = hz;
    const char* prefix = "";
    const char* unit = "";
    if (withUnit && v > 0) {
        // 8000000 is above 500000, so it is scaled to 8 and shown as "8 MHz"; 500000 itself is not
        // above it and shows as "500 kHz". Zero and negative values get no unit.
        if (v > 500000) {
            prefix = " M";
            v *= 0.000001;
        } else if (v > 500) {
            prefix = " k";
            v *= 0.001;
        } else {
            prefix = " ";
        }
        unit = "Hz";
    }
    // Infinity or NaN, as a division by zero may give, shows as "n/a" whatever format was asked
    // for.
    if (!std::isfinite(v))
        return "n/a";
    if (hz == 0)
        return zeroText ? zeroText : "OFF";
    if (format)
        return FormatWithUnit(format, v, prefix, unit);
    return TrimNumber(FormatDouble(v, "%.5f")) + prefix + unit;
}

std::string TimeText(float seconds, bool withUnit, const char* zeroText, const char* format)
{
    double v = seconds;
    const char* unit = "";
    if (withUnit && v > 0) {
        // 0.002 shows as "2 ms" and 0.00005 as "50 us"; 0.5 is not above the first limit and shows
        // as "500 ms".
        if (v > 0.5) {
            unit = " sec";
        } else if (v > 0.0001) {
            unit = " ms";
            v *= 1000.0;
        } else {
            unit = " us";
            v *= 1000000.0;
        }
    }
    if (!std::isfinite(v))
        return "n/a";
    if (seconds == 0)
        return zeroText ? zeroText : "OFF";
    if (format)
        return FormatWithUnit(format, v, unit, nullptr);
    return TrimNumber(FormatDouble(v, "%.5f")) + unit;
}

void CModuleBase::ShowFrequency(int id, float hz, bool withUnit, const char* zeroText, const char* format, std::string* out)
{
    // The text is kept without a window too: summaries, --check and --report read it.
    const std::string text = FrequencyText(hz, withUnit, zeroText, format);
    // Number and text are stored together so that ShownValue can later tell whether the control
    // still shows this text. The stored text is whole; only the copy in out is cut.
    m_shown[id] = {hz, text};
    SetControlText(id, text);
    if (out)
        *out = Cut(text, 30);
}

void CModuleBase::ShowTime(int id, float seconds, bool withUnit, const char* zeroText, const char* format, std::string* out)
{
    const std::string text = TimeText(seconds, withUnit, zeroText, format);
    m_shown[id] = {seconds, text};
    SetControlText(id, text);
    if (out)
        *out = Cut(text, 30);
}

void CModuleBase::ShowFrequency(int id, float hz, Derivation why, bool withUnit, const char* zeroText, const char* format,
                                std::string* out)
{
    SetDerivation(id, std::move(why));
    ShowFrequency(id, hz, withUnit, zeroText, format, out);
}

void CModuleBase::ShowTime(int id, float seconds, Derivation why, bool withUnit, const char* zeroText, const char* format,
                           std::string* out)
{
    SetDerivation(id, std::move(why));
    ShowTime(id, seconds, withUnit, zeroText, format, out);
}

void CModuleBase::SetControlText(int id, const std::string& text, Derivation why)
{
    // m_shown is not touched here, so a number stored earlier for this id stays. ShownValue with
    // the current text then rejects it if the text differs.
    SetDerivation(id, std::move(why));
    SetControlText(id, text);
}

void CModuleBase::SetDerivation(int id, Derivation why)
{
    m_derivations[id] = std::move(why);
    OnDerivationChanged(id);
}

void CModuleBase::ClearDerivation(int id)
{
    // Nothing is reported when there was no derivation to remove, while SetDerivation reports each
    // time.
    if (m_derivations.erase(id))
        OnDerivationChanged(id);
}

int CModuleBase::WarningDisplay(int warningId) const
{
    auto it = m_warningDisplays.find(warningId);
    return it == m_warningDisplays.end() ? 0 : it->second;
}

std::optional<double> CModuleBase::ShownValue(int id) const
{
    auto it = m_shown.find(id);
    if (it == m_shown.end())
        return std::nullopt;
    return it->second.value;
}

std::optional<double> CModuleBase::ShownValue(int id, const std::string& currentText) const
{
    auto it = m_shown.find(id);
    // Text that differs from what was stored means the number no longer belongs to it, so no value
    // is given. This keeps the full-precision number from standing in for text changed since.
    if (it == m_shown.end() || it->second.text != currentText)
        return std::nullopt;
    return it->second.value;
}

const Derivation* CModuleBase::GetDerivation(int id) const
{
    auto it = m_derivations.find(id);
    // The pointer leads into the stored map, so it must not be kept past ClearDerivation for this
    // id.
    return it == m_derivations.end() ? nullptr : &it->second;
}

void CModuleBase::UpdateControlStates() {}

bool CModuleBase::ImportRegisters(CModuleBase* source, const std::vector<int>* selection, bool interactive)
{
    if (!source)
        return false;
    // Registers are paired by index, not by name: with 12 here and 10 in the source, only indexes
    // 0 to 9 take part.
    const int common = std::min(RegisterCount(), source->RegisterCount());
    // Read-only and internal registers never take part, whichever side has them.
    auto excluded = [](const REGINFO& r) { return (r.flags & (REG_READONLY | REG_INTERNAL)) != 0; };
    std::vector<int> copy;
    for (int i = 0; i < common; ++i) {
        if (excluded(Reg(i)) || excluded(source->Reg(i)))
            continue;
        // A null selection means every index; an empty one selects nothing, and the import then
        // returns false.
        if (selection && std::find(selection->begin(), selection->end(), i) == selection->end())
            continue;
        const std::string& mine = Reg(i).name;
        const std::string& theirs = source->Reg(i).name;
        if (mine != theirs) {
            // Without a user to ask, a pair with different names is skipped rather than copied.
            if (!interactive)
                continue;
            const MsgResult a = AskUser(
                StrFormat("The register names do not match! The %s register value will set to value of the %s register "
                          "from the source project\n\nDo you want this to happen?",
                          GetMacroName(mine).c_str(), source->GetMacroName(theirs).c_str()),
                MsgButtons::YesNoCancel, MsgIcon::Question, MsgResult::No);
            if (a == MsgResult::Cancel)
                return false;
            if (a != MsgResult::Yes)
                continue;
        }
        copy.push_back(i);
    }
    // Only now, so that Cancel at any question leaves the module as it was.
    for (int i : copy) {
        Reg(i).value = source->Reg(i).value;
        Reg(i).SetText(source->Reg(i).text);
    }
    // False therefore means either a Cancel or nothing to copy; in both cases no register has
    // changed and neither the form nor the results are refreshed.
    if (copy.empty())
        return false;
    if (HasForm())
        RefreshControls();
    Recalculate();
    return true;
}

bool CModuleBase::IsSameKind(const CModuleBase* other, uint32_t* reserved) const
{
    if (reserved)
        *reserved = 0;
    // Compares the exact dynamic types, so a class derived from this one's class is a different
    // kind.
    return other && typeid(*other) == typeid(*this);
}

bool CModuleBase::IsModified() const
{
    for (int i = 0; i < m_regCount; ++i) {
        const REGINFO& r = Reg(i);
        if (r.flags & (REG_INTERNAL | REG_NOCOUNT))
            continue;
        // Compared with the loaded state: a value set back to what was loaded is no longer an
        // edit, even if it differs from the reset value. Text counts as well, since a string
        // register can change without its value changing.
        if (r.value != r.loadedValue || r.text != r.loadedText)
            return true;
    }
    return IsIncluded() != m_loadedIncluded;
}

void CModuleBase::MarkSaved()
{
    for (int i = 0; i < m_regCount; ++i) {
        REGINFO& r = Reg(i);
        // An edited register whose header text was kept as a user definition is written here now.
        if (r.userText == REGINFO::UserText::Kept && r.value != r.loadedValue)
            r.userText = REGINFO::UserText::Released;
        r.loadedText = r.text;
        r.loadedValue = r.value;
    }
    m_loadedIncluded = IsIncluded();
    m_loadNotes.clear(); // the saved header has what the notes spoke of
}

void CModuleBase::ShowLoadNotes()
{
    // Runs to the larger of the two counts to turn off warnings left from the last call: with 3
    // shown before and 1 note now, the first is set and the other two are cleared.
    for (size_t i = 0; i < std::max(m_loadNotes.size(), m_notesShown); ++i) {
        const bool on = i < m_loadNotes.size();
        SetWarning(static_cast<int>(kLoadNoteWarning + i), on, {}, on ? m_loadNotes[i] : std::string());
    }
    m_notesShown = m_loadNotes.size();
}

void CModuleBase::Validate()
{
    Recalculate();
    CheckConsistency();
}

void CModuleBase::Initialize(CProjDocBase* doc)
{
    m_doc = doc;
    // Reset first, so a second call with another document cannot keep a pointer into the old one.
    // The related module must already be in the document's list; if it is not found, m_related
    // stays null.
    m_related = nullptr;
    if (!m_desc.related.empty() && !EqualsNoCase(m_desc.related, "NONE"))
        m_related = FindModule(doc, m_desc.related);
    ApplyResetOverrides();
}

void CModuleBase::AfterLoad() {}

void CModuleBase::PrepareForm() {}

bool CModuleBase::DiscardsHiddenForm() const
{
    return m_discardHiddenForm;
}

void CModuleBase::OnProjectText(const std::string&) {}

bool CModuleBase::ValidateControls(bool)
{
    return true;
}

void CModuleBase::RefreshControls() {}

void CModuleBase::ApplyControls() {}

void CModuleBase::SelfTestControls() {}

void CModuleBase::ReadMacros(MacroTable& table)
{
    // Cleared before loading, so that notes from an earlier load do not mix with this one.
    m_loadNotes.clear();
    int found = LoadRegisters(*this, table);
    m_foundInHeader = found > 0;
    // One register found in the header is enough to include the module. Taking the loaded state
    // right after means that opening a project does not by itself count as a change.
    SetIncluded(found > 0);
    m_loadedIncluded = IsIncluded();
    // The document is given the records' addresses, which is why m_regs may grow but must never
    // move its records.
    if (m_doc)
        for (int i = 0; i < m_regCount; ++i)
            m_doc->SetRegisterOwner(&Reg(i), this);
}

bool CModuleBase::WriteMacros(std::string& out)
{
    // The document must be set before this call; unlike in ReadMacros, it is not checked for null.
    const ProjectOptions& opt = m_doc->Options();
    bool changed = false;
    for (int i = 0; i < m_regCount; ++i) {
        const REGINFO& r = Reg(i);
        if (r.flags & REG_INTERNAL)
            continue;
        // Its header text stands in the user definitions until the register is edited.
        if (r.userText == REGINFO::UserText::Kept && r.value == r.loadedValue)
            continue;
        // A changed value is written in any case, though REG_NOCOUNT keeps it from raising the
        // question below. An unchanged one is written only with REG_ALWAYS or when defaults are
        // asked for.
        if (r.value != r.resetValue) {
            if (!(r.flags & REG_NOCOUNT))
                changed = true;
        } else if (!(r.flags & REG_ALWAYS) && !opt.generateDefaults) {
            continue;
        }
        const std::string macro = MacroName(*this, r);
        // "#define " takes 8 characters. A 12-character macro gives head 20 and 20 blanks of
        // padding, so with the two fixed blanks its value starts after 42 characters. From 32
        // characters on only the two blanks remain.
        const size_t head = 8 + macro.size();
        const std::string align = head < 40 ? std::string(40 - head, ' ') : std::string();
        std::string line;
        if (r.flags & REG_STRING) {
            // For a string register, value 0 means that no line is written, even with defaults on.
            if (r.value == 0)
                continue;
            const std::string body = SafeMacroBody((r.flags & REG_QUOTED) ? "\"" + r.text + "\"" : r.text);
            line = "#define " + macro + " " + align + " " + body;
        } else {
            line = "#define " + macro + " " + align + " " + FormatValue(r, true);
        }
        if (!r.comment.empty() && opt.keepUserComments) {
            // Comments line up after 50 characters where the line is short enough; a longer line
            // gets its comment straight after the value.
            if (line.size() < 50)
                line.append(50 - line.size(), ' ');
            line += " /*" + SafeCommentText(r.comment) + " */";
        }
        out += line + "\n";
    }
    if (changed && !IsIncluded()) {
        MsgResult a = AskUser("Warning: Module " + Title()
                                  + " is not selected to be written into the configuration file. Any changes in this module will be lost!\n\nDo you want to keep changes in this module?",
                              MsgButtons::YesNoCancel, MsgIcon::Warning, MsgResult::Yes);
        // On Cancel, out still holds the lines built so far, so the caller must not use it when
        // false is returned.
        if (a == MsgResult::Cancel)
            return false;
        if (a == MsgResult::Yes)
            SetIncluded(true);
    }
    // After the answer No the module is still not included. This empties the whole string,
    // including anything the caller had in it, so out should be the module's own buffer.
    if (!IsIncluded())
        out.clear();
    return true;
}

void CModuleBase::WriteSummary(std::string& out)
{
    out += "    " + DisplayName() + " Configuration\n" + std::string(44, '-');
    if (m_doc && m_doc->Options().generateComments) {
        out += "\n";
        out += BuildSummaryText(m_summary);
        // Trims the end of the whole string, not just of the part added here.
        out = TrimRight(out);
    }
}

std::string CModuleBase::GetMacroName(const std::string& suffix) const
{
    // A leading '-' marks a full macro name: in a module named ABC, "-CTRL" gives "CTRL" while
    // "CTRL" gives "ABC_CTRL". MacroName follows the same rule for records, and the two must
    // agree.
    if (!suffix.empty() && suffix[0] == '-')
        return suffix.substr(1);
    return Name() + "_" + suffix;
}

void CModuleBase::OnLink(CModuleBase*, const LinkNotify&) {}

void CModuleBase::ShowLinkText(CModuleBase*, const LinkNotify&, const std::string& text)
{
    ShowMessage(text, MsgIcon::Information);
}

bool CModuleBase::ShowRegisterInBar(int, const REGINFO*) const
{
    return true;
}

void CModuleBase::CheckConsistency() {}

void CModuleBase::SetControlText(int, const std::string&) {}

void CModuleBase::ShowWarningControl(int, bool, const std::string&) {}

void CModuleBase::SetWarning(int id, bool condition, const std::string& detail, const std::string& text, CModuleBase* source)
{
    // The control is updated even without a document; text goes only to the document, which files
    // the warning under source when one is given.
    ShowWarningControl(id, condition, detail);
    if (m_doc)
        m_doc->UpdateWarning(source ? source : this, static_cast<uint32_t>(id), condition, detail, text);
}

// ---- free helpers ----

std::string MacroName(const CModuleBase& module, const REGINFO& record)
{
    if (!record.name.empty() && record.name[0] == '-')
        return record.name.substr(1);
    return module.Name() + "_" + record.name;
}

CModuleBase* FindModule(const CProjDocBase* doc, const std::string& name, const std::string& kind)
{
    if (!doc)
        return nullptr;
    // The first match in document order wins. Names are compared with regard to case, and an empty
    // kind accepts any.
    for (CModuleBase* m : doc->Modules())
        if (m->Name() == name && (kind.empty() || m->Kind() == kind))
            return m;
    return nullptr;
}

std::string BuildSummaryText(const std::vector<SummaryItem>& items)
{
    std::string out;
    std::string remembered;
    uint32_t prev = 0;
    for (const SummaryItem& item : items) {
        const uint32_t flags = item.flags;
        std::string indent;
        bool indentNormally = true;
        // prev holds the flags of the last item that printed something. If that item left its line
        // open, this one joins it without an indent, unless SUM_NEWLINE breaks the line first.
        if (prev & (SUM_CONTINUE_COMMA | SUM_CONTINUE)) {
            if (flags & SUM_NEWLINE) {
                out += "\n";
                prev &= ~(SUM_CONTINUE_COMMA | SUM_CONTINUE);
            } else {
                indentNormally = false;
            }
        }
        if (indentNormally)
            indent = (flags & SUM_INDENT8) ? "        " : "    ";

        std::string ending = (flags & SUM_CONTINUE_COMMA) ? ", " : "\n";
        if (flags & SUM_EMPTY_LINE)
            ending += "\n";
        else if (flags & SUM_CONTINUE)
            ending.clear();

        std::string text;
        if (item.control && item.control->IsActive())
            text = item.control->GetDescription(true, static_cast<int>(flags & SUM_STYLE_MASK));
        // Tidies separators left by empty parts of a description: "Clock:: On" becomes "Clock:
        // On", and ": : On" ends up as "On" once the leading colons and blanks are removed.
        text = ReplaceAll(text, ": : ", ": ");
        text = ReplaceAll(text, "::", ":");
        text = ReplaceAll(text, "&&", "&");
        size_t lead = 0;
        while (lead < text.size() && (text[lead] == ':' || text[lead] == ' '))
            ++lead;
        text.erase(0, lead);

        std::string label;
        size_t sep = text.find(": ");
        if (sep != std::string::npos && sep > 0) {
            label = text.substr(0, sep);
            // A repeated label is not printed again. After "Mode: A" on its own line, "Mode: B"
            // becomes six blanks and "B", right under the A; after "Mode: A, " it becomes just
            // "B", giving "Mode: A, B".
            if (label == remembered) {
                text = text.substr(sep + 2);
                bool continued = out.size() >= 2 && out.compare(out.size() - 2, 2, ", ") == 0;
                if (!continued)
                    text = std::string(label.size() + 2, ' ') + text;
            }
        }

        if (!text.empty()) {
            out += indent + text + ending;
            // Only an item that did not follow a comma sets the label, so labels in the middle of
            // a list do not replace the one that began the line.
            if (!(prev & SUM_CONTINUE_COMMA) && !label.empty())
                remembered = label;
            // An item with no text leaves prev alone, so the next item still joins the open line.
            // The exception is one that ends a comma list: its ending is written so that the line
            // gets closed.
            prev = flags;
        } else if ((prev & SUM_CONTINUE_COMMA) && !(flags & SUM_CONTINUE_COMMA)) {
            out += ending;
            prev = flags;
        }
    }
    return out;
}
