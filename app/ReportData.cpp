/*
 * Gathers the content of a report without formatting it: CollectIncluded picks the modules and
 * CollectReport fills one entry for each.
 */
#include "app/ReportData.h"

#include "core/ProjDocBase.h"
#include "forms/Module.h"

ModuleReport CollectReport(CModuleBase* m)
{
    ModuleReport r;
    r.module = m;
    // A module that is not a CModule keeps an empty value list but still gets its summary.
    if (auto* cm = dynamic_cast<CModule*>(m))
        r.values = ComputedValues(*cm);
    std::string text = BuildSummaryText(m->SummaryItems());
    // Splits the text into trimmed lines and drops blank ones: "  A \r\n\n B" gives "A" and "B".
    // The last line needs no newline.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        const size_t text0 = line.find_first_not_of(' ');
        if (text0 != std::string::npos)
            r.summary.push_back(line.substr(text0));
        start = end + 1;
    }
    return r;
}

std::vector<ModuleReport> CollectIncluded(CProjDocBase& doc)
{
    std::vector<ModuleReport> modules;
    for (CModuleBase* m : doc.Modules())
        if (m->IsIncluded())
            modules.push_back(CollectReport(m));
    return modules;
}
