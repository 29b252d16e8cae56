// The project search: building its index once per project, and one query over every module.
#include "app/ProjDoc.h"
#include "shell/SearchIndex.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Opens and validates the project in its constructor, so a benchmark that makes one before its
// loop does not time that work.
struct Example {
    CProjDoc doc;
    Example()
    {
        doc.SetProgramFolder((fs::path(ORMIX_SOURCE_DIR) / "data").string());
        doc.SetSecondary(true); // reads only: the source tree stays untouched
        ok = doc.OpenProject((fs::path(ORMIX_SOURCE_DIR) / "examples" / "fennick").string());
        doc.ValidateAll(true);
    }
    // The initializer runs before the constructor's body, so it does not undo the result stored
    // there.
    bool ok = false;
};

// One index object is rebuilt in each pass; the entry count is read after the last one.
void BM_BuildSearchIndex(benchmark::State& state)
{
    Example e;
    if (!e.ok) {
        state.SkipWithError("open failed");
        return;
    }
    CSearchIndex index;
    for (auto _ : state)
        index.Build(e.doc);
    state.counters["entries"] = static_cast<double>(index.Size());
    state.counters["modules"] = static_cast<double>(e.doc.Modules().size());
}
BENCHMARK(BM_BuildSearchIndex)->Unit(benchmark::kMicrosecond);

// The index is built once outside the loop, so only Find and the size of its result are timed.
void BM_Search(benchmark::State& state, const char* query)
{
    Example e;
    if (!e.ok) {
        state.SkipWithError("open failed");
        return;
    }
    CSearchIndex index;
    index.Build(e.doc);
    size_t hits = 0;
    for (auto _ : state)
        hits = index.Find(query).size();
    state.counters["hits"] = static_cast<double>(hits);
}
BENCHMARK_CAPTURE(BM_Search, baud, "baud")->Unit(benchmark::kMicrosecond);
// A one-letter query, to set against the longer word above.
BENCHMARK_CAPTURE(BM_Search, one_letter, "e")->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
