/*
 * Builds the graph of a project's clocks, from the external input down to the units that use them.
 * Build places the external clock, collects the modules' computed rates that carry a derivation,
 * and hangs each one below a node already placed until a pass adds nothing. It then adds the USB,
 * IrDA, SDRAM and ATA users by hand and attaches the warnings last. Nodes refer to their parent by
 * index, and m_byKey maps the address of a display to its node, which is how derivations are
 * joined to their sources.
 */
#include "modules/system/ClockGraphBuilder.h"

#include "core/ProjDocBase.h"
#include "core/TextUtil.h"
#include "forms/Module.h"
#include "forms/SettingsList.h"
#include "modules/memory_bus/CpmSDRAM.h"
#include "modules/network_storage/CpmATA.h"
#include "modules/system/CpmCDM.h"

#include <cmath>
#include <map>
#include <optional>

using namespace ormix;

namespace {

// The clock module's displays by the names the other modules' derivations use for them.
std::string CdmTitle(int id)
{
    // An id without a name here gives an empty string, and AddDerived then falls back to the
    // module's display name and the control's caption.
    switch (id) {
    case CpmCDM::IDC_FVCO:
        return "F_VCO";
    case CpmCDM::IDC_FSYSTEM:
        return "F_SYSTEM";
    case CpmCDM::IDC_XLB:
        return "XL Bus Clock";
    case CpmCDM::IDC_CORE:
        return "Core Clock";
    case CpmCDM::IDC_IPB:
        return "IP Bus Clock";
    case CpmCDM::IDC_PCI:
        return "PCI Bus Clock";
    case CpmCDM::IDC_FD:
        return "Fractional Divider";
    default:
        break;
    }
    static const char* const kMclk[] = {"PSC1 MCLK", "PSC2 MCLK", "PSC3 MCLK", "PSC6 MCLK"};
    if (id >= CpmCDM::IDC_MCLK && id < CpmCDM::IDC_MCLK + 4)
        return kMclk[id - CpmCDM::IDC_MCLK];
    return {};
}

class Builder {
public:
    // Meant for a single Build: the graph is moved out at the end, while the key and owner tables
    // keep their old indexes.
    Builder(CProjDocBase& doc, bool showAllWarnings) : m_doc(doc), m_showAll(showAllWarnings) {}

    ClockGraph Build();

private:
    struct Candidate {
        CModule* module = nullptr;
        ComputedValue shown;
    };
    // Who a node belongs to, for its warnings.
    struct Owner {
        // Null for a source that belongs to no module, such as EXTAL; such a node is left out of
        // m_firstOf and receives no warnings.
        CModuleBase* module = nullptr;
        std::vector<int> ids; // displays and warning ids whose warnings it shows
    };

    int Add(ClockNode node, Owner owner, const std::string& key);
    int Source(const std::string& title, const std::string& caption, double mhz, CModuleBase* module, int linkId,
               const std::string& key);
    // The node a derivation starts from, and which of its terms that is.
    std::optional<std::pair<int, size_t>> SourceOf(const Derivation& d);
    void AddDerived(const Candidate& c, int parent, size_t sourceTerm);
    void AddUser(CModuleBase* module, const std::string& title, const std::string& caption, int parent,
                 const std::string& link, std::vector<int> warningIds);
    void AttachWarnings();
    std::string KeyOf(const std::string& link) const;

