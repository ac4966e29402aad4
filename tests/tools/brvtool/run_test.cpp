#include "brvtool/cli.h"
#include "brvtool/headless_run.h"
#include "core/game/battle_record.h"
#include "core/game/brellhaven_doc.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

// A folder of this test program's own: the tests of the program run side by side.
std::string TempPath(const std::string& name)
{
    // Created on the first call and kept until the program ends, so files written by one call can
    // be found by later ones.
    static const TempDir dir("brv-run-test");
    return dir / name;
}

// Each call writes the same game.brv again. A failed save is recorded as a test failure, but the
// path is still returned.
std::string WriteTestGame()
{
    const std::string path = TempPath("game.brv");
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    EXPECT_TRUE(doc.SaveGame(path).ok);
    return path;
}

std::string LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::string last;
    // Empty lines are passed over, so "a\n{}\n\n" gives "{}"; text without any filled line gives
    // an empty string.
    while (std::getline(in, line)) {
        if (!line.empty()) {
            last = line;
        }
    }
    return last;
}

struct Outcome
{
    int code = 0;
    std::string out;
    std::string err;
};

Outcome Play(const brvtool::RunOptions& options)
{
    std::ostringstream out;
    std::ostringstream err;
    Outcome o;
    o.code = brvtool::RunBattle(options, out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

// The Union commanded by the player, the Confederates by the computer, until 2 PM of the first day.
brvtool::RunOptions FreePlayUntilAfternoon(const std::string& file, const std::string& events)
{
    brvtool::RunOptions options;
    options.file = file;
    options.play = "free";
    options.side = "union";
    options.until = "7/1/00 2:00 PM";
    options.events = events;
    return options;
}

TEST(BrvtoolRun, PlaysTheTestGameTheSameWayTwice)
{
    brvtool::RunOptions options = FreePlayUntilAfternoon(WriteTestGame(), TempPath("events1.jsonl"));
    const Outcome first = Play(options);
    ASSERT_EQ(first.code, 0) << first.err;
    // Only the log's path differs between the two runs, so the printed output has to match in full
    // and must not mention that path.
    options.events = TempPath("events2.jsonl");
    const Outcome second = Play(options);
    EXPECT_EQ(first.out, second.out);

    auto slurp = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(slurp(TempPath("events1.jsonl")), slurp(TempPath("events2.jsonl")));

    const auto result = nlohmann::json::parse(LastLine(first.out));
    EXPECT_EQ(result["time"], "7/1/00 2:00 PM");
    EXPECT_EQ(result["ticks"], 6 * 360);
    ASSERT_EQ(result["sides"].size(), 2u);
    EXPECT_GT(result["sides"][0]["initialStrength"].get<int>(), 0);
}

// Names in game files are single-byte text; the event log is JSON, so they reach it
// as UTF-8 rather than stopping the run.
TEST(BrvtoolRun, EventsCarryNamesWithAccentsAsUtf8)
{
    const std::string path = TempPath("accents.brv");
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        // The byte E8 is the accented letter in single-byte Western text; as UTF-8 it becomes the
        // two bytes C3 A8 expected below. Every brigade is renamed, so the check does not depend
        // on which of them an event names.
        for (const auto& b : doc.GetBrigades())
            b->SetName(b->GetName() + " Lef\xE8vre");
        ASSERT_TRUE(doc.SaveGame(path).ok);
    }
    const brvtool::RunOptions options = FreePlayUntilAfternoon(path, TempPath("accents.jsonl"));
    const Outcome o = Play(options);
    ASSERT_EQ(o.code, 0) << o.err;

    std::ifstream in(options.events, std::ios::binary);
    std::string line;
    int named = 0;
    while (std::getline(in, line)) {
        // The parser throws on text that is not valid UTF-8, so a raw E8 byte in the log would
        // fail the test here.
        const auto e = nlohmann::json::parse(line);
        if (e.contains("name")) {
            EXPECT_NE(e["name"].get<std::string>().find("Lef\xC3\xA8vre"), std::string::npos);
            ++named;
        }
    }
    // Without this, a log in which no event has a name would pass unchecked.
    EXPECT_GT(named, 0);
}

// A run saves as the game does: the replay beside the game replaces any older one and plays
// the battle again to that very game.
TEST(BrvtoolRun, SaveWritesTheReplayBesideTheGame)
{
    const std::string saved = TempPath("saved.brv");
    const std::string replay = TempPath("saved.brvreplay");
    std::ofstream(replay, std::ios::binary) << "the replay of an older battle";
    const std::string game = WriteTestGame();
    auto tool = [](std::vector<std::string> args) {
        args.insert(args.begin(), "brvtool");
        std::vector<const char*> argv;
        for (const std::string& a : args)
            argv.push_back(a.c_str());
        std::ostringstream out;
        std::ostringstream err;
        const int code = brvtool::Run(static_cast<int>(argv.size()), argv.data(), out, err);
        return Outcome{code, out.str(), err.str()};
    };
    const Outcome run = tool(
        {"run", game, "--play", "free", "--side", "union", "--until", "7/1/00 9:00 AM", "--save", saved});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::string again = TempPath("again.brv");
    const Outcome replayed = tool({"replay", replay, "--save", again});
    ASSERT_EQ(replayed.code, 0) << replayed.err;
    EXPECT_EQ(LastLine(replayed.out), LastLine(run.out));
    auto bytes = [](const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(bytes(again), bytes(saved));
}

TEST(BrvtoolRun, BadInputIsReportedNotPlayed)
{
    brvtool::RunOptions options;
    options.file = TempPath("no_such_game.brv");
    EXPECT_EQ(Play(options).code, 1);

    // A good file now takes the place of the absent one, so the unreadable time is what stops this
    // run. The codes differ: 1 for the file, 2 for the option.
    options.file = WriteTestGame();
    options.until = "soon";
    const Outcome o = Play(options);
    EXPECT_EQ(o.code, 2);
    EXPECT_NE(o.err.find("--until"), std::string::npos);
}

// The game is saved, but a run asked to save it does not succeed without the record beside it,
// and says which file it could not write.
TEST(BrvtoolRun, ASaveWhoseRecordCannotBeWrittenFailsNamingTheFile)
{
    brvtool::RunOptions options = FreePlayUntilAfternoon(WriteTestGame(), "");
    options.until = "7/1/00 9:00 AM";
    options.save = TempPath("stuck.brv");
    const std::string record = RecordPathFor(options.save);
    std::ofstream(record) << "an old record";
    ASSERT_EQ(::chmod(record.c_str(), 0444), 0);
    const Outcome o = Play(options);
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find(record), std::string::npos) << o.err;
    EXPECT_TRUE(std::filesystem::exists(options.save));
    ::chmod(record.c_str(), 0644);
}

}  // namespace

namespace {

// The built scenarios played as history made them: the Union holds to the deadline,
// and both armies bleed without being destroyed.
TEST(BrvtoolRun, HistoricalPlayOfTheBuiltBattle)
{
    const std::string scenario = std::string(BRV_BIN_DIR) + "/july1.brv";
    if (!std::filesystem::exists(scenario)) {
        GTEST_SKIP() << "the scenarios are not built";
    }
    // Only the file is set; the kind of play, the side and the end time stay at their defaults.
    brvtool::RunOptions options;
    options.file = scenario;
    const Outcome o = Play(options);
    ASSERT_EQ(o.code, 0) << o.err;
    const auto result = nlohmann::json::parse(LastLine(o.out));
    EXPECT_EQ(result["winner"], 0);
    EXPECT_EQ(result["basis"], 7);
    // Both limits are inclusive and apply to each side: 15 and 45 percent pass, 14 and 46 fail.
    for (const auto& side : result["sides"]) {
        EXPECT_GE(side["casualtyPercent"].get<int>(), 15);
        EXPECT_LE(side["casualtyPercent"].get<int>(), 45);
    }
}

}  // namespace
