#include "forms/SettingsList.h"

#include "core/CpmUNREC.h"
#include "core/Derivation.h"
#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "forms/FormModel.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"
#include "forms/SetEditText.h"

#include <cctype>
#include <map>
#include <unordered_map>

using namespace ormix;

namespace {

const char* const kSep = " \xE2\x80\xBA "; // " › "

// A caption as the reader sees it: one line without a trailing colon, and without the accelerator
// marks of a dialog text (controls' captions have lost theirs already).
std::string Clean(const std::string& s, bool accelerators = true)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&' && accelerators) {
            if (i + 1 < s.size() && s[i + 1] == '&')
                out += '&', ++i;
            continue;
        }
        out += s[i] == '\n' || s[i] == '\r' ? ' ' : s[i];
    }
    out = Trim(out);
    while (!out.empty() && (out.back() == ':' || out.back() == ' '))
        out.pop_back();
    return out;
}

std::string BitsText(uint32_t mask, int width)
{
    if (mask == 0 || mask == 0xFFFFFFFFu)
        return {};
    int low = 0, high = 31;
    while (!(mask & (1u << low)))
        ++low;
    while (!(mask & (1u << high)))
        --high;
    // The chip's numbering: bit 0 is the most significant bit.
    const int first = width - 1 - high, last = width - 1 - low;
    return first == last ? std::to_string(first) : StrFormat("%d-%d", first, last);
}

ComputedValue ComputedOf(CModule& m, FormNode& n, int id, const std::string& fallbackCaption)
{
    ComputedValue v;
    v.id = id;
    v.caption = Clean(n.label);
    if (v.caption.empty())
        v.caption = fallbackCaption;
    v.text = n.text;
    v.why = m.GetDerivation(id);
    v.unit = n.unit.empty() && v.why ? derivation::ResultUnit(*v.why) : n.unit;
    v.value = m.ShownValue(id, n.text);
    if (!v.value)
        v.value = derivation::ParseShown(n.text);
    return v;
}

bool HasOwnName(const CSetCtrl& c)
{
    return !Clean(c.Caption(), false).empty() || !Clean(c.Label(), false).empty();
}

bool EndsWithDigit(const std::string& s)
{
    return !s.empty() && std::isdigit(static_cast<unsigned char>(s.back()));
}

bool HasWord(const std::string& s)
{
    for (char ch : s)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            return true;
    return false;
}

// The settings below a node that have a name of their own, and those that have none.
void CountNames(const FormNode& n, bool headed, int& named, int& unnamed)
{
    if (!n.visible)
        return;
    if (n.ctrl)
        ++(headed || HasOwnName(*n.ctrl) ? named : unnamed);
    else if (n.type == NodeType::Computed && n.id)
        ++(headed || !Clean(n.label).empty() ? named : unnamed);
    for (const auto& c : n.children)
        CountNames(*c, headed, named, unnamed);
    if (n.type == NodeType::SubDialog && n.sub)
        CountNames(n.sub->Model().root, headed, named, unnamed);
}

// A text that names the inputs after it in its row, as "Req16: LocalPlus" does in a table of
// two records a row; a figure at the end of a row names nothing.
bool NamesInputsAfter(const FormNode& row, size_t index)
{
    int named = 0, unnamed = 0;
    for (size_t i = index + 1; i < row.children.size(); ++i)
        CountNames(*row.children[i], true, named, unnamed);
    return named + unnamed > 0;
}

// Walks a form in window order and names every visible setting by the groups around it, the row
// it stands in and its own caption.
class Walker {
public:
    struct Computed {
        ComputedValue value;
        std::string path;
    };

    Walker(CModule& m, const std::unordered_map<const REGINFO*, CModuleBase*>& owners) : m_module(m), m_owners(owners) {}

