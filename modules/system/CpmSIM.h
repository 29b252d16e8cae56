#pragma once
// Overview page of the system integration module: links to the modules it consists of.
#include "forms/Module.h"

class CpmSIM : public CModule {
public:
    enum : int { IDC_HEAD = 1001, IDC_ICTL, IDC_GPIO, IDC_GPT, IDC_SLT, IDC_RTC, IDC_FOOT };

    CpmSIM(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;

    static std::string TimerLine();
    static std::string SliceTimerLine();
};
