/*
 * Runs brvtool inside the test process and checks that a batch of seeded battles gives the same
 * results as single runs. A small game is built in code and saved to a temporary folder, then the
 * command-line entry point is called with string streams in place of the console. The captured
 * text is split into lines and parsed as JSON for comparison. The last test skips the tool and
 * feeds handmade outcomes straight to the summary function, so its counts can be worked out by
 * hand.
 */
#include "brvtool/batch_run.h"
#include "brvtool/cli.h"
#include "brvtool/headless_run.h"
#include "core/game/brellhaven_doc.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

std::string TestGame()
{
    // Static, so the folder outlives the call and the returned path stays usable by later runs;
    // each call saves the same game over the same file.
    static const TempDir dir("brv-batch-test");
    const std::string path = dir / "game.brv";
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    EXPECT_TRUE(doc.SaveGame(path).ok);
    return path;
}

std::vector<std::string> Lines(const std::string& text)
{
    // A newline at the end of the text adds no empty last line, so back() gives the last line the
    // tool printed.
    std::istringstream in(text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct Tool
{
    int code;
    std::string out;
    std::string err;
};

Tool RunTool(std::vector<const char*> args)
{
    // The tool expects its own name as the first argument. The list is taken by value, so the
    // caller's copy keeps its contents.
    args.insert(args.begin(), "brvtool");
    std::ostringstream out;
    std::ostringstream err;
    const int code = brvtool::Run(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

// Free play against the computer's Confederates to 2 PM of the first day.
constexpr const char* kUntil = "7/1/00 2:00 PM";

TEST(BrvtoolBatch, EachBattleIsTheSingleRunOfItsSeed)
{
    const std::string game = TestGame();
    const Tool batch = RunTool(
        {"batch", game.c_str(), "--play", "free", "--side", "union", "--until", kUntil, "--seeds", "1-5", "--jobs", "2"});
    ASSERT_EQ(batch.code, 0) << batch.err;
    const std::vector<std::string> lines = Lines(batch.out);
    // Five battles, one line each, and the summary as the sixth.
    ASSERT_EQ(lines.size(), 6u);

    std::set<std::string> outcomes;
    for (int seed = 1; seed <= 5; ++seed) {
        const std::string n = std::to_string(seed);
        const Tool single = RunTool(
            {"run", game.c_str(), "--play", "free", "--side", "union", "--until", kUntil, "--seed", n.c_str()});
        ASSERT_EQ(single.code, 0) << single.err;
        // Line seed - 1 must belong to that seed, so the batch has to print in seed order even
        // though two jobs share the work.
        EXPECT_EQ(lines[static_cast<std::size_t>(seed - 1)], Lines(single.out).back()) << "seed " << seed;
        Json outcome = Json::parse(single.out);
        EXPECT_EQ(outcome["seed"], seed);
        // With the seed left in, five outcomes would differ even if the battles were identical.
        outcome.erase("seed");
        outcomes.insert(outcome.dump());
    }
    // The seed changes the battle, and seed 1 is the game's own sequence.
    EXPECT_GT(outcomes.size(), 1u);
    // A run without --seed reports no seed, so the field is removed from the batch line before
    // comparing. The ordered JSON type keeps the key order, which lets the dumps be compared as
    // text.
    const Tool own = RunTool({"run", game.c_str(), "--play", "free", "--side", "union", "--until", kUntil});
    Json first = Json::parse(lines[0]);
    first.erase("seed");
    EXPECT_EQ(first.dump(), Lines(own.out).back());

    const Json summary = Json::parse(lines.back()).at("summary");
    EXPECT_EQ(summary["battles"], 5);
    EXPECT_EQ(summary["jobs"], 2);
    EXPECT_GT(summary["battlesPerSecond"].get<double>(), 0.0);
}

TEST(BrvtoolBatch, BadRangesAndGamesAreReported)
{
    const std::string game = TestGame();
    // The last entry is 2 to the 32nd, one more than an unsigned 32-bit number can hold.
    for (const char* seeds : {"5-2", "x", "1-", "-3", "1-2-3", "4294967296"}) {
        const Tool t = RunTool({"batch", game.c_str(), "--seeds", seeds});
        EXPECT_EQ(t.code, 2) << seeds;
        EXPECT_NE(t.err.find("--seeds"), std::string::npos) << seeds << ": " << t.err;
    }
    const Tool tooMany = RunTool({"batch", game.c_str(), "--seeds", "0-4000000000"});
    EXPECT_EQ(tooMany.code, 2);

    // The workers' failure is the run's own message, once.
    const Tool missing = RunTool({"batch", "/no/such/game.brv", "--seeds", "1-8", "--jobs", "3"});
    // Code 1 is a run that failed, as opposed to 2 for a wrong command line.
    EXPECT_EQ(missing.code, 1);
    EXPECT_TRUE(missing.out.empty());
    EXPECT_EQ(Lines(missing.err).size(), 1u) << missing.err;
    EXPECT_NE(missing.err.find("/no/such/game.brv"), std::string::npos) << missing.err;
}

// Integer division derives the other two figures: 100 percent gives highGround 10 and
// objectiveArea 20.
Json Outcome(const char* time, Json winner, Json basis, int unionPercent, int confederatePercent)
{
    auto side = [](int percent) {
        return Json{{"casualtyPercent", percent}, {"highGround", percent / 10}, {"objectiveArea", percent / 5}};
    };
    return Json{{"time", time},
                {"winner", winner},
                {"basis", basis},
                {"sides", Json::array({side(unionPercent), side(confederatePercent)})}};
}

TEST(BrvtoolBatch, TheSummaryCountsAndTakesPercentilesByNearestRank)
{
    std::vector<Json> outcomes;
    // Union losses 1..10 percent, Confederate 10 times as many.
    for (int i = 1; i <= 10; ++i) {
        // Battles 1 and 2 go to side 1 on basis 5, battle 3 to side 0 on basis 7, and the other
        // seven stay null and are counted under "none".
        const bool decided = i <= 3;
        outcomes.push_back(Outcome(i == 1 ? "7/2/00 3:00 PM" : i == 2 ? "7/1/00 11:40 AM" : "7/4/00 6:00 AM",
                                   decided ? Json(i == 3 ? 0 : 1) : Json(nullptr),
                                   decided ? Json(i == 3 ? 7 : 5) : Json(nullptr), i, 10 * i));
    }
    const Json s = brvtool::SummariseBattles(outcomes);
    EXPECT_EQ(s["battles"], 10);
    EXPECT_EQ(s["winner"].dump(), R"({"0":1,"1":2,"2":0,"none":7})");
    EXPECT_EQ(s["basis"].dump(), R"({"5":2,"7":1,"none":7})");
    // With ten values, p25 has rank 2.5, rounded up to the third value, 3; p75 has rank 7.5,
    // rounded up to the eighth, 8.
    EXPECT_EQ(s["sides"][0]["casualtyPercent"].dump(),
              R"({"min":1,"p10":1,"p25":3,"p50":5,"p75":8,"p90":9,"max":10})");
    EXPECT_EQ(s["sides"][1]["casualtyPercent"]["p50"], 50);
    EXPECT_EQ(s["sides"][1]["objectiveArea"]["max"], 20);
    const Json& d = s["decision"];
    EXPECT_EQ(d["decided"], 3);
    EXPECT_EQ(d["earliest"], "7/1/00 11:40 AM");
    // Only the three decided battles count: the second of their sorted times is the median.
    // Counting the undecided ones too would move it to 7/4/00 6:00 AM.
    EXPECT_EQ(d["p50"], "7/2/00 3:00 PM");
    EXPECT_EQ(d["latest"], "7/4/00 6:00 AM");

    // Without battles the percentile fields are still there but null, while the decision times are
    // left out altogether.
    const Json none = brvtool::SummariseBattles({});
    EXPECT_EQ(none["battles"], 0);
    EXPECT_TRUE(none["sides"][0]["casualtyPercent"].is_null());
    EXPECT_FALSE(none["decision"].contains("earliest"));
}

}  // namespace
