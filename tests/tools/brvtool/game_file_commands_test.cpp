#include "brvtool/cli.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/test_game_builder.h"
#include "temp_dir.h"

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
    std::vector<const char*> argv{"brvtool"};
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    int code = brvtool::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

class GameFileCommands : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        ASSERT_TRUE(doc.SaveGame(Path("game.brv")).ok);
    }
    std::string Path(const std::string& name) const { return m_dir / name; }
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
    EXPECT_EQ(cut.out, "Unexpected file format.\n");

    CliResult missing = RunTool({"check", Path("absent.brv")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_EQ(missing.out, Path("absent.brv") + " was not found.\n");

    EXPECT_NE(RunTool({"check"}).code, 0);
}

TEST_F(GameFileCommands, DumpShowsTheWholeGame)
{
    CliResult dump = RunTool({"dump", "--compact", Path("game.brv")});
    ASSERT_EQ(dump.code, 0) << dump.out;
    const auto j = nlohmann::json::parse(dump.out);

    EXPECT_EQ(j["clock"]["time"]["seconds"], kTestGameStartTime);
    EXPECT_EQ(j["clock"]["time"]["text"], "July 1, 8:00:00 AM");
    EXPECT_EQ(j["clock"]["storedSpeed"], 3);
    EXPECT_EQ(j["battleManager"]["checkInterval"], 20);

    ASSERT_EQ(j["cells"].size(), 53u * 80u);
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
    EXPECT_FALSE(j["brigades"][0].contains("ammunitionType"));
    EXPECT_EQ(j["brigades"][0]["path"][0], nlohmann::json::array({56, 20}));
    EXPECT_EQ(j["brigades"][0]["path"][7], nlohmann::json::array({-1, -1}));
}

TEST_F(GameFileCommands, DumpRefusesWhatTheGameWouldRefuse)
{
    Damage("cut.brv", 0);
    CliResult dump = RunTool({"dump", Path("cut.brv")});
    EXPECT_EQ(dump.code, 1);
    EXPECT_EQ(dump.out, "Unexpected file format.\n");
}

}  // namespace
