// Battles per second of `brvtool batch`: free play against the computer's
// Confederates from the first morning to the end, with one worker and with one
// worker per core, so one run of this program gives both figures.

#include "brvtool/batch_run.h"
#include "core/toolkit/helpers.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>
#include <thread>

namespace {

void BM_Batch(benchmark::State& state)
{
    const int jobs = static_cast<int>(state.range(0));
    brvtool::BatchOptions options;
    options.run.file = ModuleFolder() + "/july1.brv";
    options.run.play = "free";
    options.run.side = "union";
    options.jobs = jobs;
    if (!std::filesystem::exists(options.run.file)) {
        state.SkipWithError("july1.brv is not built");
        return;
    }
    // Eight battles a worker: every worker has the same share, and the last battles
    // to finish weigh little.
    const int battles = 8 * jobs;
    std::uint32_t first = 1;
    for (auto _ : state) {
        options.firstSeed = first;
        options.lastSeed = first + static_cast<std::uint32_t>(battles) - 1;
        first += static_cast<std::uint32_t>(battles);
        std::ostringstream out;
        std::ostringstream err;
        if (brvtool::RunBatch(options, out, err) != 0) {
            state.SkipWithError(err.str().c_str());
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * battles);
    state.counters["jobs"] = jobs;
}

void Jobs(benchmark::internal::Benchmark* b)
{
    b->Arg(1);
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    if (cores > 1) {
        b->Arg(cores);
    }
}
BENCHMARK(BM_Batch)->Apply(Jobs)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
