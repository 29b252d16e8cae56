#include "forms/SettingsCompare.h"

#include <map>
#include <set>

namespace {

const char* const kSep = " \xE2\x80\xBA ";    // " › "
const char* const kArrow = " \xE2\x86\x92 "; // " → "

std::string Shown(const SettingLine& l)
{
    return l.value + (l.unit.empty() ? "" : " " + l.unit);
}

SettingChange ChangeOf(SettingChange::What what, const SettingLine& l)
{
    SettingChange c;
    c.what = what;
    c.kind = static_cast<SettingChange::Kind>(l.kind);
    c.module = l.module;
    c.name = l.name;
    c.kindName = l.kindName;
    c.path = l.path;
    c.caption = l.caption;
    c.reg = l.reg;
    c.bits = l.bits;
    c.mask = l.mask;
    c.byProgram = l.byProgram;
    c.controlId = l.controlId;
    (what == SettingChange::What::Removed ? c.oldValue : c.newValue) = Shown(l);
    return c;
}

// The same setting in both lists: the same control of the same module on the same bits. Its
// path may differ where a caption follows a mode (a pin's function).
bool SameControl(const SettingLine& a, const SettingLine& b)
{
    return a.controlId != 0 && a.controlId == b.controlId && a.name == b.name && a.kindName == b.kindName
        && a.reg == b.reg && a.mask == b.mask;
}

// Settings and computed values match by their path, else by their control; what neither side
// explains is in order of the newer list, a removed line where it stood in the older one.
void CompareLines(const std::vector<const SettingLine*>& before, const std::vector<const SettingLine*>& after,
                  std::vector<SettingChange>& out)
{
    std::map<std::string, size_t> index;
    for (size_t i = 0; i < before.size(); ++i)
        index.emplace(before[i]->path, i);
    constexpr size_t kNone = static_cast<size_t>(-1);
    std::vector<size_t> match(after.size(), kNone);
    std::vector<bool> matched(before.size(), false);
    for (size_t i = 0; i < after.size(); ++i)
        if (auto it = index.find(after[i]->path); it != index.end()) {
            match[i] = it->second;
            matched[it->second] = true;
        }
    std::multimap<int, size_t> byControl;
    for (size_t j = 0; j < before.size(); ++j)
        if (!matched[j] && before[j]->controlId)
            byControl.emplace(before[j]->controlId, j);
    for (size_t i = 0; i < after.size(); ++i) {
        if (match[i] != kNone)
            continue;
        auto [from, to] = byControl.equal_range(after[i]->controlId);
        for (auto it = from; it != to; ++it)
            if (!matched[it->second] && SameControl(*before[it->second], *after[i])) {
                match[i] = it->second;
                matched[it->second] = true;
                break;
            }
    }
    size_t next = 0;
    auto removedUpTo = [&](size_t end) {
        for (; next < end; ++next)
            if (!matched[next])
                out.push_back(ChangeOf(SettingChange::What::Removed, *before[next]));
    };
    for (size_t i = 0; i < after.size(); ++i) {
        if (match[i] == kNone) {
            out.push_back(ChangeOf(SettingChange::What::Added, *after[i]));
            continue;
        }
        const SettingLine& old = *before[match[i]];
        removedUpTo(match[i]);
        next = std::max(next, match[i] + 1);
        if (Shown(old) != Shown(*after[i])) {
            SettingChange c = ChangeOf(SettingChange::What::Changed, *after[i]);
            c.oldValue = Shown(old);
            out.push_back(std::move(c));
        }
    }
    removedUpTo(before.size());
}

std::vector<const SettingLine*> OfKind(const SettingsList& list, SettingLine::Kind kind)
{
    std::vector<const SettingLine*> out;
    for (const SettingLine& l : list.lines)
        if (l.kind == kind)
            out.push_back(&l);
    return out;
}

} // namespace

const char* SettingChange::KindText(Kind k)
{
    return k == Kind::Register ? "register" : SettingLine::KindText(static_cast<SettingLine::Kind>(k));
}

std::string SettingChange::Setting() const
{
    const std::string head = module + kSep;
    return path.compare(0, head.size(), head) == 0 ? path.substr(head.size()) : path;
}

std::string SettingChange::WhatText() const
{
    switch (what) {
    case What::Changed:
        return "changed";
    case What::Added:
        return kind == Kind::Warning ? "appeared" : "added";
    case What::Removed:
        return kind == Kind::Warning ? "went away" : "removed";
    }
    return {};
}

std::string SettingChange::Text() const
{
    switch (what) {
    case What::Changed:
        return path + ": " + oldValue + kArrow + newValue;
    case What::Added:
        return newValue.empty() ? path : path + ": " + newValue;
    case What::Removed:
        return oldValue.empty() ? path : path + ": " + oldValue;
    }
    return path;
}

SettingsComparison CompareSettings(const SettingsList& before, const SettingsList& after)
{
    SettingsComparison r;
    for (SettingLine::Kind k : {SettingLine::Kind::Setting, SettingLine::Kind::Computed})
        CompareLines(OfKind(before, k), OfKind(after, k), r.changes);

    // A warning is its text: the same text in the same module is the same warning.
    using Key = std::pair<std::string, std::string>;
    auto keys = [](const SettingsList& l) {
        std::set<Key> s;
        for (const SettingLine& w : l.lines)
            if (w.kind == SettingLine::Kind::Warning)
                s.insert({w.path, w.value});
        return s;
    };
    const std::set<Key> oldWarnings = keys(before), newWarnings = keys(after);
    for (const SettingLine& w : before.lines)
        if (w.kind == SettingLine::Kind::Warning && !newWarnings.count({w.path, w.value}))
            r.changes.push_back(ChangeOf(SettingChange::What::Removed, w));
    for (const SettingLine& w : after.lines)
        if (w.kind == SettingLine::Kind::Warning && !oldWarnings.count({w.path, w.value}))
            r.changes.push_back(ChangeOf(SettingChange::What::Added, w));

    // The bits of every changed setting are explained; a register change with bits left over
    // is listed by its macro name.
    // A setting the module's code keeps explains any change of that module's registers.
    std::map<std::string, uint32_t> explained;
    std::set<std::pair<std::string, std::string>> explainedModules;
    for (const SettingChange& c : r.changes) {
        if (c.kind != SettingChange::Kind::Setting)
            continue;
        if (!c.reg.empty())
            explained[c.reg] |= c.mask;
        if (c.byProgram)
            explainedModules.insert({c.name, c.kindName});
    }
    std::map<std::string, const RegisterValue*> oldRegisters;
    for (const auto& [macro, value] : before.registers)
        oldRegisters.emplace(macro, &value);
    for (const auto& [macro, now] : after.registers) {
        auto it = oldRegisters.find(macro);
        if (it == oldRegisters.end())
            continue; // the module came: its settings say what it holds
        const RegisterValue* was = it->second;
        uint32_t changed = was->value ^ now.value;
        if (was->text != now.text && changed == 0)
            changed = 0xFFFFFFFFu;
        if ((changed & ~explained[macro]) && !explainedModules.count({now.name, now.kind})) {
            SettingChange c;
            c.kind = SettingChange::Kind::Register;
            c.module = now.module;
            c.name = now.name;
            c.kindName = now.kind;
            c.controlId = now.index;
            c.path = macro;
            c.caption = macro;
            c.reg = macro;
            c.oldValue = was->text;
            c.newValue = now.text;
            r.changes.push_back(std::move(c));
        }
    }
    return r;
}
