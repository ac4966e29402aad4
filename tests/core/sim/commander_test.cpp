#include "battle_fixture.h"
#include "host_fakes.h"

#include "core/sim/computer_commander.h"
#include "test_game_builder.h"

#include <limits>

namespace {

class Commander : public BattleFixture
{
protected:
    CComputerCommander commander;

};

// Marches of the computer's Confederates, played step by step with the
// document's own commander.
class StalledMarch : public BattleFixture
{
protected:
    static constexpr int kPeriod = CComputerCommander::kStalledMarchSteps;

    void PlayStep()
    {
        doc.StepBrigades({PLAY_FREE, SIDE_UNION});
        Commit();
    }

    // Plays up to steps steps. Returns for how many steps the brigade had stood
    // still when the commander gave it new orders (a new path, or digging in),
    // or -1 when it was still on its first march at the end.
    int StoodStillBeforeNewOrders(CBrigade& b, int steps)
    {
        const Point target = b.GetFirstWaypoint();
        int stood = 0;
        for (int i = 0; i < steps; ++i) {
            doc.GetCommander().CommandSide(doc, SIDE_CONFEDERATE, doc.GetBrigades(), Board());
            if ((b.HasPath() && b.GetFirstWaypoint() != target) || b.GetEntrenchment() > 0) {
                return stood;
            }
            const Point before = b.GetPoint(0);
            PlayStep();
            stood = b.GetPoint(0) == before ? stood + 1 : 0;
        }
        return -1;
    }
};

TEST_F(Commander, BetterGroundIsSoughtAlongEightLines)
{
    CInfBrigade& b = Place(0, 20, 20);
    Cell(20, 20).SetDefense(10);
    Cell(19, 20).SetDefense(20);
    Cell(18, 20).SetDefense(50);
    // East falls away first, so its far hill is never seen.
    Cell(20, 21).SetDefense(5);
    Cell(20, 22).SetDefense(3);
    Cell(20, 23).SetDefense(90);
    GroundChoice g = commander.FindBetterGround(b, Board());
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.cell.row, 18);
    EXPECT_EQ(g.cell.column, 20);
    EXPECT_EQ(g.distance, 540);

    // A diagonal cell at three steps: its distance is centre to centre, rounded.
    Cell(23, 17).SetDefense(60);
    g = commander.FindBetterGround(b, Board());
    ASSERT_TRUE(g.found);
    EXPECT_EQ(g.cell.row, 23);
    EXPECT_EQ(g.distance, 1146);  // 3 x 270 x sqrt 2

    // On the best ground there is no better.
    Cell(20, 20).SetDefense(100);
    EXPECT_FALSE(commander.FindBetterGround(b, Board()).found);
}

TEST_F(Commander, TheNearestEnemyIsTheFirstAtTheLeastDistance)
{
    CInfBrigade& b = PlaceAt(0, 20, 20);
    PlaceAt(66, 20, 25);
    PlaceAt(67, 25, 20);  // as near, later in the list
    PlaceAt(68, 20, 60).SetOnBoard(0);
    GroundChoice e = commander.FindNearestEnemy(b, doc.GetBrigades());
    ASSERT_TRUE(e.found);
    EXPECT_EQ(e.cell.column, 25);
    EXPECT_EQ(e.distance, 5 * 270);
}

TEST_F(Commander, GunsAreLaidByDistance)
{
    struct Case
    {
        int distance;
        bool fire;
        int inclination, ammunition;
    } cases[] = {
        {270, true, 35, AMMO_CASE_SHOT},   {1499, true, 35, AMMO_CASE_SHOT}, {1500, true, 0, AMMO_SOLID_SHOT},
        {3999, true, 49, AMMO_SOLID_SHOT}, {4000, false, 0, 0},
    };
    for (const Case& c : cases) {
        const GunLaying g = CComputerCommander::LayGuns(c.distance);
        EXPECT_EQ(g.fire, c.fire) << c.distance;
        if (c.fire) {
            EXPECT_EQ(g.inclination, c.inclination) << c.distance;
            EXPECT_EQ(g.ammunition, c.ammunition) << c.distance;
        }
    }
    // The aim follows the way to the enemy, in steps of 15 degrees.
    struct Aim
    {
        int row, col;
        int aim;
    } aims[] = {{20, 30, 180}, {20, 10, 0}, {10, 20, 90}, {30, 20, 270}, {17, 23, 135}, {19, 30, 165}, {21, 30, 180}};
    for (const Aim& a : aims) {
        EXPECT_EQ(CComputerCommander::AimTowards({20, 20}, {a.row, a.col}), a.aim) << a.row << "," << a.col;
    }
}