    void Walk(FormNode& n, int subId, bool enabled)
    {
        if (!n.visible)
            return;
        enabled = enabled && n.enabled;
        switch (n.type) {
        case NodeType::Group: {
            const std::string title = Clean(n.text);
            if (!title.empty())
                m_segments.push_back(title);
            m_lastText.clear();
            m_unnamedInRow = 0;
            WalkChildren(n, subId, enabled);
            if (!title.empty())
                m_segments.pop_back();
            return;
        }
        case NodeType::Grid: {
            const auto* saved = m_headings;
            m_headings = &n.items;
            WalkChildren(n, subId, enabled);
            m_headings = saved;
            return;
        }
        case NodeType::Row:
        case NodeType::GridRow:
            WalkRow(n, subId, enabled);
            return;
        case NodeType::SubDialog:
            if (n.sub)
                Walk(n.sub->Model().root, n.sub->Id(), enabled);
            return;
        case NodeType::Static:
            m_lastText = Clean(n.text);
            return;
        case NodeType::Computed:
            if (n.id) {
                // Unlabelled values are named by their column, or by the setting they stand beside.
                std::string fallback = !m_heading.empty() ? m_heading : m_lastCaption;
                computed.push_back({ComputedOf(m_module, n, subId ? (subId << 16) | n.id : n.id,
                                               fallback.empty() ? "Value" : fallback),
                                    Path()});
            }
            return;
        default:
            break;
        }
        if (n.ctrl)
            Setting(n, *n.ctrl, subId, enabled);
        WalkChildren(n, subId, enabled);
    }

    std::vector<SettingLine> settings;
    std::vector<CModuleBase*> registerOwners; // of each setting's register
    std::vector<Computed> computed;

private:
    void WalkChildren(FormNode& n, int subId, bool enabled)
    {
        for (auto& c : n.children)
            Walk(*c, subId, enabled);
    }

    // A row led by a text or a check box is named by it: "PSC1 › F_SYSTEM divider". In a table
    // the heading names a cell whose setting has no caption of its own; a cell that is a row of
    // its own is one cell, not a named row.
    void WalkRow(FormNode& row, int subId, bool enabled)
    {
        const bool grid = row.type == NodeType::GridRow;
        if (row.children.empty() || (!grid && m_cellDepth > 0)) {
            WalkChildren(row, subId, enabled);
            return;
        }
        // The leading text, also where the first cell is a row or column that starts with it; a
        // hidden text (a marker) leads nothing.
        const FormNode* first = row.children.front().get();
        while (grid && (first->type == NodeType::Row || first->type == NodeType::Column) && !first->children.empty())
            first = first->children.front().get();
        if (!first->visible)
            first = &row; // no leader
        // The only row of a titled group is named by the group.
        const FormNode* parent = row.parent;
        if (parent && parent->type == NodeType::Group && !Clean(parent->text).empty() && parent->children.size() == 1)
            first = &row;
        std::string name;
        bool byText = false;
        if (first->type == NodeType::Static) {
            name = Clean(first->text);
            byText = true;
        } else if ((first->type == NodeType::Check || first->type == NodeType::Radio) && first->ctrl) {
            name = Clean(first->ctrl->Caption(), false);
        }
        if (!HasWord(name))
            name.clear();
        // A second text that names inputs makes the row two records: neither text names it.
        for (size_t i = 1; i < row.children.size() && !name.empty(); ++i) {
            const FormNode& c = *row.children[i];
            if (c.type == NodeType::Static && HasWord(c.text) && NamesInputsAfter(row, i))
                name.clear();
        }
        int named = 0, unnamed = 0, boxes = 0;
        for (size_t col = byText ? 0 : 1; col < row.children.size(); ++col) {
            CountNames(*row.children[col], grid && !HeadingOf(col).empty(), named, unnamed);
            const NodeType t = row.children[col]->type;
            boxes += t == NodeType::Check || t == NodeType::Radio;
        }
        // Boxes beside a leading box are its equals, not its parts.
        const bool segment = !name.empty() && named > 0 && (byText || named + unnamed > boxes);
        const std::string savedName = m_rowName;
        const int savedUnnamed = m_rowUnnamed;
        const bool savedByText = m_rowByText;
        const int savedInRow = m_unnamedInRow;
        bool pushed = false;
        for (size_t col = 0; col < row.children.size(); ++col) {
            if (!pushed && (byText || col == 1)) {
                if (segment)
                    m_segments.push_back(name);
                pushed = true;
                m_rowName = name;
                m_rowUnnamed = unnamed;
                m_rowByText = byText;
                m_unnamedInRow = 0;
            }
            m_heading = grid ? HeadingOf(col) : std::string();
            m_cellDepth += grid ? 1 : 0;
            Walk(*row.children[col], subId, enabled);
            m_cellDepth -= grid ? 1 : 0;
        }
        if (segment && pushed)
            m_segments.pop_back();
        m_heading.clear();
        m_rowName = savedName;
        m_rowUnnamed = savedUnnamed;
        m_rowByText = savedByText;
        m_unnamedInRow = savedInRow;
    }

