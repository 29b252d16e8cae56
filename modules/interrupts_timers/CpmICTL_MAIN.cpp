/*
 * Presents the critical and main interrupt sources as two groups of form rows. The constructor
 * creates the rows and the module owns them, DeclareForm lends them out as plain pointers, and
 * UpdateControlStates passes the update on to each. The register table is built once at first use.
 */
#include "modules/interrupts_timers/CpmICTL_MAIN.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

#include <string>

using namespace ormix;

namespace {

std::vector<REGDEF> MakeTable()
{
    // The table keeps pointers into these strings, so they are static, and both loops fill them
    // before the first c_str().
    static std::vector<std::string> names;
    std::vector<REGDEF> t = {{"CPRIMMSK_INIT", 0, 0x14}, {"MPRI1_INIT", 0, 0x14}, {"MPRI2_INIT", 0, 0x14}};
    names.clear();
    for (int i = 0; i < 4; ++i)
        names.push_back(StrFormat("CRIT_HANDLER_%d", i));
    for (int i = 0; i < 32; ++i)
        names.push_back(StrFormat("MAIN_HANDLER_%d", i));
    for (int i = 0; i < 4; ++i)
        t.push_back({names[static_cast<size_t>(i)].c_str(), 0, 0x8080});
    t.push_back({"CRIT_FPENABLE", 0, 0x8014});
    // The first four names are the critical handlers, so main handler 0 is names[4].
    for (int i = 0; i < 32; ++i)
        t.push_back({names[static_cast<size_t>(4 + i)].c_str(), 0, 0x8080});
    t.push_back({"MAIN_FPENABLE", 0, 0x8014});
    return t;
}

const std::vector<REGDEF>& Table()
{
    static const std::vector<REGDEF> t = MakeTable();
    return t;
}

} // namespace

CpmICTL_MAIN::CpmICTL_MAIN(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, Table().data(), static_cast<int>(Table().size()))
{
    // Row ids start at 0x100 here and at 0x200 below, which keeps the groups apart for up to 256
    // critical sources.
    for (int c = 0; c < CInterruptRow::SourceCount(IrqSourceKind::Critical); ++c)
        m_critical.push_back(std::make_unique<CCriticalIrqRow>(c, 0x100 + c));
    for (int m = 0; m < CInterruptRow::SourceCount(IrqSourceKind::Main); ++m)
        m_main.push_back(std::make_unique<CMainIrqRow>(m, 0x200 + m));
}

void CpmICTL_MAIN::DeclareForm(FormBuilder& f)
{
    auto rows = [](auto& list) {
        std::vector<CInterruptRow*> v;
        for (auto& r : list)
            v.push_back(r.get());
        return v;
    };
    f.Group("ICTL Hardware Operation", [&] { DeclareInterruptRows(f, *this, rows(m_critical)); }, IDC_CRITICAL_FRAME);
    f.Group("Interrupt Dispatcher", [&] { DeclareInterruptRows(f, *this, rows(m_main)); }, IDC_MAIN_FRAME);
    f.Stretch();
}

void CpmICTL_MAIN::UpdateControlStates()
{
    for (auto& r : m_critical)
        r->UpdateStates();
    for (auto& r : m_main)
        r->UpdateStates();
}
