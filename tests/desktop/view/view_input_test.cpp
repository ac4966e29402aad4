/*
 * Sends mouse and key events to the map view of a running application and checks what they change
 * in the selection, the brigades' paths, the clock, the notes and the frame's size. The tests name
 * places in board points, and the helpers turn them into window pixels when called, so a pixel
 * position must be asked for again after a scroll or zoom. A drag is a left press, moves and a
 * release; tests that look at the tracking state in between, or press keys or the right button
 * there, send these events one by one. Menu commands and clock ticks go through the inherited game
 * fixture, and options are switched in the global g_app.
 */
#include "desktop/app_fixture.h"

#include "core/game/zone_notes.h"
#include "core/toolkit/helpers.h"
#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/view/view_input.h"

#include <QLayout>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace {

// Union brigades 0, 3 and 9 (artillery) stand at (40, 20), (64, 44) and (112, 92);
// Confederate brigade 66 at (552, 164). Brigade 0 marches on (56, 20), (72, 28).
class MapInput : public GameFixture
{
protected:
    // The base class goes first because app and frame are used straight after it. If the window is
    // never exposed, the fatal assertion here keeps the test body from running, so no test clicks
    // on a view that has not been laid out.
    void SetUp() override
    {
        GameFixture::SetUp();
        view = app->GetView();
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        view->setFocus();
    }

    CBrigade* Brigade(int i) const { return doc->GetBrigades()[static_cast<std::size_t>(i)]; }
    QPoint Window(Point board) const
    {
        const Point p = view->GetScroller().BoardToWindow(board);
        return {p.x, p.y};
    }
    // The offsets are board points, added before the conversion, so the same dx spans more window
    // pixels at a higher zoom. The brigade's position is read anew on each call.
    QPoint At(int brigade, int dx = 0, int dy = 0) const
    {
        const Point p = Brigade(brigade)->GetPoint(0);
        return Window({p.x + dx, p.y + dy});
    }
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseClick(view, Qt::LeftButton, modifiers, at);
    }
    // One move takes the pointer straight to the end point, with no positions between.
    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mousePress(view, Qt::LeftButton, modifiers, from);
        QTest::mouseMove(view, to);
        QTest::mouseRelease(view, Qt::LeftButton, modifiers, to);
    }
    // The indexes come in the order of the selection, not of the brigade list, so front() is the
    // first brigade selected and back() the last.
    std::vector<int> Selected() const
    {
        std::vector<int> indexes;
        const CSelection& selection = view->GetSelection();
        for (int i = 0; i < selection.GetCount(); ++i) {
            for (std::size_t b = 0; b < doc->GetBrigades().GetSize(); ++b)
                if (doc->GetBrigades()[b] == selection.GetAt(i))
                    indexes.push_back(static_cast<int>(b));
        }
        return indexes;
    }
    // The buffer has room for every slot a piece owns; only the n waypoints GetPath reports are
    // returned, so a brigade without a path gives an empty vector.
    std::vector<Point> PathOf(int brigade) const
    {
        Point path[CPlayingPiece::kPathSlots];
        const int n = Brigade(brigade)->GetPath(path);
        return std::vector<Point>(path, path + n);
    }

    // Taken from the app in SetUp; the fixture does not delete it.
    CBattleMapView* view = nullptr;
};

