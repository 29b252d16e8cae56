// Header bytes through the whole path of a save: parse, project globals, modules reading their
// registers, the module blocks and the composed header; the output is parsed once more.
#include "Architecture.h"
#include "FuzzSupport.h"
#include "HeaderReader.h"
#include "HeaderWriter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInit();
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    FuzzDoc doc;
    ParseHeaderText(bytes, doc.Macros());
    ReadGlobals(doc);
    ArchitectureFile arch;
    std::string error;
    if (!ParseArchitecture(kFuzzArchitecture, arch, error))
        std::abort();
    BuildModules(doc, arch);
    for (CModuleBase* m : doc.Modules())
        m->Initialize(&doc);
    for (CModuleBase* m : doc.Modules())
        m->ReadMacros(doc.Macros());

    // Both option sets that change the text.
    for (int pass = 0; pass < 2; ++pass) {
        doc.Options().generateDefaults = pass == 1;
        doc.Options().keepUserComments = pass == 1;
        std::string modules;
        if (!BuildModulesText(doc, modules))
            continue;
        const std::string text = ComposeHeader(doc, modules, 0);
        MacroTable again;
        ParseHeaderText(text, again);
        // The generated part ends where the writer put its end marker.
        if (again.trailer.empty())
            std::abort();
    }
    return 0;
}
