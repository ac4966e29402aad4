/*
 * Checks how the tool reads a script of timed orders, at two depths. The accepted forms go
 * straight to ParseOrderScript, and Describe flattens each parsed line into one text that a table
 * can compare. Refusals, size limits and an unreadable file go through the whole command line
 * instead: the OrderScriptFile fixture saves a test game in a temporary directory, and RunTool
 * hands back the exit code and both streams. Those tests look for messages that begin with the
 * script's path, and the malformed-line test also checks that no saved game appeared.
 */
#include "brvtool/cli.h"
#include "brvtool/order_script.h"
#include "core/game/brellhaven_doc.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

using brvtool::OrderScriptFault;
using brvtool::OrderScriptLine;
using brvtool::OrderWho;
using brvtool::ScriptOrderKind;

// What a line was read as, in one text: whom, what, and the order's values.
std::string Describe(const OrderScriptLine& l)
{
    // Numbers are printed without padding, so 8:05 would come out as 8:5; expected texts must
    // follow that.
    std::ostringstream s;
    s << l.when.GetHour() << ':' << l.when.GetMinute() << ' ';
    // Neither switch has a default: a new who or kind adds nothing to the text until it gets its
    // own case here.
    switch (l.who) {
    case OrderWho::brigadeIndex:
        s << "brigade " << l.index;
        break;
    case OrderWho::brigadeName:
        s << "brigade [" << l.name << ']';
        break;
    case OrderWho::division:
        s << "division [" << l.name << ']';
        break;
    case OrderWho::corps:
        s << "corps [" << l.name << ']';
        break;
    case OrderWho::side:
        // Union is 0 and Confederate 1, so "side confederate" reads as side 1.
        s << "side " << l.index;
        break;
    case OrderWho::battle:
        s << "battle";
        break;
    }
    switch (l.kind) {
    case ScriptOrderKind::march:
        s << " march";
        // These are board points even when the script gave cells, because the parser has converted
        // them by now.
        for (const Point p : l.waypoints)
            s << ' ' << p.x << ',' << p.y;
        // Printed for each march, also when the script leaves it out, which is how the table sees
        // the default: "march 0,0 639,423" reads as formation 1.
        s << " formation " << l.formation;
        break;
    case ScriptOrderKind::aim:
        s << " aim " << l.target.x << ',' << l.target.y;
        // This test and the next ask whether a value was given, not whether it is nonzero, so
        // "inclination 0" still shows. The fixed printing order makes the result independent of
        // the order in the script: ammunition first, inclination second compares equal all the
        // same.
        if (l.inclination)
            s << " inclination " << *l.inclination;
        if (l.ammunition)
            s << " ammunition " << *l.ammunition;
        break;
    case ScriptOrderKind::engage:
        s << " engage " << l.value;
        break;
    case ScriptOrderKind::disengage:
        s << " disengage " << l.value;
        break;
    case ScriptOrderKind::entrench:
        s << " entrench";
        break;
    case ScriptOrderKind::fire:
        // Words have become numbers by now: fire open is 1, fire cease is 0, and below, answer no
        // is 0.
        s << " fire " << l.value;
        break;
    case ScriptOrderKind::answer:
        s << " answer " << l.value;
        break;
    case ScriptOrderKind::speed:
        s << " speed " << l.value;
        break;
    }
    return s.str();
}