TEST_F(MapInput, AClickSelectsTheBrigadeOrItsFormationByTheLevel)
{
    struct Case
    {
        std::uint16_t level;
        std::size_t count;
        int last;  // the last brigade selected
    };
    // The first division is brigades 0 to 32 and the first corps 0 to 65, so 66, on the other
    // side, belongs to neither. The army level is expected to select just the clicked brigade.
    for (const Case c : {Case{ID_SELECT_BRIGADE, 1, 0}, Case{ID_SELECT_DIVISION, 33, 32},
                         Case{ID_SELECT_CORPS, 66, 65}, Case{ID_SELECT_ARMY, 1, 0}}) {
        SCOPED_TRACE(c.level);
        Run(c.level);
        Click(At(66));  // something else first: the click must replace it
        Click(At(0));
        const std::vector<int> selected = Selected();
        ASSERT_EQ(selected.size(), c.count);
        EXPECT_EQ(selected.front(), 0);
        EXPECT_EQ(selected.back(), c.last);
        // The hit index names the brigade under the pointer, even when the click selected its
        // whole formation.
        EXPECT_EQ(view->GetHitIndex(), 0);
        // The level's menu action must be checked, except for the army level, where either state
        // passes.
        EXPECT_TRUE(frame->Commands().Action(c.level)->isChecked() || c.level == ID_SELECT_ARMY);
    }
    // A click on open ground empties the selection.
    Click(Window({300, 400}));
    EXPECT_TRUE(Selected().empty());
    EXPECT_EQ(view->GetHitIndex(), -1);
}

// A refused Shift click must leave the selection as it was, neither adding the brigade nor
// emptying the list.
TEST_F(MapInput, ShiftAddsAndTheOtherSideIsRefused)
{
    Click(At(0));
    Click(At(3), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
    Click(At(66), Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));
    // Without Shift the other side's brigade replaces the selection.
    Click(At(66));
    EXPECT_EQ(Selected(), (std::vector<int>{66}));
}

TEST_F(MapInput, HitBoxesShrinkWithTheZoom)
{
    struct Case
    {
        int zoomIns;
        int hitRight;   // furthest board offset to the right that still hits
        int hitBelow;
    };
    // Without large icons a piece keeps its size in the window, so the higher the zoom, the fewer
    // board points lie under it: 7 to the right at zoom 1, 4 at zoom 2 and 3 at zoom 3.
    for (const Case c : {Case{0, 7, 7}, Case{1, 4, 4}, Case{2, 3, 3}}) {
        SCOPED_TRACE(c.zoomIns);
        for (int i = 0; i < c.zoomIns; ++i)
            Run(ID_ZOOM_IN);
        // Zooming can scroll the brigade out of the window, so it is brought back first. It stands
        // near the map's corner, at (40, 20), where centring alone could show ground beyond the
        // edge; clamping the origin afterwards prevents that.
        view->GetScroller().CenterOn(Brigade(0)->GetPoint(0));
        view->GetScroller().ClampOrigin();
        view->RedrawAll();
        Click(At(0, c.hitRight, 0));
        EXPECT_EQ(Selected(), std::vector<int>{0});
        // The misses between the hits matter: each one empties the selection, so the next hit has
        // to select the brigade afresh.
        Click(At(0, c.hitRight + 1, 0));
        EXPECT_TRUE(Selected().empty());
        Click(At(0, 0, c.hitBelow));
        EXPECT_EQ(Selected(), std::vector<int>{0});
        Click(At(0, 0, c.hitBelow + 1));
        EXPECT_TRUE(Selected().empty());
        // Each case counts its zoom steps from zoom 1, so they are undone here.
        for (int i = 0; i < c.zoomIns; ++i)
            Run(ID_ZOOM_OUT);
    }
}