TEST_F(Commander, ArtilleryStaysButOpensFire)
{
    CArtBrigade& guns = PlaceAt<CArtBrigade>(0, 20, 20);
    guns.SetAggressiveness(100);
    guns.SetEngagementOrder(ENGAGE_LONG_RANGE);
    PlaceAt(66, 20, 26);  // six cells: 1620
    commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
    EXPECT_FALSE(guns.HasPath());
    EXPECT_EQ(guns.GetEngagementOrder(), ENGAGE_CLOSE_RANGE);
    EXPECT_EQ(guns.GetAim(), 180);
    EXPECT_EQ(guns.GetInclination(), (1620 - 1500) / 50);
    EXPECT_EQ(guns.GetAmmunitionType(), AMMO_SOLID_SHOT);
    EXPECT_EQ(guns.GetEntrenchment(), 0);  // guns never dig in

    // Out of reach the guns cease fire.
    SetUp();
    CArtBrigade& far = PlaceAt<CArtBrigade>(0, 20, 20);
    far.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
    PlaceAt(66, 20, 35);  // 15 cells: 4050
    commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
    EXPECT_EQ(far.GetEngagementOrder(), ENGAGE_HOLD);
}

TEST_F(Commander, AnAggressiveBrigadeMarchesOnTheEnemy)
{
    CInfBrigade& b = PlaceAt(0, 20, 20);
    b.SetAggressiveness(100);
    b.SetEngagementOrder(ENGAGE_LONG_RANGE);
    PlaceAt(66, 20, 25);
    for (int i = 0; i < 20; ++i) {
        b.SetPath(&kNoPoint, 1);
        commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
        EXPECT_EQ(b.GetFirstWaypoint(), CentreOf(20, 25));
        EXPECT_EQ(b.GetAim(), 180);
    }
}

// Weights at the ends of what a setting holds decide as the largest weights the rules take:
// the scores never wrap round into the opposite choice.
TEST_F(Commander, WeightsAtTheEndsDecideAsTheLargestDo)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct
    {
        std::int32_t weight, engage;
        bool attacks;
    } cases[] = {
        {kMax, kMax, true},
        {kWeightLimit, kWeightLimit, true},
        // Without the wish to engage it stays where it is.
        {kMax, 0, false},
        {kWeightLimit, 0, false},
    };
    for (const auto& c : cases) {
        SetUp();
        doc.Params().WeightAgg = doc.Params().WeightDef = doc.Params().WeightDist = c.weight;
        doc.Params().WeightEngag = c.engage;
        CInfBrigade& b = PlaceAt(0, 20, 20);
        b.SetAggressiveness(100);
        b.SetEngagementOrder(ENGAGE_LONG_RANGE);
        PlaceAt(66, 20, 25);
        commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
        EXPECT_EQ(b.HasPath(), c.attacks) << c.weight << " " << c.engage;
        if (c.attacks) {
            EXPECT_EQ(b.GetFirstWaypoint(), CentreOf(20, 25)) << c.weight;
        }
    }
}

TEST_F(Commander, ACautiousBrigadeTakesTheHighGroundOrDigsIn)
{
    doc.Params().WeightDef = 1000;
    CInfBrigade& b = PlaceAt(0, 20, 20);
    b.SetAggressiveness(0);
    Cell(19, 20).SetDefense(100);
    commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
    EXPECT_EQ(b.GetFirstWaypoint(), CentreOf(19, 20));

    // Standing on the best ground with no enemy about: it stays and entrenches.
    SetUp();
    CInfBrigade& c = PlaceAt(0, 20, 20);
    Cell(20, 20).SetDefense(100);
    commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
    EXPECT_FALSE(c.HasPath());
    EXPECT_EQ(c.GetEntrenchment(), 1);
}

