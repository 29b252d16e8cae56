// Header bytes through the whole path of a save: parse, project globals, modules reading their
// registers, the module blocks and the composed header. The written text is read back: the
// user's text around the generated part, the user definitions and the register values must
// come back unchanged.
#include "Architecture.h"
#include "CpmUNREC.h"
#include "FuzzSupport.h"
#include "HeaderReader.h"
#include "HeaderWriter.h"
#include "TextUtil.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "round trip: %s: %s\n", what, detail.c_str());
    std::abort();
}

} // namespace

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

        if (again.preamble != doc.Macros().preamble)
            Fail("preamble", again.preamble);
        if (again.trailer != doc.Macros().trailer)
            Fail("trailer", again.trailer);
        const auto* unrec = dynamic_cast<const CpmUNREC*>(doc.Modules().back());
        if (unrec && unrec->IsIncluded()) {
            for (const auto& d : unrec->Definitions()) {
                if (d.name.size() >= CpmUNREC::kNameMax)
                    continue; // cut names are a documented loss
                const MacroEntry* e = again.Find(d.name);
                if (!e || e->value != d.value)
                    Fail("user definition", d.name);
            }
        }
        for (CModuleBase* m : doc.Modules()) {
            if (!m->IsIncluded())
                continue;
            for (int i = 0; i < m->RegisterCount(); ++i) {
                const REGINFO& r = m->Reg(i);
                if (r.flags & (REG_INTERNAL | REG_STRING))
                    continue;
                const MacroEntry* e = again.Find(MacroName(*m, r));
                uint32_t v = r.resetValue;
                if (e && !ormix::ParseCInteger(e->value, v))
                    Fail("register text", e->value);
                if (v != r.value)
                    Fail("register value", MacroName(*m, r));
            }
        }
    }
    return 0;
}
