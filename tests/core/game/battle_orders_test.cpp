/*
 * These tests give orders to brigades through the document and look at the answer and at what the
 * brigades then hold. No clock runs here, so an order's effect is read from the stored game or
 * from a brigade's first waypoint, not from movement. Refusals, the sharing of one path among
 * several brigades, the holding of batteries and the command of each side are covered in turn.
 */
#include "core/game/brellhaven_doc.h"
#include "core/units/art_brigade.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

namespace {

// Right and bottom are exclusive, so the last point within is one less each way. This is the
// widest rectangle the tests expect to be accepted; one column more is refused.
constexpr Rect kBoard{0, 0, BOARD_WIDTH, BOARD_HEIGHT};

// The test game in free play as the Union: brigades 0, 3, 6, ... of the Union and 66, 69, ...
// of the Confederacy are on the field, brigade 1 is not; 9 and 19 are batteries.
class BattleOrders : public ::testing::Test
{
protected:
    // Runs before each test on a fresh fixture, so no orders carry over from one test to the next.
    void SetUp() override
    {
        BuildTestGame(doc);
        doc.SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_UNION, true, false});
    }

    // Asked of the document at every use, because whom the player may order follows from the play
    // options in force at that moment.
    OrderGiver Player() const { return doc.PlayerGiver(); }
    // The index is not checked here, so it must be that of an existing brigade. The cases with bad
    // indices pass them straight to the order methods instead.
    CBrigade& B(int i) { return *doc.GetBrigades()[static_cast<std::size_t>(i)]; }

    CBrellhavenDoc doc;
};

