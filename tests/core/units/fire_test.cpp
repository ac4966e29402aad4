#include "../sim/battle_fixture.h"

#include "core/units/combat_tables.h"
#include "core/units/field_notes.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/toolkit/helpers.h"

#include <cmath>
#include <limits>
#include <map>
#include <string>

namespace {

class Fire : public BattleFixture
{
protected:
    std::vector<std::string> NoteTexts() const
    {
        std::vector<std::string> texts;
        const CFieldNotesList& notes = doc.GetFieldNotes();
        for (std::size_t i = 0; i < notes.GetNoteCount(); ++i) {
            texts.push_back(notes.GetNote(i).GetText());
        }
        return texts;
    }

    // A Union brigade at row 10, column 10, aimed west at close range: 13 x 77 / 100 = 10 men a step.
    CInfBrigade& RifleLine()
    {
        CInfBrigade& u = Place(0, 10, 10);
        u.SetAim(0, 0);
        u.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
        u.SetRating(77);
        return u;
    }

    int Shoot(CUnit& unit)
    {
        Point muzzle = kNoPoint;
        Point impact = kNoPoint;
        return unit.Fire(doc, Board(), muzzle, impact);
    }
};

TEST_F(Fire, EngagementOrdersDecideWhoOpensFire)
{
    struct Case
    {
        std::uint8_t own, enemy;
        host::MsgAnswer answer;
        bool engages;
        std::uint8_t orderAfter;
        std::size_t questions;
    } cases[] = {
        {ENGAGE_HOLD, ENGAGE_HOLD, host::MsgAnswer::Yes, false, ENGAGE_HOLD, 0},
        {ENGAGE_HOLD, ENGAGE_CLOSE_RANGE, host::MsgAnswer::Yes, true, ENGAGE_HOLD, 0},
        {ENGAGE_CLOSE_RANGE, ENGAGE_HOLD, host::MsgAnswer::Yes, true, ENGAGE_CLOSE_RANGE, 0},
        {ENGAGE_LONG_RANGE, ENGAGE_ASK, host::MsgAnswer::Yes, true, ENGAGE_LONG_RANGE, 0},
        {ENGAGE_ASK, ENGAGE_HOLD, host::MsgAnswer::Yes, true, ENGAGE_ASK, 1},
        {ENGAGE_ASK, ENGAGE_HOLD, host::MsgAnswer::No, false, ENGAGE_HOLD, 1},
        {ENGAGE_ASK, ENGAGE_LONG_RANGE, host::MsgAnswer::No, true, ENGAGE_ASK, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        host::CScriptedMessageBox box;
        box.SetFallback(c.answer);
        host::ScopedMessageBox installed(box);
        CInfBrigade& u = Place(0, 10, 10);
        u.SetAim(0, 0);  // west, towards the enemy
        u.SetEngagementOrder(c.own);
        SetPathTo(u, {CentreOf(10, 2)});
        // Two enemies: the question is asked at most once.
        Place(1, 10, 9).SetEngagementOrder(c.enemy);
        Place(1, 11, 9).SetEngagementOrder(c.enemy);
        RegisterAll();
        std::vector<CUnit*> targets;
        EXPECT_EQ(u.FindTargets(doc, Board(), targets), c.engages ? 1 : 0);
        EXPECT_EQ(targets.size(), c.engages ? 2u : 0u);
        EXPECT_EQ(u.GetEngagementOrder(), c.orderAfter);
        EXPECT_EQ(box.Calls().size(), c.questions);
        // Whether it fires or holds, it stops: the aggressiveness of 50 does not advance.
        EXPECT_FALSE(u.HasPath());
        if (c.questions) {
            EXPECT_EQ(box.Calls()[0].text, " \"Union 0 is within range of the enemy.  Should we fire?\"\n");
            EXPECT_EQ(box.Calls()[0].buttons, host::MsgButtons::YesNo);
            EXPECT_TRUE(doc.GetClock().IsRunning());  // started again after the question
        }
    }
}

TEST_F(Fire, AUnitAlreadyFiringIsNotAskedAgain)
{
    host::CScriptedMessageBox box;
    host::ScopedMessageBox installed(box);
    CInfBrigade& u = Place(0, 10, 10);
    u.SetAim(0, 0);
    u.SetEngagementOrder(ENGAGE_ASK);
    u.SetFiringFlag(1);
    Place(1, 10, 9);
    RegisterAll();
    std::vector<CUnit*> targets;
    EXPECT_EQ(u.FindTargets(doc, Board(), targets), 1);
    EXPECT_TRUE(box.Calls().empty());
}

TEST_F(Fire, ScanOrderRearTargetsAndTheAdvance)
{
    CInfBrigade& u = Place(0, 10, 10);
    u.SetAim(0, 0);
    u.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
    u.SetAggressiveness(80);
    // Nearest front cell first; then two enemies behind (east of) it.
    CInfBrigade& front = Place(1, 10, 8);
    CInfBrigade& rearNear = Place(1, 10, 11);
    CInfBrigade& rearFar = Place(1, 10, 13);
    Place(1, 10, 14);  // four columns away: out of reach
    RegisterAll();
    std::vector<CUnit*> targets;
    ASSERT_EQ(u.FindTargets(doc, Board(), targets), 1);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_EQ(targets[0], &front);
    EXPECT_EQ(targets[1], &rearNear);
    EXPECT_EQ(targets[2], &rearFar);
    // More enemies behind than in front: it turns about.
    EXPECT_EQ(u.GetAim(), 180);
    EXPECT_EQ(u.GetFiring(), 1);
    // Mean column (8, then (8 + 11) / 2 = 9, then (2 * 9 + 13) / 3 = 10): halfway there is its own column.
    EXPECT_EQ(u.GetFirstWaypoint(), CentreOf(10, 10));
}

TEST_F(Fire, RifleSharesAndFlankFire)
{
    NoSpread();
    CInfBrigade& u = RifleLine();
    CInfBrigade& a = Place(1, 10, 9);
    CInfBrigade& b = Place(1, 9, 9);
    CInfBrigade& flank = Place(1, 11, 9);
    a.SetAim(0, 0);
    b.SetAim(180, 0);
    flank.SetAim(270, 0);  // 90 degrees across the firer's line
    RegisterAll();
    ASSERT_EQ(Shoot(u), 1);
    // (10 + 3 / 2) / 3 = 3 each, split 1 dead and 2 wounded; the flank doubles it.
    EXPECT_EQ(a.GetStrength(), 997);
    EXPECT_EQ(a.GetDead(), 1);
    EXPECT_EQ(a.GetWounded(), 2);
    EXPECT_EQ(b.GetStrength(), 997);
    EXPECT_EQ(flank.GetStrength(), 994);
    EXPECT_EQ(flank.GetRecentCasualties(), 6);
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"Flank:  " + flank.GetName()}));
    // Casualties are counted in the target's cell and zone; the cells show fighting.
    EXPECT_EQ(Cell(11, 9).GetCasualties(1).m_dead, 1);
    EXPECT_EQ(Cell(11, 9).GetCasualties(1).m_wounded, 4);
    EXPECT_EQ(Cell(11, 9).GetCasualties(1).m_missing, 1);
    EXPECT_EQ(Board().GetZone(1)->GetCasualties(1).m_total, 12u);
    EXPECT_EQ(Cell(10, 10).GetCombatActivity(), 77);
    EXPECT_EQ(Cell(10, 9).GetCombatActivity(), a.GetRating());
    ASSERT_EQ(a.GetAttackers().size(), 1u);
    EXPECT_EQ(a.GetAttackers()[0], &u);

    // Already firing: the flank is not reported again.
    ASSERT_EQ(Shoot(u), 1);
    EXPECT_EQ(NoteTexts().size(), 1u);
    EXPECT_EQ(flank.GetStrength(), 988);
}

