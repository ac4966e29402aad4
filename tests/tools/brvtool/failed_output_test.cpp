#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>

namespace {

const std::string kTool = std::string(BRV_BIN_DIR) + "/brvtool";
const std::string kGame = std::string(BRV_BIN_DIR) + "/july1.brv";

struct Ran
{
    int code = -1;
    std::string err;
};

// The command line through bash, its standard error kept; the exit status of brvtool, the
// first command of a pipeline.
Ran Shell(const TempDir& dir, const std::string& line)
{
    const std::string errPath = dir / "stderr.txt";
    const std::string command =
        "bash -c '" + line + " 2>" + errPath + "; exit ${PIPESTATUS[0]}'";
    const int status = std::system(command.c_str());
    Ran r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(errPath);
    std::stringstream text;
    text << in.rdbuf();
    r.err = text.str();
    return r;
}

// A write that fails is never a success: the command exits 1 naming what it could not write,
// and a reader that went away ends it with 1 and nothing to say.
TEST(BrvtoolOutput, AFailedWriteFailsTheCommand)
{
    const TempDir dir("brv-output-test");
    const std::string until = " --until \"7/1/00 9:00 AM\"";
    const std::string record = dir / "battle.brvrec";
    ASSERT_EQ(Shell(dir, kTool + " run " + kGame + until + " --record " + record + " >/dev/null").code, 0);
    const struct Case
    {
        const char* what;
        std::string line;
        const char* says;  // null: nothing on standard error
    } cases[] = {
        {"dump to a full device", kTool + " dump " + kGame + " >/dev/full", "standard output: No space left on device"},
        {"the outcome to a full device", kTool + " run " + kGame + until + " >/dev/full",
         "standard output: No space left on device"},
        {"events to a full device", kTool + " run " + kGame + until + " --events /dev/full >/dev/null",
         "/dev/full: No space left on device"},
        {"the report page to a full device", kTool + " report " + record + " --html /dev/full >/dev/null",
         "/dev/full: No space left on device"},
        {"events into a folder that is not there",
         kTool + " run " + kGame + until + " --events " + (dir / "none/events.jsonl") + " >/dev/null",
         "none/events.jsonl"},
        {"a reader that goes away", kTool + " dump " + kGame + " | head -c 10 >/dev/null", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran r = Shell(dir, c.line);
        EXPECT_EQ(r.code, 1) << r.err;
        if (c.says)
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        else
            EXPECT_TRUE(r.err.empty()) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "none"));
}

// An events file that was there stays whole until the new one is.
TEST(BrvtoolOutput, AnEventsFileIsReplacedOnlyWhenWhole)
{
    const TempDir dir("brv-output-test");
    const std::string events = dir / "events.jsonl";
    {
        std::ofstream old(events);
        old << "the old events\n";
    }
    const Ran r = Shell(dir, kTool + " run " + kGame + " --until \"7/1/00 9:00 AM\" --events " + events + " >/dev/null");
    ASSERT_EQ(r.code, 0) << r.err;
    std::ifstream in(events);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find("\"event\""), std::string::npos) << first;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        EXPECT_EQ(entry.path().filename().string().find(".brvtmp-"), std::string::npos) << entry.path();
}

}  // namespace
