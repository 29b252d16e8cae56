#pragma once
// The editor's document: the project document with the module factory of every module kind.
#include "core/ProjDocBase.h"

#include <functional>
#include <memory>
#include <vector>

class CProjDoc : public CProjDocBase {
public:
    CModuleBase* CreateModule(const ModuleDescriptor* desc, CModuleBase* parent) override;

    using Creator = std::function<std::unique_ptr<CModuleBase>(CModuleBase* parent, const ModuleDescriptor& desc)>;
    struct FactoryRow {
        const char* kind;
        Creator create; // empty: a kind whose class this build does not have
    };
    // The kinds in the order they are tried.
    static const std::vector<FactoryRow>& FactoryTable();
};