    // A heading stands over its column and the empty-headed ones after it.
    std::string HeadingOf(size_t col) const
    {
        if (!m_headings)
            return {};
        for (size_t h = std::min(col + 1, m_headings->size()); h-- > 0;)
            if (!Clean((*m_headings)[h]).empty())
                return Clean((*m_headings)[h]);
        return {};
    }

    std::string Path() const
    {
        std::string p = m_module.DisplayName();
        for (const std::string& s : m_segments)
            p += kSep + s;
        return p;
    }

    std::string CaptionOf(const CSetCtrl& c)
    {
        for (const std::string& s : {c.Caption(), m_heading, c.Label()})
            if (!Clean(s, false).empty())
                return Clean(s, false);
        // Unnamed fields take the name of their row, of the text before them or of the setting
        // before them, with a number where that name is not theirs alone.
        std::string base;
        bool own = true;
        if (!m_rowName.empty()) {
            base = m_rowName;
            own = m_rowByText && m_rowUnnamed == 1;
        } else if (!m_lastText.empty()) {
            base = m_lastText;
        } else {
            base = m_lastCaption.empty() ? std::string("Setting") : m_lastCaption;
            own = false;
        }
        ++m_unnamedInRow;
        return own ? base : base + " #" + std::to_string(m_unnamedInRow);
    }

    void Setting(FormNode& n, CSetCtrl& c, int subId, bool enabled)
    {
        SettingLine l;
        l.kind = SettingLine::Kind::Setting;
        l.unit = !n.unit.empty() ? n.unit : c.LabelSuffix();
        l.enabled = enabled;
        l.controlId = subId ? (subId << 16) | (c.GetControlId() & 0xFFFF) : c.GetControlId();
        REGINFO* reg = c.Register();
        uint32_t mask = 0;
        if (auto* b = dynamic_cast<CSetBit*>(&c)) {
            l.value = b->IsChecked() ? "on" : "off";
            mask = b->Mask();
        } else if (auto* e = dynamic_cast<CSetEditText*>(&c)) {
            l.value = e->Text();
            l.byProgram = true;
        } else if (auto* mo = dynamic_cast<CSetMode*>(&c)) {
            l.value = Trim(mo->SelectedText());
            l.byProgram = mo->HasHandlers();
            if (reg)
                mask = mo->Field().Write(0, 0xFFFFFFFFu);
            if (l.value.empty())
                l.value = reg && !mo->HasHandlers() ? StrFormat("(no item for 0x%X)", mo->Field().Read(reg->value))
                                                    : std::string("(none)");
        } else if (auto* v = dynamic_cast<CSetValue*>(&c)) {
            l.value = v->FormatValue(v->GetRegisterValue());
            l.byProgram = v->HasHandlers();
            if (l.value.empty())
                l.value = "(empty)";
            if (reg)
                mask = v->Field().Write(0, 0xFFFFFFFFu);
        } else if (auto* s = dynamic_cast<CSetString*>(&c)) {
            l.value = "\"" + (reg ? (reg->value ? reg->text : std::string()) : s->Text()) + "\"";
            mask = 0xFFFFFFFFu;
        }
        // Records of no module are the form's own state: no register stands behind them.
        auto owner = reg ? m_owners.find(reg) : m_owners.end();
        registerOwners.push_back(owner != m_owners.end() ? owner->second : nullptr);
        if (owner != m_owners.end()) {
            l.reg = MacroName(*owner->second, *reg);
            l.bits = BitsText(mask, RegisterBits(*reg));
            l.mask = mask;
        }
        l.caption = CaptionOf(c);
        l.label = Clean(c.Label(), false);
        // A row named by its only setting's caption names it once.
        const bool repeats = !m_segments.empty() && m_segments.back() == l.caption && m_rowName == l.caption;
        l.path = repeats ? Path() : Path() + kSep + l.caption;
        m_lastCaption = l.caption;
        settings.push_back(std::move(l));
    }

