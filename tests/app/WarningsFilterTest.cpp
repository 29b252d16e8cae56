// One rule for the warnings of modules a project does not include: every module
// raises its warnings whether or not it is included; the warnings list, --check and --report
// leave out those of modules that are not included, and --all-warnings lists them. Tried over
// every module of the example project: the example without that module's macros.
#include "core/ModuleBase.h"
#include "Process.h"
#include "app/ProjDoc.h"
#include "TempDir.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace {

const fs::path kProgram = fs::path(ORMIX_BIN_DIR) / "ormixcfg";
const fs::path kExample = fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick";

fs::path HeaderOf(const fs::path& project)
{
    return project / "ApplicationConfig" / "appconfig.h";
}

struct Listed {
    std::string module, text;
    bool included = false;
    bool operator<(const Listed& o) const { return std::tie(module, text) < std::tie(o.module, o.text); }
};

// The "warnings" of a --check --json or --report --json run, with the exit code.
std::vector<Listed> Warnings(const std::vector<std::string>& args, int* exitCode = nullptr)
{
    std::vector<std::string> argv = {kProgram.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    const ProcessResult r = RunProcess(argv);
    if (exitCode)
        *exitCode = r.exitCode;
    QJsonParseError err;
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &err).object();
    EXPECT_EQ(err.error, QJsonParseError::NoError) << r.out << r.err;
    std::vector<Listed> out;
    for (const QJsonValue& v : root["warnings"].toArray()) {
        const QJsonObject o = v.toObject();
        EXPECT_TRUE(o["included"].isBool()) << "every entry says whether its module is included";
        out.push_back({o["module"].toString().toStdString(), o["text"].toString().toStdString(), o["included"].toBool()});
    }
    return out;
}

// The header text without the #define lines of these macros.
std::string Without(const std::string& header, const std::set<std::string>& macros)
{
    std::istringstream in(header);
    std::string line, out;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string define, name;
        words >> define >> name;
        if (define == "#define" && macros.count(name))
            continue;
        out += line + "\n";
    }
    return out;
}

// The macros of a module's registers.
std::set<std::string> MacrosOf(const CModuleBase& m)
{
    std::set<std::string> macros;
    for (int r = 0; r < m.RegisterCount(); ++r)
        macros.insert(MacroName(m, m.Reg(r)));
    return macros;
}

// For a project in which the module is not included: the module raises its warnings (counted
// in the result), --check and --report leave them out by default and list exactly them, marked
// as not included, with --all-warnings; the exit status follows what is listed.
size_t ExpectListedOnlyWithAllWarnings(const fs::path& project, const std::string& name, const std::string& kind)
{
    CProjDoc doc;
    doc.SetProgramFolder(std::string(ORMIX_BIN_DIR) + "/");
    doc.SetSecondary(true);
    EXPECT_TRUE(doc.OpenProject(project.string()));
    doc.ValidateAll(true);
    CModuleBase* module = FindModule(&doc, name, kind);
    EXPECT_NE(module, nullptr);
    if (!module)
        return 0;
    EXPECT_FALSE(module->IsIncluded());
    std::multiset<std::string> raised;
    for (const auto& w : doc.Warnings())
        if (w->module == module)
            raised.insert(w->text);

    for (const char* mode : {"--check", "--report"}) {
        SCOPED_TRACE(mode);
        int plainExit = -1, allExit = -1;
        const auto byDefault = Warnings({mode, "--json", project.string()}, &plainExit);
        const auto all = Warnings({mode, "--json", "--all-warnings", project.string()}, &allExit);
        std::multiset<std::string> listedByDefault, listedWithAll;
        for (const Listed& w : byDefault) {
            EXPECT_TRUE(w.included) << w.module << ": " << w.text;
            if (w.module == module->DisplayName())
                listedByDefault.insert(w.text);
        }
        for (const Listed& w : all)
            if (w.module == module->DisplayName()) {
                listedWithAll.insert(w.text);
                EXPECT_FALSE(w.included) << w.text;
            }
        EXPECT_TRUE(listedByDefault.empty()) << *listedByDefault.begin();
        EXPECT_EQ(listedWithAll, raised);
        EXPECT_GE(all.size(), byDefault.size());
        EXPECT_EQ(plainExit, byDefault.empty() ? 0 : 1);
        EXPECT_EQ(allExit, all.empty() ? 0 : 1);
    }
    return raised.size();
}

