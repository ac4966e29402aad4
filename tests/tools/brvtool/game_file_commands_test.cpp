/*
 * Runs the brvtool commands inside the test process and checks the exit code, standard output and
 * standard error they hand back. Each fixture test starts with a freshly saved test game in its
 * own TempDir, and damaged inputs are shortened copies of that game. RunTool turns a list of words
 * into a command line, and the tests compare the captured texts with the values built into the
 * game or with fixed messages.
 */
#include "brvtool/cli.h"
#include "core/game/brellhaven_doc.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct CliResult
{
    int code;
    std::string out;
    std::string err;
};

CliResult RunTool(std::vector<std::string> args)
{
    // The pointers refer to the strings in args, which is the function's own copy and outlives the
    // call to Run. The literal fills argv[0], the program name, so the command itself stands at
    // index 1.
    std::vector<const char*> argv{"brvtool"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    int code = brvtool::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// Without a newline find gives npos, and substr then returns the whole text, so a one-line message
// needs no special case.
std::string FirstLine(const std::string& text)
{
    return text.substr(0, text.find('\n'));
}

class GameFileCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        // A fatal failure in SetUp keeps the test body from running, so no test works on a game
        // that was not saved.
        ASSERT_TRUE(doc.SaveGame(Path("game.brv")).ok);
    }
    std::string Path(const std::string& name) const { return m_dir / name; }
    // Cuts a copy and leaves game.brv whole. Use each name once per test, because copy_file throws
    // when the target exists. Let keep stay below the size of the saved game: resize_file would
    // otherwise pad the copy with zeros instead of cutting it.
    void Damage(const std::string& name, std::size_t keep) const
    {
        fs::copy_file(Path("game.brv"), Path(name));
        fs::resize_file(Path(name), keep);
    }

private:
    TempDir m_dir{"brvtool-test"};
};

TEST_F(GameFileCommands, CheckAcceptsAGameAndReportsWhatTheGameWouldSay)
{
    EXPECT_EQ(RunTool({"check", Path("game.brv")}).code, 0);

    Damage("cut.brv", 5000);
    CliResult cut = RunTool({"check", Path("cut.brv")});
    EXPECT_EQ(cut.code, 1);
    EXPECT_EQ(FirstLine(cut.err), "Unexpected file format.");

    CliResult missing = RunTool({"check", Path("absent.brv")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(FirstLine(missing.err), Path("absent.brv") + " was not found.");

    // Only a nonzero code is asked for here; the table of failures further down pins it to 2.
    EXPECT_NE(RunTool({"check"}).code, 0);
}

TEST_F(GameFileCommands, DumpShowsTheWholeGame)
{
    CliResult dump = RunTool({"dump", "--compact", Path("game.brv")});
    // Must stop here on failure, because parse throws on text that is not JSON.
    ASSERT_EQ(dump.code, 0) << dump.out;
    const auto j = nlohmann::json::parse(dump.out);

    EXPECT_EQ(j["clock"]["time"]["seconds"], kTestGameStartTime);
    EXPECT_EQ(j["clock"]["time"]["text"], "July 1, 8:00:00 AM");
    EXPECT_EQ(j["clock"]["storedSpeed"], 3);
    EXPECT_EQ(j["battleManager"]["checkInterval"], 20);

    ASSERT_EQ(j["cells"].size(), 53u * 80u);
    // The cells are one flat array, row after row, 80 to a row: row 20, column 45 is index 20 * 80
    // + 45 = 1645 of 4240. The row and column in the cell itself confirm that order.
    const auto& cell = j["cells"][20 * 80 + 45];
    EXPECT_EQ(cell["row"], 20);
    EXPECT_EQ(cell["column"], 45);
    EXPECT_EQ(cell["zone"], 2);
    EXPECT_EQ(cell["casualties"][0]["dead"], 12);

    ASSERT_EQ(j["zones"].size(), 2u);
    EXPECT_EQ(j["zones"][1]["name"], "Culver Heights");
    EXPECT_EQ(j["zones"][1]["outline"].size(), 4u);
    EXPECT_EQ(j["zones"][1]["casualties"][1]["spare"], 2);

    EXPECT_EQ(j["armies"][1]["name"], "Army of Northern Virginia");
    EXPECT_EQ(j["corps"][0]["divisions"], nlohmann::json::array({0}));
    EXPECT_EQ(j["divisions"][1]["brigades"].size(), 52u);

    ASSERT_EQ(j["brigades"].size(), 118u);
    const auto& art = j["brigades"][9];
    EXPECT_EQ(art["class"], "CArtBrigade");
    EXPECT_EQ(art["ammunitionType"], 1);
    EXPECT_EQ(j["brigades"][8]["class"], "CCavBrigade");
    // The key is left out altogether for this brigade, not written as null or zero, so a reader of
    // the dump must test for it first.
    EXPECT_FALSE(j["brigades"][0].contains("ammunitionType"));
    EXPECT_EQ(j["brigades"][0]["path"][0], nlohmann::json::array({56, 20}));
    // This path entry is still written, as -1, -1, so the array is not cut off at the last real
    // point.
    EXPECT_EQ(j["brigades"][0]["path"][7], nlohmann::json::array({-1, -1}));
}

TEST_F(GameFileCommands, DumpRefusesWhatTheGameWouldRefuse)
{
    // Keeps no bytes at all: an empty file must give the same message as one cut in the middle.
    Damage("cut.brv", 0);
    CliResult dump = RunTool({"dump", Path("cut.brv")});
    EXPECT_EQ(dump.code, 1);
    EXPECT_EQ(FirstLine(dump.err), "Unexpected file format.");
}

TEST_F(GameFileCommands, HashIsTheFnv1aOfEachFilesBytes)
{
    // The published 64-bit FNV-1a values of these texts.
    const struct
    {
        std::string name;
        // A std::string rather than a C string, so that the last case can hold one zero byte; the
        // literal "\0" would convert to an empty string and repeat the first case.
        std::string bytes;
        std::string hash;
    } cases[] = {
        {"empty", "", "cbf29ce484222325"},
        {"a", "a", "af63dc4c8601ec8c"},
        {"foobar", "foobar", "85944171f73967e8"},
        {"nul", std::string(1, '\0'), "af63bd4c8601b7df"},
    };
    std::vector<std::string> args{"hash"};
    std::string expected;
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the bytes are on disk
        // before the tool reads them. Binary mode keeps them unchanged on every platform.
        std::ofstream(Path(c.name), std::ios::binary) << c.bytes;
        args.push_back(Path(c.name));
        // One line per file in the order of the arguments: the hash, two spaces, then the path as
        // it was given.
        expected += c.hash + "  " + Path(c.name) + "\n";
    }
    const CliResult r = RunTool(args);
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, expected);
}