// Each text holds one order and must parse without a fault. Beyond the plain forms, the table
// covers bars without blanks around them, tabs, a trailing carriage return, escaped quotes and
// backslashes, and # or | inside a quoted name, where they belong to the name.
TEST(BrvtoolOrderScript, ReadsEachFormOfTheLines)
{
    struct Case
    {
        const char* text;
        const char* read;
    };
    // A cell becomes the board point at its middle: cell 3,4 gives 3 * 8 + 4 = 28 and 4 * 8 + 4 =
    // 36, and the last cell 79,52 gives 636,420.
    const Case cases[] = {
        {"7/1/00 9:30 AM | brigade 12 | march cell 3,4 79,52 formation 0",
         "9:30 brigade 12 march 28,36 636,420 formation 0"},
        {"7/1/00 9:30 AM | brigade 0 | march 0,0 639,423", "9:30 brigade 0 march 0,0 639,423 formation 1"},
        {"7/1/00 9:30 AM|brigade \"Col. \\\"Red\\\" O'Hara\"|entrench",
         "9:30 brigade [Col. \"Red\" O'Hara] entrench"},
        {"7/1/00 9:30 AM | brigade \"back\\\\slash\" | entrench", "9:30 brigade [back\\slash] entrench"},
        {"7/1/00 9:30 AM | division \"A # and | inside\" | engage 3 # the rest | is comment",
         "9:30 division [A # and | inside] engage 3"},
        {"  7/1/00 9:30 AM\t|\tside confederate  |  disengage 2   ", "9:30 side 1 disengage 2"},
        {"7/1/00 9:30 AM | side union | disengage 0\r", "9:30 side 0 disengage 0"},
        {"7/1/00 9:30 AM | corps \"First Corps\" | aim 10,20 ammunition 3 inclination 0",
         "9:30 corps [First Corps] aim 10,20 inclination 0 ammunition 3"},
        {"7/1/00 9:30 AM | brigade 0 | aim 639,423", "9:30 brigade 0 aim 639,423"},
        {"7/1/00 9:30 AM | brigade 0 | fire open", "9:30 brigade 0 fire 1"},
        {"7/1/00 9:30 AM | brigade 0 | fire cease", "9:30 brigade 0 fire 0"},
        {"7/1/00 9:30 AM | battle | answer no", "9:30 battle answer 0"},
        {"7/1/00 9:30 AM | battle | speed 5", "9:30 battle speed 5"},
    };
    for (const Case& c : cases) {
        // A new list for each case, so a fault from one text cannot show up under the next.
        std::vector<OrderScriptFault> faults;
        const std::vector<OrderScriptLine> lines = brvtool::ParseOrderScript(c.text, faults);
        // The text after << is evaluated only when the assertion fails, so front() is not called
        // on an empty list.
        ASSERT_TRUE(faults.empty()) << c.text << ": " << faults.front().column << ": "
                                    << faults.front().message;
        // Has to end the test on failure, since lines[0] is read next.
        ASSERT_EQ(lines.size(), 1u) << c.text;
        EXPECT_EQ(Describe(lines[0]), c.read) << c.text;
    }
}

// Brigade 2 is written before brigade 1 at the same 10:00, so sorting by anything beyond the time
// would show as swapped indexes.
TEST(BrvtoolOrderScript, CommentsAndBlankLinesAreNoOrdersAndLinesOfOneTimeKeepTheirOrder)
{
    const std::string text = "# a battle plan\n"
                             "\n"
                             "   \t\n"
                             "7/1/00 10:00 AM | brigade 2 | entrench   # first\n"
                             "    # an aside\n"
                             "7/1/00 10:00 AM | brigade 1 | entrench\n"
                             "7/1/00 10:01 AM | brigade 0 | entrench";
    std::vector<OrderScriptFault> faults;
    const std::vector<OrderScriptLine> lines = brvtool::ParseOrderScript(text, faults);
    EXPECT_TRUE(faults.empty());
    ASSERT_EQ(lines.size(), 3u);
    // Line numbers start at 1 and count the skipped lines too, so they match what an editor shows.
    EXPECT_EQ(lines[0].line, 4);
    EXPECT_EQ(lines[0].index, 2);
    EXPECT_EQ(lines[1].line, 6);
    EXPECT_EQ(lines[1].index, 1);
    EXPECT_EQ(lines[2].line, 7);
}

// What one run of the tool left behind: its exit code and the text of its two streams.
struct Tool
{
    int code;
    std::string out;
    std::string err;
};

