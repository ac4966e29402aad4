// The cost of looking ahead: a copy of the second day's battle at 2 PM, when both armies
// are in the field, and one battle hour played on such a copy at Normal speed.

#include "core/game/battle.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/settings_store.h"
#include "core/toolkit/helpers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kTicksPerHourAtNormal = 360;

// july2.brv with the computer on both sides, played at Normal speed to 2 PM.
std::unique_ptr<CBrellhavenDoc> AfternoonOfJuly2()
{
    auto doc = std::make_unique<CBrellhavenDoc>();
    doc->SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_BOTH, true, false});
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

void BM_CopyBattle(benchmark::State& state)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    const std::unique_ptr<CBrellhavenDoc> doc = AfternoonOfJuly2();
    if (!doc) {
        state.SkipWithError("july2.brv is not built");
        return;
    }
    for (auto _ : state) {
        CBattle copy(*doc);
        benchmark::DoNotOptimize(copy.GetClock().GetTime());
    }
}
BENCHMARK(BM_CopyBattle)->Unit(benchmark::kMicrosecond);

void BM_HourOnACopy(benchmark::State& state)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    const std::unique_ptr<CBrellhavenDoc> doc = AfternoonOfJuly2();
    if (!doc) {
        state.SkipWithError("july2.brv is not built");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        auto copy = std::make_unique<CBattle>(*doc);
        state.ResumeTiming();
        CTimeMgr& clock = copy->GetClock();
        for (int i = 0; i < kTicksPerHourAtNormal && clock.IsRunning(); ++i) {
            clock.OnTimer(clock.GetTimerId());
        }
        benchmark::DoNotOptimize(copy->GetClock().GetTime());
        state.PauseTiming();
        copy.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HourOnACopy)->Unit(benchmark::kMillisecond);

}  // namespace
