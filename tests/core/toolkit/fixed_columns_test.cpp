/*
 * Checks the readers for text tables with fixed columns: ReadBoundedLines cuts a stream into lines
 * of limited length, IsTableEntryLine sorts out comments, and ColumnInt and TableTime read values
 * from given columns of a line.
 */
#include "core/toolkit/fixed_columns.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& text, std::size_t max)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    ReadBoundedLines(in, max, [&](std::string& l) { lines.push_back(l); });
    return lines;
}

TEST(ReadBoundedLines, SplitsLongLinesAndStripsBreaks)
{
    EXPECT_EQ(Lines("ab\r\ncd\n\nef", 10), (std::vector<std::string>{"ab", "cd", "", "ef"}));
    // Five characters at a time: a line of exactly five leaves its line feed as an empty line.
    EXPECT_EQ(Lines("abcdefgh\nabcde\nxy\n", 5),
              (std::vector<std::string>{"abcde", "fgh", "abcde", "", "xy"}));
    // The line feed counts toward the limit: four letters and the feed make five, so no empty line
    // follows.
    EXPECT_EQ(Lines("abcd\n", 5), (std::vector<std::string>{"abcd"}));
}

TEST(IsTableEntryLine, CommentsAndEmptyLinesAreNoEntries)
{
    EXPECT_FALSE(IsTableEntryLine(""));
    EXPECT_FALSE(IsTableEntryLine("# July 1"));
    // Only a truly empty line is skipped; a single space already counts as an entry.
    EXPECT_TRUE(IsTableEntryLine(" "));
}

TEST(ColumnInt, ReadsLikeTheTables)
{
    // Reading starts at the column, skips spaces and stops at the first character that is no
    // digit. Too large a number sticks at the int maximum. Column 22 equals the line's length and
    // so has no value, unlike the 0 for text.
    const std::string line = "  12 -7 x9 99999999999";
    EXPECT_EQ(ColumnInt(line, 0), 12);
    EXPECT_EQ(ColumnInt(line, 4), -7);
    EXPECT_EQ(ColumnInt(line, 8), 0);   // not a number
    EXPECT_EQ(ColumnInt(line, 9), 9);
    EXPECT_EQ(ColumnInt(line, 11), 2147483647);
    EXPECT_EQ(ColumnInt(line, 22), std::nullopt);  // beyond the end
}

TEST(TableTime, DayAndClockColumns)
{
    struct Case
    {
        const char* line;
        int day, hour, minute, second;
    } cases[] = {
        {"2   9:30 AM", 2, 9, 30, 0},
        {"1   1:30 PM", 1, 13, 30, 0},
        {"3   12:00 am", 3, 0, 0, 0},
        {"3   10:15:20 pm", 3, 22, 15, 20},
        {"1   25:00", 1, 0, 0, 0},   // does not read: midnight of the day
        {"2   noon", 2, 0, 0, 0},
        {"2", 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The day is read at column 0 and the clock at column 4, always within July 2000. A line
        // too short to have a clock gets midnight too.
        const CBattleTime t = TableTime(c.line, 0, 4);
        EXPECT_EQ(t, *CBattleTime::FromFields(2000, 7, c.day, c.hour, c.minute, c.second)) << c.line;
    }
}

}  // namespace