// Fire into a flank counts double: the firer's aim and the target's 45 to 135 degrees apart
// either way round (the plain difference of the two aims, 45..135 or 225..315, ends excluded).
TEST_F(Fire, FlankFireByTheAnglesOfTheTwoAims)
{
    const struct Case
    {
        std::uint16_t firer, target;
        bool flank;
    } cases[] = {
        {0, 0, false},    {0, 45, false},   {0, 46, true},    {0, 90, true},    {0, 134, true},
        {0, 135, false},  {0, 180, false},  {0, 225, false},  {0, 226, true},   {0, 270, true},
        {0, 314, true},   {0, 315, false},  {90, 0, true},    {90, 180, true},  {180, 90, true},
        {135, 45, true},  {135, 180, false}, {270, 0, true},  {350, 10, false}, {300, 10, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.firer) + " at " + std::to_string(c.target));
        SetUp();
        NoSpread();
        CInfBrigade& u = RifleLine();
        u.SetAim(c.firer, 0);
        // The target stands in the nearest cell of the firer's front.
        const CellOffset ahead = ScanOffsets(c.firer / 45)[0];
        CInfBrigade& t = Place(1, 10 + ahead.row, 10 + ahead.col);
        t.SetAim(c.target, 0);
        RegisterAll();
        ASSERT_EQ(Shoot(u), 1);
        // 13 x 77 / 100 = 10 men, twice that into a flank.
        EXPECT_EQ(t.GetRecentCasualties(), c.flank ? 20 : 10);
        EXPECT_EQ(NoteTexts(), c.flank ? std::vector<std::string>{"Flank:  " + t.GetName()} : std::vector<std::string>{});
    }
}

