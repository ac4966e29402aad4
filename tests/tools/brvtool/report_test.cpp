/*
 * Runs the brvtool command line inside the test program and checks the report command against the
 * run that made the record. The suite plays the July 1 scenario once with recording on and keeps
 * the record's path and the run's closing JSON in static members for its tests to share. One test
 * compares the JSON summary with that outcome, another counts marks in the HTML page against the
 * record read back, and the last passes a truncated and an absent record. Without the built
 * scenario the tests skip.
 */
#include "brvtool/cli.h"
#include "brvtool/headless_run.h"
#include "core/game/battle_record.h"
#include "temp_dir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Being in the unnamed namespace, this type does not clash with the Outcome of run_test.cpp.
struct Outcome
{
    int code = 0;
    std::string out;
    std::string err;
};

Outcome Brvtool(std::vector<std::string> args)
{
    args.insert(args.begin(), "brvtool");
    // These pointers refer to the strings held in args, so args must not change from here until
    // Run returns.
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    Outcome o;
    o.code = brvtool::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    o.out = out.str();
    o.err = err.str();
    return o;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::size_t Count(const std::string& text, const std::string& what)
{
    std::size_t n = 0;
    // The search resumes after each match, so overlapping matches count once: "aa" in "aaaa" gives
    // 2. An empty search text would match at the same place for ever.
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The first scenario's historical battle, recorded headless, and its report.
class BrvtoolReport : public ::testing::Test
{
protected:
    // Runs once before the tests. outcome is assigned last, so when it is not null the record has
    // been written and the run's JSON parsed.
    static void SetUpTestSuite()
    {
        const std::string scenario = std::string(BRV_BIN_DIR) + "/july1.brv";
        if (!std::filesystem::exists(scenario))
            return;
        dir = new TempDir("brv-report-tool-test");
        recordPath = *dir / "july1.brvrec";
        const Outcome run = Brvtool({"run", scenario, "--speed", "1", "--record", recordPath});
        ASSERT_EQ(run.code, 0) << run.err;
        // The outcome is the last line.
        const std::size_t lastLine = run.out.rfind('\n', run.out.size() - 2);
        // The search for a line break starts at size - 2 to step over the one that ends the
        // output. For "log\n{}\n", 7 characters long, it starts at 5, finds 3 and parses from 4.
        // Output of a single line has no earlier break and is parsed whole.
        outcome = new nlohmann::json(
            nlohmann::json::parse(lastLine == std::string::npos ? run.out : run.out.substr(lastLine + 1)));
    }
    static void TearDownTestSuite()
    {
        delete outcome;
        delete dir;
        // Cleared so that a repeated run of the suite in the same process does not find pointers
        // to deleted objects.
        outcome = nullptr;
        dir = nullptr;
    }
    void SetUp() override
    {
        if (!outcome)
            GTEST_SKIP() << "the scenarios are not built";
    }

    static inline TempDir* dir = nullptr;
    static inline std::string recordPath;
    static inline nlohmann::json* outcome = nullptr;
};

TEST_F(BrvtoolReport, TheSummaryTotalsAreTheRunsOutcome)
{
    const Outcome report = Brvtool({"report", recordPath});
    ASSERT_EQ(report.code, 0) << report.err;
    const auto summary = nlohmann::json::parse(report.out);
    EXPECT_EQ(summary["winner"], (*outcome)["winner"]);
    EXPECT_EQ(summary["basis"], (*outcome)["basis"]);
    // The same moment goes by two keys: "end" in the report, "time" in the run's outcome.
    EXPECT_EQ(summary["end"], (*outcome)["time"]);
    EXPECT_EQ(summary["ticks"], (*outcome)["ticks"]);
    for (int side = 0; side < 2; ++side) {
        for (const char* figure : {"troops", "dead", "wounded", "missing", "casualties", "casualtyPercent",
                                   "initialStrength"}) {
            EXPECT_EQ(summary["sides"][side][figure], (*outcome)["sides"][side][figure]) << side << " " << figure;
        }
    }
    // Three nights and the decision; arrivals, losses and the fighting over the objective.
    EXPECT_EQ(summary["events"]["nightfall"], 3);
    EXPECT_EQ(summary["events"]["decision"], 1);
    EXPECT_GT(summary["events"]["arrival"].get<int>(), 50);
    EXPECT_GT(summary["samples"].get<int>(), 200);
}

TEST_F(BrvtoolReport, ThePageHoldsEveryChartAndNeedsNothingElse)
{
    const std::string html = *dir / "report.html";
    const Outcome report = Brvtool({"report", recordPath, "--html", html});
    ASSERT_EQ(report.code, 0) << report.err;
    const std::string page = ReadText(html);
    // The expected counts come from the record itself, so they follow the battle when its samples,
    // zones or cells change.
    CBattleRecord::ReadResult record = CBattleRecord::Read(ReadText(recordPath));
    ASSERT_TRUE(record.record) << record.error;

    // One chart per series: strength, casualties and brigades firing over time, each with a
    // line per side of one point per sample; the zones' bars; the map's cells.
    for (const char* chart : {"strength", "casualties", "firing", "zones", "heat"})
        EXPECT_EQ(Count(page, std::string("data-series=\"") + chart + "\""), 1u) << chart;
    // Three charts over time with two sides each make 6 lines; the zones and heat charts add none.
    EXPECT_EQ(Count(page, "class=\"series\""), 6u);
    EXPECT_EQ(Count(page, "data-points=\"" + std::to_string(record.record->Samples().size()) + "\""), 6u);
    EXPECT_EQ(Count(page, "<rect class=\"bar\""), 2 * record.record->Zones().size());
    EXPECT_EQ(Count(page, "<rect class=\"cell\""), record.record->Cells().size());
    // Three nights shaded on each chart over time, the days named.
    EXPECT_EQ(Count(page, "class=\"night\""), 9u);
    EXPECT_EQ(Count(page, ">July 2<"), 3u);
    EXPECT_EQ(Count(page, ">July 3<"), 3u);
    // The markers tell what they stand for when hovered.
    EXPECT_NE(page.find("Decision: The Army of the Potomac has won !"), std::string::npos);

    // Self-contained: no scripts, no styles or pictures from elsewhere.
    EXPECT_EQ(page.find("<script"), std::string::npos);
    EXPECT_EQ(page.find("src="), std::string::npos);
    EXPECT_EQ(page.find("href="), std::string::npos);
    EXPECT_EQ(page.find("url("), std::string::npos);
    EXPECT_EQ(page.find("@import"), std::string::npos);
    // The closing tag and its line break are 8 characters, so the page must end with them.
    EXPECT_EQ(page.rfind("</html>\n"), page.size() - 8);
}

TEST_F(BrvtoolReport, ADamagedRecordIsRefused)
{
    const std::string damaged = *dir / "damaged.brvrec";
    std::string text = ReadText(recordPath);
    // Half of the bytes are cut from a copy, which leaves the shared record whole for the other
    // tests.
    text.resize(text.size() / 2);
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // tool opens it.
    std::ofstream(damaged, std::ios::binary) << text;
    const Outcome report = Brvtool({"report", damaged, "--html", *dir / "damaged.html"});
    EXPECT_EQ(report.code, 1);
    EXPECT_TRUE(report.out.empty());
    EXPECT_NE(report.err.find("damaged.brvrec"), std::string::npos) << report.err;
    // A refused record must not leave a page behind, not even a partial one.
    EXPECT_FALSE(std::filesystem::exists(*dir / "damaged.html"));

    const Outcome missing = Brvtool({"report", *dir / "none.brvrec"});
    EXPECT_EQ(missing.code, 1);
    EXPECT_FALSE(missing.err.empty());
}

}  // namespace
