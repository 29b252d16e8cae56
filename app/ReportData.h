#pragma once
// What the configuration reports show of the included modules: every computed value with its
// derivation and the module's summary lines. The text, JSON and HTML reports share it.
#include "core/Derivation.h"

#include <optional>
#include <string>
#include <vector>

class CModuleBase;
class CProjDocBase;

struct ReportValue {
    int id = 0;
    std::string caption, text, unit;
    std::optional<double> value;
    const Derivation* why = nullptr;

    // The text with the unit that stands beside it on the form.
    std::string Shown() const { return derivation::WithUnit(text, unit); }
};

struct ModuleReport {
    CModuleBase* module = nullptr;
    std::vector<ReportValue> values;
    std::vector<std::string> summary;
};

ModuleReport CollectReport(CModuleBase* module);
// The included modules in project order (the document validated first).
std::vector<ModuleReport> CollectIncluded(CProjDocBase& doc);
