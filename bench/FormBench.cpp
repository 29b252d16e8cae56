// One validation pass of every module of the example, building the widgets of a form, and the
// clock tree page: its graph, its drawing, and the page made and painted.
#include "app/ProjDoc.h"
#include "controls/ClockTreeCanvas.h"
#include "controls/FormWidgets.h"
#include "core/ClockGraph.h"
#include "core/UserInteraction.h"
#include "forms/Module.h"
#include "modules/system/ClockGraphBuilder.h"

#include <QApplication>
#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(ORMIX_SOURCE_DIR) / "data";
const fs::path kExample = fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick";

// Opens the example project for one benchmark run. The initialiser of ok takes effect before the
// constructor body, so it doesn't overwrite the result of the open, although it stands below it.
struct Example {
    CProjDoc doc;
    Example()
    {
        doc.SetProgramFolder(kData.string());
        doc.SetSecondary(true); // reads only: no lock, the source tree stays untouched
        ok = doc.OpenProject(kExample.string());
    }
    bool ok = false;
};

void BM_ValidateAll(benchmark::State& state)
{
    Example e;
    if (!e.ok) {
        state.SkipWithError("open failed");
        return;
    }
    // The project was opened before the loop, so only the validation is timed.
    for (auto _ : state)
        e.doc.ValidateAll(true);
    state.counters["modules"] = static_cast<double>(e.doc.Modules().size());
}
BENCHMARK(BM_ValidateAll)->Unit(benchmark::kMicrosecond);

// The forms with the most controls: the clock module, the core registers and the
// peripheral interrupt sources.
void BM_BuildForm(benchmark::State& state, const char* name, const char* kind)
{
    Example e;
    auto* m = e.ok ? dynamic_cast<CModule*>(FindModule(&e.doc, name, kind)) : nullptr;
    if (!m) {
        state.SkipWithError("module missing");
        return;
    }
    for (auto _ : state) {
        m->CreateForm(nullptr);
        m->DestroyForm();
    }
    state.counters["controls"] = static_cast<double>(m->Controls().size());
}
BENCHMARK_CAPTURE(BM_BuildForm, CDM, "CDM", "CDM")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildForm, CORE, "CORE", "CORE")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildForm, ICTL_PER, "ICTL", "ICTL_PER")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_BuildForm, GPIO, "GPIO", "GPIO")->Unit(benchmark::kMicrosecond);
// The first showing of the clock tree page: the form, the graph and the laid-out drawing.
BENCHMARK_CAPTURE(BM_BuildForm, CLOCKTREE, "CLOCKTREE", "CLOCKTREE")->Unit(benchmark::kMicrosecond);

// What the page does at every change while it is on screen, and what --clock-tree --svg writes.
void BM_BuildClockGraph(benchmark::State& state)
{
    Example e;
    e.doc.ValidateAll(true);
    size_t nodes = 0;
    for (auto _ : state)
        nodes = BuildClockGraph(e.doc).nodes.size();
    state.counters["nodes"] = static_cast<double>(nodes);
}
BENCHMARK(BM_BuildClockGraph)->Unit(benchmark::kMicrosecond);

void BM_ClockTreeSvg(benchmark::State& state)
{
    Example e;
    e.doc.ValidateAll(true);
    const ClockGraph g = BuildClockGraph(e.doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(clockgraph::Svg(g).size());
}
BENCHMARK(BM_ClockTreeSvg)->Unit(benchmark::kMicrosecond);

// The page shown again: the kept view takes the graph and paints it (well below a frame, 16 ms).
void BM_ClockTreePaint(benchmark::State& state)
{
    Example e;
    e.doc.ValidateAll(true);
    const ClockGraph g = BuildClockGraph(e.doc);
    CClockTreeCanvas canvas;
    canvas.SetGraph(g);
    QImage image(canvas.minimumSize(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        canvas.SetGraph(g);
        canvas.render(&image);
    }
}
BENCHMARK(BM_ClockTreePaint)->Unit(benchmark::kMicrosecond);

// Answers from the offered buttons alone, so no dialog can hold up a run.
class Silent : public IUserInteraction {
public:
    MsgResult Ask(const std::string&, MsgButtons b, MsgIcon, MsgResult) override
    {
        return HeadlessInteraction::BatchAnswer(b);
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Private settings, offscreen widgets.
    const fs::path home = fs::temp_directory_path() / ("ormix-bench-" + std::to_string(getpid()));
    fs::create_directories(home / "config");
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    InstallWidgetForms();
    Silent silent;
    SetUserInteraction(&silent);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    SetUserInteraction(nullptr);
    std::error_code ec;
    fs::remove_all(home, ec);
    return 0;
}
