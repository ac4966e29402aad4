// The end of a cycle visits only the cells the cycle changed. Each check here
// holds the grid against the plain rule it stands for: commit every cell's
// occupants, clear every cell's combat activity.

#include "core/sim/battle_fixture.h"

#include "core/archive/archive.h"
#include "core/board/cell_grid.h"
#include "test_game_builder.h"
#include "core/units/playing_piece.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

struct CellState
{
    std::vector<const CPlayingPiece*> occupants;
    std::vector<const CPlayingPiece*> lastOccupants;
    int combatActivity = 0;

    bool operator==(const CellState&) const = default;
};

std::vector<const CPlayingPiece*> OccupantsOf(const CCell& cell, int which)
{
    std::vector<const CPlayingPiece*> pieces;
    int index = -1;
    while (const CPlayingPiece* piece = cell.NextOccupant(index, which))
        pieces.push_back(piece);
    return pieces;
}

CellState StateOf(const CWarCell& cell)
{
    return {OccupantsOf(cell, 1), OccupantsOf(cell, 0), cell.GetCombatActivity()};
}

// Every cell, row by row.
std::vector<CellState> StatesOf(const CCellGrid& grid)
{
    std::vector<CellState> states;
    for (const CWarCell& cell : grid.Cells())
        states.push_back(StateOf(cell));
    return states;
}

std::vector<CellState> StatesOf(const CWarGameBoard& board)
{
    std::vector<CellState> states;
    board.ForEachWarCell([&](const CWarCell& cell) { states.push_back(StateOf(cell)); });
    return states;
}

// What committing the occupants of every cell makes of them.
std::vector<CellState> Committed(std::vector<CellState> states)
{
    for (CellState& s : states) {
        s.lastOccupants = s.occupants;
        s.occupants.clear();
    }
    return states;
}

// What clearing the combat activity of every cell makes of them.
std::vector<CellState> Cleared(std::vector<CellState> states)
{
    for (CellState& s : states)
        s.combatActivity = 0;
    return states;
}

// The first cell that is not as expected, in words; empty when all are.
std::string FirstDifference(const std::vector<CellState>& actual, const std::vector<CellState>& expected)
{
    if (actual.size() != expected.size())
        return std::to_string(actual.size()) + " cells, not " + std::to_string(expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        const CellState& a = actual[i];
        const CellState& e = expected[i];
        if (a == e)
            continue;
        return "cell (" + std::to_string(i / BOARD_COLUMNS) + ", " + std::to_string(i % BOARD_COLUMNS) + "): " +
               std::to_string(a.occupants.size()) + " occupants, " + std::to_string(a.lastOccupants.size()) +
               " last, activity " + std::to_string(a.combatActivity) + "; expected " +
               std::to_string(e.occupants.size()) + ", " + std::to_string(e.lastOccupants.size()) + ", " +
               std::to_string(e.combatActivity);
    }
    return {};
}

// The test game with every brigade on the map sent across it, so that the two
// lines march into each other, fight, and fall back.
class CellChanges : public BattleFixture
{
protected:
    void SetUp() override
    {
        BattleFixture::SetUp();
        BuildTestGame(doc);
        for (const auto& b : doc.GetBrigades()) {
            b->SetLinks(&doc.GetFieldNotes(), nullptr);
            if (b->IsOnBoard()) {
                const Point at = b->GetPoint(0);
                SetPathTo(*b, {{b->GetSide() == 0 ? 400 : 240, at.y}});
            }
        }
    }

    std::vector<CellState> States() { return StatesOf(Board()); }
};

