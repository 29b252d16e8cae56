#pragma once
// What the configuration reports show of the included modules: every computed value with its
// derivation and the module's summary lines. The text, JSON and HTML reports share it.
#include "forms/SettingsList.h"

#include <string>
#include <vector>

class CModuleBase;
class CProjDocBase;

struct ModuleReport {
    CModuleBase* module = nullptr;
    std::vector<ComputedValue> values;
    std::vector<std::string> summary;
};

ModuleReport CollectReport(CModuleBase* module);
// The included modules of a validated project, in project order.
std::vector<ModuleReport> CollectIncluded(CProjDocBase& doc);