CProjDoc* OpenExample(CProjDoc& doc)
{
    doc.SetProgramFolder(std::string(ORMIX_BIN_DIR) + "/");
    doc.SetSecondary(true);
    EXPECT_TRUE(doc.OpenProject(kExample.string()));
    return &doc;
}

} // namespace

TEST(WarningsFilter, EveryModuleOfTheExampleWithoutItsMacros)
{
    const std::string header = ReadFileBytes(HeaderOf(kExample));
    CProjDoc example;
    OpenExample(example);
    // Display names tell the modules apart in the lists.
    std::set<std::string> names;
    for (CModuleBase* m : example.Modules())
        EXPECT_TRUE(names.insert(m->DisplayName()).second) << m->DisplayName();

    TempDir dir("warnfilter");
    int tried = 0, raising = 0;
    for (CModuleBase* m : example.Modules()) {
        if (!m->IsSelectable() || m->Kind() == "UNREC")
            continue;
        SCOPED_TRACE(m->DisplayName() + " (" + m->Kind() + ")");
        const fs::path project = dir / ("p" + std::to_string(tried++));
        WriteFileBytes(HeaderOf(project), Without(header, MacrosOf(*m)));
        if (ExpectListedOnlyWithAllWarnings(project, m->Name(), m->Kind()) > 0)
            ++raising;
    }
    EXPECT_GT(tried, 30);
    EXPECT_GT(raising, 5);
}

TEST(WarningsFilter, TheModulesThatKeptQuietRaiseTheirWarningsWhileNotIncluded)
{
    // PSC, SPI, BDLC, CAN, I2C, ATA, Ethernet and PCI raised nothing while not included; each now
    // raises what its Part says, in the example without its macros and, where the example's pin
    // routing suits the module, with a routing that does not.
    const std::string header = ReadFileBytes(HeaderOf(kExample));
    const struct {
        const char* name;
        const char* kind;
        const char* portConfig; // GPIO_PORT_CONFIG_INIT, or none to keep the example's
    } cases[] = {
        {"PSC1", "PSC", "0x00000000U"},  {"SPI", "SPI", "0x00000000U"},   {"BDLC", "BDLC", nullptr},
        {"OSCAN2", "OSCAN", nullptr},    {"I2C2", "I2C", "0x02000000U"},  {"ATA", "ATA", "0x00000000U"},
        {"FEC", "ETH", nullptr},         {"PCI", "PCI", "0x00008000U"},
    };
    CProjDoc example;
    OpenExample(example);
    TempDir dir("quiet");
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " (" + c.kind + ")");
        CModuleBase* m = FindModule(&example, c.name, c.kind);
        ASSERT_NE(m, nullptr);
        std::string text = Without(header, MacrosOf(*m));
        if (c.portConfig) {
            const size_t at = text.find("#define GPIO_PORT_CONFIG_INIT ");
            ASSERT_NE(at, std::string::npos);
            const size_t end = text.find('\n', at);
            text.replace(at, end - at, std::string("#define GPIO_PORT_CONFIG_INIT ") + c.portConfig);
        }
        const fs::path project = dir / ("q" + std::to_string(n++));
        WriteFileBytes(HeaderOf(project), text);
        EXPECT_GT(ExpectListedOnlyWithAllWarnings(project, c.name, c.kind), 0u);
    }
}

TEST(WarningsFilter, CheckListsTheSdramWarningOnlyForAProjectWithSdram)
{
    // "SDRAM is currently not mapped" for a project without any SDRAM macro.
    TempDir dir("nosdram");
    const fs::path project = dir / "p";
    WriteFileBytes(HeaderOf(project), "#define APPCFG_QUORIX\n#define APPCFG_EXTCLK 33000000L\n");
    const std::string unmapped =
        "SDRAM is currently not mapped to the address space. Please configure at least one of SDRAM Chip Selects.";
    auto has = [&](const std::vector<Listed>& list) {
        for (const Listed& w : list)
            if (w.text == unmapped)
                return true;
        return false;
    };
    EXPECT_FALSE(has(Warnings({"--check", "--json", project.string()})));
    EXPECT_TRUE(has(Warnings({"--check", "--json", "--all-warnings", project.string()})));
    // The text form lists the same.
    const ProcessResult plain = RunProcess({kProgram.string(), "--check", project.string()});
    EXPECT_EQ(plain.out.find(unmapped), std::string::npos) << plain.out;
    const ProcessResult all = RunProcess({kProgram.string(), "--check", "--all-warnings", project.string()});
    EXPECT_NE(all.out.find("SDRAM: " + unmapped), std::string::npos) << all.out;
}
