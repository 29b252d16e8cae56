#include "modules/interrupts_timers/CpmICTL_PER.h"

#include "core/TextUtil.h"
#include "forms/FormBuilder.h"

#include <string>

using namespace ormix;

namespace {

std::vector<REGDEF> MakeTable()
{
    // Static, so the text behind the c_str() pointers handed to the table outlives this function.
    static std::vector<std::string> names;
    std::vector<REGDEF> t = {
        {"PIMSK_INIT", 0xFFFFFFFF, 0x14}, {"PRISEL1_INIT", 0, 0x14}, {"PRISEL2_INIT", 0, 0x14}, {"PRISEL3_INIT", 0, 0x14}};
    names.clear();
    for (int i = 0; i < 32; ++i)
        names.push_back(StrFormat("PERI_HANDLER_%d", i));
    // A second pass, because names could move its strings while growing and invalidate pointers
    // taken earlier.
    for (const auto& n : names)
        t.push_back({n.c_str(), 0, 0x8080});
    // Lands at index 4 + 32 = 36, which PERI_FPENABLE must match.
    t.push_back({"PERI_FPENABLE", 0, 0x8014});
    return t;
}

const std::vector<REGDEF>& Table()
{
    static const std::vector<REGDEF> t = MakeTable();
    return t;
}

} // namespace

CpmICTL_PER::CpmICTL_PER(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, Table().data(), static_cast<int>(Table().size()))
{
    for (int p = 0; p < CInterruptRow::SourceCount(IrqSourceKind::Peripheral); ++p)
        m_rows.push_back(std::make_unique<CPeripheralIrqRow>(p, 0x100 + p));
}

void CpmICTL_PER::DeclareForm(FormBuilder& f)
{
    std::vector<CInterruptRow*> rows;
    for (auto& r : m_rows)
        rows.push_back(r.get());
    f.Group("ICTL Hardware Operation / Interrupt Dispatcher", [&] { DeclareInterruptRows(f, *this, rows); }, IDC_FRAME);
    f.Stretch();
}

void CpmICTL_PER::UpdateControlStates()
{
    for (auto& r : m_rows)
        r->UpdateStates();
}