TEST_F(Fire, ACasualtyCountEqualToTheStrengthEliminates)
{
    NoSpread();
    CInfBrigade& u = RifleLine();
    CInfBrigade& t = Place(1, 10, 9, 10);
    t.SetAim(0, 0);
    RegisterAll();
    ASSERT_EQ(Shoot(u), 1);
    EXPECT_FALSE(t.IsOnBoard());
    EXPECT_FALSE(t.IsPending());
    EXPECT_EQ(t.GetStrength(), 0);
    // The remaining men go to the dead; wounded and missing of that volley are not kept.
    EXPECT_EQ(t.GetDead(), 10);
    EXPECT_EQ(t.GetWounded(), 0);
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"Eliminated:  " + t.GetName()}));
    // The battle raises the rules' note to an alert that still names the fallen brigade.
    EXPECT_EQ(doc.GetFieldNotes().GetNote(0).GetCategory(), NOTE_WARNING);
    EXPECT_TRUE(doc.GetFieldNotes().GetNote(0).IsAlert());
    EXPECT_EQ(doc.GetFieldNotes().GetNote(0).GetUnit(), &t);
}

// A brigade that marched through a waypoint stands in two cells of the step; a
// volley that finds it twice and kills it with the first share still draws for the
// second, so the rest of the battle's chances stay as they are, but the fallen
// brigade is neither hit nor reported again.
TEST_F(Fire, ABrigadeMetTwiceFallsOnceAndTheDrawsGoOn)
{
    NoSpread();
    CInfBrigade& u = RifleLine();
    CInfBrigade& t = Place(1, 10, 9, 3);
    t.SetAim(0, 0);
    RegisterAll();
    Cell(10, 8).AddOccupant(&t);
    ASSERT_EQ(Shoot(u), 1);
    CRandom expected;
    expected.Next();
    expected.Next();
    EXPECT_EQ(doc.Random().State(), expected.State());
    EXPECT_FALSE(t.IsOnBoard());
    EXPECT_EQ(t.GetDead(), 3);
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"Eliminated:  " + t.GetName()}));
    EXPECT_EQ(Board().GetZone(1)->GetCasualties(1).m_total, 5u);  // (10 + 1) / 2 men, once
    EXPECT_EQ(t.GetAttackers().size(), 1u);
}

TEST_F(Fire, NothingInRangeStopsTheFiring)
{
    CInfBrigade& u = Place(0, 10, 10);
    u.SetFiringFlag(1);
    u.SetRecentCasualties(30);
    RegisterAll();
    EXPECT_EQ(Shoot(u), 0);
    EXPECT_EQ(u.GetFiring(), 0);
    EXPECT_EQ(u.GetRecentCasualties(), 0);
    // Retreating or out of ammunition, a unit does not fire at all.
    Place(1, 10, 9).SetEngagementOrder(ENGAGE_CLOSE_RANGE);
    RegisterAll();
    u.SetAmmunition(0);
    EXPECT_EQ(Shoot(u), 0);
}

