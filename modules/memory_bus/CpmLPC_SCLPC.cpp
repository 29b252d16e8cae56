/*
 * Passes a null table and a zero count, so it defines no registers.
 */
#include "modules/memory_bus/CpmLPC_SCLPC.h"

CpmLPC_SCLPC::CpmLPC_SCLPC(CModuleBase* parent, const ModuleDescriptor& desc)
    : CModule(parent, &desc, nullptr, 0)
{
}
