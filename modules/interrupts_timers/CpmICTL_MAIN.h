#pragma once
// The critical and main interrupt sources: mask, priority, handler and floating-point use.
#include "forms/InterruptRows.h"
#include "forms/Module.h"

#include <memory>
#include <vector>

class CpmICTL_MAIN : public CModule {
public:
    // The jumps in numbering leave room for four critical handlers (indices 3 to 6) and 32 main
    // ones (8 to 39).
    enum : int { CPRIMMSK, MPRI1, MPRI2, CRIT_HANDLER_0, CRIT_FPENABLE = 7, MAIN_HANDLER_0 = 8, MAIN_FPENABLE = 40, REG_COUNT = 41 };
    enum : int { IDC_CRITICAL_FRAME = 1001, IDC_MAIN_FRAME = 1002 };

    CpmICTL_MAIN(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;

    CInterruptRow& CriticalRow(int source) { return *m_critical[static_cast<size_t>(source)]; }
    CInterruptRow& MainRow(int source) { return *m_main[static_cast<size_t>(source)]; }

private:
    std::vector<std::unique_ptr<CInterruptRow>> m_critical;
    std::vector<std::unique_ptr<CInterruptRow>> m_main;
};