TEST_F(Fire, ArtilleryRangeFollowsTheInclination)
{
    CArtBrigade& guns = Place<CArtBrigade>(0, 26, 40);
    guns.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
    struct Case
    {
        std::uint8_t inclination;
        int range;  // points
    } cases[] = {{50, 120}, {100, 180}, {0, 60}, {75, 150}};
    for (const Case& c : cases) {
        guns.SetAim(180, c.inclination);
        int shots = 0;
        for (std::uint32_t seed = 1; shots < 20; ++seed) {
            doc.Random().Reset(seed);
            guns.SetAmmunition(600);
            Point muzzle = kNoPoint;
            Point impact = kNoPoint;
            if (!guns.Fire(doc, Board(), muzzle, impact)) {
                continue;
            }
            ++shots;
            const Point at = guns.GetPoint(0);
            const double dx = impact.x - at.x;
            const double dy = impact.y - at.y;
            const double distance = std::sqrt(dx * dx + dy * dy);
            EXPECT_GE(distance, Percent(c.range, 90) - 1.0) << int(c.inclination);
            EXPECT_LE(distance, Percent(c.range, 110) + 1.0) << int(c.inclination);
            // Aimed east, within five degrees.
            EXPECT_LE(std::abs(std::atan2(dy, dx)) * 180 / 3.14159265358979, 5.5);
            EXPECT_EQ(muzzle, (Point{at.x + 8, at.y}));
        }
    }
}

TEST_F(Fire, AShellBurstsOverNineCellsAndHitsFriendsToo)
{
    NoSpread();
    CArtBrigade& guns = Place<CArtBrigade>(0, 20, 20);
    guns.SetEngagementOrder(ENGAGE_LONG_RANGE);
    guns.SetAmmunitionType(AMMO_CANISTER);  // two cells, burst, 60 men
    guns.SetAim(180, 50);
    // Find the draws that fire and see where they land.
    Point impact = kNoPoint;
    std::uint32_t seed = 1;
    for (;; ++seed) {
        CRandom probe;
        probe.Reset(seed);
        if (RandomRange(probe, 0, 2) != 0) {
            continue;
        }
        const int distance = RandomRange(probe, Percent(16, 90), Percent(16, 110));
        const int bearing = 180 - 180 + RandomRange(probe, -5, 5);
        impact = PolarPoint(guns.GetPoint(0).x, guns.GetPoint(0).y, bearing, distance);
        break;
    }
    const int ir = impact.y / 8;
    const int ic = impact.x / 8;
    CInfBrigade& enemy = Place(1, ir, ic);
    CInfBrigade& friendly = Place(0, ir - 1, ic + 1);
    CInfBrigade& outside = Place(1, ir + 2, ic);
    RegisterAll();
    doc.Random().Reset(seed);
    Point muzzle = kNoPoint;
    Point hit = kNoPoint;
    ASSERT_EQ(guns.Fire(doc, Board(), muzzle, hit), 1);
    EXPECT_EQ(hit, impact);
    EXPECT_EQ(enemy.GetStrength(), 1000 - 60);
    EXPECT_EQ(friendly.GetStrength(), 1000 - 15);
    EXPECT_EQ(outside.GetStrength(), 1000);
    EXPECT_EQ(guns.GetStrength(), 1000);  // a battery never hits itself
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"Friendly fire:  " + friendly.GetName()}));
    EXPECT_EQ(guns.GetAmmunition(), 598);
    EXPECT_EQ(guns.GetFiring(), 0);  // guns do not take up the firing state
}

// A shell draws for every brigade standing in its cells during the step, also for
// one that fell earlier in the step; the fallen take no more casualties.
TEST_F(Fire, AShellDrawsForTheFallenButHarmsOnlyTheLiving)
{
    NoSpread();
    CArtBrigade& guns = Place<CArtBrigade>(0, 20, 20);
    guns.SetEngagementOrder(ENGAGE_LONG_RANGE);
    guns.SetAmmunitionType(AMMO_CANISTER);
    guns.SetAim(180, 50);
    std::uint32_t seed = 1;
    Point impact = kNoPoint;
    for (;; ++seed) {
        CRandom probe;
        probe.Reset(seed);
        if (RandomRange(probe, 0, 2) != 0) {
            continue;
        }
        const int distance = RandomRange(probe, Percent(16, 90), Percent(16, 110));
        impact = PolarPoint(guns.GetPoint(0).x, guns.GetPoint(0).y, RandomRange(probe, -5, 5), distance);
        break;
    }
    CInfBrigade& fallen = Place(1, impact.y / 8, impact.x / 8, 0);
    CInfBrigade& standing = Place(1, impact.y / 8, impact.x / 8);
    RegisterAll();
    fallen.SetOnBoard(0);
    doc.Random().Reset(seed);
    ASSERT_EQ(Shoot(guns), 1);
    CRandom expected;
    expected.Reset(seed);
    for (int i = 0; i < 5; ++i) {  // fire or not, distance, bearing, then one per brigade hit
        expected.Next();
    }
    EXPECT_EQ(doc.Random().State(), expected.State());
    EXPECT_EQ(standing.GetStrength(), 1000 - 60);
    EXPECT_EQ(fallen.GetDead(), 0);
    EXPECT_TRUE(NoteTexts().empty());
}