    CProjDocBase& m_doc;
    bool m_showAll = false;
    ClockGraph m_graph;
    // Runs parallel to m_graph.nodes: entry i owns node i. Append to both through Add only.
    std::vector<Owner> m_owners;
    std::map<std::string, int> m_byKey;           // display address -> node
    std::map<const CModuleBase*, int> m_firstOf;  // module -> its first node
    CpmCDM* m_cdm = nullptr;
};

// Rebuilds the address from the module actually found, so lookups compare one uniform spelling. A
// link that does not parse or names no module gives an empty key, which Add never stores, so a
// lookup with it simply misses.
std::string Builder::KeyOf(const std::string& link) const
{
    LinkAddress a;
    if (!LinkAddress::Parse(link, a))
        return {};
    const CModuleBase* m = FindModule(&m_doc, a.name, a.kind);
    if (!m)
        return {};
    return "ormix:" + m->Name() + "/" + m->Kind() + "/" + std::to_string(a.controlId);
}

int Builder::Add(ClockNode node, Owner owner, const std::string& key)
{
    const int index = static_cast<int>(m_graph.nodes.size());
    // Only the first node of a module is recorded, which makes the order of Add calls matter: for
    // the clock module it is the external clock, placed before all else.
    if (owner.module && !m_firstOf.count(owner.module))
        m_firstOf[owner.module] = index;
    // emplace keeps an existing entry, so if a display were added twice, derivations would still
    // hang below its first node.
    if (!key.empty())
        m_byKey.emplace(key, index);
    m_graph.nodes.push_back(std::move(node));
    m_owners.push_back(std::move(owner));
    return index;
}

int Builder::Source(const std::string& title, const std::string& caption, double mhz, CModuleBase* module,
                    int linkId, const std::string& key)
{
    ClockNode n;
    n.title = title;
    n.caption = caption;
    n.number = mhz;
    // The number is in MHz but FrequencyText gets Hz, hence the factor 1e6. Zero or less is shown
    // as OFF.
    n.value = mhz > 0 ? FrequencyText(static_cast<float>(mhz * 1e6)) : "OFF";
    n.module = module ? module->Name() : std::string();
    auto* cm = dynamic_cast<CModule*>(module);
    n.link = cm ? cm->MakeLinkAddress(static_cast<unsigned>(linkId)) : std::string();
    n.included = !module || module->IsIncluded();
    // An explicit key is for sources without a link, such as EXTAL; otherwise the key follows from
    // the link.
    const std::string k = key.empty() ? KeyOf(n.link) : key;
    return Add(std::move(n), {module, {}}, k);
}

std::optional<std::pair<int, size_t>> Builder::SourceOf(const Derivation& d)
{
    // Terms are tried in formula order and the first whose clock is already placed becomes the
    // parent. No result means "not yet": Build asks again in the next pass, when more nodes exist.
    for (size_t i = 0; i < d.terms.size(); ++i) {
        const DerivationTerm& t = d.terms[i];
        if (t.link.empty()) {
            // The CAN controllers' own oscillator input: not edited in any form, so no link.
            if (t.name == "EXTAL Clock") {
                // Created on first demand, so a project with no such derivation gets no EXTAL
                // node; later terms find it under the same key.
                if (!m_byKey.count("EXTAL"))
                    Source("EXTAL", "CAN oscillator", m_doc.Globals().extal, nullptr, 0, "EXTAL");
                return std::pair{m_byKey["EXTAL"], i};
            }
            continue;
        }
        const std::string key = KeyOf(t.link);
        if (auto it = m_byKey.find(key); it != m_byKey.end())
            return std::pair{it->second, i};
        // A link to a module as a whole stands for its first clock (a PSC's codec bit clock).
        LinkAddress a;
        if (LinkAddress::Parse(t.link, a) && a.controlId == 0)
            if (auto it = m_firstOf.find(FindModule(&m_doc, a.name, a.kind)); it != m_firstOf.end())
                return std::pair{it->second, i};
    }
    return std::nullopt;
}

void Builder::AddDerived(const Candidate& c, int parent, size_t sourceTerm)
{
    // Relies on the filter in Build, which lets through only displays with a derivation that is
    // not empty.
    const Derivation& d = *c.shown.why;
    const int id = c.shown.id;
    ClockNode n;
    n.module = c.module->Name();
    n.title = c.module == m_cdm ? CdmTitle(id) : std::string();
    if (n.title.empty()) {
        n.title = c.module->DisplayName();
        n.caption = c.shown.caption;
    }
    n.number = c.shown.value ? *c.shown.value : 0;
    // Only an exact 0 reads OFF; a missing value keeps the display's own text, although its number
    // is stored as 0. The text must be set before Explain below, which takes it as the result.
    n.value = c.shown.value && *c.shown.value == 0 ? std::string("OFF") : c.shown.TextWithUnit();
    n.link = c.module->MakeLinkAddress(static_cast<unsigned>(id));
    n.included = c.module->IsIncluded();
    n.why = derivation::Explain(d, n.value);
    n.parent = parent;

    // The factor is what the formula gives per unit of the source; a formula in which the
    // source does not stand as a factor is shown as it is.
    Derivation probe = d;
    // Evaluates the formula with the source at 1 and at 2. For {F} / 4 this gives 0.25 and 0.5,
    // exactly double, so the edge is labelled with the factor 0.25. For {F} / 4 + 1 it gives 1.25
    // and 1.5, not double, so the formula text is shown.
    probe.terms[sourceTerm].value = 1;
    const std::optional<double> one = derivation::Evaluate(probe);
    probe.terms[sourceTerm].value = 2;
    const std::optional<double> two = derivation::Evaluate(probe);
    // The tolerance is relative for results above 1 and absolute below, so rounding does not hide
    // a true factor. If either evaluation fails, the formula text is used as well.
    if (one && two && std::fabs(*two - 2 * *one) <= 1e-9 * std::max(1.0, std::fabs(*two)))
        n.edgeLabel = clockgraph::FactorLabel(*one);
    else
        n.edgeLabel = derivation::FormulaText(d);
    // The edge links to the first other term that has a link, typically the divider setting behind
    // the ratio. Without one it links to the clock itself.
    for (size_t i = 0; i < d.terms.size() && n.edgeLink.empty(); ++i)
        if (i != sourceTerm)
            n.edgeLink = d.terms[i].link;
    if (n.edgeLink.empty())
        n.edgeLink = n.link;
    Add(std::move(n), {c.module, {id}}, KeyOf(c.module->MakeLinkAddress(static_cast<unsigned>(id))));
}

void Builder::AddUser(CModuleBase* module, const std::string& title, const std::string& caption, int parent,
                      const std::string& link, std::vector<int> warningIds)
{
    // A negative parent means that the source clock was not placed, and the user is then left out
    // instead of floating without a parent.
    if (parent < 0)
        return;
    // This reference points into the node vector, and Add may reallocate it. Everything needed is
    // copied into n first, so do not read from it after the Add below.
    const ClockNode& from = m_graph.nodes[static_cast<size_t>(parent)];
    ClockNode n;
    n.title = title;
    n.caption = caption;
    n.value = from.value;
    n.number = from.number;
    n.module = module ? module->Name() : std::string();
    n.link = link;
    n.included = !module || module->IsIncluded();
    n.parent = parent;
    // A user runs at the clock of its parent, so the factor is 1, or 0 when the parent's number is
    // not positive.
    n.edgeLabel = clockgraph::FactorLabel(from.number > 0 ? 1 : 0);
    n.edgeLink = link;
    // The empty key keeps users out of m_byKey, so no derivation can hang below them.
    Add(std::move(n), {module, std::move(warningIds)}, {});
}

void Builder::AttachWarnings()
{
    for (const WarningEntry* w : m_doc.ShownWarnings(m_showAll)) {
        if (!w->module)
            continue;
        const int id = static_cast<int>(w->id);
        // A warning may concern a display with a different id, so both the warning's own id and
        // its display are compared with the ids of each node.
        const int display = w->module->WarningDisplay(id);
        for (size_t i = 0; i < m_owners.size(); ++i) {
            if (m_owners[i].module != w->module)
                continue;
            // Several nodes may show the same warning, but the break stops one node from taking it
            // twice when both ids match. Different warnings on a node are joined by line breaks.
            for (int own : m_owners[i].ids)
                if (own == id || own == display) {
                    std::string& text = m_graph.nodes[i].warning;
                    text += (text.empty() ? "" : "\n") + w->text;
                    break;
                }
        }
    }
}

ClockGraph Builder::Build()
{
    const ProjectGlobals& g = m_doc.Globals();
    m_graph.title = m_doc.GetProjectName() + (g.chip.empty() ? std::string() : " (" + g.chip + ")");
    m_cdm = dynamic_cast<CpmCDM*>(FindModule(&m_doc, "CDM", "CDM"));
    // Without a clock module the project's global external clock is used, and the source node has
    // no link.
    const float ext = m_cdm ? m_cdm->ExternalClock() : g.extClk;
    Source("Ext. Clock", "EXT_XTAL_IN", ext, m_cdm, CpmCDM::IDC_EXTCLK, {});

    std::vector<Candidate> candidates;
    for (CModuleBase* m : m_doc.Modules()) {
        auto* cm = dynamic_cast<CModule*>(m);
        if (!cm)
            continue;
        cm->ForEachComputed([&](FormNode& node, int id) {
            const Derivation* d = cm->GetDerivation(id);
            // Keeps visible displays whose derivation yields a rate; times, counts and other
            // results are not clocks and would make no sense as nodes.
            if (!node.IsVisibleInTree() || !d || d->Empty() || !derivation::IsRateUnit(derivation::ResultUnit(*d)))
                return;
            // A display that only repeats another module's clock ("CDM IPB is") is that clock's
            // node already.
            if (d->terms.size() == 1 && d->formula == "{" + d->terms.front().name + "}"
                && d->terms.front().link.rfind("ormix:" + cm->Name() + "/", 0) != 0)
                return;
            candidates.push_back({cm, ComputedValueOf(*cm, node, id)});
        });
    }
    // A clock can only hang below one that is placed; a pass that places none ends it.
    std::vector<bool> placed(candidates.size(), false);
    // Handles candidates in any order: if B derives from A but is listed first, B is skipped in
    // the first pass and placed in the second. Each further pass needs progress, so the loop ends
    // even when derivations form a ring or name an unknown source; those candidates stay out of
    // the graph.
    for (bool progress = true; progress;) {
        progress = false;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (placed[i])
                continue;
            if (const auto src = SourceOf(*candidates[i].shown.why)) {
                AddDerived(candidates[i], src->first, src->second);
                placed[i] = progress = true;
            }
        }
    }

