/*
 * Shows the single LocalPlus control register as four check boxes and lists each in the summary as
 * enabled or disabled.
 */
#include "modules/memory_bus/CpmLPC.h"

#include "forms/FormBuilder.h"

namespace {

const REGDEF kRegs[] = {
    {"LPC_CTL", 0x00, 0x11},
};

} // namespace

CpmLPC::CpmLPC(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, kRegs, REG_COUNT)
{
}

void CpmLPC::DeclareForm(FormBuilder& f)
{
    // Bit positions count from the most significant end of the 8-bit register: position 7 is mask
    // 0x01, the bit MasterEnabled() tests, and position 0 is 0x80.
    f.Group("General Settings", [&] {
        f.Check(IDC_MASTER, m_master, "Master Chip Select Enable (CS1..CS7)", R(LPC_CTL), 7, false, "Master Enable     ")
            .InSummary(Summary::EnabledDisabled);
        f.Check(IDC_INTERRUPT, m_interrupt, "Interrupt Enable (not implemented on Quorix)", R(LPC_CTL), 4, false,
                "Interrupt Enabled ").InSummary(Summary::EnabledDisabled);
        f.Check(IDC_INTERNAL_ERROR, m_internalError, "Internal Bus Error Enable", R(LPC_CTL), 3, false,
                "Internal Bus Error").InSummary(Summary::EnabledDisabled);
        f.Check(IDC_EXTERNAL_ERROR, m_externalError, "External Bus Error Enable", R(LPC_CTL), 0, false,
                "External Bus Error").InSummary(Summary::EnabledDisabled);
    });
    f.Stretch();
}