// Cells are found by dividing toward zero, so a shell a few points beyond the west
// or north edge still lands in the edge cells.
TEST_F(Fire, AShellJustPastTheEdgeHarmsNobodyInTheEdgeCells)
{
    NoSpread();
    CArtBrigade& guns = Place<CArtBrigade>(0, 20, 1);
    guns.SetEngagementOrder(ENGAGE_LONG_RANGE);
    guns.SetAmmunitionType(AMMO_CANISTER);  // 14 to 18 points: x = 12 - 18 .. 12 - 14
    guns.SetAim(0, 50);
    CInfBrigade& edge = Place(1, 20, 0);
    RegisterAll();
    Point impact = kNoPoint;
    bool fired = false;
    for (std::uint32_t seed = 1; !fired; ++seed) {
        doc.Random().Reset(seed);
        Point muzzle = kNoPoint;
        fired = guns.Fire(doc, Board(), muzzle, impact) != 0;
    }
    ASSERT_LT(impact.x, 0);
    ASSERT_GT(impact.x, -8);
    ASSERT_EQ(impact.y / 8, 20);
    EXPECT_EQ(edge.GetStrength(), 1000);
    EXPECT_EQ(guns.GetStrength(), 1000);
}

TEST_F(Fire, AShellOffTheBoardHarmsNobodyButCostsAShot)
{
    CArtBrigade& guns = Place<CArtBrigade>(0, 26, 79);
    guns.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
    guns.SetAim(180, 100);
    guns.SetAmmunition(2);
    int fired = 0;
    for (std::uint32_t seed = 1; !fired; ++seed) {
        doc.Random().Reset(seed);
        fired = Shoot(guns);
    }
    EXPECT_EQ(guns.GetAmmunition(), 0);
    // Out of rounds the guns cease fire.
    EXPECT_EQ(guns.GetEngagementOrder(), ENGAGE_HOLD);
    EXPECT_EQ(Shoot(guns), 0);
}

TEST_F(Fire, GunsNeedOrdersNoPathAndLuck)
{
    CArtBrigade& guns = Place<CArtBrigade>(0, 20, 20);
    guns.SetAim(180, 50);
    int fired = 0;
    for (int i = 0; i < 300; ++i) {
        fired += Shoot(guns);
    }
    EXPECT_EQ(fired, 0);  // order 0
    guns.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
    for (int i = 0; i < 300; ++i) {
        guns.SetAmmunition(600);
        fired += Shoot(guns);
    }
    EXPECT_GT(fired, 70);  // about one step in three
    EXPECT_LT(fired, 130);
    SetPathTo(guns, {CentreOf(20, 30)});
    EXPECT_EQ(Shoot(guns), 0);
}

TEST_F(Fire, EndStepAmmunitionAndWarnings)
{
    struct Case
    {
        std::uint16_t ammo;
        int fired;
        std::uint16_t after;
        bool lowNote;
    } cases[] = {
        {52, 1, 50, true}, {51, 1, 49, true}, {50, 1, 48, false}, {45, 0, 51, false},
        {44, 0, 50, true}, {597, 0, 600, false}, {1, 1, 0, false},
    };
    for (const Case& c : cases) {
        SetUp();
        CInfBrigade& u = Place(0, 10, 10);
        u.SetAmmunition(c.ammo);
        u.SetFiringFlag(static_cast<std::uint8_t>(c.fired));
        u.EndStep(doc, Board(), 0, c.fired);
        EXPECT_EQ(u.GetAmmunition(), c.after) << c.ammo;
        EXPECT_EQ(NoteTexts().size(), c.lowNote ? 1u : 0u) << c.ammo;
        if (c.lowNote) {
            EXPECT_EQ(NoteTexts()[0], "Low ammo:  " + u.GetName());
        }
        if (c.after == 0) {
            EXPECT_EQ(u.GetFiring(), 0);  // ran dry: stops firing
        }
    }
}