TEST_F(Commander, WithoutAnEnemyNoBrigadeAttacks)
{
    CInfBrigade& b = PlaceAt(0, 20, 20);
    b.SetAggressiveness(100);
    b.SetEngagementOrder(ENGAGE_LONG_RANGE);
    Cell(20, 20).SetDefense(10);
    Cell(20, 21).SetDefense(20);
    PlaceAt(66, 40, 70).SetOnBoard(0);
    for (int i = 0; i < 50; ++i) {
        b.SetPath(&kNoPoint, 1);
        b.SetAim(45, 0);
        commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
        const bool stays = !b.HasPath();
        EXPECT_TRUE(stays || b.GetFirstWaypoint() == CentreOf(20, 21));
        EXPECT_EQ(b.GetAim(), 45);  // no enemy: the aim is kept
    }
}

TEST_F(Commander, BusyBrigadesAreLeftAlone)
{
    CInfBrigade& marching = PlaceAt(0, 20, 20);
    CInfBrigade& firing = PlaceAt(1, 22, 20);
    SetPathTo(marching, {CentreOf(20, 30)});
    firing.SetFiringFlag(1);
    PlaceAt(66, 20, 25);
    commander.CommandSide(doc, 0, doc.GetBrigades(), Board());
    EXPECT_EQ(marching.GetFirstWaypoint(), CentreOf(20, 30));
    EXPECT_FALSE(firing.HasPath());
    EXPECT_EQ(firing.GetEntrenchment(), 0);
}

TEST_F(StalledMarch, AMarchThatGainsNoGroundIsGivenUpAfterThePeriod)
{
    struct Case
    {
        const char* name;
        std::uint16_t speed;
        bool water;    // a creek across the way
        bool pincer;   // enemies on both sides of the way ahead
        int expected;  // steps stood still before new orders; -1 marching on
    } cases[] = {
        {"creek across the way", 100, true, false, kPeriod},
        // 12 hundredths of a cell a step come to less than a point.
        {"too slow to gain a point", 12, false, false, kPeriod},
        // The pincer stops the brigade itself; the commander takes it up at once.
        {"closed in by a pincer", 100, false, true, 1},
        {"slow but gaining a point a step", 13, false, false, -1},
    };
    for (const Case& c : cases) {
        SetUp();
        if (c.pincer) {
            PlaceAt(0, 28, 38);
            PlaceAt(1, 28, 42);
        }
        CInfBrigade& b = PlaceAt(66, 30, 40);
        b.SetSpeed(c.speed);
        if (c.water) {
            for (int row = 0; row < BOARD_ROWS; ++row) {
                Cell(row, 43).SetMoveCost(0);
            }
            SetPathTo(b, {CentreOf(30, 50)});
        } else {
            SetPathTo(b, {CentreOf(c.pincer ? 10 : 30, c.pincer ? 40 : 60)});
        }
        EXPECT_EQ(StoodStillBeforeNewOrders(b, 3 * kPeriod + 5), c.expected) << c.name;
        if (c.expected >= 0) {
            // No better ground and no enemy it seeks: the brigade digs in where it stands.
            EXPECT_FALSE(b.HasPath()) << c.name;
            EXPECT_EQ(b.GetEntrenchment(), 1) << c.name;
        }
    }
}

// A battery six cells from an enemy, played for a while with the computer's orders
// each step (or only the player's first order), counting the volleys it fires.
class DryBattery : public StalledMarch
{
protected:
    int VolleysIn(int steps, bool computer)
    {
        const int before = host.combatSounds;
        for (int i = 0; i < steps; ++i) {
            if (computer) {
                doc.GetCommander().CommandSide(doc, SIDE_UNION, doc.GetBrigades(), Board());
            }
            PlayStep();
        }
        return host.combatSounds - before;
    }

    RecordingHost host;
};

