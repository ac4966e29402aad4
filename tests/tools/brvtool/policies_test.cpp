// The player's plans: the command lines that may not have them, the outcome line that names
// them, and a short battle of each plan that shows what the plan does.

#include "brvtool/cli.h"
#include "brvtool/headless_run.h"
#include "brvtool/policies.h"

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/settings_store.h"
#include "core/sim/assessment_rules.h"
#include "core/sim/computer_commander.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/random.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>

namespace {

using Json = nlohmann::ordered_json;

// Only builds the path; whether the file is there is for ScenariosBuilt to say.
std::string Scenario(const char* name)
{
    return std::string(BRV_BIN_DIR) + "/" + name + ".brv";
}

// Asks for both files even where a test plays only one, so the battle tests run or skip together.
bool ScenariosBuilt()
{
    return std::filesystem::exists(Scenario("july1")) && std::filesystem::exists(Scenario("july3"));
}

// Exit code and captured streams of one run of the tool.
struct ToolResult
{
    int code;
    std::string out;
    std::string err;
};

// Takes strings rather than pointers, so the texts live in args for the whole call and callers may
// pass temporaries.
ToolResult Tool(std::vector<std::string> args)
{
    // Has to come before the pointers are collected: inserting moves the strings, and pointers
    // taken earlier would dangle.
    args.insert(args.begin(), "brvtool");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out, err;
    const int code = brvtool::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

// Reads the outcome, which is the last line that is not empty; whatever was printed above it is
// ignored. With no such line, parse gets an empty text and throws, which fails the test.
Json LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string line, last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return Json::parse(last);
}

// Both lists are searched for word for word in the messages, so a plan that is added, renamed or
// moved must be changed here too.
const std::string kUnionPlans = "the Union's plans: none, guns, dig, high-ground, attack, objective, hold";
const std::string kConfederatePlans =
    "the Confederates' plans: none, guns, dig, high-ground, attack, objective, flank, infiltrate, attrition";

// This test does not skip when the scenarios are missing, and any.orders is not created here, so
// the refusal has to come from the command line alone, before either file matters.
TEST(PlayerPlans, CommandLinesThatCannotHaveThemExitWithTheValidPlans)
{
    const std::string file = Scenario("july1");
    // With --side both, a pair is read as Union first, Confederates second: "flank,hold" puts
    // flank on the Union, which may not have it. One name stands for both sides, so "hold" fails
    // for the Confederates, and "hold," leaves their plan empty.
    const struct Case
    {
        std::vector<std::string> args;
        const char* why;  // a piece of the message
    } cases[] = {
        {{"run", file, "--policy", "dig"}, "not in historical play"},
        {{"run", file, "--play", "historical", "--side", "union", "--policy", "dig"}, "not in historical play"},
        {{"run", file, "--play", "free", "--computer-both", "--policy", "dig"}, "no player"},
        {{"batch", file, "--play", "free", "--computer-both", "--policy", "dig", "--seeds", "1-2"}, "no player"},
        {{"run", file, "--play", "free", "--side", "union", "--policy", "charge"}, "no plan \"charge\""},
        {{"run", file, "--play", "free", "--side", "union", "--policy", ""}, "no plan \"\""},
        {{"run", file, "--play", "free", "--side", "union", "--policy", "flank"}, "a plan of the Confederates"},
        {{"run", file, "--play", "free", "--side", "confederate", "--policy", "hold"}, "a plan of the Union"},
        {{"batch", file, "--play", "free", "--side", "confederate", "--policy", "hold", "--seeds", "1"}, "a plan of the Union"},
        {{"run", file, "--play", "free", "--side", "both", "--policy", "flank,hold"}, "a plan of the Confederates"},
        {{"run", file, "--play", "free", "--side", "both", "--policy", "hold"}, "a plan of the Union"},
        {{"run", file, "--play", "free", "--side", "both", "--policy", "hold,"}, "no plan \"\""},
        {{"run", file, "--play", "free", "--side", "union", "--policy", "dig,dig"}, "for --side both"},
        {{"run", file, "--play", "free", "--side", "union", "--firm"}, "needs --policy"},
        {{"run", file, "--play", "free", "--side", "union", "--policy", "dig", "--orders", "any.orders"}, "--orders"},
        {{"batch", file, "--play", "free", "--side", "confederate", "--policy", "flank", "--orders", "any.orders"},
         "--orders"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        // Names the command line in each failure below, since all the cases share the same checks.
        SCOPED_TRACE(line);
        const ToolResult r = Tool(c.args);
        // A command line that is refused exits with 2, while a run that fails on its order script
        // exits with 1.
        EXPECT_EQ(r.code, 2);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(c.why), std::string::npos) << r.err;
        // Both lists are expected whatever the case, even when only one side has a player.
        EXPECT_NE(r.err.find(kUnionPlans), std::string::npos) << r.err;
        EXPECT_NE(r.err.find(kConfederatePlans), std::string::npos) << r.err;
    }
}

TEST(PlayerPlans, TheOutcomeLineNamesThePlansAndTheComputerOnlyWhenGiven)
{
    // The skip also returns from the test, so nothing below runs without the files.
    if (!ScenariosBuilt())
        GTEST_SKIP() << "the scenarios are not built";
    const std::string file = Scenario("july1");
    // The first entry of sides is the Union, the second the Confederates. The opponent belongs to
    // the side the computer plays: with --side union, "hard" appears under the Confederates. The
    // firm key appears only when it was asked for.
    const struct Case
    {
        std::vector<std::string> args;
        Json sides[2];  // the side's keys after objectiveArea
    } cases[] = {
        {{"--side", "union"}, {Json::object(), Json::object()}},
        {{"--computer-both"}, {Json::object(), Json::object()}},
        {{"--side", "union", "--policy", "dig"}, {{{"policy", "dig"}}, Json::object()}},
        {{"--side", "union", "--policy", "dig", "--opponent", "hard"},
         {{{"policy", "dig"}}, {{"opponent", "hard"}}}},
        {{"--side", "confederate", "--policy", "flank", "--firm", "--opponent", "classic"},
         {{{"opponent", "classic"}}, {{"policy", "flank"}, {"firm", true}}}},
        {{"--side", "both", "--policy", "hold,attrition"}, {{{"policy", "hold"}}, {{"policy", "attrition"}}}},
        {{"--side", "both", "--policy", "guns", "--firm"},
         {{{"policy", "guns"}, {"firm", true}}, {{"policy", "guns"}, {"firm", true}}}},
        {{"--computer-both", "--opponent", "hard,classic"}, {{{"opponent", "hard"}}, {{"opponent", "classic"}}}},
    };
    for (const Case& c : cases) {
        // Five minutes of battle are enough, since only the names of the plans are looked at, not
        // how the battle went.
        std::vector<std::string> args = {"run", file, "--play", "free", "--until", "7/1/00 8:05 AM"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        std::string line;
        for (const std::string& a : c.args)
            line += " " + a;
        SCOPED_TRACE(line);
        const ToolResult r = Tool(args);
        // Ends the test on failure, because a failed run may have no outcome line to parse.
        ASSERT_EQ(r.code, 0) << r.err;
        const Json outcome = LastLine(r.out);
        for (std::size_t side = 0; side < 2; ++side) {
            Json after = Json::object();
            bool past = false;
            // Collects the keys that follow objectiveArea. This depends on ordered_json keeping
            // keys as they were written; the plain json type sorts them, and "after" would lose
            // its meaning.
            for (const auto& [key, value] : outcome["sides"][side].items()) {
                if (past)
                    after[key] = value;
                // Set after the copy above, so objectiveArea itself stays out. Once true it stays
                // true for the rest of the side.
                past = past || key == "objectiveArea";
            }
            EXPECT_EQ(after, c.sides[side]) << "side " << side;
        }
    }
}

// A battle of the built scenarios in free play with the player's sides played by plans, tick by
// tick as brvtool run plays it.
class PlannedBattle
{
public:
    PlannedBattle(const char* scenario, int side, std::array<std::string, 2> plans, bool firm = false)
        : m_plans(brvtool::PlanChoice{plans, firm, {}})
    {
        ResetPresentationRandom();
        // The options go in before the document is opened and started.
        m_doc.SetPlayOptions(PlayOptions{PLAY_FREE, static_cast<std::uint16_t>(side), true, false});
        // An ASSERT cannot be used in a constructor because it returns, so a failed opening is
        // recorded here and construction goes on.
        EXPECT_TRUE(m_doc.OnOpenDocument(Scenario(scenario)));
        m_doc.OnStart();
    }

    // Plays until the time (July D, H:MM), calling after each look of the plans.
    void PlayUntil(int day, int hour, int minute = 0, const std::function<void()>& afterLook = {})
    {
        // The scripts' "7/1/00" is July 1, 2000, hence the fixed year and month.
        const std::int32_t until = CBattleTime::FromFields(2000, 7, day, hour, minute)->GetTime();
        CTimeMgr& clock = m_doc.GetClock();
        // The time given is not played itself: the loop ends once the clock reaches it. It also
        // ends when the clock stops earlier, and the caller then sees the battle as it stood at
        // that moment.
        while (clock.GetTime() < until && clock.IsRunning()) {
            // The plans act before the tick, and the result says whether they looked this time;
            // most ticks pass without a look.
            if (m_plans.BeforeTick(m_doc)) {
                ++m_looks;
                // Runs between the orders and the tick that carries them on, so a check made here
                // sees the orders as just given.
                if (afterLook)
                    afterLook();
            }
            // The test drives the clock by hand with the clock's own timer id, as fast as the loop
            // goes, without waiting for real time.
            clock.OnTimer(clock.GetTimerId());
        }
    }

    CBrellhavenDoc& Doc() { return m_doc; }
    int Looks() const { return m_looks; }

    // The brigades of a side on the board, by index.
    std::vector<int> OnBoard(int side) const
    {
        std::vector<int> found;
        const CBrigadeList& brigades = m_doc.GetBrigades();
        // Being on the board is not enough: the first point must also lie on the map, because Row,
        // Column and Defense turn it into a cell.
        for (std::size_t i = 0; i < brigades.GetSize(); ++i)
            if (brigades[i]->GetSide() == side && brigades[i]->IsOnBoard() && IsOnMap(brigades[i]->GetPoint(0)))
                found.push_back(static_cast<int>(i));
        return found;
    }
    // Takes the indexes OnBoard returns. Two battles of one scenario can be compared brigade by
    // brigade through the same index, as GunsFire does.
    const CBrigade& Brigade(int i) const { return *m_doc.GetBrigades()[static_cast<std::size_t>(i)]; }

private:
    // The order of these members matters. The store must outlive the scope made from it, and the
    // scope stands before the document so that the settings are in place from its construction to
    // its destruction.
    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings{m_store};
    CBrellhavenDoc m_doc;
    brvtool::CPlayerPlans m_plans;
    int m_looks = 0;
};

// Everything that is not artillery counts as foot here, whatever its arm.
bool IsFoot(const CBrigade& b)
{
    return b.GetArm() != ARM_ARTILLERY;
}

// A brigade that was just given a path is no longer idle, so checks made right after a look pass
// over those the plan has sent off.
bool Idle(const CBrigade& b)
{
    return b.IsOnBoard() && !b.HasPath() && !b.GetFiring() && !b.GetRetreating();
}

// The division drops the place within the cell: with cells of 8 points, y 420 gives row 52. A
// negative y would round toward zero and pass for row 0, so the brigade should be on the map.
int Row(const CBrigade& b)
{
    return b.GetPoint(0).y / CELL_SIZE;
}

int Column(const CBrigade& b)
{
    return b.GetPoint(0).x / CELL_SIZE;
}

// The cell is looked up row first, column second, the reverse of the x,y order of points.
int Defense(const CBattle& battle, const CBrigade& b)
{
    return battle.GetBoard().GetCell(Row(b), Column(b))->GetDefense();
}

// Counts whatever is on the board, guns and retreating brigades included.
int InArea(const PlannedBattle& battle, int side)
{
    const std::vector<int> on = battle.OnBoard(side);
    return static_cast<int>(std::count_if(on.begin(), on.end(), [&](int i) {
        return InObjectiveArea(Row(battle.Brigade(i)), Column(battle.Brigade(i)));
    }));
}

// Cells apart, the longer of the two ways, to the nearest brigade of the other side.
int ToNearestEnemy(const PlannedBattle& battle, const CBrigade& b)
{
    // Also the result when the other side has no one on the board; it is larger than any distance
    // on the map, so a check for an upper limit fails then.
    int nearest = 1000;
    // Sides are 0 and 1, so 1 minus the side is the other one.
    for (const int e : battle.OnBoard(1 - b.GetSide())) {
        const CBrigade& enemy = battle.Brigade(e);
        // An enemy 3 rows and 7 columns away is 7 cells apart.
        nearest = std::min(nearest, std::max(std::abs(Row(enemy) - Row(b)), std::abs(Column(enemy) - Column(b))));
    }
    return nearest;
}

// Skips its tests when the scenarios are missing; a skip in SetUp keeps the test body from
// running.
class PlayerPlansBattle : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!ScenariosBuilt())
            GTEST_SKIP() << "the scenarios are not built";
    }
};