// Runs the tool inside the test process. The pointers are only borrowed, so the strings behind
// them must live until the call returns, as literals and the fixture's paths do.
Tool RunTool(std::vector<const char*> args)
{
    args.insert(args.begin(), "brvtool");
    std::ostringstream out;
    std::ostringstream err;
    const int code = brvtool::Run(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

void WriteText(const std::string& path, const std::string& text)
{
    // Binary mode keeps each newline one byte on every platform, which the byte limit test relies
    // on. Truncating matters because one test writes many scripts to the same path. The stream
    // closes on return, before the tool opens the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

class OrderScriptFile : public ::testing::Test
{
protected:
    // Runs before each test, so each one starts from its own fresh game. A failed save here keeps
    // the test body from running.
    void SetUp() override
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        ASSERT_TRUE(doc.SaveGame(m_game).ok);
    }

    // Runs the test game in free play as the Union with the script; the game is saved at the end.
    Tool RunWith(const std::string& script)
    {
        WriteText(m_script, script);
        return RunTool({"run", m_game.c_str(), "--play", "free", "--side", "union", "--until",
                        "7/1/00 8:30 AM", "--orders", m_script.c_str(), "--save", m_saved.c_str()});
    }

    // Must stay the first member: the paths below are initialized from it, in order of
    // declaration.
    const TempDir m_dir{"brv-order-script-test"};
    const std::string m_game = m_dir / "game.brv";
    const std::string m_script = m_dir / "orders.txt";
    const std::string m_saved = m_dir / "saved.brv";
};

// A malformed line is found before the battle begins, at its line and column; nothing is played.
TEST_F(OrderScriptFile, EveryMalformedLineIsToldByLineAndColumnAndNothingIsPlayed)
{
    // The column starts at 1 and the fault is a piece of the message, not the whole of it.
    struct Case
    {
        const char* line;
        int column;
        const char* fault;
    };
    // In "7/1/00 8:00 AM | brigade 1 | engage 4" the time takes columns 1 to 14, the brigade 18 to
    // 26 and the order word 30 to 35, so the 4 stands at 37. Something missing is told one past
    // the end of the text, as at 15 after a lone time. In a point the faulty number is told: 424
    // in "march 10,424" is at 39. Nine waypoints fail at the ninth, 36 + 8 * 4 = 68.
    const Case cases[] = {
        {"7/1/00 8:00 AM brigade 1 | engage 1", 15, "nothing after AM or PM"},
        {"7/1/00 8:00 AM", 15, "expected \" | WHO | ORDER\""},
        {"7/1/00 8:00 AM | brigade 1", 27, "expected \" | ORDER\""},
        {"7/1/00 8:00 AM | brigade 1 | engage 1 | engage 2", 39, "three fields"},
        {"7/1/00 8:00 XM | brigade 1 | engage 1", 13, "expected AM or PM"},
        {"7/1/00 -8:00 AM | brigade 1 | engage 1", 8, "expected the hour"},
        {"2/30/00 8:00 AM | brigade 1 | engage 1", 3, "no day 30"},
        {"7/4/00 9:00 AM | brigade 1 | engage 1", 1, "outside the battle"},
        {"| brigade 1 | engage 1", 1, "expected the time"},
        {"7/1/00 7:59 AM | brigade 1 | engage 1", 1, "earlier than the one before"},
        {"7/1/00 8:00 AM |  | engage 1", 19, "expected whom"},
        {"7/1/00 8:00 AM | regiment 1 | engage 1", 18, "not \"regiment\""},
        {"7/1/00 8:00 AM | brigade | engage 1", 25, "number or its name"},
        {"7/1/00 8:00 AM | brigade one | engage 1", 26, "the brigade's number"},
        {"7/1/00 8:00 AM | brigade 1 2 | engage 1", 28, "unexpected \"2\""},
        {"7/1/00 8:00 AM | division Halloway | engage 1", 27, "name in quotes"},
        {"7/1/00 8:00 AM | corps | engage 1", 23, "name in quotes"},
        {"7/1/00 8:00 AM | brigade \"Ormerod | engage 1", 26, "closing quote is missing"},
        {"7/1/00 8:00 AM | brigade \"a\\q\" | engage 1", 28, "\\ goes before"},
        {"7/1/00 8:00 AM | brigade \"\" | engage 1", 26, "the name is empty"},
        {"7/1/00 8:00 AM | brigade \"a\"b | engage 1", 29, "blank after the name's closing quote"},
        {"7/1/00 8:00 AM | brigade a\"b\" | engage 1", 27, "stands apart"},
        {"7/1/00 8:00 AM | side north | entrench", 23, "union or confederate"},
        {"7/1/00 8:00 AM | \"First\" | entrench", 18, "before the name"},
        {"7/1/00 8:00 AM | brigade 1 |", 29, "expected the order"},
        {"7/1/00 8:00 AM | brigade 1 | charge", 30, "not \"charge\""},
        {"7/1/00 8:00 AM | brigade 1 | engage", 36, "expected the engagement order"},
        {"7/1/00 8:00 AM | brigade 1 | engage 4", 37, "0 to 3, not 4"},
        {"7/1/00 8:00 AM | brigade 1 | engage -1", 37, "whole number"},
        {"7/1/00 8:00 AM | brigade 1 | disengage 3", 40, "0 to 2, not 3"},
        {"7/1/00 8:00 AM | brigade 1 | entrench now", 39, "unexpected \"now\""},
        {"7/1/00 8:00 AM | brigade 1 | march", 35, "expected the board point"},
        {"7/1/00 8:00 AM | brigade 1 | march formation 1", 36, "expected the board point"},
        {"7/1/00 8:00 AM | brigade 1 | march 640,10", 36, "off the map"},
        {"7/1/00 8:00 AM | brigade 1 | march 10,424", 39, "off the map"},
        {"7/1/00 8:00 AM | brigade 1 | march -5,10", 36, "two whole numbers"},
        {"7/1/00 8:00 AM | brigade 1 | march 10 20", 36, "two whole numbers"},
        {"7/1/00 8:00 AM | brigade 1 | march cell 80,2", 41, "off the map (0,0 to 79,52)"},
        {"7/1/00 8:00 AM | brigade 1 | march cell 2,53", 43, "off the map"},
        {"7/1/00 8:00 AM | brigade 1 | march 1,1 2,2 3,3 4,4 5,5 6,6 7,7 8,8 9,9", 68, "at most 8 waypoints"},
        {"7/1/00 8:00 AM | brigade 1 | march 1,1 formation 3", 50, "0 to 2, not 3"},
        {"7/1/00 8:00 AM | brigade 1 | march 1,1 formation", 49, "expected the formation"},
        {"7/1/00 8:00 AM | brigade 1 | aim", 33, "expected the board point x,y to aim at"},
        {"7/1/00 8:00 AM | brigade 1 | aim 10,10 inclination 101", 52, "0 to 100, not 101"},
        {"7/1/00 8:00 AM | brigade 1 | aim 10,10 ammunition 4", 51, "0 to 3, not 4"},
        {"7/1/00 8:00 AM | brigade 1 | aim 10,10 ammunition 1 ammunition 2", 53, "each once"},
        {"7/1/00 8:00 AM | brigade 1 | aim 10,10 range 5", 40, "not \"range\""},
        {"7/1/00 8:00 AM | brigade 1 | fire at will", 35, "expected open or cease"},
        {"7/1/00 8:00 AM | brigade 1 | speed 2", 18, "the speed is the battle's"},
        {"7/1/00 8:00 AM | side union | answer yes", 18, "the answer is the battle's"},
        {"7/1/00 8:00 AM | battle | engage 1", 27, "the battle takes speed and answer"},
        {"7/1/00 8:00 AM | battle | speed 6", 33, "1 to 5, not 6"},
        {"7/1/00 8:00 AM | battle | answer maybe", 34, "expected yes or no"},
        {"7/1/00 8:00 AM | brigade 1 | engage\x01 1", 36, "control character"},
    };
    for (const Case& c : cases) {
        // A good line first: the fault is the second line's.
        std::filesystem::remove(m_saved);
        // The good line also sets the time that the 7:59 case falls behind; alone, that line would
        // not be earlier than another.
        const Tool t = RunWith(std::string("7/1/00 8:00 AM | brigade 0 | entrench\n") + c.line + "\n");
        EXPECT_EQ(t.code, 1) << c.line;
        EXPECT_TRUE(t.out.empty()) << c.line;
        // Any old file was removed before this run, so one found here would come from this run.
        EXPECT_FALSE(std::filesystem::exists(m_saved)) << c.line;
        // The closing colon and blank keep column 3 from matching 39.
        const std::string where = m_script + ":2:" + std::to_string(c.column) + ": ";
        EXPECT_NE(t.err.find(where), std::string::npos) << c.line << "\n  told: " << t.err;
        EXPECT_NE(t.err.find(c.fault), std::string::npos) << c.line << "\n  told: " << t.err;
    }
}

TEST_F(OrderScriptFile, EachMalformedLineIsToldNotOnlyTheFirst)
{
    const Tool t = RunWith("7/1/00 8:00 AM | brigade 0 | engage 9\n"
                           "7/1/00 8:00 AM | brigade 0 | entrench\n"
                           "7/1/00 8:00 AM | brigade 0 | charge\n");
    EXPECT_EQ(t.code, 1);
    EXPECT_NE(t.err.find(m_script + ":1:37: "), std::string::npos) << t.err;
    EXPECT_EQ(t.err.find(m_script + ":2:"), std::string::npos) << t.err;
    EXPECT_NE(t.err.find(m_script + ":3:30: "), std::string::npos) << t.err;
}

TEST_F(OrderScriptFile, OverlargeScriptsAreRefusedUnread)
{
    struct Case
    {
        const char* what;
        std::string text;
        const char* told;
    };
    const std::string good = "7/1/00 8:00 AM | brigade 0 | entrench\n";
    // The first text breaks the line limit as well, but is told by size with no line number. In
    // the second, one order line and 20000 empty ones make 20001. In the third, # and 1000 blanks
    // make 1001 characters, so comments count toward the length too.
    const Case cases[] = {
        {"a file over 1 MiB", std::string(brvtool::kMaxOrderScriptBytes + 1, '\n'),
         ": is larger than 1048576 bytes"},
        {"too many lines", good + std::string(brvtool::kMaxOrderScriptLines, '\n'),
         ":20001: a script has at most 20000 lines"},
        {"an overlong line", good + "#" + std::string(brvtool::kMaxOrderScriptLineLength, ' ') + "\n",
         ":2:1001: the line is longer than 1000 characters"},
    };
    for (const Case& c : cases) {
        const Tool t = RunWith(c.text);
        EXPECT_EQ(t.code, 1) << c.what;
        EXPECT_TRUE(t.out.empty()) << c.what;
        EXPECT_NE(t.err.find(m_script + c.told), std::string::npos) << c.what << ": " << t.err;
    }
    // At the limits, the script reads.
    const Tool atLimits = RunWith(good + "#" + std::string(brvtool::kMaxOrderScriptLineLength - 1, ' ') +
                                  "\n" + std::string(brvtool::kMaxOrderScriptLines - 2, '\n'));
    // Here # and 999 blanks make exactly 1000 characters, and 1 + 1 + 19998 lines make exactly
    // 20000.
    EXPECT_EQ(atLimits.code, 0) << atLimits.err;
}

// The command line itself is well formed, so the exit code is 1, as for a malformed script, and
// the message names the path without a line.
TEST_F(OrderScriptFile, AScriptThatCannotBeReadFailsTheRun)
{
    const std::string missing = m_dir / "no-such-orders.txt";
    const Tool t =
        RunTool({"run", m_game.c_str(), "--play", "free", "--side", "union", "--orders", missing.c_str()});
    EXPECT_EQ(t.code, 1);
    EXPECT_TRUE(t.out.empty());
    EXPECT_NE(t.err.find(missing + ": cannot be read"), std::string::npos) << t.err;
}

}  // namespace
