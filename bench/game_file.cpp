// Reading and writing a whole game file (the test game: every cell, two zones, 118 brigades).

#include "core/game/brellhaven_doc.h"
#include "test_game_builder.h"

#include <benchmark/benchmark.h>

namespace {

void BM_StoreGame(benchmark::State& state)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(doc.StoreGame());
}
BENCHMARK(BM_StoreGame);

void BM_LoadGame(benchmark::State& state)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    const std::vector<std::uint8_t> bytes = doc.StoreGame();
    CBrellhavenDoc loaded;
    for (auto _ : state) {
        GameFileResult result = loaded.LoadGameBytes(bytes);
        benchmark::DoNotOptimize(result.ok);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadGame);

}  // namespace