TEST_F(BattleOrders, ARefusedOrderSaysWhyAndChangesNothing)
{
    const Point onMap[] = {{200, 100}};
    // With coordinates this large, adding even a small offset before the range check would
    // overflow a signed int.
    const Point offMap[] = {{std::numeric_limits<int>::max(), std::numeric_limits<int>::max()}};
    const Point nine[] = {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {50, 10}, {60, 10}, {70, 10}, {80, 10}, {90, 10}};
    // The defaults form an acceptable order, so each case below spoils a single argument and the
    // refusal can be put down to that one.
    auto path = [&](std::vector<int> brigades, std::span<const Point> points, int formation = FORMATION_KEEP,
                    Point start = {100, 100}, Rect bounds = kBoard) {
        return doc.OrderPath(Player(), brigades, PathOrder{points, formation, start, bounds, false});
    };
    // Each of these three sets starts from the brigade's present orders and alters only what its
    // case is about.
    StandingOrders wild = OrdersOf(B(0));
    wild.engagement = 255;
    StandingOrders gap = OrdersOf(B(0));
    // An empty first place followed by a real waypoint: a path has to be filled from the front,
    // with nothing after its first empty place.
    gap.path[0] = kNoPoint;
    gap.path[1] = {100, 100};
    StandingOrders shells = OrdersOf(B(0));
    shells.ammunition = 2;  // infantry take none

    const struct Case
    {
        const char* what;
        // Kept as a callable so that the order is given inside the loop, after the game has been
        // stored for comparison. The lambdas capture by reference, so the points, the order sets
        // and the path helper must outlive the loop.
        std::function<OrderResult()> give;
        const char* says;
    } cases[] = {
        {"no brigade", [&] { return doc.OrderEntrench(Player(), std::vector<int>{}); }, "no brigade"},
        {"an unknown brigade", [&] { return doc.OrderEntrench(Player(), std::vector<int>{0, 118}); }, "no brigade 118"},
        {"a negative index", [&] { return doc.OrderEngagement(Player(), std::vector<int>{-1}, 1); }, "no brigade -1"},
        {"a brigade off the field", [&] { return doc.OrderEntrench(Player(), std::vector<int>{1}); }, "not on the field"},
        {"the enemy's brigade", [&] { return doc.OrderEntrench(Player(), std::vector<int>{0, 66}); },
         "not under your command"},
        {"one brigade twice", [&] { return doc.OrderEntrench(Player(), std::vector<int>{3, 3}); }, "twice"},
        {"nobody's orders",
         [&] { return doc.OrderEntrench(OrderGiver{OrderGiverKind::player, -1}, std::vector<int>{0}); },
         "not under your command"},
        {"a waypoint off the map", [&] { return path({0}, offMap); }, "off the map"},
        {"no waypoint", [&] { return path({0}, std::span<const Point>{}); }, "1 to 8 waypoints"},
        {"nine waypoints", [&] { return path({0}, nine); }, "1 to 8 waypoints"},
        {"an unknown formation", [&] { return path({0}, onMap, 3); }, "no formation 3"},
        {"a start off the map", [&] { return path({0}, onMap, FORMATION_KEEP, {-5, 10}); }, "starts off the map"},
        {"bounds beyond the board",
         [&] { return path({0}, onMap, FORMATION_KEEP, {100, 100}, Rect{0, 0, BOARD_WIDTH + 1, 10}); },
         "bounds"},
        {"an aim of 360", [&] { return doc.OrderAim(Player(), std::vector<int>{0}, AimOrder{360, 50, {}, {}}); },
         "0 to 359"},
        {"an inclination of 101",
         [&] { return doc.OrderAim(Player(), std::vector<int>{0}, AimOrder{90, 101, {}, {}}); }, "0 to 100"},
        {"ammunition 4", [&] { return doc.OrderAim(Player(), std::vector<int>{9}, AimOrder{90, 50, 4, {}}); },
         "no ammunition 4"},
        {"fire order 2", [&] { return doc.OrderAim(Player(), std::vector<int>{9}, AimOrder{90, 50, {}, 2}); },
         "opens (1) or ceases (0)"},
        {"engagement 4", [&] { return doc.OrderEngagement(Player(), std::vector<int>{0}, 4); }, "0 to 3"},
        {"disengagement 3", [&] { return doc.OrderDisengagement(Player(), std::vector<int>{0}, 3); }, "0 to 2"},
        {"standing orders of engagement 255",
         [&] { return doc.SetStandingOrders(OrderGiver{OrderGiverKind::replay, SIDE_BOTH}, 0, wild); },
         "engagement order 255"},
        {"a path with a gap",
         [&] { return doc.SetStandingOrders(OrderGiver{OrderGiverKind::replay, SIDE_BOTH}, 0, gap); },
         "follows the path's end"},
        {"ammunition for infantry",
         [&] { return doc.SetStandingOrders(OrderGiver{OrderGiverKind::replay, SIDE_BOTH}, 0, shells); },
         "ammunition"},
        {"standing orders for the enemy", [&] { return doc.SetStandingOrders(Player(), 66, OrdersOf(B(66))); },
         "not under your command"},
    };
    // Taken once, before the first case. As every case must leave the game as it was, the same
    // bytes serve for all of them, and a change left by one case would also fail those after it.
    const std::vector<std::uint8_t> before = doc.StoreGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const OrderResult result = c.give();
        EXPECT_FALSE(result);
        // Only a telling part of the message is looked for, so the wording around it may change
        // without breaking the test.
        EXPECT_NE(result.message.find(c.says), std::string::npos) << result.message;
        // This matters most for mixed lists: with brigades 0 and 66, brigade 0 could be ordered by
        // itself, yet it must not be entrenched when 66 is refused. The whole list has to be
        // checked before any brigade is touched.
        EXPECT_EQ(doc.StoreGame(), before);
    }
}