// Plays the same morning twice, without a plan and with "none". The outcomes must agree in
// everything but the name of the plan, so any order given by "none" that changes the result shows
// up here.
TEST_F(PlayerPlansBattle, NoneGivesNoOrders)
{
    for (const char* side : {"union", "confederate"}) {
        SCOPED_TRACE(side);
        const std::vector<std::string> args = {"run", Scenario("july1"), "--play", "free", "--side", side,
                                               "--until", "7/1/00 11:00 AM"};
        std::vector<std::string> planned = args;
        planned.insert(planned.end(), {"--policy", "none"});
        const ToolResult plain = Tool(args);
        const ToolResult none = Tool(planned);
        ASSERT_EQ(plain.code, 0) << plain.err;
        ASSERT_EQ(none.code, 0) << none.err;
        Json expected = LastLine(plain.out);
        // The side is compared as text, since comparing two char pointers would compare addresses.
        // Assigning to a new key of an ordered object appends it, which is where the tool writes
        // the plan as well.
        expected["sides"][side == std::string("union") ? 0 : 1]["policy"] = "none";
        EXPECT_EQ(LastLine(none.out), expected);
    }
}

TEST_F(PlayerPlansBattle, LooksBeforeEveryFifthTickOfPhaseZero)
{
    PlannedBattle battle("july1", SIDE_UNION, {"none", ""});
    // Four hours at a minute a cycle: the looks at 8:00, 8:05, ... 11:55.
    battle.PlayUntil(1, 12);
    // 240 minutes with a look each 5 make 48. A look at 12:00 would be the 49th, but PlayUntil
    // stops before it. The plan "none" gives no orders, yet its looks are counted.
    EXPECT_EQ(battle.Looks(), 48);
}