TEST_F(Fire, EndStepForGunsGivesNoAmmunitionBack)
{
    CArtBrigade& guns = Place<CArtBrigade>(0, 10, 10);
    guns.SetAmmunition(300);
    guns.EndStep(doc, Board(), 0, 0);
    EXPECT_EQ(guns.GetAmmunition(), 300);
    guns.EndStep(doc, Board(), 0, 1);
    EXPECT_EQ(guns.GetAmmunition(), 298);
}

TEST_F(Fire, FatigueRisesWithWorkAndFallsAtRest)
{
    struct Case
    {
        std::uint8_t before;
        int moved, fired;
        std::uint8_t after;
        bool warned;
    } cases[] = {
        {10, 0, 0, 8, false}, {1, 0, 0, 0, false}, {10, 1, 0, 11, false},
        {10, 1, 1, 12, false}, {88, 1, 1, 90, true}, {99, 1, 1, 100, false},
    };
    for (const Case& c : cases) {
        SetUp();
        CInfBrigade& u = Place(0, 10, 10);
        u.SetFatigue(c.before);
        u.EndStep(doc, Board(), c.moved, c.fired);
        EXPECT_EQ(u.GetFatigue(), c.after) << int(c.before);
        const auto notes = NoteTexts();
        EXPECT_EQ(!notes.empty() && notes.back() == "High fatigue:  " + u.GetName(), c.warned);
    }
}

