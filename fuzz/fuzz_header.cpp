// Header bytes through the whole path of a save: parse, project globals, modules reading their
// registers, the module blocks and the composed header. The written text, with the line breaks
// and byte-order mark a save writes, is read back: the user's text around the generated part,
// the user definitions and the register values must come back unchanged. Where gcc is found,
// every macro other than the generated ones that the preprocessor sees in an input it accepts
// must be seen with the same definition in the written header (ORMIX_FUZZ_ORACLE=0 turns that
// off).
#include "core/Architecture.h"
#include "core/CpmUNREC.h"
#include "core/HeaderReader.h"
#include "core/HeaderWriter.h"
#include "core/TextUtil.h"
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail)
{
    std::fprintf(stderr, "round trip: %s: %s\n", what, detail.c_str());
    std::abort();
}

bool OracleWanted()
{
    static const bool on = [] {
        const char* env = std::getenv("ORMIX_FUZZ_ORACLE");
        return !(env && std::string(env) == "0") && access("/usr/bin/gcc", X_OK) == 0;
    }();
    return on;
}

// The macros gcc sees in a text, by name; false when gcc refuses the text.
bool Preprocess(const std::string& text, std::map<std::string, std::string>& macros)
{
    static const std::string dir = [] {
        char tmpl[] = "/tmp/fuzz_header_oracle.XXXXXX";
        const char* d = mkdtemp(tmpl);
        return std::string(d ? d : "/tmp");
    }();
    const std::string file = dir + "/h.h";
    FILE* f = std::fopen(file.c_str(), "wb");
    if (!f)
        return false;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    const std::string cmd = "cd " + dir + " && gcc -E -dM -x c -nostdinc -undef -w h.h 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return false;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    macros.clear();
    size_t pos = 0;
    while (pos < out.size()) {
        size_t eol = out.find('\n', pos);
        if (eol == std::string::npos)
            eol = out.size();
        const std::string line = out.substr(pos, eol - pos);
        pos = eol + 1;
        if (line.rfind("#define ", 0) != 0)
            continue;
        size_t e = 8;
        while (e < line.size() && line[e] != ' ' && line[e] != '(')
            ++e;
        macros[line.substr(8, e - 8)] = line.substr(e);
    }
    return true;
}

// Text a preprocessor run must not see: files it would read, and directives that stop it.
bool OracleSafe(const std::string& bytes)
{
    for (const char* word : {"include", "import", "embed", "pragma"})
        if (bytes.find(word) != std::string::npos)
            return false;
    return true;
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
        const std::string text = EncodeHeaderText(doc.Macros(), ComposeHeader(doc, modules, 0));
        MacroTable again;
        ParseHeaderText(text, again);

        if (again.preamble != doc.Macros().preamble)
            Fail("preamble", again.preamble);
        if (again.trailer != doc.Macros().trailer)
            Fail("trailer", again.trailer);
        const auto* unrec = dynamic_cast<const CpmUNREC*>(doc.Modules().back());
        if (unrec && unrec->IsIncluded()) {
            std::map<std::string, std::string> last; // the latest definition of each name
            for (const auto& d : unrec->Definitions())
                if (!d.IsDirective())
                    last[d.name] = d.value;
            for (const auto& [name, value] : last) {
                const MacroEntry* e = again.Find(name);
                if (!e || e->value != value)
                    Fail("user definition", name);
            }
        }
        for (CModuleBase* m : doc.Modules()) {
            if (!m->IsIncluded())
                continue;
            for (int i = 0; i < m->RegisterCount(); ++i) {
                const REGINFO& r = m->Reg(i);
                if ((r.flags & (REG_INTERNAL | REG_STRING)) || r.userText != REGINFO::UserText::None)
                    continue;
                const MacroEntry* e = again.Find(MacroName(*m, r));
                uint32_t v = r.resetValue;
                if (e && !ormix::ParseCInteger(e->value, v))
                    Fail("register text", e->value);
                if (v != r.value)
                    Fail("register value", MacroName(*m, r));
            }
        }

        std::map<std::string, std::string> before, after;
        if (pass == 0 && OracleWanted() && OracleSafe(bytes) && Preprocess(bytes, before)) {
            if (!Preprocess(text, after))
                Fail("oracle", "the written header does not preprocess");
            // Register macros and globals are written in the generator's own form.
            std::set<std::string> generated = {"APPCFG_ORMIX_VERSION", "APPCFG_QUORIX", "APPCFG_QUORIXB", "APPCFG_PARTNUM",
                                               "APPCFG_PACKAGE", "APPCFG_MASKNUM", "APPCFG_EXTCLK", "APPCFG_EXTAL",
                                               "EXTCLK", "EXTAL", "APPCFG_DFLTS_OMITTED", "APPCFG_BRIEFVIEW"};
            for (CModuleBase* m : doc.Modules())
                for (int i = 0; i < m->RegisterCount(); ++i)
                    generated.insert(MacroName(*m, m->Reg(i)));
            for (const auto& [name, def] : before) {
                // A literal left open is closed when written.
                const std::string body = ormix::Trim(def);
                if (generated.count(name) || SafeMacroBody(body) != body)
                    continue;
                auto it = after.find(name);
                if (it == after.end() || it->second != def)
                    Fail("oracle", name + def);
            }
            for (const auto& [name, def] : after)
                if (!before.count(name) && !generated.count(name))
                    Fail("oracle: defined only when written", name + def);
        }
    }
    return 0;
}
