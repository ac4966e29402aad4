#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

namespace {

const std::string kTool = std::string(BRV_BIN_DIR) + "/brvtool";
const std::string kGame = std::string(BRV_BIN_DIR) + "/july1.brv";

std::string Read(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Pair
{
    int hostCode = -1;
    int joinCode = -1;
    std::string hostOut, hostErr, joinOut, joinErr;
};

// brvtool host and brvtool join on a port of the loopback, each with its own arguments; join
// starts once the host was given a moment to listen (it tries again until --wait is up anyway).
// joinLine may add to the joiner's command (a kill of it, say).
Pair HostAndJoin(const TempDir& dir, const std::string& hostArgs, const std::string& joinArgs,
                 const std::string& afterJoin = "")
{
    // Ports of this test process's own, so that tests run side by side do not meet.
    static int next = 0;
    const int port = 20000 + (static_cast<int>(getpid()) * 7 + next++) % 30000;
    const std::string d = dir.Path().string();
    const std::string script = "cd " + d + "; " + kTool + " host " + hostArgs + " --port " +
                               std::to_string(port) + " >host.out 2>host.err & h=$!; " + kTool +
                               " join 127.0.0.1:" + std::to_string(port) + " " + joinArgs +
                               " >join.out 2>join.err & j=$!; " + afterJoin +
                               " wait $j; jc=$?; wait $h; hc=$?; echo $hc $jc >codes";
    // The shell's own report of a job it killed is no concern of the test's.
    const std::string command = "bash -c '" + script + "' 2>" + (dir / "shell.err");
    EXPECT_EQ(std::system(command.c_str()), 0);
    Pair p;
    std::istringstream codes(Read(dir / "codes"));
    codes >> p.hostCode >> p.joinCode;
    p.hostOut = Read(dir / "host.out");
    p.hostErr = Read(dir / "host.err");
    p.joinOut = Read(dir / "join.out");
    p.joinErr = Read(dir / "join.err");
    return p;
}

TEST(BrvtoolNetwork, HostAndJoinPlayABattleHourWithBothSidesPlansAndPrintTheSameOutcome)
{
    const TempDir dir("brv-network-test");
    const std::string until = " --until \"7/1/00 9:00 AM\"";
    const Pair p = HostAndJoin(dir, kGame + " --side union --policy hold --seed 4" + until,
                               "--side confederate --policy attack" + until);
    ASSERT_EQ(p.hostCode, 0) << p.hostErr;
    ASSERT_EQ(p.joinCode, 0) << p.joinErr;
    EXPECT_EQ(p.hostOut, p.joinOut);
    EXPECT_NE(p.hostOut.find("\"seed\":4"), std::string::npos) << p.hostOut;
    EXPECT_NE(p.hostOut.find("\"ticks\":360"), std::string::npos) << p.hostOut;
    EXPECT_TRUE(p.hostErr.empty()) << p.hostErr;
}

TEST(BrvtoolNetwork, AJoinerWithoutTheHostsSavedGameIsSentIt)
{
    const TempDir dir("brv-network-test");
    // The host's own game, in a folder the joiner does not look in.
    std::filesystem::create_directories(dir / "host");
    std::filesystem::copy_file(std::string(BRV_BIN_DIR) + "/july2.brv", dir / "host/mygame.brv");
    const std::string until = " --until \"7/2/00 8:30 AM\"";
    const Pair p = HostAndJoin(dir, "host/mygame.brv --side confederate" + until, "--side union" + until);
    ASSERT_EQ(p.hostCode, 0) << p.hostErr;
    ASSERT_EQ(p.joinCode, 0) << p.joinErr;
    EXPECT_EQ(p.hostOut, p.joinOut);
    bool kept = false;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        kept = kept || entry.path().filename().string().starts_with("network-");
    EXPECT_TRUE(kept);
}

TEST(BrvtoolNetwork, AWrongPasswordIsRefusedAndTheHostWaitsOnForItsPeer)
{
    const TempDir dir("brv-network-test");
    const Pair p = HostAndJoin(dir, kGame + " --side union --password picket --wait 3",
                               "--side confederate --password pickett --wait 3");
    EXPECT_EQ(p.joinCode, 1);
    EXPECT_NE(p.joinErr.find("password"), std::string::npos) << p.joinErr;
    // The host let that peer go, went on waiting and gave up when nobody else came.
    EXPECT_EQ(p.hostCode, 1);
    EXPECT_NE(p.hostErr.find("password"), std::string::npos) << p.hostErr;
    EXPECT_NE(p.hostErr.find("no peer joined within 3 seconds"), std::string::npos) << p.hostErr;
    EXPECT_TRUE(p.hostOut.empty());
}

TEST(BrvtoolNetwork, APeerThatDropsEndsTheBattleWithAMessage)
{
    const TempDir dir("brv-network-test");
    // The joiner is killed a moment into three days' battle.
    const Pair p = HostAndJoin(dir, kGame + " --side union --until \"7/3/00 7:00 PM\" --input-delay 30",
                               "--side confederate", "sleep 0.3; kill -9 $j;");
    EXPECT_EQ(p.hostCode, 1) << p.hostErr << p.hostOut;
    EXPECT_NE(p.hostErr.find("was lost"), std::string::npos) << p.hostErr;
    EXPECT_TRUE(p.hostOut.empty());
}

TEST(BrvtoolNetwork, AWrongCommandLineExitsWithTwo)
{
    const TempDir dir("brv-network-test");
    const struct Case
    {
        const char* what;
        std::string args;
    } cases[] = {
        {"join without a port", "join localhost --side union"},
        {"join to port 0", "join localhost:0 --side union"},
        {"a side of both", "join localhost:4000 --side both"},
        {"no side", "host " + kGame + " --port 4000"},
        {"no port", "host " + kGame + " --side union"},
        {"an unknown plan", "join localhost:4000 --side union --policy flank"},
        {"an end that is not a time", "host " + kGame + " --port 4000 --side union --until noon"},
        {"an input delay of 1", "host " + kGame + " --port 4000 --side union --input-delay 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string command = kTool + " " + c.args + " >/dev/null 2>" + (dir / "err");
        const int status = std::system(command.c_str());
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 2) << Read(dir / "err");
    }
}

} // namespace