TEST_F(CellChanges, EveryCycleEndsWithTheCellsAsAVisitToAllWouldLeaveThem)
{
    int vacated = 0;  // cells that had occupants last step and none in this one
    int shared = 0;   // cells with more than one occupant
    int active = 0;   // cells with combat activity
    for (int cycle = 0; cycle < 300; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        const std::vector<CellState> beforeClear = States();
        for (const CellState& s : beforeClear)
            active += s.combatActivity != 0;
        Board().ClearCombatActivity();
        ASSERT_EQ(FirstDifference(States(), Cleared(beforeClear)), "");

        doc.StepBrigades({PLAY_FREE, SIDE_BOTH});
        doc.GetBrigades().CommitAll();

        const std::vector<CellState> beforeCommit = States();
        for (const CellState& s : beforeCommit) {
            vacated += s.occupants.empty() && !s.lastOccupants.empty();
            shared += s.occupants.size() > 1;
        }
        Board().CommitOccupancy();
        ASSERT_EQ(FirstDifference(States(), Committed(beforeCommit)), "");
    }
    // The battle went through all that the lists have to follow.
    EXPECT_GT(vacated, 0);
    EXPECT_GT(shared, 0);
    EXPECT_GT(active, 0);
}

TEST_F(CellChanges, ALoadedBoardClearsTheCombatActivityItsFileKept)
{
    // The test game's file holds fire at (20, 46).
    ASSERT_NE(Board().GetCell(20, 46)->GetCombatActivity(), 0);
    CBrellhavenDoc loaded;
    ASSERT_TRUE(loaded.LoadGameBytes(doc.StoreGame()).ok);
    const std::vector<CellState> before = StatesOf(loaded.GetBoard());
    loaded.GetBoard().ClearCombatActivity();
    EXPECT_EQ(FirstDifference(StatesOf(loaded.GetBoard()), Cleared(before)), "");
}

TEST_F(CellChanges, AResetBoardFollowsWhatComesAfter)
{
    CPlayingPiece pieces[2];
    // Before the reset: a cell of this step, one of the last step, fire.
    Board().GetCell(5, 5)->AddOccupant(&pieces[0]);
    Board().CommitOccupancy();
    Board().GetCell(6, 6)->AddOccupant(&pieces[1]);
    Board().GetCell(7, 7)->SetCombatActivity(50);
    Board().ResetCells();
    // After it, the same cells change again, and one more.
    Board().GetCell(5, 5)->AddOccupant(&pieces[1]);
    Board().GetCell(6, 6)->AddOccupant(&pieces[0]);
    Board().GetCell(8, 8)->AddOccupant(&pieces[0]);
    Board().GetCell(7, 7)->SetCombatActivity(20);
    for (int cycle = 0; cycle < 2; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        const std::vector<CellState> before = States();
        Board().CommitOccupancy();
        EXPECT_EQ(FirstDifference(States(), Committed(before)), "");
        Board().ClearCombatActivity();
        EXPECT_EQ(FirstDifference(States(), Cleared(Committed(before))), "");
    }
}

// A grid that has been through a cycle and is halfway through the next: cell
// (1, 1) with occupants of both steps, (2, 2) with last occupants only, (3, 3)
// with occupants of this step only, and fire in (4, 4).
void HalfwayThroughACycle(CCellGrid& grid, CPlayingPiece (&pieces)[3])
{
    grid.LayOut();
    grid.At(1, 1).AddOccupant(&pieces[0]);
    grid.At(2, 2).AddOccupant(&pieces[1]);
    grid.CommitOccupancy();
    grid.At(1, 1).AddOccupant(&pieces[0]);
    grid.At(3, 3).AddOccupant(&pieces[2]);
    grid.At(4, 4).SetCombatActivity(60);
}

