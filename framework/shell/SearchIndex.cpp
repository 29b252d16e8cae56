/*
 * Builds a flat list of searchable texts from the modules' forms and registers and ranks them
 * against a query. Build cleans each text for display and stores a lower-case copy beside it; Find
 * lowers the query the same way, so matching ignores the case of letters. Build must run before
 * Find has anything to return, and the document must outlive the index, because Find reads the
 * warnings through the kept pointer.
 */
#include "shell/SearchIndex.h"

#include "core/ProjDocBase.h"
#include "forms/FormModel.h"
#include "forms/Module.h"
#include "forms/ModuleSubDlg.h"
#include "forms/SetCtrl.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace {

std::string Fold(const std::string& s)
{
    std::string out;
    out.reserve(s.size());
    for (char c : s)
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Captions carry dialog accelerator marks and trailing colons.
std::string Clean(std::string s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // "&Mode" becomes "Mode". Of a doubled mark the first is kept and the second dropped, so
        // "A && B" becomes "A & B".
        if (s[i] == '&' && i + 1 < s.size() && s[i + 1] != '&')
            continue;
        out += s[i];
    }
    while (!out.empty() && (out.back() == ':' || out.back() == ' '))
        out.pop_back();
    const size_t hashes = out.find("##");
    if (hashes != std::string::npos)
        out.erase(hashes);
    return out;
}

int Rank(const std::string& folded, const std::string& q)
{
    if (folded == q)
        return 4;
    const size_t at = folded.find(q);
    if (at == std::string::npos)
        return 0;
    if (at == 0)
        return 3;
    // Later matches count too: "clock" in "preclock clock" fails at 3 but follows a space at 9, so
    // it ranks 2. A match at 0 has returned above, so p - 1 is a valid index.
    for (size_t p = at; p != std::string::npos; p = folded.find(q, p + 1))
        if (!std::isalnum(static_cast<unsigned char>(folded[p - 1])))
            return 2;
    return 1;
}

} // namespace

void CSearchIndex::Build(const CProjDocBase& doc)
{
    m_doc = &doc;
    m_entries.clear();
    for (CModuleBase* m : doc.Modules()) {
        std::set<std::string> seen;
        auto add = [&](SearchHit h) {
            h.module = m;
            h.text = Clean(h.text);
            // The kind is part of the key: within a module a setting and a register may share a
            // text, but two settings with the same text give one entry, the first.
            if (h.text.empty() || !seen.insert(std::to_string(h.kind) + h.text).second)
                return;
            m_entries.push_back({h, Fold(h.text)});
        };
        if (auto* cm = dynamic_cast<CModule*>(m)) {
            auto walk = [&](FormNode& n) {
                if (n.ctrl) {
                    const int id = n.ctrl->GetControlId();
                    add({SearchHit::Setting, nullptr, n.ctrl->Caption(), id});
                    if (!n.ctrl->Label().empty())
                        add({SearchHit::Setting, nullptr, n.ctrl->Label(), id});
                } else if (n.type == NodeType::Computed && n.id) {
                    add({SearchHit::Setting, nullptr, n.label, n.id});
                }
            };
            cm->Model().ForEach(walk);
            for (CModuleSubDlg* s : cm->SubDialogs())
                s->Model().ForEach(walk);
        }
        for (int i = 0; i < m->RegisterCount(); ++i) {
            const REGINFO& r = m->Reg(i);
            if ((r.flags & REG_ABSENT) == REG_ABSENT)
                continue;
            add({SearchHit::Register, nullptr, MacroName(*m, r), 0, i});
            add({SearchHit::Register, nullptr, r.name, 0, i});
        }
    }
}

std::vector<SearchHit> CSearchIndex::Find(const std::string& query, size_t limit) const
{
    std::vector<SearchHit> hits;
    const std::string q = Fold(query);
    if (q.empty())
        return hits;
    for (const Entry& e : m_entries)
        if (int r = Rank(e.folded, q)) {
            hits.push_back(e.hit);
            hits.back().score = r;
        }
    if (m_doc)
        for (const auto& w : m_doc->Warnings()) {
            if (!w->module)
                continue;
            if (int r = Rank(Fold(w->text), q)) {
                SearchHit h{SearchHit::Warning, w->module, w->text, static_cast<int>(w->id), -1, r};
                hits.push_back(h);
            }
        }
    // Stable, so hits of equal score and kind keep the order they were found in; the cut to limit
    // comes after, which leaves the best ones.
    std::stable_sort(hits.begin(), hits.end(), [](const SearchHit& a, const SearchHit& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.kind < b.kind;
    });
    if (hits.size() > limit)
        hits.resize(limit);
    return hits;
}