TEST_F(PlayerPlansBattle, GunsFire)
{
    // By noon the Confederates' battery has the Union in reach; left alone it keeps its rounds.
    PlannedBattle idle("july1", SIDE_CONFEDERATE, {"", "none"});
    PlannedBattle guns("july1", SIDE_CONFEDERATE, {"", "guns"});
    idle.PlayUntil(1, 12);
    // Counts each battery once per look, so it can exceed the number of batteries; it only shows
    // that the check below met guns in reach.
    int laid = 0;
    guns.PlayUntil(1, 12, 0, [&] {
        for (const int i : guns.OnBoard(SIDE_CONFEDERATE)) {
            const CBrigade& b = guns.Brigade(i);
            if (b.GetArm() != ARM_ARTILLERY || b.GetRetreating())
                continue;
            // The expected order is worked out from the commander's own search on the same state
            // the plan has just seen.
            const GroundChoice e = guns.Doc().GetCommander().FindNearestEnemy(b, guns.Doc().GetBrigades());
            // All three are needed: rounds left, an enemy found, and a distance strictly below the
            // limit. At exactly kEngageDistance the order must be to hold.
            const bool inReach = b.GetAmmunition() > 0 && e.found && e.distance < CComputerCommander::kEngageDistance;
            EXPECT_EQ(b.GetEngagementOrder(), inReach ? ENGAGE_CLOSE_RANGE : ENGAGE_HOLD) << b.GetName();
            laid += inReach ? 1 : 0;
        }
    });
    EXPECT_GT(laid, 0);
    int fired = 0;
    for (const int i : guns.OnBoard(SIDE_CONFEDERATE)) {
        const CBrigade& b = guns.Brigade(i);
        // Fewer rounds than the same battery has in the battle without orders shows that the plan
        // made it fire.
        if (b.GetArm() == ARM_ARTILLERY && b.GetAmmunition() < idle.Brigade(i).GetAmmunition())
            ++fired;
    }
    EXPECT_GT(fired, 0);
}