    CModule& m_module;
    const std::unordered_map<const REGINFO*, CModuleBase*>& m_owners;
    std::vector<std::string> m_segments;
    const std::vector<std::string>* m_headings = nullptr;
    std::string m_heading, m_lastCaption, m_lastText, m_rowName;
    int m_rowUnnamed = 0;
    bool m_rowByText = true;
    int m_unnamedInRow = 0;
    int m_cellDepth = 0;
};

SettingLine Line(SettingLine::Kind kind, const CModuleBase* m, const std::string& module, const std::string& caption,
                 const std::string& value, const std::string& unit = {})
{
    SettingLine l;
    l.kind = kind;
    l.module = module;
    if (m) {
        l.name = m->Name();
        l.kindName = m->Kind();
    }
    l.caption = caption;
    l.path = module + kSep + caption;
    l.value = value;
    l.unit = unit;
    return l;
}

std::string ValueText(const REGINFO& r)
{
    return (r.flags & REG_STRING) ? (r.value ? r.text : std::string()) : FormatValue(r, true);
}

bool EndsWith(const std::string& s, const std::string& tail)
{
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The same path twice in a list: settings whose summary labels differ are named by those
// ("WaitX: X/P", "WaitP: X/P"); what is still the same gets a number.
void MakePathsUnique(std::vector<SettingLine>& lines)
{
    std::map<std::string, std::vector<SettingLine*>> byPath;
    for (SettingLine& l : lines)
        if (l.kind == SettingLine::Kind::Setting)
            byPath[l.path].push_back(&l);
    for (auto& [path, same] : byPath) {
        if (same.size() < 2)
            continue;
        std::map<std::string, int> labels;
        for (const SettingLine* l : same)
            ++labels[l->label];
        if (labels.size() != same.size() || labels.count(std::string()))
            continue;
        for (SettingLine* l : same) {
            if (!EndsWith(l->path, l->caption))
                continue;
            const std::string tail = l->caption;
            l->path = l->path.substr(0, l->path.size() - tail.size()) + l->label;
            l->caption = l->label;
        }
    }
    std::map<std::pair<SettingLine::Kind, std::string>, int> seen;
    for (SettingLine& l : lines) {
        if (l.kind == SettingLine::Kind::Warning)
            continue;
        const int n = ++seen[{l.kind, l.path}];
        if (n > 1)
            l.path += StrFormat(" (%d)", n);
    }
}

} // namespace

const char* SettingLine::KindText(Kind k)
{
    switch (k) {
    case Kind::Setting:
        return "setting";
    case Kind::Computed:
        return "computed";
    case Kind::Warning:
        return "warning";
    }
    return "";
}

std::string SettingLine::Text() const
{
    if (value.empty())
        return path;
    return path + ": " + value + (unit.empty() ? "" : " " + unit);
}

std::string ComputedValue::TextWithUnit() const
{
    // A number reads with the unit that stands beside it on the form; a text that ends in a word
    // carries its own ("10 kHz", "9593 bps", "OFF").
    return !unit.empty() && EndsWithDigit(text) ? text + " " + unit : text;
}

ComputedValue ComputedValueOf(CModule& module, FormNode& node, int id)
{
    ComputedValue v = ComputedOf(module, node, id, "Value");
    // Named by its row: a grid's row and column, or its own caption.
    v.caption = module.DisplayCaption(id);
    return v;
}

std::vector<ComputedValue> ComputedValues(CModule& module)
{
    // The displays read the enabling states, as a save does.
    module.UpdateControlStates();
    std::vector<ComputedValue> out;
    module.ForEachComputed([&](FormNode& n, int id) {
        if (n.IsVisibleInTree())
            out.push_back(ComputedValueOf(module, n, id));
    });
    return out;
}

