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
    EXPECT_EQ(Lines("abcd\n", 5), (std::vector<std::string>{"abcd"}));
}

TEST(ColumnInt, ReadsLikeTheTables)
{
    const std::string line = "  12 -7 x9 99999999999";
    EXPECT_EQ(ColumnInt(line, 0), 12);
    EXPECT_EQ(ColumnInt(line, 4), -7);
    EXPECT_EQ(ColumnInt(line, 8), 0);   // not a number
    EXPECT_EQ(ColumnInt(line, 9), 9);
    EXPECT_EQ(ColumnInt(line, 11), 2147483647);
    EXPECT_EQ(ColumnInt(line, 22), std::nullopt);  // beyond the end
}

TEST(ParseClockTime, Cases)
{
    struct Case
    {
        const char* text;
        std::optional<std::int32_t> seconds;
    } cases[] = {
        {"9:30 AM", 9 * 3600 + 30 * 60},
        {"1:30 PM", 13 * 3600 + 30 * 60},
        {"12:00 PM", 12 * 3600},
        {"12:00 am", 0},
        {"10:15:20 pm", 22 * 3600 + 15 * 60 + 20},
        {"14", 14 * 3600},
        {"25:00", std::nullopt},
        {"9:75 AM", std::nullopt},
        {"noon", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseClockTime(c.text), c.seconds) << c.text;
    }
}

}  // namespace
