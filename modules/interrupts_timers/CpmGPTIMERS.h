#pragma once
// Overview page of the eight general-purpose timers, with a link to each.
#include "forms/Module.h"

#include <string>

class CpmGPTIMERS : public CModule {
public:
    enum : int { IDC_HEAD = 1001, IDC_TIMER = 1002 }; // timer n: IDC_TIMER + n

    CpmGPTIMERS(CModuleBase* parent, const ModuleDescriptor& desc);
    void DeclareForm(FormBuilder& f) override;

    static std::string TimerLine(int timer);
};