TEST_F(BattleOrders, APathIsSharedByTheFormationWithinItsBounds)
{
    // Brigades 0 and 3 stand at (40, 20) and (64, 44); the drag starts at brigade 0.
    const Point to[] = {{200, 100}};
    // Starting the drag at brigade 0 gives it no offset and brigade 3 one of (64 - 40, 44 - 20) =
    // (24, 24). Keeping formation therefore sends brigade 3 to (200 + 24, 100 + 24) = (224, 124),
    // while converging sends it to (200, 100) itself.
    const Point start = B(0).GetPoint(0);
    const struct Case
    {
        int formation;
        Rect bounds;
        Point first;  // brigade 3's first waypoint
    } cases[] = {
        {FORMATION_CONVERGE, kBoard, {200, 100}},
        {FORMATION_KEEP, kBoard, {224, 124}},
        {FORMATION_KEEP, Rect{0, 0, 210, 110}, {209, 109}},
        // The offsets grow with the first leg: 24 points each way, times a 19th of the leg.
        {FORMATION_SPREAD, kBoard, {200 + 24 * 24, 100 + 24 * 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.formation);
        // The same two brigades are ordered again in every case, so each new path must replace the
        // last one, or the first waypoint would still be that of the case before.
        ASSERT_TRUE(doc.OrderPath(Player(), std::vector<int>{0, 3}, PathOrder{to, c.formation, start, c.bounds, false}));
        EXPECT_EQ(B(0).GetFirstWaypoint(), (Point{200, 100}));
        // An expected point beyond the bounds is drawn back to the last column or row within them.
        // With bounds of 210 by 110 that is (209, 109), which the table already holds and which
        // passes through unchanged.
        const Point expected{std::min(c.first.x, c.bounds.right - 1), std::min(c.first.y, c.bounds.bottom - 1)};
        EXPECT_EQ(B(3).GetFirstWaypoint(), expected);
    }
}

TEST_F(BattleOrders, FixedArtilleryHoldsTheBatteriesOfAPathGivenToSeveral)
{
    const Point to[] = {{200, 100}};
    // The last argument asks for fixed artillery. The order as a whole still succeeds; the battery
    // is passed over, not refused.
    ASSERT_TRUE(doc.OrderPath(Player(), std::vector<int>{0, 9}, PathOrder{to, FORMATION_CONVERGE, to[0], kBoard, true}));
    EXPECT_EQ(B(0).GetFirstWaypoint(), to[0]);
    EXPECT_EQ(B(9).GetFirstWaypoint(), kNoPoint);
    // Given to the battery alone, the same order with the same flag does set its path.
    ASSERT_TRUE(doc.OrderPath(Player(), std::vector<int>{9}, PathOrder{to, FORMATION_CONVERGE, to[0], kBoard, true}));
    EXPECT_EQ(B(9).GetFirstWaypoint(), to[0]);
}

TEST_F(BattleOrders, TheGiversSideDecidesWhomItMayOrder)
{
    const struct Case
    {
        PlayOptions play;
        bool computerBoth;
        // The trailing underscore is needed because union is a keyword.
        bool union_;
        bool confederate;
    } cases[] = {
        {PlayOptions{PLAY_FREE, SIDE_UNION, true, false}, false, true, false},
        {PlayOptions{PLAY_FREE, SIDE_CONFEDERATE, true, false}, false, false, true},
        {PlayOptions{PLAY_HISTORICAL, SIDE_BOTH, true, false}, false, true, true},
        {PlayOptions{PLAY_FREE, SIDE_BOTH, true, false}, true, false, false},
    };
    // Both settings are made anew for every case, so none depends on the one before. The last case
    // differs from the others in that the computer commands both sides, which leaves the player
    // neither brigade.
    for (const Case& c : cases) {
        doc.SetPlayOptions(c.play);
        doc.SetComputerCommandsBoth(c.computerBoth);
        // The giver is fetched after the options are set, since one fetched earlier could still
        // stand for the previous case's side.
        EXPECT_EQ(bool(doc.CheckOrderable(doc.PlayerGiver(), std::vector<int>{0})), c.union_);
        EXPECT_EQ(bool(doc.CheckOrderable(doc.PlayerGiver(), std::vector<int>{66})), c.confederate);
        // A replay gives what the recorded orders did, to either side.
        EXPECT_TRUE(doc.CheckOrderable(OrderGiver{OrderGiverKind::replay, SIDE_BOTH}, std::vector<int>{0, 66}));
    }
}

}  // namespace
