// What the built battle is tuned to: how each scenario plays in each mode, headless,
// from the game's own random sequence.
//
// An outcome the data does not reach yet is marked "tuning": when it falls short its
// test is skipped with the figure measured, so the tuning can watch it move without
// breaking the build; when it holds, the output says so and the mark can go.
//
// With BRV_OUTCOME_SEEDS=FIRST-LAST (scripts/battle-outcomes.sh) every case is played
// over those seeds on all cores instead, its batch summary is printed, and each outcome
// must hold in at least 80% of the battles.

#include "brvtool/batch_run.h"
#include "brvtool/headless_run.h"
#include "core/toolkit/calendar.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

enum class Mode
{
    ConfederatesAttack,  // free play: the computer's Confederates against an idle Union
    UnionDefends,        // free play: the computer's Union against idle Confederates
    ComputerBoth,        // free play with the computer on both sides
    Historical,          // both sides follow the script
};

const char* ModeName(Mode mode)
{
    switch (mode) {
    case Mode::ConfederatesAttack:
        return "ConfederatesAttackIdleUnion";
    case Mode::UnionDefends:
        return "UnionDefendsAgainstIdleConfederates";
    case Mode::ComputerBoth:
        return "ComputerOnBothSides";
    case Mode::Historical:
        return "Historical";
    }
    return "";
}

std::string ScenarioPath(const std::string& scenario)
{
    return std::string(BRV_BIN_DIR) + "/" + scenario + ".brv";
}

brvtool::RunOptions OptionsFor(const std::string& scenario, Mode mode)
{
    brvtool::RunOptions options;
    options.file = ScenarioPath(scenario);
    options.until = "7/4/00 8:00 AM";
    options.play = mode == Mode::Historical ? "historical" : "free";
    options.side = mode == Mode::ConfederatesAttack ? "union" : mode == Mode::UnionDefends ? "confederate" : "both";
    options.computerBoth = mode == Mode::ComputerBoth;
    return options;
}

std::optional<brvtool::BatchOptions> SeedsFromEnvironment()
{
    const char* text = std::getenv("BRV_OUTCOME_SEEDS");
    if (!text || !*text) {
        return std::nullopt;
    }
    brvtool::BatchOptions batch;
    const std::string fault = brvtool::ReadSeedRange(text, batch);
    if (!fault.empty()) {
        ADD_FAILURE() << "BRV_OUTCOME_SEEDS=" << text << ": " << fault;
        return std::nullopt;
    }
    return batch;
}

// The outcome of every battle of the case: one from the game's own sequence, or one
// per seed of BRV_OUTCOME_SEEDS, whose summary is printed when asked.
std::vector<Json> Play(const std::string& scenario, Mode mode, bool printSummary = true)
{
    const brvtool::RunOptions options = OptionsFor(scenario, mode);
    std::ostringstream out;
    std::ostringstream err;
    std::vector<Json> outcomes;
    if (std::optional<brvtool::BatchOptions> batch = SeedsFromEnvironment()) {
        batch->run = options;
        EXPECT_EQ(brvtool::RunBatch(*batch, out, err), 0) << err.str();
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) {
            Json j = Json::parse(line);
            if (j.contains("summary")) {
                if (printSummary) {
                    const Json line{{"scenario", scenario}, {"mode", ModeName(mode)}, {"summary", j["summary"]}};
                    std::cout << line.dump() << '\n';
                }
            } else {
                outcomes.push_back(std::move(j));
            }
        }
    } else {
        EXPECT_EQ(brvtool::RunBattle(options, out, err), 0) << err.str();
        std::istringstream lines(out.str());
        std::string last;
        for (std::string line; std::getline(lines, line);) {
            last = line;
        }
        outcomes.push_back(Json::parse(last));
    }
    return outcomes;
}

int Percent(const Json& outcome, int side)
{
    return outcome["sides"][side]["casualtyPercent"].get<int>();
}

std::int32_t TimeOf(const std::string& text)
{
    const std::optional<CBattleTime> t = ParseBattleTime(text);
    return t ? t->GetTime() : 0;
}

// A battle ends when it is decided; an undecided one ran to the end.
std::optional<std::int32_t> DecidedAt(const Json& outcome)
{
    if (!outcome["winner"].is_number_integer()) {
        return std::nullopt;
    }
    return TimeOf(outcome["time"].get<std::string>());
}

struct Verdict
{
    bool holds = false;
    std::string figure;
};