TEST_F(PlayerPlansBattle, DigEntrenchesIdleBrigades)
{
    PlannedBattle battle("july1", SIDE_UNION, {"dig", ""});
    // Without this count the test would pass when no brigade was ever idle at a look.
    int idle = 0;
    battle.PlayUntil(1, 12, 0, [&] {
        for (const int i : battle.OnBoard(SIDE_UNION)) {
            const CBrigade& b = battle.Brigade(i);
            if (IsFoot(b) && Idle(b)) {
                // Checked right after the look, so a brigade found idle must be dug in by then and
                // not some ticks later.
                EXPECT_GT(b.GetEntrenchment(), 0) << b.GetName();
                ++idle;
            }
        }
    });
    EXPECT_GT(idle, 0);
}

TEST_F(PlayerPlansBattle, HighGroundBrigadesEndOnHighGround)
{
    // What counts as the right ground differs: for the Union it is the objective area, for the
    // Confederates any row as long as the column is at most 50.
    const struct Case
    {
        int side;
        std::function<bool(int row, int column)> ground;
    } cases[] = {
        {SIDE_UNION, [](int r, int c) { return InObjectiveArea(r, c); }},
        {SIDE_CONFEDERATE, [](int, int c) { return c <= 50; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        // The other side's entry stays empty, which leaves it without a plan.
        std::array<std::string, 2> plans;
        plans[static_cast<std::size_t>(c.side)] = "high-ground";
        PlannedBattle battle("july1", c.side, plans);
        battle.PlayUntil(1, 12);
        int high = 0;
        int idle = 0;
        for (const int i : battle.OnBoard(c.side)) {
            const CBrigade& b = battle.Brigade(i);
            if (!Idle(b))
                continue;
            ++idle;
            // High ground means a cell with a defense of 70 or more that is also on the side's own
            // ground.
            if (Defense(battle.Doc(), b) >= 70 && c.ground(Row(b), Column(b))) {
                ++high;
                // Guns count as being on high ground too, but only foot has to be entrenched
                // there.
                if (IsFoot(b)) {
                    EXPECT_GT(b.GetEntrenchment(), 0) << b.GetName();
                }
            }
        }
        EXPECT_GT(idle, 5);
        // Nine in ten without fractions: of 10 idle brigades 9 must be high, and of 6 all 6, since
        // 50 is less than 54. The check before it rules out passing with 0 of 0.
        EXPECT_GE(10 * high, 9 * idle) << high << " of " << idle << " idle brigades on high ground";
    }
}

TEST_F(PlayerPlansBattle, AttackSeeksTheEnemy)
{
    PlannedBattle idle("july1", SIDE_UNION, {"none", ""});
    PlannedBattle attack("july1", SIDE_UNION, {"attack", ""});
    idle.PlayUntil(1, 12);
    attack.PlayUntil(1, 12, 0, [&] {
        for (const int i : attack.OnBoard(SIDE_UNION)) {
            const CBrigade& b = attack.Brigade(i);
            // Retreating brigades are left out, so their orders are not judged.
            if (IsFoot(b) && !b.GetRetreating()) {
                EXPECT_EQ(b.GetEngagementOrder(), ENGAGE_LONG_RANGE) << b.GetName();
            }
        }
    });
    // Must be more than twice the figure of the battle without orders: against 100 there, 200
    // would still fail.
    EXPECT_GT(attack.Doc().GetSideStats(SIDE_CONFEDERATE).m_casualties,
              2 * idle.Doc().GetSideStats(SIDE_CONFEDERATE).m_casualties);
}

TEST_F(PlayerPlansBattle, ObjectiveBrigadesEnterTheArea)
{
    for (const int side : {SIDE_UNION, SIDE_CONFEDERATE}) {
        SCOPED_TRACE(side);
        std::array<std::string, 2> none, objective;
        none[static_cast<std::size_t>(side)] = "none";
        objective[static_cast<std::size_t>(side)] = "objective";
        // Some brigades may be in the area without any plan, so the result is measured against the
        // same side under "none" and must beat it by 3.
        PlannedBattle idle("july1", side, none);
        PlannedBattle battle("july1", side, objective);
        idle.PlayUntil(1, 12);
        battle.PlayUntil(1, 12);
        EXPECT_GE(InArea(battle, side), InArea(idle, side) + 3);
        // Entrenchment is asked of the Union only; the Confederates are judged by the count alone.
        if (side == SIDE_UNION) {
            for (const int i : battle.OnBoard(side)) {
                const CBrigade& b = battle.Brigade(i);
                if (IsFoot(b) && Idle(b) && InObjectiveArea(Row(b), Column(b))) {
                    EXPECT_GT(b.GetEntrenchment(), 0) << b.GetName();
                }
            }
        }
    }
}

TEST_F(PlayerPlansBattle, HoldStandsFirmFacingTheEnemyAndKeepsTheArea)
{
    PlannedBattle battle("july1", SIDE_UNION, {"hold", ""});
    battle.PlayUntil(1, 12, 0, [&] {
        for (const int i : battle.OnBoard(SIDE_UNION)) {
            const CBrigade& b = battle.Brigade(i);
            if (!IsFoot(b))
                continue;
            // Asked of retreating foot as well, unlike the engagement order below.
            EXPECT_EQ(b.GetDisengagementOrder(), DISENGAGE_WHEN_ORDERED) << b.GetName();
            if (!b.GetRetreating()) {
                EXPECT_TRUE(b.GetEngagementOrder() == ENGAGE_CLOSE_RANGE || b.GetEngagementOrder() == ENGAGE_LONG_RANGE)
                    << b.GetName();
            }
        }
    });
    // Judged once, at noon, with guns counted: 10 or more of the Union in the area and not one
    // Confederate brigade.
    EXPECT_GE(InArea(battle, SIDE_UNION), 10);
    EXPECT_EQ(InArea(battle, SIDE_CONFEDERATE), 0);
}

TEST_F(PlayerPlansBattle, FlankAndInfiltrateMakeForTheAreaHoldingTheirFire)
{
    // Both plans must bring at least 3 brigades into the area by noon. They differ in the front:
    // under "flank" each third foot brigade engages at long range, under "infiltrate" all hold.
    for (const bool front : {true, false}) {
        SCOPED_TRACE(front ? "flank" : "infiltrate");
        PlannedBattle battle("july1", SIDE_CONFEDERATE, {"", front ? "flank" : "infiltrate"});
        battle.PlayUntil(1, 12, 0, [&] {
            int rank = 0;
            const CBrigadeList& brigades = battle.Doc().GetBrigades();
            // Goes through the whole list rather than OnBoard, so a brigade keeps its rank while
            // others arrive or leave. Ranking only those on the board would shift the turns during
            // the battle.
            for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
                const CBrigade& b = *brigades[i];
                if (b.GetSide() != SIDE_CONFEDERATE || !IsFoot(b))
                    continue;
                // Ranks 0, 3, 6 and so on are at the front. The rank is raised before the check
                // for being on the board, so absent foot takes its turn too. Under "infiltrate"
                // the left side is false and the rank does not move.
                const bool atTheFront = front && rank++ % 3 == 0;
                if (b.IsOnBoard() && !b.GetRetreating()) {
                    EXPECT_EQ(b.GetEngagementOrder(), atTheFront ? ENGAGE_LONG_RANGE : ENGAGE_HOLD) << b.GetName();
                }
            }
        });
        EXPECT_GE(InArea(battle, SIDE_CONFEDERATE), 3);
    }
}

TEST_F(PlayerPlansBattle, AttritionHoldsOffTheEnemyAndStrikesTheWeak)
{
    PlannedBattle battle("july1", SIDE_CONFEDERATE, {"", "attrition"});
    int standing = 0;
    int striking = 0;
    battle.PlayUntil(1, 12, 0, [&] {
        for (const int i : battle.OnBoard(SIDE_CONFEDERATE)) {
            const CBrigade& b = battle.Brigade(i);
            if (!IsFoot(b) || b.GetRetreating())
                continue;
            // Strikers are sorted out first, so an idle brigade that strikes is not held to the
            // distance below. One that is neither striking nor idle, such as one on the march, is
            // not judged.
            if (b.GetEngagementOrder() == ENGAGE_LONG_RANGE) {
                ++striking;
            } else if (Idle(b)) {
                // Stands where the plan wants it: no order moved it on.
                EXPECT_EQ(b.GetEngagementOrder(), ENGAGE_HOLD) << b.GetName();
                const int apart = ToNearestEnemy(battle, b);
                // Both ends are allowed, so 5 and 9 pass while 4 and 10 fail.
                EXPECT_TRUE(apart >= 5 && apart <= 9) << b.GetName() << " stands " << apart << " cells off";
                ++standing;
            }
        }
    });
    EXPECT_GT(standing, 0);
    EXPECT_GT(striking, 0);
}

TEST_F(PlayerPlansBattle, FirmFootStandsUntilOrderedBack)
{
    // The last argument asks for firm. It is combined with "guns" so that the foot's order to
    // stand is seen under a plan named for the other arm.
    PlannedBattle battle("july1", SIDE_CONFEDERATE, {"", "guns"}, true);
    int foot = 0;
    battle.PlayUntil(1, 10, 0, [&] {
        for (const int i : battle.OnBoard(SIDE_CONFEDERATE)) {
            const CBrigade& b = battle.Brigade(i);
            if (IsFoot(b)) {
                EXPECT_EQ(b.GetDisengagementOrder(), DISENGAGE_WHEN_ORDERED) << b.GetName();
                ++foot;
            } else {
                // Firm must not reach the guns: their order may be anything but this one.
                EXPECT_NE(b.GetDisengagementOrder(), DISENGAGE_WHEN_ORDERED) << b.GetName();
            }
        }
    });
    EXPECT_GT(foot, 0);
}

TEST_F(PlayerPlansBattle, TheLastAssaultThrowsEveryFootBrigadeAtTheArea)
{
    // July 3 from 2 PM: all the foot seeks the enemy and makes for the area.
    PlannedBattle battle("july3", SIDE_CONFEDERATE, {"", "attrition"});
    // One hour and five minutes into the afternoon's first hour would be too long; 14:05 leaves
    // room for a look or two after 14:00 and checks the state the tick loop ends in.
    battle.PlayUntil(3, 14, 5);
    int foot = 0;
    for (const int i : battle.OnBoard(SIDE_CONFEDERATE)) {
        const CBrigade& b = battle.Brigade(i);
        if (!IsFoot(b) || b.GetRetreating())
            continue;
        ++foot;
        EXPECT_EQ(b.GetEngagementOrder(), ENGAGE_LONG_RANGE) << b.GetName();
        // Ends up as the last filled slot of the path. Without a path it stays the brigade's own
        // position, so a brigade that stands still must already be in the area.
        Point end = b.GetPoint(0);
        for (const Point p : b.GetPathSlots())
            if (p != kNoPoint)
                end = p;
        // A firing brigade still has to carry the order to engage, but where it is heading is not
        // checked.
        if (!b.GetFiring()) {
            EXPECT_TRUE(InObjectiveArea(end.y / CELL_SIZE, end.x / CELL_SIZE)) << b.GetName() << " makes for ("
                                                                              << end.x << ", " << end.y << ")";
        }
    }
    // Makes sure that the checks above met at least 11 foot brigades.
    EXPECT_GT(foot, 10);
}

}  // namespace