// With Large Troop Icons a piece covers 16 x 16 board points at every zoom, and so does its hit
// box; on a dense screen the window still counts in window pixels.
TEST_F(MapInput, HitBoxesFollowTheDrawnPiece)
{
    struct Case
    {
        bool large;
        int deviceScale;
        int zoomIns;
        int hitRight;  // furthest board offset to the right that still hits
        int hitBelow;
    };
    // The fourth case repeats zoom 3 without large icons at device scale 2 and expects the same 3
    // points as at scale 1: the device scale must not change the hit box.
    for (const Case c : {Case{true, 1, 0, 7, 7}, Case{true, 1, 1, 7, 7}, Case{true, 1, 2, 7, 7},
                         Case{false, 2, 2, 3, 3}, Case{true, 2, 1, 7, 7}}) {
        SCOPED_TRACE(testing::Message() << "large " << c.large << " device scale " << c.deviceScale << " zoom "
                                        << 1 + c.zoomIns);
        // The command is a toggle and its state carries over from the case before, so it is run
        // only when the state differs.
        if (view->IsShowingLargeIcons() != c.large)
            Run(ID_LARGE_TROOP_ICONS);
        view->SetDeviceScale(c.deviceScale);
        for (int i = 0; i < c.zoomIns; ++i)
            Run(ID_ZOOM_IN);
        view->GetScroller().CenterOn(Brigade(0)->GetPoint(0));
        view->GetScroller().ClampOrigin();
        view->RedrawAll();
        Click(At(0, c.hitRight, 0));
        EXPECT_EQ(Selected(), std::vector<int>{0});
        Click(At(0, c.hitRight + 1, 0));
        EXPECT_TRUE(Selected().empty());
        Click(At(0, 0, c.hitBelow));
        EXPECT_EQ(Selected(), std::vector<int>{0});
        Click(At(0, 0, c.hitBelow + 1));
        EXPECT_TRUE(Selected().empty());
        // The tip answers over the same box.
        EXPECT_NE(view->TipAt({At(0, -c.hitRight - 1, 0).x(), At(0).y()}), "");
        // The box reaches one board point further left than right. With hitRight 7, offset -8
        // still has a tip and offset 8 has none, which makes 16 points from -8 to 7.
        EXPECT_EQ(view->TipAt({At(0, c.hitRight + 1, 0).x(), At(0).y()}), "");
        for (int i = 0; i < c.zoomIns; ++i)
            Run(ID_ZOOM_OUT);
    }
    view->SetDeviceScale(0);
}

TEST_F(MapInput, ADragGivesEachFormationItsPaths)
{
    const Point target{200, 100};
    // The factor by which "spread" stretches the distances between brigades grows with the length
    // of the drag; max keeps it at 1 or more, so a short drag cannot shrink them to nothing.
    const int u = std::max(1, ApproxDistance(target.x, target.y, 40, 20) / 8);
    struct Case
    {
        int spaces;  // presses of Space during the drag, from "keep formation"
        Point second;
    };
    // Brigade 3 stands (24, 24) from brigade 0, which leads and goes to the target itself. Keeping
    // formation gives 200 + 24 = 224 and 100 + 24 = 124. Spreading multiplies the 24 by u and
    // stops at the map's last point, (639, 423): with a u of 20, 200 + 480 = 680 becomes 639 and
    // 100 + 480 = 580 becomes 423. One press of Space leads from keep to spread, a second to
    // converge.
    for (const Case c : {Case{0, {224, 124}},                                              // keep: 24 apart
                         Case{2, {200, 100}},                                              // converge
                         Case{1, {std::min(639, 200 + 24 * u), std::min(423, 100 + 24 * u)}}}) {  // spread
        SCOPED_TRACE(c.spaces);
        view->GetSelection().SetFormation(FORMATION_KEEP);
        Click(At(0));
        Click(At(3), Qt::ShiftModifier);
        // A press without Shift on a brigade already selected must keep the others selected, or
        // brigade 3 would get no path.
        QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
        for (int i = 0; i < c.spaces; ++i)
            QTest::keyClick(view, Qt::Key_Space);
        QTest::mouseMove(view, Window(target));
        EXPECT_FALSE(view->TrackedLines().empty());
        QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Window(target));
        EXPECT_FALSE(view->IsTracking());
        EXPECT_EQ(PathOf(0), std::vector<Point>{target});
        EXPECT_EQ(PathOf(3), std::vector<Point>{c.second});
    }
}

