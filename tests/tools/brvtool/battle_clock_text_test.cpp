/*
 * Checks how battle times typed on the command line are read, first through the reader itself and
 * then through the commands that take --until. The reader returns either a time or a fault with
 * its position in the text, and the tables pin down both outcomes. The last test calls the tool in
 * process on a saved game and checks its exit code, its output and its error text.
 */
#include "brvtool/battle_clock_text.h"
#include "brvtool/cli.h"
#include "core/game/brellhaven_doc.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

CBattleTime At(int day, int hour, int minute)
{
    // The result is dereferenced unchecked, so the fields must form a real date and time in July.
    return *CBattleTime::FromFields(2000, 7, day, hour, minute);
}

TEST(BrvtoolBattleClock, ReadsTheBattlesMomentsInTheirOneForm)
{
    struct Case
    {
        const char* text;
        CBattleTime expected;
    };
    // The 12-hour cases are the ones to watch: 12 AM becomes hour 0, 12:59 PM keeps hour 12, and
    // 11:05 PM becomes hour 23. Leading zeros are accepted.
    const Case cases[] = {
        {"7/1/00 9:30 AM", At(1, 9, 30)},
        {"7/1/00 12:00 AM", At(1, 0, 0)},  // the first moment: midnight
        {"7/1/00 12:59 PM", At(1, 12, 59)},
        {"7/3/00 11:05 PM", At(3, 23, 5)},
        {"07/02/00 08:15 PM", At(2, 20, 15)},
        {"7/4/00 8:00 AM", At(4, 8, 0)},  // the last
    };
    for (const Case& c : cases) {
        const brvtool::BattleClockReading r = brvtool::ReadBattleClock(c.text);
        // An empty time compares unequal to the expected one, so a refused text fails here and
        // prints its fault.
        EXPECT_EQ(r.time, c.expected) << c.text << ": " << r.fault;
    }
}

TEST(BrvtoolBattleClock, RefusesAnythingElseSayingWhere)
{
    struct Case
    {
        const char* text;
        // Zero-based position of the part at fault: in "7/1/00 2:00 XM" the X is character 12.
        std::size_t offset;
        const char* fault;
    };
    // A date must exist before it is held against the battle, so 2/30 is faulted at its day,
    // offset 2. A well-formed time outside the battle is faulted as a whole, at offset 0; the
    // cases sit one minute before the first moment and one minute after the last.
    const Case cases[] = {
        {"7/1/00 -2:00 PM", 7, "expected the hour"},
        {"7/1/00 2:00 XM", 12, "expected AM or PM"},
        {"7/1/00 2:00 pm", 12, "expected AM or PM"},
        {"7/1/00 2:00 PM and then", 14, "nothing after"},
        {"7/1/00 2:00 PM ", 14, "nothing after"},
        {" 7/1/00 2:00 PM", 0, "expected the month"},
        {"7/1/00  2:00 PM", 7, "expected the hour"},
        {"7/1/00 2:00PM", 11, "one blank after the minutes"},
        {"7/1/2000 2:00 PM", 4, "the year as two digits"},
        {"7/1 2:00 PM", 3, "\"/\" after the day"},
        {"7/1/00 2:0 PM", 9, "the minutes as two digits"},
        {"7/1/00 2 PM", 8, "\":\" after the hour"},
        {"7/1/00", 6, "one blank after the date"},
        {"", 0, "expected the month"},
        {"13/1/00 2:00 PM", 0, "no month 13"},
        {"2/30/00 2:00 PM", 2, "no day 30"},
        {"7/32/00 2:00 PM", 2, "no day 32"},
        {"7/1/00 13:00 PM", 7, "1 to 12, not 13"},
        {"7/1/00 0:30 AM", 7, "1 to 12, not 0"},
        {"7/1/00 2:60 PM", 9, "00 to 59, not 60"},
        {"6/30/00 11:59 PM", 0, "outside the battle"},
        {"7/4/00 8:01 AM", 0, "outside the battle"},
        {"7/1/99 9:00 AM", 0, "outside the battle"},
    };
    for (const Case& c : cases) {
        const brvtool::BattleClockReading r = brvtool::ReadBattleClock(c.text);
        EXPECT_FALSE(r.time.has_value()) << c.text;
        EXPECT_EQ(r.offset, c.offset) << c.text << ": " << r.fault;
        // Only a fragment is matched, so the wording around it may change freely.
        EXPECT_NE(r.fault.find(c.fault), std::string::npos) << c.text << ": " << r.fault;
    }
}

struct Tool
{
    int code;
    std::string out;
    std::string err;
};

Tool RunTool(std::vector<const char*> args)
{
    // The program name goes first, as in a real argument list.
    args.insert(args.begin(), "brvtool");
    std::ostringstream out;
    std::ostringstream err;
    const int code = brvtool::Run(static_cast<int>(args.size()), args.data(), out, err);
    return {code, out.str(), err.str()};
}

// Every command that stops at a time reads it strictly; a time that does not read is a wrong
// command line, told with the form that would have read, and nothing is played.
TEST(BrvtoolBattleClock, UntilRefusesAMalformedTimeAsAWrongCommandLine)
{
    const TempDir dir("brv-clock-test");
    const std::string game = dir / "game.brv";
    {
        // The inner scope ends the document before the tool opens the saved file.
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        ASSERT_TRUE(doc.SaveGame(game).ok);
    }
    // No file is ever written at this path. The replay command must therefore refuse the time
    // without needing its replay.
    const std::string replay = dir / "game.brvreplay";
    const char* const malformed[] = {"7/1/00 -2:00 PM",  "7/1/00 2:00 XM", "2/30/00 2:00 PM",
                                     "7/1/00 2:00 PM x", "7/5/00 9:00 AM", "1 2:00 PM"};
    for (const char* until : malformed) {
        const std::vector<std::vector<const char*>> commands = {
            {"run", game.c_str(), "--until", until},
            {"batch", game.c_str(), "--seeds", "1-2", "--until", until},
            {"replay", replay.c_str(), "--until", until},
        };
        for (const auto& command : commands) {
            const Tool t = RunTool(command);
            EXPECT_EQ(t.code, 2) << command[0] << " --until " << until;
            EXPECT_TRUE(t.out.empty()) << command[0] << " --until " << until;
            // The message has to quote the text exactly as it was typed, so the user can see which
            // argument is meant.
            EXPECT_NE(t.err.find("--until \"" + std::string(until) + "\""), std::string::npos) << t.err;
            EXPECT_NE(t.err.find(brvtool::kBattleClockForm), std::string::npos) << t.err;
        }
    }
    // The test game begins at 8:00 AM: a run to then or to any earlier moment plays nothing.
    for (const char* until : {"7/1/00 8:00 AM", "7/1/00 12:00 AM"}) {
        const Tool t = RunTool({"run", game.c_str(), "--until", until});
        EXPECT_EQ(t.code, 0) << until << ": " << t.err;
        // This looks for raw text, so it also depends on the output having no blank after the
        // colon.
        EXPECT_NE(t.out.find("\"ticks\":0"), std::string::npos) << t.out;
    }
}

}  // namespace
