/*
 * Runs the brvtool command line in-process through a table of bad --save targets, checking each
 * one's exit code, error text and empty standard output.
 */
#include "brvtool/cli.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// brvtool writes a game where the game would: never over a scenario, never to no name.
TEST(BrvtoolSave, RefusesTheScenariosAndANamelessFile)
{
    const std::string july1 = std::string(BRV_BIN_DIR) + "/july1.brv";
    // A scenario's name is refused in any folder and any letter case with code 1, and the message
    // quotes it as typed without its folder: saves/July2.brv gives "July2.brv". An empty name
    // gives 2. No any.brvreplay is created here, so the refusal cannot depend on reading the
    // input.
    const struct Case
    {
        std::vector<std::string> args;
        int code;
        const char* says;
    } cases[] = {
        {{"run", july1, "--save", "/tmp/elsewhere/july1.brv"}, 1, "\"july1.brv\" is one of the battle's scenarios"},
        {{"run", july1, "--save", "JULY3.BRV"}, 1, "\"JULY3.BRV\" is one of the battle's scenarios"},
        {{"replay", "any.brvreplay", "--save", "saves/July2.brv"}, 1, "\"July2.brv\" is one of the battle's scenarios"},
        {{"run", july1, "--save", ""}, 2, "a file name is needed"},
        {{"replay", "any.brvreplay", "--save", ""}, 2, "a file name is needed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + " --save \"" + c.args.back() + "\"");
        // These pointers borrow from the strings in cases, which outlive the call.
        std::vector<const char*> argv{"brvtool"};
        for (const std::string& a : c.args)
            argv.push_back(a.c_str());
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(brvtool::Run(static_cast<int>(argv.size()), argv.data(), out, err), c.code);
        EXPECT_NE(err.str().find(c.says), std::string::npos) << err.str();
        EXPECT_TRUE(out.str().empty()) << out.str();
    }
}

}  // namespace