    if (m_cdm) {
        auto node = [this](int id) {
            // Looks up a display of the clock module, giving -1 if it has no node; AddUser
            // understands that as "leave out".
            auto it = m_byKey.find(KeyOf(m_cdm->MakeLinkAddress(static_cast<unsigned>(id))));
            return it == m_byKey.end() ? -1 : it->second;
        };
        const int fd = node(CpmCDM::IDC_FD);
        int pin = -1;
        auto from = [&](bool fromDivider) {
            if (fromDivider)
                return fd;
            // The pin node is created only when a user needs it. USB and IrDA share it, since pin
            // keeps the index after the first call.
            if (pin < 0) {
                ClockNode p;
                p.title = "PSC6_3 pin";
                p.caption = "IR_USB_CLK";
                p.value = "external";
                p.module = m_cdm->Name();
                p.link = m_cdm->MakeLinkAddress(CpmCDM::IDC_WARN_PSC6_3);
                // Owning this id lets AttachWarnings put the pin's warning on this node.
                pin = Add(std::move(p), {m_cdm, {CpmCDM::IDC_WARN_PSC6_3}}, {});
            }
            return pin;
        };
        const int usbFrom = from(m_cdm->UsbClockFromFractionalDivider());
        AddUser(m_cdm, "USB", "48 MHz clock", usbFrom, m_cdm->MakeLinkAddress(CpmCDM::IDC_USB_FD), {});
        const int irdaFrom = from(m_cdm->IrdaClockFromFractionalDivider());
        AddUser(m_cdm, "IrDA / PSC6", "48 MHz clock", irdaFrom, m_cdm->MakeLinkAddress(CpmCDM::IDC_IRDA_FD), {});
        if (auto* sdram = dynamic_cast<CpmSDRAM*>(FindModule(&m_doc, "SDRAM", "SDRAM")))
            AddUser(sdram, sdram->DisplayName(), "Memory bus clock", node(CpmCDM::IDC_XLB),
                    sdram->MakeLinkAddress(CpmSDRAM::IDC_SPEED), {CpmSDRAM::IDC_WARN_BUS_CLOCK});
        if (auto* ata = dynamic_cast<CpmATA*>(FindModule(&m_doc, "ATA", "ATA")))
            AddUser(ata, ata->DisplayName(), "Timing clock", node(CpmCDM::IDC_IPB), ata->MakeLinkAddress(),
                    {CpmATA::IDC_CLAMP_PIO, CpmATA::IDC_CLAMP_PIO + 1, CpmATA::IDC_CLAMP_PIO + 2});
    }
    // Has to come after the last Add, because it matches warnings against the owners of existing
    // nodes.
    AttachWarnings();
    return std::move(m_graph);
}

} // namespace

ClockGraph BuildClockGraph(CProjDocBase& doc, bool showAllWarnings)
{
    return Builder(doc, showAllWarnings).Build();
}
