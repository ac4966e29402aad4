// The Hard opponent's cost: one planning moment (a copy of the battle played an hour forward
// under each plan) in the afternoon of July 2, and a whole battle with it on both sides.

#include "brvtool/headless_run.h"
#include "core/game/battle.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/settings_store.h"
#include "core/toolkit/helpers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <sstream>

namespace {

// july2.brv with the Hard commander on both sides, played at Normal speed to 2 PM.
std::unique_ptr<CBrellhavenDoc> AfternoonOfJuly2()
{
    auto doc = std::make_unique<CBrellhavenDoc>();
    doc->SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_BOTH, true, false});
    doc->SetOpponent(SIDE_UNION, Opponent::hard);
    doc->SetOpponent(SIDE_CONFEDERATE, Opponent::hard);
    if (!doc->OnOpenDocument(ModuleFolder() + "/july2.brv")) {
        return nullptr;
    }
    doc->SetComputerCommandsBoth(true);
    doc->OnSpeed(SPEED_NORMAL);
    doc->OnStart();
    const std::int32_t twoPm = CBattleTime::FromFields(2000, 7, 2, 14)->GetTime();
    CTimeMgr& clock = doc->GetClock();
    while (clock.GetTime() < twoPm && clock.IsRunning()) {
        clock.OnTimer(clock.GetTimerId());
    }
    return doc;
}

void BM_HardPlanningMoment(benchmark::State& state)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    const std::unique_ptr<CBrellhavenDoc> doc = AfternoonOfJuly2();
    if (!doc) {
        state.SkipWithError("july2.brv is not built");
        return;
    }
    const int side = static_cast<int>(state.range(0));
    CHardCommander commander = doc->GetHardCommander(side);
    for (auto _ : state) {
        benchmark::DoNotOptimize(commander.ChoosePlan(*doc));
    }
}
BENCHMARK(BM_HardPlanningMoment)->Arg(SIDE_UNION)->Arg(SIDE_CONFEDERATE)->Unit(benchmark::kMillisecond);

void BM_HardOnBothSides(benchmark::State& state)
{
    brvtool::RunOptions options;
    options.file = ModuleFolder() + "/july1.brv";
    options.play = "free";
    options.computerBoth = true;
    options.opponent = "hard";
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
BENCHMARK(BM_HardOnBothSides)->Unit(benchmark::kMillisecond);

}  // namespace
