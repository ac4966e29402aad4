// What the map tells about the thing under a resting pointer.

#include "desktop/app_fixture.h"

#include "core/board/war_game_board.h"
#include "core/board/war_zone.h"
#include "core/toolkit/helpers.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "desktop/view/map_tips.h"
#include "desktop/view/view_input.h"

#include <gtest/gtest.h>

namespace {

// Checks the tip texts for brigades, zones and zone notes, both straight from the functions that
// build them and through the view's TipAt at a window point. The fixture supplies the document and
// the frame, and the helpers here reach the view and a brigade through them. Each test puts the
// state it needs into the document's own objects and then reads the text back, mostly by looking
// for fragments or for the name at the start.
class MapTips : public GameFixture
{
protected:
    CBattleMapView& View() { return *dynamic_cast<CBattleMapView*>(frame->GetView()); }
    CBrigade& Brigade(int i) { return *doc->GetBrigades()[static_cast<std::size_t>(i)]; }
};

TEST_F(MapTips, ABrigadesTipNamesItAndGivesItsFiguresAndWhatItIsDoing)
{
    CBrigade& b = Brigade(3);
    ASSERT_TRUE(b.IsOnBoard());
    // Above a thousand, so that the tip has to show the separator, as 1,239.
    b.SetStrength(1239);
    b.SetMorale(71);
    b.SetFatigue(12);
    b.SetAmmunition(450);
    const std::string tip = BrigadeTip(*doc, b);
    const std::string division = doc->GetDivisions()[b.GetDivisionIndex()]->GetName();
    const std::string corps = doc->GetCorpsList()[b.GetCorpsIndex()]->GetName();
    for (const std::string& part : {b.GetName(), std::string("Infantry"), division + ", " + corps, b.GetCommander(),
                                    std::string("Men: 1,239"), std::string("Morale: 71 of 100"),
                                    std::string("Fatigue: 12 of 100"), std::string("Ammunition: 450 of 600")})
        EXPECT_NE(tip.find(part), std::string::npos) << part << " in\n" << tip;

    struct Doing {
        const char* expected;
        std::function<void()> set;
    };
    // Paths end with kNoPoint and the count given to SetPath includes it: 1 for an empty path, 2
    // for a single point.
    const Point none[] = {kNoPoint};
    const Point somewhere[] = {{300, 200}, kNoPoint};
    // The rows build on each other and nothing is undone between them, so their order is the
    // precedence being tested. By the Retreating row the brigade is still entrenched at 40, has a
    // path and is firing, yet only the retreat may be named. Moving a row up would break those
    // after it.
    const Doing cases[] = {
        {"Holding", [&] { b.SetEntrenchment(0); }},
        {"Entrenched (40%)", [&] { b.SetEntrenchment(40); }},
        {"Marching", [&] { b.SetPath(somewhere, 2); }},
        {"Firing", [&] { b.SetFiringFlag(1); }},
        {"Retreating", [&] { b.SetRetreatingFlag(1); }},
        {"Waiting to arrive", [&] { b.SetOnBoard(0); }},
    };
    // Clears any path the brigade already has, or the first row could not read Holding.
    b.SetPath(none, 1);
    for (const Doing& c : cases) {
        c.set();
        EXPECT_EQ(BrigadeActivity(b), c.expected);
    }
}

TEST_F(MapTips, TheViewTipsThePieceUnderThePointerAndNothingOverBareGround)
{
    CBrigade& b = Brigade(3);
    ASSERT_TRUE(b.IsOnBoard());
    const Point at = View().GetScroller().BoardToWindow(b.GetPoint(0));
    const std::string tip = View().TipAt(at);
    // Searching backwards from position 0 can match only at the very start, so the tip must begin
    // with the name.
    EXPECT_EQ(tip.rfind(b.GetName(), 0), 0u) << tip;
    // Far from every piece.
    bool bare = true;
    const Point corner{1, 1};
    // Distance is the sum of both offsets: a piece at (30, 20) is 29 + 19 = 48 from the corner and
    // far enough. If a piece on the board is nearer, the check below is skipped.
    for (const auto& other : doc->GetBrigades())
        bare &= !other->IsOnBoard() || std::abs(other->GetPoint(0).x - corner.x) + std::abs(other->GetPoint(0).y - corner.y) > 40;
    if (bare) {
        EXPECT_EQ(View().TipAt(View().GetScroller().BoardToWindow(corner)), "");
    }
}

TEST_F(MapTips, AZonesTipGivesEachSidesLosses)
{
    CWarZone* zone = doc->GetBoard().GetZone(1);
    ASSERT_NE(zone, nullptr);
    const std::string tip = ZoneTip(*doc, 1);
    EXPECT_EQ(tip.rfind(zone->GetName(), 0), 0u);
    EXPECT_NE(tip.find("Union losses:"), std::string::npos);
    EXPECT_NE(tip.find("Confederate losses:"), std::string::npos);
    EXPECT_EQ(ZoneTip(*doc, 999), "");
}

}  // namespace

// A zone's note on the map, before and after a click has posted it: its tip is the zone's, in
// words (not the note's table for the field notes, nor its text before the first click).
TEST_F(MapTips, AZoneNotesTipNamesTheZoneAndEachSidesLossesReadOrNot)
{
    g_app.CombatZones = true;
    CWarZone* zone = doc->GetBoard().GetZone(2);
    ASSERT_NE(zone, nullptr);
    CasualtyRecord fought{};
    fought.m_dead = 39;
    fought.m_wounded = 120;
    fought.m_missing = 14;
    zone->TallyCasualties(0, fought);
    CZoneNote* note = doc->GetZoneNotes().GetNote(2);
    ASSERT_NE(note, nullptr);
    note->Activate(false);
    const Rect button = View().NoteWindowRect(*note);
    const Point centre{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    const std::string expected = ZoneTip(*doc, 2);
    // These three assertions show that the expected text has real content; otherwise two empty
    // tips would compare as equal.
    ASSERT_EQ(expected.rfind(zone->GetName(), 0), 0u);
    // The figure is read back from the zone after the tally, so losses it already had would be
    // included, not just the 39 + 120 + 14 added here.
    const std::string unionLosses = "Union losses: " + FormatThousands(zone->GetCasualties(0).m_total);
    ASSERT_NE(expected.find(unionLosses), std::string::npos) << expected;
    ASSERT_NE(expected.find("Confederate losses: "), std::string::npos) << expected;

    const char* states[] = {"unread", "read"};
    for (const char* state : states) {
        SCOPED_TRACE(state);
        EXPECT_EQ(View().TipAt(centre), expected);
        // Comes after the comparison, so the first pass sees the note unread and the second sees
        // it announced.
        note->Announce();
    }
    EXPECT_TRUE(note->IsHeard());
}
