/*
 * Plays scenario battles without a window through RunBattle and judges the Hard opponent by the
 * exit code, the final outcome and the logged events. FreePlay fills in the common options, a test
 * adjusts them, and Play runs the battle and parses what it wrote. The scenario files must already
 * be in BRV_BIN_DIR.
 */
#include "brvtool/cli.h"
#include "brvtool/headless_run.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Scenario(const char* name)
{
    return std::string(BRV_BIN_DIR) + "/" + name;
}

// The outcome stays a null JSON value unless the code is 0, so check the code before reading it.
struct Played
{
    int code = 0;
    std::string err;
    nlohmann::json outcome;
    std::vector<nlohmann::json> events;
};

// Takes the options by value, so setting the events path leaves the caller's copy alone and the
// same options can be played again.
Played Play(brvtool::RunOptions options, const std::string& eventsPath = {})
{
    options.events = eventsPath;
    std::ostringstream out;
    std::ostringstream err;
    Played p;
    p.code = brvtool::RunBattle(options, out, err);
    p.err = err.str();
    // A failed run may print nothing, and parse would throw on that. After a success the outcome
    // is the last line that is not empty; whatever was printed before it is skipped.
    if (p.code == 0) {
        std::istringstream lines(out.str());
        std::string line;
        std::string last;
        while (std::getline(lines, line))
            if (!line.empty())
                last = line;
        p.outcome = nlohmann::json::parse(last);
    }
    if (!eventsPath.empty()) {
        std::ifstream in(eventsPath);
        std::string line;
        while (std::getline(in, line))
            p.events.push_back(nlohmann::json::parse(line));
    }
    return p;
}

brvtool::RunOptions FreePlay(const char* scenario, const char* side, const char* opponent)
{
    brvtool::RunOptions o;
    o.file = Scenario(scenario);
    o.play = "free";
    o.side = side;
    o.opponent = opponent;
    return o;
}

TEST(HardOpponent, TheCommandLineNamesTheComputersCommander)
{
    const struct Case
    {
        const char* play;
        const char* side;
        bool computerBoth;
        const char* opponent;
        const char* says;
    } cases[] = {
        {"historical", "union", false, "hard", "needs free play"},
        {"free", "both", false, "hard", "needs free play"},
        {"free", "union", false, "hard,classic", "is for --computer-both"},
        {"free", "both", true, "hard,brave", "is for --computer-both"},
        {"free", "union", false, "cunning", "classic or hard, not \"cunning\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.opponent);
        brvtool::RunOptions o = FreePlay("july1.brv", c.side, c.opponent);
        // Replaces the "free" that FreePlay has set, since the first case needs historical play.
        o.play = c.play;
        o.computerBoth = c.computerBoth;
        const Played p = Play(o);
        EXPECT_EQ(p.code, 2);
        EXPECT_NE(p.err.find(c.says), std::string::npos) << p.err;
    }
}

TEST(HardOpponent, OrdersOnlyItsOwnSideAndPlaysTheSameBattleEveryTime)
{
    const TempDir dir("brv-hard-test");
    brvtool::RunOptions o = FreePlay("july2.brv", "union", "hard");
    o.until = "7/2/00 1:00 PM";
    o.seed = 5;
    const Played first = Play(o, dir / "first.jsonl");
    ASSERT_EQ(first.code, 0) << first.err;
    // These counts guard against an empty pass: with no events in the log, the side checks in the
    // loop would never run.
    int orders = 0;
    int batteries = 0;
    int samples = 0;
    for (const nlohmann::json& e : first.events) {
        // A record without an "event" key gives an empty kind and is passed over.
        const std::string kind = e.value("event", "");
        if (kind == "hard-order") {
            ++orders;
            // Brigades 66 and on are the Confederacy's.
            EXPECT_GE(e["brigade"].get<int>(), 66) << e.dump();
            // Not every order has a target. Where there is one it must be a Union brigade, so 65
            // passes and 66 fails.
            if (e.contains("target")) {
                EXPECT_LT(e["target"].get<int>(), 66) << e.dump();
            }
        } else if (kind == "battery-fire") {
            ++batteries;
            EXPECT_GE(e["battery"].get<int>(), 66) << e.dump();
        } else if (kind == "division-sample") {
            ++samples;
        }
    }
    EXPECT_GT(orders, 0);
    EXPECT_GT(batteries, 0);
    EXPECT_GT(samples, 0);

    // Same options and seed, only another log file: the outcome and every event, in order, must
    // match the first run.
    const Played again = Play(o, dir / "again.jsonl");
    EXPECT_EQ(again.outcome, first.outcome);
    EXPECT_EQ(again.events, first.events);
}

// The computer on both sides, one side Hard: the Hard army wins on seed 1 of each scenario.
TEST(HardOpponent, BeatsTheClassicCommanderOnEitherSide)
{
    for (const char* scenario : {"july1.brv", "july2.brv", "july3.brv"}) {
        for (const bool hardUnion : {true, false}) {
            SCOPED_TRACE(std::string(scenario) + (hardUnion ? " Hard Union" : " Hard Confederates"));
            // The Union's commander comes first in the pair, so "hard,classic" expects winner 0
            // and "classic,hard" expects 1.
            brvtool::RunOptions o = FreePlay(scenario, "both", hardUnion ? "hard,classic" : "classic,hard");
            o.computerBoth = true;
            o.seed = 1;
            const Played p = Play(o);
            // Leaves the whole test at the first battle that fails to run, as it has no winner to
            // read.
            ASSERT_EQ(p.code, 0) << p.err;
            EXPECT_EQ(p.outcome["winner"], hardUnion ? 0 : 1) << p.outcome.dump();
        }
    }
}

}  // namespace
