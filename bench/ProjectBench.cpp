// Opening the example project headless (read the header, create the modules, read their
// macros, validate) and saving it, on a private copy of the example.
#include "app/ProjDoc.h"
#include "core/HeaderReader.h"
#include "core/HeaderWriter.h"
#include "core/ModuleBase.h"
#include "core/TextUtil.h"
#include "core/UserInteraction.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Every question gets the batch answer for its buttons, so no message box can stop a timed loop
// and wait for a user.
class Silent : public IUserInteraction {
public:
    MsgResult Ask(const std::string&, MsgButtons b, MsgIcon, MsgResult) override { return HeadlessInteraction::BatchAnswer(b); }
};

// Set by main once the private copy has a path. The benchmarks register themselves before main but
// run only in RunSpecifiedBenchmarks, so they see the final value.
fs::path g_project;
const fs::path kData = fs::path(ORMIX_SOURCE_DIR) / "data";

void Prepare(CProjDoc& doc)
{
    doc.SetProgramFolder(kData.string());
    doc.SetReprocess(true);
}

// The document is made and destroyed inside the loop, so its setup and teardown count in the time
// along with opening and validating.
void BM_OpenExample(benchmark::State& state)
{
    for (auto _ : state) {
        CProjDoc doc;
        Prepare(doc);
        if (!doc.OpenProject(g_project.string()))
            state.SkipWithError("open failed");
        doc.ValidateAll(true);
        benchmark::DoNotOptimize(doc.Modules().size());
    }
}
BENCHMARK(BM_OpenExample)->Unit(benchmark::kMicrosecond);

// The project is opened once, untimed; each pass then saves over the same path. This writes files,
// so g_project must point at the copy main made.
void BM_SaveExample(benchmark::State& state)
{
    CProjDoc doc;
    Prepare(doc);
    if (!doc.OpenProject(g_project.string())) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        if (!doc.SaveProject(doc.GetPathName()))
            state.SkipWithError("save failed");
    }
}
BENCHMARK(BM_SaveExample)->Unit(benchmark::kMicrosecond);

// Reading the file stays outside the loop, and each pass fills a new table, so no pass finds
// macros left by the one before.
void BM_ParseHeader(benchmark::State& state)
{
    std::string bytes;
    ormix::ReadWholeFile((g_project / "ApplicationConfig" / "appconfig.h").string(), bytes);
    for (auto _ : state) {
        MacroTable t;
        ParseHeaderText(bytes, t);
        benchmark::DoNotOptimize(t.Size());
    }
    // Total bytes over all passes, from which the library derives a throughput: 1000 passes over
    // 20000 bytes count as 20000000.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_ParseHeader)->Unit(benchmark::kMicrosecond);

void BM_ComposeHeader(benchmark::State& state)
{
    CProjDoc doc;
    Prepare(doc);
    if (!doc.OpenProject(g_project.string())) {
        state.SkipWithError("open failed");
        return;
    }
    for (auto _ : state) {
        std::string modules;
        BuildModulesText(doc, modules);
        benchmark::DoNotOptimize(ComposeHeader(doc, modules, 0));
    }
}
BENCHMARK(BM_ComposeHeader)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setOrganizationName("Tarsil");
    QCoreApplication::setApplicationName("Ormix Quorix");
    Silent silent;
    SetUserInteraction(&silent);

    // A private copy of the example, and private settings, so the user's files stay untouched.
    std::string tmpl = (fs::temp_directory_path() / "ormix-bench-XXXXXX").string();
    // mkdtemp replaces the six X in place and creates the folder, so root may be built from tmpl
    // only after this call.
    if (!mkdtemp(tmpl.data()))
        return 1;
    const fs::path root(tmpl);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    g_project = root / "fennick";
    // Without the recursive option the subfolders, ApplicationConfig with its header among them,
    // would not be copied.
    fs::copy(fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick", g_project, fs::copy_options::recursive);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Detached while silent still exists, as its address was handed over above.
    SetUserInteraction(nullptr);
    std::error_code ec;
    fs::remove_all(root, ec);
    return 0;
}
