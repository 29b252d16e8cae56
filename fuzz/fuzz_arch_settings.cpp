// The same bytes as an architecture file (parse, build the modules and tree, apply reset
// overrides) and as a settings file (read, write, read again).
#include "core/Architecture.h"
#include "core/SettingsFile.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    ArchitectureFile arch;
    std::string error;
    if (ParseArchitecture(bytes, arch, error)) {
        FuzzDoc doc;
        BuildModules(doc, arch);
        for (CModuleBase* m : doc.Modules())
            m->Initialize(&doc);
        if (doc.Modules().empty() || doc.Tree().root.children.empty())
            std::abort(); // the user-definitions module is always there
    } else if (error.empty()) {
        std::abort();
    }

    SettingsFile file;
    std::istringstream in(bytes);
    file.ReadAll(in);
    std::set<std::string> names;
    for (const auto& s : file.Sections()) {
        if (!names.insert(s->Name()).second || file.FindSection(s->Name()) != s.get())
            std::abort(); // section names are unique and indexed
    }
    std::ostringstream out;
    file.WriteAll(out);
    SettingsFile again;
    std::istringstream back(out.str());
    again.ReadAll(back);
    return 0;
}