// One outcome, judged on one battle of a scenario.
struct Outcome
{
    const char* statement;
    std::function<Verdict(const Json& battle, const std::string& scenario)> judge;
};

Verdict UnionLosesAFifth(const Json& b, const std::string&)
{
    return {Percent(b, 0) >= 20, "the Union lost " + std::to_string(Percent(b, 0)) + "%"};
}

Verdict UnionHoldsTheHighGround(const Json& b, const std::string&)
{
    const Json& u = b["sides"][0];
    const int high = u["highGround"].get<int>();
    const int active = u["activeBrigades"].get<int>();
    return {2 * high >= active && active > 0,
            std::to_string(high) + " of " + std::to_string(active) + " Union brigades on high ground"};
}

Verdict UnionStaysInTheObjectiveArea(const Json& b, const std::string&)
{
    const int n = b["sides"][0]["objectiveArea"].get<int>();
    return {n > 0, std::to_string(n) + " Union brigades in the objective area"};
}

Verdict HardFightOnBothSides(const Json& b, const std::string&)
{
    const int u = Percent(b, 0);
    const int c = Percent(b, 1);
    return {u >= 15 && u <= 45 && c >= 15 && c <= 45,
            "the Union lost " + std::to_string(u) + "%, the Confederacy " + std::to_string(c) + "%"};
}

// The scenarios are the mornings of July 1, 2 and 3; the afternoon begins at noon.
Verdict NotDecidedBeforeTheFirstAfternoon(const Json& b, const std::string& scenario)
{
    const std::string noon = "7/" + scenario.substr(scenario.size() - 1) + "/00 12:00 PM";
    const std::optional<std::int32_t> at = DecidedAt(b);
    std::string figure = at ? "decided " + b["time"].get<std::string>() + " on basis " + b["basis"].dump()
                            : std::string("undecided at ") + b["time"].get<std::string>();
    return {!at || *at >= TimeOf(noon), figure};
}

Verdict UnionRepelsTheConfederates(const Json& b, const std::string&)
{
    return {b["winner"] == 0 && b["basis"] == 7, "winner " + b["winner"].dump() + ", basis " + b["basis"].dump()};
}

// The Confederates hold the objective area with 20 brigades before the deadline.
bool TakesTheObjective(const Json& b)
{
    const std::optional<std::int32_t> at = DecidedAt(b);
    return at && b["winner"] == 1 && (b["basis"] == 5 || b["basis"] == 6) && *at <= TimeOf("7/3/00 10:00 PM");
}

struct Expectation
{
    Outcome outcome;
    bool tuning;  // still short of it; its shortfall is a skip, not a failure
};

struct Case
{
    const char* scenario;
    Mode mode;
    std::vector<Expectation> expectations;
};

constexpr bool kHolds = false;
constexpr bool kTuning = true;

const Outcome kUnionLosesAFifth{"the idle Union loses at least 20%", UnionLosesAFifth};
const Outcome kHighGround{"the Union keeps half its brigades on high ground", UnionHoldsTheHighGround};
const Outcome kObjective{"the Union does not leave the objective area empty", UnionStaysInTheObjectiveArea};
const Outcome kHardFight{"each side loses 15% to 45%", HardFightOnBothSides};
const Outcome kLongFight{"the battle is not decided before the first afternoon", NotDecidedBeforeTheFirstAfternoon};
const Outcome kHistory{"the Union repels the Confederates at the deadline", UnionRepelsTheConfederates};

std::vector<Case> Cases()
{
    return {
        {"july1", Mode::ConfederatesAttack, {{kUnionLosesAFifth, kHolds}}},
        {"july2", Mode::ConfederatesAttack, {{kUnionLosesAFifth, kHolds}}},
        {"july3", Mode::ConfederatesAttack, {{kUnionLosesAFifth, kHolds}}},
        {"july1", Mode::UnionDefends, {{kHighGround, kHolds}, {kObjective, kHolds}}},
        {"july2", Mode::UnionDefends, {{kHighGround, kHolds}, {kObjective, kHolds}}},
        {"july3", Mode::UnionDefends, {{kHighGround, kHolds}, {kObjective, kHolds}}},
        {"july1", Mode::ComputerBoth, {{kHardFight, kHolds}, {kLongFight, kHolds}}},
        {"july2", Mode::ComputerBoth, {{kHardFight, kHolds}, {kLongFight, kHolds}}},
        {"july3", Mode::ComputerBoth, {{kHardFight, kHolds}, {kLongFight, kHolds}}},
        {"july1", Mode::Historical, {{kHardFight, kHolds}, {kHistory, kHolds}}},
    };
}

