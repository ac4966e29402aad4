/*
 * Plays small battles through the document and checks side totals, the victory assessment, firing
 * and retreat, arrivals, smoke and the walk through corps and divisions. Tests place brigades by
 * their index in the order of battle, drive the document by hand with calls such as StepBrigades
 * or Assess, then read results from the brigades, the battle manager and the recording host.
 * Brigades belong to the document, so the references the tests hold last only until its contents
 * are deleted. The last test needs no board and builds its own document.
 */
#include "battle_fixture.h"
#include "host_fakes.h"

#include "core/units/battle_events.h"
#include "test_game_builder.h"

namespace {

class Battle : public BattleFixture
{
protected:
    // A Union brigade that fires at close range and holds, beside a Confederate one
    // that breaks off as soon as it is fired on.
    struct Skirmish
    {
        CInfBrigade& u;
        CInfBrigade& c;
    };
    Skirmish PlaceSkirmish()
    {
        // Lower index first: PlaceAt only appends. With 66 placed first, the list would hold 67
        // brigades and PlaceAt(0) would put the Union one at index 67.
        CInfBrigade& u = PlaceAt(0, 10, 10);
        CInfBrigade& c = PlaceAt(66, 10, 11);
        u.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
        u.SetDisengagementOrder(DISENGAGE_WHEN_ORDERED);
        c.SetDisengagementOrder(DISENGAGE_IMMEDIATELY);
        return {u, c};
    }