// The grid's next changes, its commit and its clear, checked against the plain
// rule; also that they leave the other grid alone.
void ExpectCycleFollowed(CCellGrid& grid, const CCellGrid* other, CPlayingPiece& piece)
{
    const std::vector<CellState> otherBefore = other ? StatesOf(*other) : std::vector<CellState>{};
    grid.At(1, 1).AddOccupant(&piece);
    grid.At(5, 5).AddOccupant(&piece);
    grid.At(4, 4).SetCombatActivity(10);
    grid.At(6, 6).SetCombatActivity(30);
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        const std::vector<CellState> before = StatesOf(grid);
        grid.CommitOccupancy();
        grid.ClearCombatActivity();
        EXPECT_EQ(FirstDifference(StatesOf(grid), Cleared(Committed(before))), "");
    }
    if (other) {
        EXPECT_EQ(FirstDifference(StatesOf(*other), otherBefore), "");
    }
}

TEST(CellGrid, ACopiedOrMovedGridFollowsItsOwnChanges)
{
    // Assignments go over a grid that has changes of its own.
    auto overAGrid = [](std::optional<CCellGrid>& target, CPlayingPiece& piece) {
        target.emplace();
        target->LayOut();
        target->At(9, 9).AddOccupant(&piece);
        target->At(9, 9).SetCombatActivity(90);
    };
    struct Way
    {
        const char* what;
        bool sourceStays;
        std::function<void(CCellGrid& source, std::optional<CCellGrid>& target, CPlayingPiece& piece)> make;
    };
    const Way ways[] = {
        {"copied", true, [](CCellGrid& s, std::optional<CCellGrid>& t, CPlayingPiece&) { t.emplace(s); }},
        {"copied over a grid", true,
         [=](CCellGrid& s, std::optional<CCellGrid>& t, CPlayingPiece& p) {
             overAGrid(t, p);
             *t = s;
         }},
        {"assigned cell by cell over a grid", true,
         [=](CCellGrid& s, std::optional<CCellGrid>& t, CPlayingPiece& p) {
             overAGrid(t, p);
             for (int r = 0; r < BOARD_ROWS; ++r)
                 for (int c = 0; c < BOARD_COLUMNS; ++c)
                     t->At(r, c) = s.At(r, c);
         }},
        {"moved", false,
         [](CCellGrid& s, std::optional<CCellGrid>& t, CPlayingPiece&) { t.emplace(std::move(s)); }},
        {"moved over a grid", false,
         [=](CCellGrid& s, std::optional<CCellGrid>& t, CPlayingPiece& p) {
             overAGrid(t, p);
             *t = std::move(s);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        CPlayingPiece pieces[3];
        CCellGrid source;
        HalfwayThroughACycle(source, pieces);
        const std::vector<CellState> made = StatesOf(source);
        std::optional<CCellGrid> target;
        way.make(source, target, pieces[2]);
        EXPECT_EQ(FirstDifference(StatesOf(*target), made), "");

        ExpectCycleFollowed(*target, way.sourceStays ? &source : nullptr, pieces[1]);
        if (way.sourceStays) {
            ExpectCycleFollowed(source, &*target, pieces[2]);
        } else {
            EXPECT_TRUE(source.IsEmpty());
        }
    }
}

TEST(CellGrid, AnAssignedCellTakesAllTheOtherHolds)
{
    CPlayingPiece pieces[2];
    CWarCell other;
    other.Init(2, 3, 8);
    other.SetZone(5);
    other.SetMoveCost(40);
    other.SetTerrain(0x12);
    other.SetDefense(60);
    other.SetCombatActivity(7);
    other.AddCasualties(0, CasualtyRecord{0, 11, 12, 13, 0});
    other.AddCasualties(1, CasualtyRecord{0, 21, 22, 23, 0});
    other.AddOccupant(&pieces[0]);
    other.CommitOccupants();
    other.AddOccupant(&pieces[1]);

    CCellGrid grid;
    grid.LayOut();
    CWarCell& cell = grid.At(40, 70);
    cell = other;
    auto stored = [](CWarCell& c) {
        CArchive out;
        out.WriteObject(&c);
        return out.TakeBytes();
    };
    EXPECT_EQ(stored(cell), stored(other));
    EXPECT_EQ(StateOf(cell), StateOf(other));
}

}  // namespace