// How many battles an outcome must hold in: all of one, or 80% of a batch.
bool Enough(std::size_t holding, std::size_t battles)
{
    return battles > 0 && (battles == 1 ? holding == 1 : 5 * holding >= 4 * battles);
}

bool ScenariosBuilt()
{
    for (const char* s : {"july1", "july2", "july3"}) {
        if (!std::filesystem::exists(ScenarioPath(s))) {
            return false;
        }
    }
    return true;
}

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.scenario << " " << ModeName(c.mode);
}

class BattleOutcomes : public ::testing::TestWithParam<Case>
{
};

TEST_P(BattleOutcomes, Hold)
{
    if (!ScenariosBuilt()) {
        GTEST_SKIP() << "the scenarios are not built";
    }
    const Case& c = GetParam();
    const std::vector<Json> battles = Play(c.scenario, c.mode);
    ASSERT_FALSE(battles.empty());
    std::string shortfalls;
    for (const Expectation& e : c.expectations) {
        std::size_t holding = 0;
        std::string figures;
        for (const Json& b : battles) {
            const Verdict v = e.outcome.judge(b, c.scenario);
            holding += v.holds ? 1 : 0;
            if (battles.size() == 1) {
                figures = v.figure;
            } else if (!v.holds && figures.size() < 200) {
                figures += (figures.empty() ? "" : "; ") + ("seed " + b["seed"].dump() + ": " + v.figure);
            }
        }
        std::string measured = figures;
        if (battles.size() > 1) {
            measured = "holds in " + std::to_string(holding) + " of " + std::to_string(battles.size());
            if (!figures.empty()) {
                measured += " (" + figures + ")";
            }
        }
        if (Enough(holding, battles.size())) {
            if (e.tuning) {
                std::cout << "now met, no longer tuning: " << c.scenario << " " << ModeName(c.mode) << ": "
                          << e.outcome.statement << ": " << measured << '\n';
            } else if (battles.size() > 1) {
                std::cout << "holds: " << c.scenario << " " << ModeName(c.mode) << ": " << e.outcome.statement << ": "
                          << measured << '\n';
            }
        } else if (e.tuning) {
            shortfalls += std::string(shortfalls.empty() ? "" : "\n") + "tuning: " + e.outcome.statement + ": " + measured;
        } else {
            ADD_FAILURE() << e.outcome.statement << ": " << measured;
        }
    }
    if (!shortfalls.empty() && !HasFailure()) {
        GTEST_SKIP() << shortfalls;
    }
}

INSTANTIATE_TEST_SUITE_P(Scenarios, BattleOutcomes, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.scenario) + "_" + ModeName(info.param.mode);
                         });

// The Confederates' attack carries the objective area in at least one of the three
// scenarios (in each battle of a batch, its seed's three battles).
TEST(BattleOutcomesAcrossScenarios, ConfederatesTakeTheObjectiveInOneScenario)
{
    if (!ScenariosBuilt()) {
        GTEST_SKIP() << "the scenarios are not built";
    }
    std::vector<std::vector<Json>> scenarios;
    for (const char* s : {"july1", "july2", "july3"}) {
        scenarios.push_back(Play(s, Mode::ConfederatesAttack, false));
    }
    const std::size_t battles = scenarios[0].size();
    std::size_t taken = 0;
    std::string figures;
    for (std::size_t i = 0; i < battles; ++i) {
        bool any = false;
        for (std::size_t s = 0; s < scenarios.size(); ++s) {
            ASSERT_EQ(scenarios[s].size(), battles);
            any = any || TakesTheObjective(scenarios[s][i]);
            if (i == 0) {
                const Json& b = scenarios[s][i];
                figures += std::string(s == 0 ? "" : "; ") + "july" + std::to_string(s + 1) + " " +
                           b["time"].get<std::string>() + " winner " + b["winner"].dump() + " basis " +
                           b["basis"].dump();
            }
        }
        taken += any ? 1 : 0;
    }
    EXPECT_TRUE(Enough(taken, battles)) << "taken in " << taken << " of " << battles << " (" << figures << ")";
    if (battles > 1) {
        std::cout << "taken in " << taken << " of " << battles << " battles\n";
    }
}

}  // namespace
