#pragma once
// Overview page of the six serial controllers, with links to them.
#include "forms/Module.h"

class CpmPSCMODS : public CModule {
public:
    enum : int { IDC_HEAD = 1001, IDC_LINK = 1002 }; // six links follow IDC_LINK

    CpmPSCMODS(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
};
