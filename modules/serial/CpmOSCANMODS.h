#pragma once
// Overview page of the two CAN controllers: links to both.
#include "forms/Module.h"

class CpmOSCANMODS : public CModule {
public:
    enum : int { IDC_HEAD = 1001, IDC_CAN1, IDC_CAN2 };

    CpmOSCANMODS(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;
};
