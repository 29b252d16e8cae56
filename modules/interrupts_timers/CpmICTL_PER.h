#pragma once
// The peripheral interrupt sources: mask, priority, handler and floating-point use.
#include "forms/InterruptRows.h"
#include "forms/Module.h"

#include <memory>
#include <vector>

class CpmICTL_PER : public CModule {
public:
    // Table positions: the 32 handlers take 4 to 35, so the table must be built in this order.
    enum : int { PIMSK, PRISEL1, PRISEL2, PRISEL3, PERI_HANDLER_0, PERI_FPENABLE = 36, REG_COUNT = 37 };
    enum : int { IDC_FRAME = 1001 };

    CpmICTL_PER(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;

    CInterruptRow& Row(int source) { return *m_rows[static_cast<size_t>(source)]; }

private:
    std::vector<std::unique_ptr<CInterruptRow>> m_rows;
};