SettingsList CollectSettings(CProjDocBase& doc)
{
    SettingsList list;
    std::unordered_map<const REGINFO*, CModuleBase*> owners;
    for (CModuleBase* m : doc.Modules())
        for (int i = 0; i < m->RegisterCount(); ++i)
            owners.emplace(&m->Reg(i), m);

    const ProjectGlobals& g = doc.Globals();
    const std::string project = "Project";
    list.lines.push_back(Line(SettingLine::Kind::Setting, nullptr, project, "Target", g.chip));
    if (g.extal > 0)
        list.lines.push_back(Line(SettingLine::Kind::Setting, nullptr, project, "Oscillator Frequency (EXTAL)",
                                  FrequencyText(g.extal * 1000000.0f)));
    const std::pair<const char*, const std::string*> globals[] = {
        {"Part Number", &g.partNum}, {"Package", &g.package}, {"Mask Number", &g.maskNum}};
    for (const auto& [caption, value] : globals)
        if (!value->empty())
            list.lines.push_back(Line(SettingLine::Kind::Setting, nullptr, project, caption, *value));

    for (CModuleBase* m : doc.Modules()) {
        // A module without registers of its own (a pin group) has no check mark: it counts when
        // its settings edit an included module's registers.
        if (!m->IsIncluded() && m->IsSelectable())
            continue;
        const std::string module = m->DisplayName();
        std::vector<SettingLine> lines;
        if (auto* cm = dynamic_cast<CModule*>(m)) {
            cm->UpdateControlStates();
            Walker w(*cm, owners);
            w.Walk(cm->Model().root, 0, true);
            if (!m->IsSelectable()) {
                bool edits = false;
                for (CModuleBase* o : w.registerOwners)
                    edits = edits || (o && o->IsIncluded());
                if (!edits)
                    continue;
            }
            lines = std::move(w.settings);
            for (const auto& c : w.computed) {
                SettingLine l = Line(SettingLine::Kind::Computed, m, module, c.value.caption, c.value.text, c.value.unit);
                l.path = c.path + kSep + c.value.caption;
                l.controlId = c.value.id;
                // A number takes the unit; a text that ends in a word carries its own ("10 kHz",
                // "9593 bps", "OFF").
                if (!l.unit.empty() && EndsWith(l.value, " " + l.unit))
                    l.value = l.value.substr(0, l.value.size() - l.unit.size() - 1);
                else if (!EndsWithDigit(l.value))
                    l.unit.clear();
                lines.push_back(std::move(l));
            }
        } else if (auto* unrec = dynamic_cast<CpmUNREC*>(m); unrec && m->IsIncluded()) {
            for (const CpmUNREC::Definition& d : unrec->Definitions()) {
                SettingLine l = d.IsDirective() ? Line(SettingLine::Kind::Setting, m, module, Trim(d.text), {})
                                                : Line(SettingLine::Kind::Setting, m, module, d.name, d.value);
                if (!d.IsDirective())
                    l.reg = d.name;
                lines.push_back(std::move(l));
            }
        }
        for (SettingLine& l : lines) {
            l.module = module;
            l.name = m->Name();
            l.kindName = m->Kind();
        }
        for (const auto& w : doc.Warnings())
            if (w->module == m) {
                lines.push_back(Line(SettingLine::Kind::Warning, m, module, "Warning", w->text));
                lines.back().controlId = static_cast<int>(w->id);
            }
        list.lines.insert(list.lines.end(), lines.begin(), lines.end());

        for (int i = 0; i < m->RegisterCount(); ++i) {
            const REGINFO& r = m->Reg(i);
            if (!(r.flags & REG_INTERNAL))
                list.registers.push_back({MacroName(*m, r), {module, m->Name(), m->Kind(), i, r.value, ValueText(r)}});
        }
    }
    for (const auto& w : doc.Warnings())
        if (!w->module)
            list.lines.push_back(Line(SettingLine::Kind::Warning, nullptr, project, "Warning", w->text));
    MakePathsUnique(list.lines);
    return list;
}