TEST_F(MapInput, EscapeKeepsTheOldPathsAndASmallDragOnlySelects)
{
    const std::vector<Point> old = PathOf(0);
    // The old path has to hold something, or finding it unchanged would not tell a cancelled drag
    // from one that cleared it.
    ASSERT_EQ(old.size(), 2u);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
    QTest::mouseMove(view, Window({300, 300}));
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(view->IsTracking());
    // The button is still down after Escape, so its release arrives with no drag under way and
    // must not set a path.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Window({300, 300}));
    EXPECT_EQ(PathOf(0), old);

    // Within the hit width of the piece: no path, the click only selects.
    Drag(At(0), At(0, 6, 6));
    EXPECT_EQ(PathOf(0), old);
    EXPECT_EQ(Selected(), std::vector<int>{0});
}

// When converging, a right press fixes a waypoint and the drag goes on, so the left release adds b
// after a. When spreading, the right press itself ends the drag with b as the only waypoint,
// before any left release.
TEST_F(MapInput, RightButtonAddsAWaypointOrEndsTheSpreadDrag)
{
    const Point a{120, 40}, b{160, 80};
    view->GetSelection().SetFormation(FORMATION_CONVERGE);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
    QTest::mouseMove(view, Window(a));
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, Window(a));
    EXPECT_TRUE(view->IsTracking());
    QTest::mouseMove(view, Window(b));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Window(b));
    EXPECT_EQ(PathOf(0), (std::vector<Point>{a, b}));

    view->GetSelection().SetFormation(FORMATION_SPREAD);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
    QTest::mouseMove(view, Window(b));
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, Window(b));
    EXPECT_FALSE(view->IsTracking());
    EXPECT_EQ(PathOf(0), std::vector<Point>{b});
}

TEST_F(MapInput, EnterEndsTheDragAndEightWaypointsAreTheMost)
{
    view->GetSelection().SetFormation(FORMATION_CONVERGE);
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
    std::vector<Point> expected;
    // The loop offers ten waypoints, but the eighth right press fills the path and ends the drag,
    // which stops the loop with x running from 100 to 240. Without that limit the drag would still
    // be tracking after the tenth.
    for (int i = 0; i < 10 && view->IsTracking(); ++i) {
        const Point p{100 + 20 * i, 200};
        QTest::mouseMove(view, Window(p));
        QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, Window(p));
        expected.push_back(p);
    }
    EXPECT_FALSE(view->IsTracking());
    EXPECT_EQ(PathOf(0), expected);
    EXPECT_EQ(expected.size(), 8u);

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
    QTest::mouseMove(view, Window({90, 90}));
    QTest::mousePress(view, Qt::RightButton, Qt::NoModifier, Window({90, 90}));
    // Enter ends the drag; it does not step the battle.
    const std::int32_t time = doc->GetClock().GetTime();
    // The pointer still stands on the waypoint just set, and the path must hold (90, 90) once, not
    // twice.
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_FALSE(view->IsTracking());
    EXPECT_EQ(PathOf(0), std::vector<Point>({{90, 90}}));
    EXPECT_NE(doc->GetClock().GetRunState(), CLOCK_STEP);
    EXPECT_EQ(doc->GetClock().GetTime(), time);
}

TEST_F(MapInput, FixedArtilleryStaysWhenSelectedWithOthers)
{
    const Point target{300, 200};
    // The order matters: the pass with the option off gives brigade 9 a path that stays, so the
    // pass expecting none has to come first.
    for (bool fixed : {true, false}) {
        SCOPED_TRACE(fixed);
        g_app.FixedArtillery = fixed;
        // A click on open ground empties the selection, so each pass builds its pair from nothing.
        Click(Window({300, 400}));
        Click(At(9));
        Click(At(0), Qt::ShiftModifier);
        view->GetSelection().SetFormation(FORMATION_CONVERGE);
        Drag(At(0), Window(target));
        EXPECT_EQ(PathOf(0), std::vector<Point>{target});
        EXPECT_EQ(Brigade(9)->HasPath(), !fixed);
    }
    // Alone, the battery moves whatever the option says.
    g_app.FixedArtillery = true;
    Click(Window({300, 400}));
    Click(At(9));
    Drag(At(9), Window(target));
    EXPECT_EQ(PathOf(9), std::vector<Point>{target});
}