TEST_F(Fire, RatingWithTheDefaultWeights)
{
    struct Case
    {
        std::uint8_t terrain;
        std::uint16_t strength;
        std::uint8_t fatigue, entrenchment;
        std::uint16_t ammo;
        int rating;
    } cases[] = {
        {TERRAIN_HILL3 | TERRAIN_TREES, 2000, 0, 100, 600, 100},
        // The lowest level of high ground counts.
        {TERRAIN_HILL1 | TERRAIN_HILL3 | TERRAIN_TREES, 2000, 0, 100, 600, (2000 + 2000 + 264) / 48},
        {0, 1000, 50, 0, 600, (1000 + 250 + 500) / 48},
        {TERRAIN_HILL2, 1000, 0, 0, 600, (1000 + 500 + 500 + 528) / 48},
        {0, 1000, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Cell(10, 10).SetTerrain(c.terrain);
        CInfBrigade& u = Place(0, 10, 10, c.strength);
        u.SetFatigue(c.fatigue);
        u.SetEntrenchment(c.entrenchment);
        u.SetAmmunition(c.ammo);
        u.UpdateRating(doc, Board());
        EXPECT_EQ(u.GetRating(), c.rating) << int(c.terrain);
    }
}

// Weights as large or as small as a setting can hold rate as any equal weights do: the rule
// takes them within its limit, so no product wraps.
TEST_F(Fire, RatingWithWeightsAtTheEnds)
{
    const std::int32_t ends[] = {std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::min(),
                                 kWeightLimit, 1};
    for (std::int32_t w : ends) {
        SetUp();
        doc.Params().WeightAlive = doc.Params().WeightFatig = doc.Params().WeightMoral = w;
        doc.Params().WeightEntrn = doc.Params().WeightForst = doc.Params().WeightHill = w;
        Cell(10, 10).SetTerrain(TERRAIN_HILL2 | TERRAIN_TREES);
        CInfBrigade& u = Place(0, 10, 10, 1800);
        u.SetFatigue(20);
        u.SetMorale(60);
        u.SetEntrenchment(10);
        u.UpdateRating(doc, Board());
        // (1800 / 20 + 80 + 60 + 10 + 100 + 66) / 6, but for weight 1, which loses the
        // remainder of 1800 / 20 no more than the others.
        EXPECT_EQ(u.GetRating(), (90 + 80 + 60 + 10 + 100 + 66) / 6) << w;
    }
}

// Settings whose battle parameters hold the same text under every key, and some keys
// otherwise.
class CParamsAt final : public host::ISettingsStore
{
public:
    CParamsAt(std::int32_t every, std::map<std::string, std::int32_t> keys = {})
        : m_every(every), m_keys(std::move(keys))
    {
    }
    std::optional<std::string> Read(std::string_view section, std::string_view key) const override
    {
        if (section != "Params")
            return std::nullopt;
        const auto it = m_keys.find(std::string(key));
        return std::to_string(it != m_keys.end() ? it->second : m_every);
    }
    void Write(std::string_view, std::string_view, std::string_view) override {}

private:
    std::int32_t m_every;
    std::map<std::string, std::int32_t> m_keys;
};

// Whatever the settings (or a replay's context, read the same way) give the battle parameters,
// every rule that takes them works them out in range: volleys, shells, the step's end, ratings
// and the retreat test at the night's step factor, against the strongest brigade there can be.
// The sanitizers' build fails any overflow; here the casualties stay within the men there.
TEST_F(Fire, EveryRuleWorksWithTheParametersReadAtTheirLimits)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const struct
    {
        const char* what;
        CParamsAt store;
    } cases[] = {
        {"every parameter at the lowest", CParamsAt(kMin)},
        {"every parameter at the highest", CParamsAt(kMax)},
        {"every parameter at -1", CParamsAt(-1)},
        // Shells that land among the brigades, at the highest casualties.
        {"guns in range at the highest casualties",
         CParamsAt(kMax, {{"BallsRange", 0}, {"IncindRange", 0}, {"ShrapRange", 0}, {"GrapeRange", 0}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        AppSettings app;
        LoadSettings(c.store, app, doc.Params());
        SetStepFactor(36);
        CInfBrigade& rifles = RifleLine();
        rifles.SetRating(255);
        rifles.SetDisengagementOrder(DISENGAGE_WHEN_FORCED);
        CInfBrigade& enemy = Place(1, 10, 9, 65535);
        enemy.SetMorale(255);
        enemy.SetRating(255);
        enemy.SetAim(180, 0);
        enemy.SetDisengagementOrder(DISENGAGE_WHEN_FORCED);
        CArtBrigade& guns = Place<CArtBrigade>(1, 10, 8, 65535);
        guns.SetEngagementOrder(ENGAGE_LONG_RANGE);
        guns.SetAim(0, 255);
        RegisterAll();

        for (int step = 0; step < 20; ++step) {
            const std::uint32_t before = enemy.GetStrength() + rifles.GetStrength();
            const int volley = Shoot(rifles);
            const int shell = Shoot(guns);
            guns.SetAmmunition(600);
            for (CUnit* u :
                 {static_cast<CUnit*>(&rifles), static_cast<CUnit*>(&enemy), static_cast<CUnit*>(&guns)}) {
                u->EndStep(doc, Board(), 1, 1);
                u->UpdateRating(doc, Board());
                u->SetRecentCasualties(1000);
                u->RetreatTest(doc);
            }
            EXPECT_LE(enemy.GetStrength() + rifles.GetStrength(), before);
            (void)volley;
            (void)shell;
        }
    }
}

TEST_F(Fire, RetreatTestAndTheWayBack)
{
    NoSpread();
    CInfBrigade& u = Place(0, 10, 10);
    CInfBrigade& a = Place(1, 10, 12);
    // (20 x 1000 / 100) x 100 / 50 = 400 men before a brigade at full morale gives way.
    u.SetDisengagementOrder(DISENGAGE_WHEN_FORCED);
    u.SetRecentCasualties(400);
    u.AddAttacker(&a);
    EXPECT_FALSE(u.RetreatTest(doc));
    EXPECT_EQ(u.CheckRetreat(doc, Board()), 0);
    u.SetRecentCasualties(401);
    EXPECT_EQ(u.CheckRetreat(doc, Board()), 1);
    // 40 points straight away from the attacker.
    EXPECT_EQ(u.GetFirstWaypoint(), (Point{84 - 40, 84}));
    EXPECT_EQ(NoteTexts(), (std::vector<std::string>{"Retreat:  " + u.GetName()}));
    // A retreating unit is not tested again.
    EXPECT_EQ(u.CheckRetreat(doc, Board()), 0);

    struct Case
    {
        std::uint8_t order;
        bool attacked;
        int retreats;
    } cases[] = {
        {DISENGAGE_IMMEDIATELY, true, 1},
        {DISENGAGE_IMMEDIATELY, false, 0},
        {DISENGAGE_WHEN_ORDERED, true, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        CInfBrigade& v = Place(0, 0, 0);
        CInfBrigade& w = Place(1, 0, 1);
        v.SetDisengagementOrder(c.order);
        v.SetRecentCasualties(1);
        if (c.attacked) {
            v.AddAttacker(&w);
        }
        EXPECT_EQ(v.CheckRetreat(doc, Board()), c.retreats) << int(c.order);
        if (c.retreats) {
            EXPECT_EQ(v.GetFirstWaypoint(), (Point{0, 4}));  // held on the board
        }
    }
}

}  // namespace
