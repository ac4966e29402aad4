// What a network battle adds to the battle: the hash of the whole battle both games exchange
// after every step, on the second day's battle at 2 PM with both armies in the field, beside
// the step itself (six ticks of the clock at Normal speed).

#include "core/game/brellhaven_doc.h"
#include "core/host/settings_store.h"
#include "core/net/state_hash.h"
#include "core/toolkit/helpers.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

std::unique_ptr<CBrellhavenDoc> AfternoonOfJuly2()
{
    auto doc = std::make_unique<CBrellhavenDoc>();
    doc->SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_BOTH, true, false});
    if (!doc->OnOpenDocument(ModuleFolder() + "/july2.brv"))
        return nullptr;
    doc->SetComputerCommandsBoth(true);
    doc->OnSpeed(SPEED_NORMAL);
    doc->OnStart();
    const std::int32_t twoPm = CBattleTime::FromFields(2000, 7, 2, 14)->GetTime();
    CTimeMgr& clock = doc->GetClock();
    while (clock.GetTime() < twoPm && clock.IsRunning())
        clock.OnTimer(clock.GetTimerId());
    return doc;
}

void BM_StateHashPerStep(benchmark::State& state)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    const std::unique_ptr<CBrellhavenDoc> doc = AfternoonOfJuly2();
    if (!doc) {
        state.SkipWithError("july2.brv is not built");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(net::BattleStateHash(*doc));
}
BENCHMARK(BM_StateHashPerStep)->Unit(benchmark::kMicrosecond);

// The step the hash follows, for comparison.
void BM_StepAtNormalSpeed(benchmark::State& state)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    const std::unique_ptr<CBrellhavenDoc> afternoon = AfternoonOfJuly2();
    if (!afternoon) {
        state.SkipWithError("july2.brv is not built");
        return;
    }
    CTimeMgr& clock = afternoon->GetClock();
    for (auto _ : state) {
        for (int tick = 0; tick < kPhaseCount; ++tick)
            clock.OnTimer(clock.GetTimerId());
        if (!clock.IsRunning()) {
            state.SkipWithError("the battle ended");
            return;
        }
    }
}
BENCHMARK(BM_StepAtNormalSpeed)->Unit(benchmark::kMicrosecond);

} // namespace
