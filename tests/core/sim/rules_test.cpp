/*
 * Checks the board geometry, casualty and victory rules against small hand-worked tables, without
 * setting up a battle. The tests share no state: the functions get plain numbers or a filled-in
 * record of facts, and their results are compared with the expected ones. Line walking goes
 * through a helper that turns the visitor callback into a list, so that order, length and repeats
 * can be compared as ordinary containers. The battle decision gets facts that satisfy several
 * rules at once, which pins down the rule that answers first.
 */
#include "core/sim/assessment_rules.h"
#include "core/units/combat_tables.h"
#include "core/units/line_walk.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

namespace {

using Cells = std::vector<std::pair<int, int>>;

// Returning true at each cell lets the walk run to its natural end, so the list holds the cells in
// visiting order.
Cells Walk(int r0, int c0, int r1, int c1)
{
    Cells cells;
    WalkLineCells(r0, c0, r1, c1, [&](int r, int c) {
        cells.emplace_back(r, c);
        return true;
    });
    return cells;
}

TEST(LineWalk, VisitsStartAndBetweenButNotTheEnd)
{
    EXPECT_TRUE(Walk(5, 5, 5, 5).empty());
    EXPECT_EQ(Walk(5, 5, 5, 8), (Cells{{5, 5}, {5, 6}, {5, 7}}));
    EXPECT_EQ(Walk(5, 5, 2, 2), (Cells{{5, 5}, {4, 4}, {3, 3}}));
    // Any direction: each step moves one cell, the walk never repeats and ends next to the end.
    for (auto [r1, c1] : Cells{{0, 9}, {9, 0}, {3, 10}, {10, 3}, {-4, 7}, {7, -4}}) {
        const Cells cells = Walk(0, 0, r1, c1);
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front(), std::make_pair(0, 0));
        // A diagonal step covers a row and a column together, so the larger distance sets the
        // length: towards (3, 10) there are 10 cells, with the start counted and the end left out.
        EXPECT_EQ(cells.size(), static_cast<std::size_t>(std::max(std::abs(r1), std::abs(c1))));
        const std::set<std::pair<int, int>> distinct(cells.begin(), cells.end());
        EXPECT_EQ(distinct.size(), cells.size());
        const auto [lr, lc] = cells.back();
        EXPECT_LE(std::max(std::abs(lr - r1), std::abs(lc - c1)), 1);
    }
}

TEST(LineWalk, StopsWhenTheVisitorSaysSo)
{
    int visited = 0;
    // The cell at which the visitor refuses still counts as visited: columns 0, 1, 2 and 3 make
    // four calls.
    WalkLineCells(0, 0, 0, 10, [&](int, int c) {
        ++visited;
        return c < 3;
    });
    EXPECT_EQ(visited, 4);
}

TEST(ScanOffsets, FrontThenMirroredRear)
{
    // West: front cells lie to the west, rear cells mirror the columns only.
    const auto& west = ScanOffsets(0);
    EXPECT_EQ(west[0].row, 0);
    EXPECT_EQ(west[0].col, -1);
    // Entry 13 opens the rear half and is the partner of entry 0, so column -1 turns into column
    // 1.
    EXPECT_EQ(west[13].col, 1);
    EXPECT_EQ(west[14].row, 1);
    EXPECT_EQ(west[14].col, 1);
    // North: rows mirror.
    EXPECT_EQ(ScanOffsets(2)[13].row, 1);
    EXPECT_EQ(ScanOffsets(2)[13].col, 0);
    // North-west (diagonal): both change sign.
    EXPECT_EQ(ScanOffsets(1)[25].row, 2);
    EXPECT_EQ(ScanOffsets(1)[25].col, 3);
    // Every direction: 26 distinct cells within three of the unit, none the unit's own.
    for (int d = 0; d < 8; ++d) {
        std::set<std::pair<int, int>> cells;
        for (const CellOffset& o : ScanOffsets(d)) {
            EXPECT_LE(std::max(std::abs(o.row), std::abs(o.col)), 3);
            EXPECT_FALSE(o.row == 0 && o.col == 0);
            cells.emplace(o.row, o.col);
        }
        EXPECT_EQ(cells.size(), 26u) << d;
    }
}

