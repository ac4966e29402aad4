/*
 * Checks how one line of the historical script is cut into fields by fixed columns. The helper
 * puts texts at their columns, the parser turns the line into a ScriptLine, and the tests compare
 * its fields for a full line, for lines that end early and for a path that leaves the board.
 */
#include "core/sim/script_line.h"

#include <gtest/gtest.h>

namespace {

// Builds a line by placing texts at columns.
std::string At(std::initializer_list<std::pair<std::size_t, std::string>> fields)
{
    std::string line;
    for (const auto& [column, text] : fields) {
        if (line.size() < column) {
            // Without the padding, replace would throw for a column beyond the end of the line.
            line.resize(column, ' ');
        }
        line.replace(column, text.size(), text);
    }
    return line;
}

TEST(ScriptLine, ReadsEveryColumn)
{
    const std::string line = At({{0, "2"}, {4, "3:15 PM"}, {12, "D"}, {24, "70"}, {28, "10"}, {32, "20"},
                                 {36, "11"}, {40, "21"}, {44, "-1"}, {48, "5"}, {60, "180"}, {64, "40"},
                                 {68, "2"}, {72, "1"}, {76, "1"}, {80, "0"}});
    const ScriptLine s = ParseScriptLine(line);
    EXPECT_EQ(s.when, *CBattleTime::FromFields(2000, 7, 2, 15, 15));
    EXPECT_EQ(s.command, 'D');
    EXPECT_EQ(s.brigade, 70);
    // Cells are given as row, then column, and become the centre point of an 8-point cell: column
    // 20 gives x = 164, row 10 gives y = 84.
    EXPECT_EQ(s.waypoints[0].x, 20 * 8 + 4);
    EXPECT_EQ(s.waypoints[0].y, 10 * 8 + 4);
    EXPECT_EQ(s.waypoints[1].x, 21 * 8 + 4);
    EXPECT_EQ(s.waypoints[2].x, -1);
    EXPECT_EQ(s.waypoints[2].y, -1);
    EXPECT_EQ(s.aimDirection, 180);
    EXPECT_EQ(s.inclination, 40);
    EXPECT_EQ(s.ammoOrder, 2);
    EXPECT_EQ(s.engagement, 1);
    EXPECT_EQ(s.entrench, 1);
    EXPECT_EQ(s.retreat, 0);
}

TEST(ScriptLine, ShortLinesGiveAbsentOrders)
{
    const ScriptLine s = ParseScriptLine(At({{0, "1"}, {4, "bad time"}, {12, "B"}, {24, "3"}, {28, "4"}}));
    // An unreadable time still leaves the day.
    EXPECT_EQ(s.when, *CBattleTime::FromFields(2000, 7, 1));
    EXPECT_EQ(s.brigade, 3);
    EXPECT_EQ(s.waypoints[0].x, -1);  // a row without its column
    EXPECT_EQ(s.aimDirection, -1);
    EXPECT_EQ(s.inclination, -1);
    EXPECT_EQ(s.ammoOrder, -1);
    EXPECT_EQ(s.engagement, -1);
    // A missing entrench or retreat field reads as 0, not as -1 like the other orders.
    EXPECT_EQ(s.entrench, 0);
    EXPECT_EQ(s.retreat, 0);

    const ScriptLine blanks = ParseScriptLine("   ");
    EXPECT_EQ(blanks.command, 0);
    EXPECT_EQ(blanks.brigade, -1);
}

TEST(ScriptLine, OffBoardWaypointEndsThePath)
{
    const ScriptLine s = ParseScriptLine(At({{0, "1"}, {28, "1"}, {32, "1"}, {36, "60"}, {40, "5"}, {44, "2"},
                                            {48, "2"}}));
    EXPECT_EQ(s.waypoints[0].x, 12);
    EXPECT_EQ(s.waypoints[1].x, -1);
    // The third cell (2,2) is on the board, but it is dropped because row 60 before it has ended
    // the path.
    EXPECT_EQ(s.waypoints[2].x, -1);
}

}  // namespace
