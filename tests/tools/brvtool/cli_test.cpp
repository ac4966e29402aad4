/*
 * Runs the tool's command line inside the test process and checks the exit code and both output
 * streams for the version, the help and an unknown option.
 */
#include "brvtool/cli.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct CliResult {
    int code;
    std::string out;
    std::string err;
};

CliResult RunTool(std::vector<const char*> args)
{
    // Run takes its arguments as main does, so the program's name goes in front.
    args.insert(args.begin(), "brvtool");
    std::ostringstream out, err;
    int code = brvtool::Run(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

TEST(BrvToolCli, VersionAndHelpAndUnknownOption)
{
    auto version = RunTool({"--version"});
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out, std::string("brvtool ") + BRV_VERSION + "\n");

    auto help = RunTool({"--help"});
    EXPECT_EQ(help.code, 0);
    EXPECT_NE(help.out.find("brvtool"), std::string::npos);

    auto bad = RunTool({"--no-such-option"});
    EXPECT_NE(bad.code, 0);
    EXPECT_FALSE(bad.err.empty());
}

}  // namespace
