#pragma once
// Overview page of the two slice timers, with a link to each.
#include "forms/Module.h"

class CpmSLTIMERS : public CModule {
public:
    enum : int { IDC_HEAD = 1001, IDC_SLT0, IDC_SLT1 };

    CpmSLTIMERS(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
};