TEST_F(MapInput, TheBattleStandsStillWhileAPathOrABandIsDragged)
{
    Run(ID_CMD_START);
    const std::int32_t before = doc->GetClock().GetTime();
    // The press alone must hold the clock, before the pointer has moved.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
    EXPECT_TRUE(frame->IsDroppingTicks());
    Tick(6);
    EXPECT_EQ(doc->GetClock().GetTime(), before);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, At(0));
    EXPECT_FALSE(frame->IsDroppingTicks());

    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Window({300, 400}));
    EXPECT_TRUE(frame->IsDroppingTicks());
    Tick(6);
    EXPECT_EQ(doc->GetClock().GetTime(), before);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Window({300, 400}));
    // Time moving again after the release shows that the clock was running all along and that the
    // ticks above were dropped.
    Tick();
    EXPECT_GT(doc->GetClock().GetTime(), before);
}

TEST_F(MapInput, TheRubberBandSelectsWhatItTouchesAtTheLevel)
{
    // The band has to start on open ground, since a press on a piece would drag a path instead.
    // (30, 10) is 10 points left of and above brigade 0, outside its hit box.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Window({30, 10}));
    QTest::mouseMove(view, Window({70, 50}));
    EXPECT_EQ(view->TrackedBand(), (Rect{30, 10, 70, 50}));
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Window({70, 50}));
    EXPECT_EQ(Selected(), (std::vector<int>{0, 3}));

    Run(ID_SELECT_DIVISION);
    // This band is drawn backwards, from lower right to upper left. It touches two brigades of one
    // division, and the count of 33 shows that the division is not added twice.
    Drag(Window({75, 55}), Window({30, 10}));
    EXPECT_EQ(Selected().size(), 33u);
}

TEST_F(MapInput, ANoteOnTheMapAnswersAClick)
{
    g_app.CombatZones = true;
    CZoneNote* note = doc->GetZoneNotes().GetNote(1);
    ASSERT_NE(note, nullptr);
    note->Activate(false);
    const std::size_t before = doc->GetFieldNotes().GetNoteCount();
    Click(Window({note->GetMapX(), note->GetMapY()}));
    EXPECT_TRUE(view->WasZoneNoteHit());
    EXPECT_TRUE(note->IsHeard());
    EXPECT_EQ(doc->GetFieldNotes().GetNoteCount(), before + 1);
    EXPECT_TRUE(app->GetFieldNotes()->isVisible());
    EXPECT_TRUE(Selected().empty());

    // The double click that follows opens no unit window.
    int opened = 0;
    view->GetHooks().unitInfo = [&](int, int, int) { ++opened; };
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, Window({note->GetMapX(), note->GetMapY()}));
    EXPECT_EQ(opened, 0);
    // With the zones off, the same hook must answer a double click on a brigade; this shows that
    // the count of 0 above came from the note and not from a hook that is never called.
    g_app.CombatZones = false;
    Click(At(3));
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, At(3));
    EXPECT_EQ(opened, 1);
}

// Each zone's number on the map opens that zone's information; with Combat Zones off the
// numbers are not drawn and answer nothing.
TEST_F(MapInput, ADoubleClickOnAZoneNumberOpensThatZone)
{
    std::vector<int> asked;
    view->GetHooks().zoneInfo = [&](int zone) { asked.push_back(zone); };
    std::vector<int> expected;
    g_app.CombatZones = true;
    // A slot in the zone list may be empty and is skipped. The rest are asked for in list order,
    // which the comparison below relies on.
    for (const auto& zone : doc->GetBoard().GetZones()) {
        if (!zone)
            continue;
        QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, Window(zone->GetLabelPoint()));
        expected.push_back(zone->GetNumber());
    }
    // Guards against two empty lists comparing equal.
    ASSERT_GE(expected.size(), 2u);
    EXPECT_EQ(asked, expected);

    asked.clear();
    const Point label = doc->GetBoard().GetZones()[0]->GetLabelPoint();
    // Combat Zones is still on here, so this checks a miss beside the number; the next double
    // click hits the number itself with the option off.
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, Window({label.x + 40, label.y + 40}));
    g_app.CombatZones = false;
    QTest::mouseDClick(view, Qt::LeftButton, Qt::NoModifier, Window(label));
    EXPECT_TRUE(asked.empty());
}