// Whatever fails, standard output stays empty (it is the JSON channel), standard error says
// why, and the exit code tells a bad command line from a failure.
TEST_F(GameFileCommands, FailuresGoToStandardErrorWithTheirExitCode)
{
    Damage("cut.brv", 100);
    fs::create_directory(Path("folder.brv"));
    // A save whose replay would replace a folder.
    fs::create_directory(Path("blocked.brvreplay"));
    // A build whose texts would replace a folder.
    fs::create_directories(Path("built/INFO/history.txt"));
    // Code 1 stands for files or data that fail, 2 for a wrong command line. The last field is a
    // piece of text that standard error must contain.
    const struct
    {
        std::vector<std::string> args;
        int code;
        std::string says;
    } cases[] = {
        {{"check", Path("cut.brv")}, 1, "Unexpected file format."},
        {{"dump", Path("cut.brv")}, 1, "Unexpected file format."},
        {{"dump", Path("absent.brv")}, 1, Path("absent.brv") + " was not found."},
        {{"dump", Path("folder.brv")}, 1, "Access to " + Path("folder.brv") + " was denied."},
        {{"run", Path("absent.brv")}, 1, Path("absent.brv") + " was not found."},
        {{"run", Path("game.brv"), "--until", "7/1/00 8:10 AM", "--save", Path("folder.brv")}, 1, "Invalid filename."},
        {{"run", Path("game.brv"), "--until", "7/1/00 8:10 AM", "--save", Path("blocked.brv")}, 1,
         "the replay beside " + Path("blocked.brv") + " was not written"},
        {{"run", Path("game.brv"), "--until", "noon"}, 2, "--until"},
        {{"build", "--data", Path("no-data"), "--out", Path("out")}, 1, "brellhaven.txt: cannot be opened"},
        {{"build", "--data", BRV_DATA_DIR, "--out", Path("built")}, 1, "history.txt: cannot be written: Invalid filename."},
        {{"hash", Path("game.brv"), Path("absent.brv")}, 1, Path("absent.brv")},
        {{"hash", Path("folder.brv")}, 1, "Is a directory"},
        {{"check"}, 2, "FILE"},
        {{"hash"}, 2, "FILE"},
        {{"dump", "--pretty", Path("game.brv")}, 2, "--pretty"},
        {{"no-such-command"}, 2, "no-such-command"},
    };
    for (const auto& c : cases) {
        // Labels a failing case by its first and last words: the case with "--until", "noon" shows
        // as "run noon", and a lone "check" as just that.
        const std::string what = c.args.front() + (c.args.size() > 1 ? " " + c.args.back() : "");
        const CliResult r = RunTool(c.args);
        EXPECT_EQ(r.code, c.code) << what;
        EXPECT_EQ(r.out, "") << what;
        // Looks for a part of the text, since the whole message may hold more than the table
        // states.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << what << ": " << r.err;
    }

    // Help that was asked for is a success, so its text goes to standard output and standard error
    // stays empty, the reverse of the cases above.
    const CliResult help = RunTool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.err.empty());
    EXPECT_NE(help.out.find("Exit status: 0 done; 1 a file or the data could not be read or written"), std::string::npos);
    EXPECT_NE(help.out.find("2 the command line is wrong"), std::string::npos);
}

}  // namespace