TEST(SplitCasualties, SmallCountsAndPercentages)
{
    struct Case
    {
        int count, dead, wounded, missing;
    } cases[] = {
        {1, 0, 1, 0}, {2, 1, 1, 0}, {3, 1, 2, 0}, {4, 1, 2, 1}, {5, 1, 3, 1},
        {10, 2, 6, 2}, {13, 2, 8, 3}, {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // The three parts of a row add up to its count, so rounding neither loses nor invents a
        // man: 13 gives 2 + 8 + 3, where 8 is 60% of 13 (7.8) rounded. Counts below four leave
        // nobody missing.
        const CasualtySplit s = SplitCasualties(c.count, 60, 20);
        EXPECT_EQ(s.dead, c.dead) << c.count;
        EXPECT_EQ(s.wounded, c.wounded) << c.count;
        EXPECT_EQ(s.missing, c.missing) << c.count;
    }
}

TEST(PincerSectorBits, HeadingsOpenTheirSectors)
{
    struct Case
    {
        int heading;
        // From the lowest bit up: north, east, south, west, north-west, north-east, south-east,
        // south-west. Heading 359 gives west and south-west only; north-west opens one degree
        // later, at 0.
        unsigned bits;
    } cases[] = {
        {0, 0b10011000},   // west: west, north-west, south-west
        {90, 0b00110001},  // north: north, north-west, north-east
        {180, 0b01100010}, // east
        {270, 0b11000100}, // south, with south-east and south-west at their edges
        {45, 0b00011001},  // between north and west
        {135, 0b00100011},
        {359, 0b10001000},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PincerSectorBits(c.heading), c.bits) << c.heading;
    }
}

TEST(DecideBattle, RulesInOrder)
{
    struct Case
    {
        // Filled by position: brigades in the objective, those in its inner part, Union then
        // Confederate men lost, Union then Confederate percent, deadline passed.
        AssessmentFacts facts;
        bool decided;
        int winner, basis;
    } cases[] = {
        {{20, 11, 0, 0, 0, 0, false}, true, WINNER_CONFEDERATE, BASIS_BALTIMORE_PIKE},
        {{20, 10, 0, 0, 0, 0, false}, true, WINNER_CONFEDERATE, BASIS_TANEYTOWN_ROAD},
        {{20, 10, 5000, 5000, 90, 90, true}, true, WINNER_CONFEDERATE, BASIS_TANEYTOWN_ROAD},
        {{19, 19, 0, 0, 0, 0, false}, false, WINNER_NONE, -1},
        {{19, 0, 2001, 0, 86, 86, false}, true, WINNER_NONE, BASIS_BOTH_DESTROYED},
        {{0, 0, 0, 2001, 86, 60, false}, true, WINNER_CONFEDERATE, BASIS_UNION_DESTROYED},
        {{0, 0, 0, 2001, 60, 86, false}, true, WINNER_UNION, BASIS_CONFEDERATE_DESTROYED},
        {{0, 0, 2001, 0, 51, 51, false}, true, WINNER_NONE, BASIS_BOTH_OVER_HALF},
        {{0, 0, 2001, 0, 60, 40, false}, true, WINNER_CONFEDERATE, BASIS_ENEMY_OVER_HALF},
        {{0, 0, 2001, 0, 50, 51, false}, true, WINNER_UNION, BASIS_ENEMY_OVER_HALF},
        {{0, 0, 2001, 0, 50, 50, false}, false, WINNER_NONE, -1},
        // Neither side over 2000 men lost: only the deadline decides.
        {{0, 0, 1900, 1500, 90, 0, false}, false, WINNER_NONE, -1},
        {{0, 0, 1900, 1500, 90, 0, true}, true, WINNER_UNION, BASIS_UNION_REPELLED},
    };
    for (const Case& c : cases) {
        // Twenty brigades in the objective outrank losses and deadline, and more than ten inside
        // choose the Pike. Next, once either side has lost over 2000 men, percentages above 85 are
        // weighed before those above 50: 60 against 86 is a Union win, not a draw. The deadline
        // comes last.
        const AssessmentResult r = DecideBattle(c.facts);
        EXPECT_EQ(r.decided, c.decided);
        // For an undecided row the winner and basis are not compared.
        if (c.decided) {
            EXPECT_EQ(r.winner, c.winner);
            EXPECT_EQ(r.basis, c.basis);
        }
    }
    // The limits belong to the area: 25 and 54 are still inside, 26 and 53 are not.
    EXPECT_TRUE(InObjectiveArea(25, 54));
    EXPECT_FALSE(InObjectiveArea(26, 54));
    EXPECT_FALSE(InObjectiveArea(0, 53));
    EXPECT_TRUE(InInnerObjective(13, 79));
    EXPECT_FALSE(InInnerObjective(14, 79));
}

}  // namespace