TEST_F(MapInput, DoubleClickingAWarningSelectsItsBrigade)
{
    // Another brigade is selected first, so the double click has to replace the selection.
    Click(At(0));
    doc->GetFieldNotes().AddNote(std::make_unique<CFieldNote>(NOTE_WARNING, 0, "Low ammo: 4 Union Brigade",
                                                               NOTE_LEFT, RgbColour{128, 0, 0}, Brigade(3), view, 0,
                                                               ""));
    CFieldNotesDlg* notes = app->GetFieldNotes();
    notes->show();
    CFieldNotesListBox& list = notes->List();
    ASSERT_EQ(list.count(), 1);
    const QRect item = list.visualItemRect(list.item(0));
    // The item's rectangle is in the coordinates of the list's viewport, which is also the widget
    // that receives the mouse events.
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, item.center());
    EXPECT_EQ(Selected(), std::vector<int>{3});
}

TEST_F(MapInput, EntrenchDigsInTheSelection)
{
    // Ctrl+T is a shortcut, and Qt matches shortcuts only in the active window, so the test waits
    // for the frame to become active.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame));
    Click(At(3));
    ASSERT_EQ(Brigade(3)->GetEntrenchment(), 0);
    QTest::keyClick(view, Qt::Key_T, Qt::ControlModifier);
    EXPECT_GT(Brigade(3)->GetEntrenchment(), 0);
}

TEST_F(MapInput, TheFrameNeverShowsMoreThanTheMapAtAnyZoom)
{
    for (int zoom = 1; zoom <= 3; ++zoom) {
        for (bool bars : {true, false}) {
            SCOPED_TRACE(testing::Message() << zoom << bars);
            frame->ToolBar().setVisible(bars);
            frame->TimeBarHost().setVisible(bars);
            frame->statusBar()->setVisible(bars);
            // The layout has to take in the bars just shown or hidden before the size limit is
            // worked out from it. The resize then asks for far more than the map, so that the
            // limit is what decides the size.
            frame->layout()->activate();
            frame->ApplySizeLimit();
            frame->resize(5000, 5000);
            QApplication::processEvents();
            const Rect map = view->GetScroller().GetMapWindowRect();
            EXPECT_EQ(map.Width(), 640 * zoom);
            EXPECT_LE(view->width(), map.Width());
            EXPECT_LE(view->height(), map.Height());
            // What is left of the greatest frame height after the menu bar and the visible bars
            // must be exactly the map's height: 424 at zoom 1, 1272 at zoom 3.
            EXPECT_EQ(frame->MaximumFrameSize().height() - frame->menuBar()->sizeHint().height() -
                          (bars ? frame->ToolBar().sizeHint().height() + frame->TimeBarHost().sizeHint().height() +
                                      frame->statusBar()->sizeHint().height()
                                : 0),
                      424 * zoom);
        }
        // The last pass runs this at zoom 3, where it must change nothing: the two zoom outs below
        // count on reaching zoom 1.
        Run(ID_ZOOM_IN);
    }
    // Zooming out again shrinks a frame that would show more than the map.
    frame->resize(5000, 5000);
    Run(ID_ZOOM_OUT);
    Run(ID_ZOOM_OUT);
    QApplication::processEvents();
    EXPECT_LE(view->width(), 640);
}

}  // namespace
