#pragma once

#include "brvtool/headless_run.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <ostream>
#include <vector>

namespace brvtool {

// One game file and play mode over a range of seeds of the battle generator.
struct BatchOptions
{
    RunOptions run;  // everything but the seed
    std::uint32_t firstSeed = 1;
    std::uint32_t lastSeed = 50;
    int jobs = 0;  // worker processes; 0 for one per core
};

// Reads "N" or "FIRST-LAST" into the options' seeds; what is wrong with the text, or
// empty.
std::string ReadSeedRange(const std::string& text, BatchOptions& options);

// Plays every seed of the range, spread over worker processes (the game keeps its
// battle in process-wide state, so each worker is a process of its own), and writes
// each battle's outcome line as `brvtool run --seed N` writes it, in seed order,
// then one line {"summary": ...}. Returns the exit code.
int RunBatch(const BatchOptions& options, std::ostream& out, std::ostream& err);

// What a set of outcome lines adds up to: winners and bases, casualty percentiles
// per side, when the decided battles were decided, and where the armies stood.
nlohmann::ordered_json SummariseBattles(const std::vector<nlohmann::ordered_json>& outcomes);

}  // namespace brvtool
