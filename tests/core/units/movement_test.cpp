#include "../sim/battle_fixture.h"

namespace {

class Movement : public BattleFixture
{
};

bool StandsIn(const CWarCell& cell, const CPlayingPiece* piece)
{
    int index = -1;
    while (const CPlayingPiece* p = cell.NextOccupant(index, 1)) {
        if (p == piece) {
            return true;
        }
    }
    return false;
}

TEST_F(Movement, BudgetsInHundredthsOfACell)
{
    struct Case
    {
        const char* what;
        std::uint16_t speed;
        int blockedCol;  // a cell of cost 0 in row 10, or -1
        int result;
        Point reached;
        bool keepsPath;
    } cases[] = {
        {"two and a half cells", 250, -1, 1, {84 + 20, 84}, true},
        {"budget used up exactly: the cell counts in full", 200, -1, 1, {84 + 16, 84}, true},
        {"budget 50 on cost 100: half a cell", 50, -1, 1, {84 + 4, 84}, true},
        {"an impassable cell on the way", 1000, 12, 0, {84, 84}, true},
        {"the waypoint in an impassable cell", 1000, 15, 0, {84, 84}, true},
        {"budget to spare reaches the waypoint", 1000, -1, 1, {124, 84}, false},
    };
    for (const Case& c : cases) {
        SetUp();
        CInfBrigade& b = Place(0, 10, 10);
        b.SetSpeed(c.speed);
        if (c.blockedCol >= 0) {
            Cell(10, c.blockedCol).SetMoveCost(0);
        }
        SetPathTo(b, {CentreOf(10, 15)});
        EXPECT_EQ(b.Move(Board(), 1), c.result) << c.what;
        EXPECT_EQ(b.GetPoint(1), c.reached) << c.what;
        EXPECT_EQ(b.HasPath(), c.keepsPath) << c.what;
        EXPECT_TRUE(StandsIn(*Board().GetCellAt(c.reached), &b)) << c.what;
    }
}

TEST_F(Movement, AWaypointInTheStartCellCostsNothing)
{
    CInfBrigade& b = Place(0, 10, 10);
    b.SetSpeed(100);
    const Point inStartCell{82, 86};
    SetPathTo(b, {inStartCell, CentreOf(10, 12)});
    EXPECT_EQ(b.Move(Board(), 1), 1);
    // The whole budget went on towards the second waypoint: one cell of the way.
    EXPECT_EQ(b.GetPoint(1), (Point{90, 86}));
    EXPECT_EQ(b.GetFirstWaypoint(), CentreOf(10, 12));
    // Registered at the waypoint reached and where it stopped.
    EXPECT_TRUE(StandsIn(Cell(10, 10), &b));
    EXPECT_TRUE(StandsIn(Cell(10, 11), &b));
}

TEST_F(Movement, LeftoverBudgetCarriesOnAndCostsArePaidPerCell)
{
    CInfBrigade& b = Place(0, 10, 10);
    b.SetSpeed(100);
    Cell(10, 11).SetMoveCost(300);
    SetPathTo(b, {CentreOf(10, 11), CentreOf(12, 11)});
    // Step factor 6: 600 = 100 for the start cell, then 300 for (10, 11), which is
    // the first waypoint's way south: reached (10, 11) with 500 left, then pays 300
    // for (10, 11) again and 100 for (11, 11), and arrives with 100 to spare.
    EXPECT_EQ(b.Move(Board(), 6), 1);
    EXPECT_EQ(b.GetPoint(1), CentreOf(12, 11));
    EXPECT_FALSE(b.HasPath());
}

TEST_F(Movement, StepFactorZeroOnlyRegisters)
{
    CInfBrigade& b = Place(0, 10, 10);
    SetPathTo(b, {CentreOf(10, 15)});
    EXPECT_EQ(b.Move(Board(), 0), 0);
    EXPECT_EQ(b.GetPoint(1), CentreOf(10, 10));
    EXPECT_TRUE(StandsIn(Cell(10, 10), &b));
    EXPECT_TRUE(b.HasPath());
}

TEST_F(Movement, AdvancingGivesUpEntrenchmentAndAStandstillEndsARetreat)
{
    CInfBrigade& b = Place(0, 10, 10);
    b.SetEntrenchment(40);
    b.SetSpeed(1000);
    SetPathTo(b, {CentreOf(10, 12)});
    b.SetRetreating(1);
    EXPECT_EQ(b.Move(Board(), 1), 1);
    EXPECT_EQ(b.GetEntrenchment(), 0);
    EXPECT_TRUE(b.GetRetreating());  // still on its way this step
    Commit();
    EXPECT_EQ(b.Move(Board(), 1), 0);
    EXPECT_FALSE(b.GetRetreating());
}

TEST_F(Movement, EnemiesOnBothSidesAheadCloseTheWay)
{
    CInfBrigade& b = Place(0, 10, 10);
    CInfBrigade& north = Place(1, 7, 12);
    CInfBrigade& south = Place(1, 12, 12);
    // Only pieces already registered in this step count.
    north.Move(Board(), 0);
    EXPECT_EQ(b.IsBlocked(Board(), 10, 10, 10, 20), 0);
    // The sectors overlap: one enemy ahead and to the left closes the north-east.
    CInfBrigade& b2 = Place(0, 30, 30);
    Place(1, 29, 31).Move(Board(), 0);
    EXPECT_EQ(b2.IsBlocked(Board(), 30, 30, 30, 40), 1);
    south.Move(Board(), 0);
    EXPECT_EQ(b.IsBlocked(Board(), 10, 10, 10, 20), 1);
    // Heading north the same two enemies are not on both sides of the way.
    EXPECT_EQ(b.IsBlocked(Board(), 10, 10, 0, 10), 0);

    SetPathTo(b, {CentreOf(10, 20)});
    EXPECT_EQ(b.Move(Board(), 1), 0);
    EXPECT_FALSE(b.HasPath());
    EXPECT_EQ(b.GetPoint(1), CentreOf(10, 10));
    EXPECT_TRUE(StandsIn(Cell(10, 10), &b));
}

TEST_F(Movement, EntrenchingGrowsOnlyWhileNotFiring)
{
    CInfBrigade& b = Place(0, 10, 10);
    b.Entrench(doc);
    EXPECT_EQ(b.GetEntrenchment(), 0);  // not begun
    b.BeginEntrenching();
    EXPECT_EQ(b.GetEntrenchment(), 1);
    SetStepFactor(36);
    doc.Params().AddEntrench = 5;
    b.SetEntrenchment(99);
    b.Entrench(doc);
    EXPECT_EQ(b.GetEntrenchment(), 100);
    b.SetEntrenchment(10);
    b.SetFiringFlag(1);
    b.Entrench(doc);
    EXPECT_EQ(b.GetEntrenchment(), 10);

    CArtBrigade& guns = Place<CArtBrigade>(0, 20, 20);
    guns.BeginEntrenching();
    EXPECT_EQ(guns.GetEntrenchment(), 0);
}

}  // namespace
