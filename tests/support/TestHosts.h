#pragma once
// Stand-ins for the main window and for a document whose every module is one test class.
#include "core/ProjDocBase.h"
#include "forms/Module.h"

#include <memory>
#include <string>
#include <vector>

// Records what forms ask of the main window.
class RecordingModuleHost : public IModuleHost {
public:
    bool ShowModule(CModuleBase* m, bool) override
    {
        shown.push_back(m);
        return true;
    }
    void ShowControlTip(QWidget*, const std::string&, const std::string&) override {}
    bool OpenExternal(const std::string& address) override
    {
        external.push_back(address);
        return true;
    }
    QWidget* ModulePane() override { return nullptr; }
    std::vector<CModuleBase*> shown;
    std::vector<std::string> external;
};

// Every module line of the architecture file becomes a T.
template <class T>
class OneClassDoc : public CProjDocBase {
public:
    CModuleBase* CreateModule(const ModuleDescriptor* d, CModuleBase* parent) override
    {
        if (d)
            return AdoptModule(std::make_unique<T>(parent, *d));
        return CProjDocBase::CreateModule(d, parent);
    }
};