// Under the computer a dry battery stays silent: the commander holds it instead of ordering it
// to engage every step (each such order let it fire once more, all day long). A player's order
// to a dry battery gets the one last volley the battle rules give it, and the guns hold.
TEST_F(DryBattery, TheComputerKeepsItsDryGunsSilent)
{
    enum Fires { None, Once, Some };
    struct Case
    {
        const char* name;
        std::uint16_t rounds;
        bool computer;
        Fires fires;
    } cases[] = {
        {"computer, supplied", 600, true, Some},
        {"computer, dry", 0, true, None},
        {"player, supplied", 600, false, Some},
        {"player, dry", 0, false, Once},
    };
    for (const Case& c : cases) {
        SetUp();
        CArtBrigade& guns = PlaceAt<CArtBrigade>(0, 20, 20);
        guns.SetAmmunition(c.rounds);
        guns.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
        guns.SetAim(180, 2);
        CInfBrigade& enemy = PlaceAt(66, 20, 26);
        RegisterAll();
        Commit();
        const int volleys = VolleysIn(40, c.computer);
        switch (c.fires) {
        case Some:
            EXPECT_GT(volleys, 1) << c.name;
            break;
        case Once:
            EXPECT_EQ(volleys, 1) << c.name;
            EXPECT_EQ(guns.GetEngagementOrder(), ENGAGE_HOLD) << c.name;
            break;
        case None:
            EXPECT_EQ(volleys, 0) << c.name;
            EXPECT_EQ(enemy.GetStrength(), 1000) << c.name;
            // The commander does not leave a dry battery under orders to engage.
            EXPECT_EQ(guns.GetEngagementOrder(), ENGAGE_HOLD) << c.name;
            EXPECT_FALSE(guns.HasPath()) << c.name;
            break;
        }
        if (c.rounds == 0) {
            EXPECT_EQ(guns.GetAmmunition(), 0) << c.name;
        }
    }
}

// Rounds brought up in the night put the computer's battery back into the fight.
TEST_F(DryBattery, TheComputerEngagesAgainOnceResupplied)
{
    CArtBrigade& guns = PlaceAt<CArtBrigade>(0, 20, 20);
    guns.SetAmmunition(0);
    PlaceAt(66, 20, 26);
    RegisterAll();
    Commit();
    ASSERT_EQ(VolleysIn(20, true), 0);
    doc.GetBrigades().ResupplyAll();
    EXPECT_GT(VolleysIn(20, true), 0);
    EXPECT_EQ(guns.GetEngagementOrder(), ENGAGE_CLOSE_RANGE);
}

// The watch over the marches starts again with every game loaded, so a saved game
// plays on the same whatever was played before it in the same window.
TEST_F(StalledMarch, ALoadedGameWatchesItsMarchesAfresh)
{
    // A whole game, so that it can be stored and loaded, with one brigade on the board.
    BuildTestGame(doc);
    for (const auto& brigade : doc.GetBrigades()) {
        brigade->SetOnBoard(0);
    }
    Board().ForEachWarCell([](CWarCell& cell) {
        cell.SetMoveCost(cell.GetColumn() == 41 ? 0 : 100);
        cell.SetDefense(0);
    });
    CBrigade& b = *doc.GetBrigades().GetAt(66);
    b.SetOnBoard(1);
    b.SetPositions(CentreOf(30, 40), CentreOf(30, 40));
    SetPathTo(b, {CentreOf(30, 50)});
    // Stalled from the start: two steps of the period are gone when it is saved.
    doc.GetCommander().CommandSide(doc, SIDE_CONFEDERATE, doc.GetBrigades(), Board());
    PlayStep();
    doc.GetCommander().CommandSide(doc, SIDE_CONFEDERATE, doc.GetBrigades(), Board());
    PlayStep();
    const std::vector<std::uint8_t> saved = doc.StoreGame();

    ASSERT_TRUE(doc.LoadGameBytes(saved).ok);
    CBrigade& loaded = *doc.GetBrigades().GetAt(66);
    ASSERT_TRUE(loaded.HasPath());
    EXPECT_EQ(StoodStillBeforeNewOrders(loaded, 3 * kPeriod), kPeriod);
}

}  // namespace
