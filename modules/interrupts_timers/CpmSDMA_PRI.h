#pragma once
// Priorities of the 32 Corrix tasks or requestors, and the priority mode kept in the DMA
// engine module's PTDCNTRL_INIT.
#include "forms/Module.h"
#include "forms/SummaryText.h"
#include "forms/SetCtrl.h"

#include <array>
#include <string>

class CpmSDMA_PRI : public CModule {
public:
    enum : int { IPR0 = 0, REG_COUNT = 32 };
    enum : int {
        IDC_INITIATOR_DRIVEN = 1750,
        IDC_TASK_DRIVEN,
        IDC_PREEMPT,
        IDC_CAPTION0 = 1760, // + row
        IDC_PRIORITY0 = 1800, // + row
    };

    CpmSDMA_PRI(CModuleBase* parent, const ModuleDescriptor& desc);
    void Initialize(CProjDocBase* doc) override;
    void DeclareForm(FormBuilder& f) override;
    void UpdateControlStates() override;

    bool TaskNumberDriven() const;
    // A row's caption in the current priority mode.
    std::string RowCaption(int row) const;

private:
    // The summary line the module composes (SummaryLineText).
    std::string SummaryLineText(bool withValue);
    REGINFO* m_ptdcntrl = nullptr;
    REGINFO m_noEngine; // stands in without the DMA engine module
    CSetBit m_initiatorDriven, m_taskDriven, m_preempt;
    std::array<CSetMode, 32> m_priority;
    CSummaryLine m_summaryText{[this](bool withValue) { return SummaryLineText(withValue); }};
};
