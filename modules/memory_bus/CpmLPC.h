#pragma once
// LocalPlus bus controller: the master chip-select enable and the bus error enables.
#include "forms/Module.h"
#include "forms/SetCtrl.h"

class CpmLPC : public CModule {
public:
    enum : int { LPC_CTL, REG_COUNT };
    enum : int { IDC_MASTER = 1390, IDC_INTERRUPT, IDC_INTERNAL_ERROR, IDC_EXTERNAL_ERROR };

    CpmLPC(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;

    // "Master Chip Select Enable (CS1..CS7)".
    bool MasterEnabled() const { return (Reg(LPC_CTL).value & 0x01) != 0; }

private:
    CSetBit m_master, m_interrupt, m_internalError, m_externalError;
};
