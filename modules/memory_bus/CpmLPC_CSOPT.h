#pragma once
// Burst and dead-cycle options of the LocalPlus chip selects CS0 to CS7.
#include "forms/Module.h"
#include "forms/SummaryText.h"
#include "forms/SetCtrl.h"

#include <array>

class CpmLPC_CSOPT : public CModule {
public:
    enum : int { BURSTCTL, DEADCYCLE, REG_COUNT };
    // Page n (chip select n) uses kPageBase + 10 * n + item.
    enum : int { kPageBase = 1500, IDC_CACHE_WRAP = 0, IDC_LONG_BURST, IDC_BURST_WRITE, IDC_BURST_READ, IDC_DEADCYCLES };
    enum : int { IDC_NOTE = 1490 };

    CpmLPC_CSOPT(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;

private:
    // The summary line the module composes (SummaryLineText).
    std::string SummaryLineText(bool withValue);
    struct Page {
        CSetBit cacheWrap, longBurst, burstWrite, burstRead;
        CSetMode deadcycles;
    };
    std::array<Page, 8> m_pages;
    CSummaryLine m_summaryText{[this](bool withValue) { return SummaryLineText(withValue); }};
};
