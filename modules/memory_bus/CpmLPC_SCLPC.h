#pragma once
// The Corrix side of the LocalPlus bus: a page of its own in the tree, with nothing to set.
#include "forms/Module.h"

class CpmLPC_SCLPC : public CModule {
public:
    CpmLPC_SCLPC(CModuleBase* parent, const ModuleDescriptor& desc);
};
