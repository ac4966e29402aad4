// The battle's cost: one brigade step in the middle of the second day's fighting,
// and a whole battle from the first morning to the night after the deadline.

#include "brvtool/headless_run.h"
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/settings_store.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

namespace {

std::string Scenario(const char* name)
{
    return ModuleFolder() + "/" + name;
}

// july2.brv played on to 5 PM in historical play of both sides, when the second
// day's assault is in contact, saved as it then stands.
std::string MidBattle()
{
    const std::string path = (std::filesystem::temp_directory_path() / "brv_bench_mid_battle.brv").string();
    CBrellhavenDoc doc;
    if (!doc.OnOpenDocument(Scenario("july2.brv"))) {
        return {};
    }
    g_app.PlayType = PLAY_HISTORICAL;
    g_app.Side = SIDE_BOTH;
    doc.OnSpeed(3);
    doc.OnStart();
    for (int i = 0; i < 9 * 360; ++i) {
        doc.GetClock().OnTimer(doc.GetClock().GetTimerId());
    }
    return doc.SaveGame(path).ok ? path : std::string();
}

void BM_BrigadeStep(benchmark::State& state)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    ResetPresentationRandom();
    const std::string path = MidBattle();
    if (path.empty()) {
        state.SkipWithError("july2.brv is not built");
        return;
    }
    CBrellhavenDoc doc;
    const StepOptions options{PLAY_HISTORICAL, SIDE_BOTH};
    int steps = 0;
    for (auto _ : state) {
        if (steps % 60 == 0) {
            // Start again from the same moment, so the fighting stays as fierce.
            state.PauseTiming();
            doc.OnOpenDocument(path);
            state.ResumeTiming();
        }
        // The step and the end of its cycle, when pieces and cells take in what it did.
        doc.StepBrigades(options);
        doc.GetBrigades().CommitAll();
        doc.GetBoard().CommitOccupancy();
        ++steps;
    }
    std::filesystem::remove(path);
}
// Give --benchmark_repetitions=N for medians.
BENCHMARK(BM_BrigadeStep)->Unit(benchmark::kMicrosecond);

void BM_WholeBattle(benchmark::State& state)
{
    brvtool::RunOptions options;
    options.file = Scenario("july1.brv");
    options.until = "7/4/00 8:00 AM";
    if (!std::filesystem::exists(options.file)) {
        state.SkipWithError("july1.brv is not built");
        return;
    }
    for (auto _ : state) {
        std::ostringstream out;
        std::ostringstream err;
        benchmark::DoNotOptimize(brvtool::RunBattle(options, out, err));
    }
}
BENCHMARK(BM_WholeBattle)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