    // SetUp does not clear what this has recorded, so a test that calls SetUp again sees its
    // counts run on. Separate tests start afresh, as gtest builds a new fixture for each.
    RecordingHost host;
};

TEST_F(Battle, SideFiguresCountWhoHasArrivedOrFallen)
{
    Cell(5, 5).SetTerrain(TERRAIN_HILL2 | TERRAIN_TREES);
    Cell(6, 6).SetTerrain(TERRAIN_RIVER);
    CInfBrigade& a = PlaceAt(0, 5, 5, 900);
    a.SetInitialStrength(1000);
    a.SetCasualtyCounters(50, 40, 10);
    PlaceAt(1, 6, 6, 500);
    // Off the board but still pending, so its 700 men enter no total. The fallen brigade below is
    // off the board and no longer pending, which is what brings its losses and initial strength
    // in.
    CInfBrigade& waiting = PlaceAt(2, 7, 7, 700);
    waiting.SetOnBoard(0);
    CInfBrigade& fallen = PlaceAt(3, 8, 8, 0);
    fallen.SetOnBoard(0);
    fallen.SetPending(0);
    fallen.SetInitialStrength(300);
    fallen.SetCasualtyCounters(300, 0, 0);
    doc.GetBattleMgr().CountRetreat(0);

    SideStats s;
    s = doc.GetSideStats(0);
    EXPECT_EQ(s.m_troops, 1400u);
    EXPECT_EQ(s.m_dead, 350u);
    // The first brigade's 50 + 40 + 10 and the fallen one's 300. Initial strength is 1000 + 500 +
    // 300, so the percentage is 40000 / 1800, cut to 22.
    EXPECT_EQ(s.m_casualties, 400u);
    EXPECT_EQ(s.m_initialStrength, 1800u);
    EXPECT_EQ(s.m_casualtyPercent, 400 * 100 / 1800);
    EXPECT_EQ(s.m_activeBrigades, 2);
    EXPECT_EQ(s.m_onHighGround, 1);
    EXPECT_EQ(s.m_inTrees, 1);
    EXPECT_EQ(s.m_onRiver, 1);
    EXPECT_EQ(s.m_retreats, 1);
    s = doc.GetSideStats(1);
    EXPECT_EQ(s.m_initialStrength, 0u);
    EXPECT_EQ(s.m_casualtyPercent, 0);
}

TEST_F(Battle, TheAssessmentLooksEveryTwentiethCallAndActsOnTheScene)
{
    // Twenty Confederate brigades around the pike, eleven of them in its inner part.
    for (int i = 0; i < 20; ++i) {
        // The first eleven stand in row 10, columns 60 to 70, the other nine in row 20, columns 71
        // to 79.
        PlaceAt(66 + i, i < 11 ? 10 : 20, 60 + i);
    }
    doc.OnStart();
    for (int i = 0; i < 19; ++i) {
        doc.Assess();
    }
    EXPECT_TRUE(host.victories.empty());
    doc.Assess();
    ASSERT_EQ(host.victories.size(), 1u);
    EXPECT_EQ(host.victories[0].winner, 1);
    EXPECT_EQ(host.victories[0].basis, 6);
    // Continue: the same result again only after 150 calls, and play goes on.
    EXPECT_EQ(doc.GetBattleMgr().GetCheckInterval(), 150);
    EXPECT_TRUE(doc.GetClock().IsRunning());
    for (int i = 0; i < 149; ++i) {
        doc.Assess();
    }
    EXPECT_EQ(host.victories.size(), 1u);

    host.victoryEnd = host::kVictoryQuit;
    // The 150th call since the first result, so the same winner is reported again, this time with
    // the host answering quit.
    doc.Assess();
    EXPECT_EQ(host.victories.size(), 2u);
    EXPECT_EQ(host.closeRequests, 1);
    EXPECT_FALSE(doc.GetClock().IsRunning());
    EXPECT_EQ(host.calls.back(), "resume");  // drawing back on, the clock stays stopped
}

TEST_F(Battle, TheDeadlineDecidesWhenNothingElseDoes)
{
    PlaceAt(0, 10, 10);
    PlaceAt(66, 40, 10);
    host.victoryEnd = host::kVictoryRestart;
    doc.OnStart();
    // Set after OnStart, so that the assessment reads this time and not the one the battle started
    // with.
    doc.GetClock().SetArchivedState(1, CBattleTime::FromFields(2000, 7, 3, 22)->GetTime(), 0, 0, CLOCK_RUNNING);
    for (int i = 0; i < 20; ++i) {
        doc.Assess();
    }
    EXPECT_TRUE(host.victories.empty());  // 22:00 itself is not past it
    doc.GetClock().SetArchivedState(1, CBattleTime::FromFields(2000, 7, 3, 22, 0, 1)->GetTime(), 0, 0, CLOCK_RUNNING);
    // Another full twenty calls, because the look that found nothing at 22:00 used up the previous
    // twenty.
    for (int i = 0; i < 20; ++i) {
        doc.Assess();
    }
    ASSERT_EQ(host.victories.size(), 1u);
    EXPECT_EQ(host.victories[0].winner, 0);
    EXPECT_EQ(host.victories[0].basis, 7);
    EXPECT_EQ(host.newGames, 1);
}

TEST_F(Battle, AStepFiresMovesAndDisengages)
{
    NoSpread();
    // The bindings name the reference members, so u and c are the document's own brigades and show
    // what the step did to them.
    auto [u, c] = PlaceSkirmish();
    struct Arrivals : IBattleEvents
    {
        int retreats = 0;
        void OnRetreat(const CUnit&) override { ++retreats; }
    } events;
    doc.SetEventListener(&events);

    doc.StepBrigades({PLAY_FREE, SIDE_UNION});
    EXPECT_EQ(host.steps, 1);
    EXPECT_EQ(doc.GetBattleMgr().GetFiringCount(), 2);  // both sides fired
    EXPECT_EQ(host.ambience, (std::vector<bool>{true}));
    EXPECT_LT(c.GetStrength(), 1000);
    EXPECT_TRUE(c.GetRetreating());
    EXPECT_FALSE(u.GetRetreating());
    EXPECT_EQ(doc.GetBattleMgr().GetRetreats(1), 1);
    EXPECT_EQ(events.retreats, 1);
    // Rested units recover ammunition, firing ones spend it.
    EXPECT_EQ(u.GetAmmunition(), 598);
    // The listener is a local while the document lives on in the fixture, so the pointer must be
    // cleared before the listener goes out of scope.
    doc.SetEventListener(nullptr);
}

// Only the Confederate brigade is checked. It stands fast when play is historical and the side is
// its own or both; with the Union chosen, or in free play, its order to break off at once takes
// effect.
TEST_F(Battle, BrigadesFollowingHistoryHoldTheirGround)
{
    struct Case
    {
        std::uint16_t play;
        std::int32_t side;
        bool retreats;
    } cases[] = {
        {PLAY_HISTORICAL, SIDE_BOTH, false},
        {PLAY_HISTORICAL, SIDE_CONFEDERATE, false},
        {PLAY_HISTORICAL, SIDE_UNION, true},
        {PLAY_FREE, SIDE_CONFEDERATE, true},
    };
    for (const Case& k : cases) {
        // Empties the brigade list, without which PlaceAt would append the new pair behind the
        // last round's and their indices would be wrong.
        SetUp();
        const CInfBrigade& c = PlaceSkirmish().c;
        doc.StepBrigades({k.play, k.side});
        EXPECT_EQ(c.GetRetreating() != 0, k.retreats) << k.play << " " << k.side;
    }
}

TEST_F(Battle, GunfireSoundsAndArrivals)
{
    CArtBrigade& guns = PlaceAt<CArtBrigade>(0, 10, 10);
    guns.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
    CInfBrigade& late = PlaceAt(66, 40, 40);
    late.SetOnBoard(0);
    late.SetArrivalTime(kBattleStart.GetTime() + 600);
    doc.GetBrigades().ActivateArrivals(doc, kBattleStart.GetTime(), Board());
    EXPECT_FALSE(late.IsOnBoard());
    doc.GetBrigades().ActivateArrivals(doc, kBattleStart.GetTime() + 600, Board());
    EXPECT_TRUE(late.IsOnBoard());
    EXPECT_TRUE(late.IsPending());  // the flag stays as it was
    // The step that brings the sound is left open: up to thirty run, stopping at the first. The
    // check afterwards fails if none came, or if a single step played more than one.
    for (int i = 0; i < 30 && host.combatSounds == 0; ++i) {
        doc.StepBrigades({PLAY_FREE, SIDE_BOTH});
        Commit();
    }
    EXPECT_EQ(host.combatSounds, 1);
}

TEST_F(Battle, SmokeGathersOverJoinedFighting)
{
    CInfBrigade& a = PlaceAt(0, 10, 10);
    CInfBrigade& b = PlaceAt(1, 10, 12);
    PlaceAt(2, 30, 30).SetFiringFlag(0);
    a.SetFiringFlag(1);
    b.SetFiringFlag(1);
    Cell(10, 10).SetCombatActivity(80);
    Cell(10, 11).SetCombatActivity(40);  // joins the two
    Cell(10, 12).SetCombatActivity(120);
    // Column 13 between is quiet and no firing brigade stands here, so this 200 neither joins the
    // cloud nor makes a second one.
    Cell(10, 14).SetCombatActivity(200);  // two cells beyond: apart
    const std::vector<SmokeCloud> clouds = doc.GetBrigades().SmokeClouds(Board());
    ASSERT_EQ(clouds.size(), 1u);
    // The middle of the three cells, x = 92. Weighting by activity would pull it towards the 120,
    // to about 93. The radius does use the activity: 80 + 40 + 120 = 240, giving 50.
    EXPECT_EQ(clouds[0].centre, (Point{11 * 8 + 4, 10 * 8 + 4}));
    EXPECT_EQ(clouds[0].radius, 240 / 8 + 20);
}

TEST_F(Battle, CorpsTraversalGoesDivisionByDivision)
{
    for (int i = 0; i < 5; ++i) {
        PlaceAt(static_cast<std::size_t>(i), 10, 10 + i);
    }
    auto d0 = std::make_unique<CDivision>();
    // Indices into the brigade list, deliberately out of order: the walk must follow the
    // division's order, not the list's. Brigade 2 is in no division and must not turn up, and the
    // empty second division must not end the walk.
    d0->SetBrigades({3, 1});
    auto d1 = std::make_unique<CDivision>();
    auto d2 = std::make_unique<CDivision>();
    d2->SetBrigades({4, 0});
    doc.GetDivisions().Add(std::move(d0));
    doc.GetDivisions().Add(std::move(d1));
    doc.GetDivisions().Add(std::move(d2));
    auto corps = std::make_unique<CCorps>();
    corps->SetDivisions({0, 1, 2});
    doc.GetCorpsList().Add(std::move(corps));
    std::vector<CBrigade*> seen;
    // The cursor carries the position from call to call. A corps walk starts from -2, a division
    // walk from -1.
    int cursor = -2;
    while (CBrigade* b = doc.NextBrigadeOfCorps(0, cursor)) {
        seen.push_back(b);
    }
    const auto& list = doc.GetBrigades();
    EXPECT_EQ(seen, (std::vector<CBrigade*>{list[3], list[1], list[4], list[0]}));
    int dc = -1;
    EXPECT_EQ(doc.NextBrigadeOfDivision(2, dc), list[4]);
    EXPECT_EQ(doc.NextBrigadeOfDivision(2, dc), list[0]);
    EXPECT_EQ(doc.NextBrigadeOfDivision(2, dc), nullptr);
}

}  // namespace

namespace {

TEST(Document, EmptyingTheGameTakesTheNotesThatPointIntoIt)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    doc.GetFieldNotes().AddNote(std::make_unique<CFieldNote>(NOTE_WARNING, 1, "Low ammo:  x", NOTE_NUMBERED,
                                                             ColourByIndex(2), doc.GetBrigades()[0], nullptr, 0, ""));
    // Three bytes are no game, yet the failed load has still emptied the document. The note holds
    // a plain pointer to the first brigade, so it has to go as well.
    EXPECT_FALSE(doc.LoadGameBytes(std::vector<std::uint8_t>{1, 2, 3}).ok);
    EXPECT_EQ(doc.GetFieldNotes().GetNoteCount(), 0u);
}

}  // namespace
