/*
 * Checks that a history line is cut at fixed column positions into time, icon flag, board cell,
 * sound and text, and that odd values are replaced, not refused.
 */
#include "core/game/history_line.h"

#include <gtest/gtest.h>

namespace {

TEST(HistoryLine, ReadsEveryColumn)
{
    //                 0   4       12  16  20  24          36
    const char* line = "1   10:30 AM1   12  40  hist01.wav  Skirmishers meet on the pike.";
    const HistoryLine h = ParseHistoryLine(line);
    EXPECT_EQ(h.when, *CBattleTime::FromFields(2000, 7, 1, 10, 30));
    EXPECT_EQ(h.icon, 1);
    EXPECT_EQ(h.row, 12);
    EXPECT_EQ(h.column, 40);
    EXPECT_EQ(h.wave, "hist01.wav");
    EXPECT_EQ(h.text, "Skirmishers meet on the pike.");
}

TEST(HistoryLine, ShortAndOddLines)
{
    // The line ends at column 24, where the sound would begin, so sound and text come back empty.
    const HistoryLine h = ParseHistoryLine("2   9:00 PM 7   99  -3  ");
    EXPECT_EQ(h.when, *CBattleTime::FromFields(2000, 7, 2, 21));
    EXPECT_EQ(h.icon, 0);   // no such flag
    EXPECT_EQ(h.row, 52);   // held on the board
    EXPECT_EQ(h.column, 0);
    EXPECT_EQ(h.wave, "");
    EXPECT_EQ(h.text, "");
}

}  // namespace
