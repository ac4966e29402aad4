// A piece answers the pointer where the map draws it. The clock's cycle steps the brigades first
// and commits their new places five ticks later; a game stopped in between holds brigades whose
// step lies ahead of the place they stand on. Whatever the map shows then (after a pan, a zoom,
// a click), the player clicks, bands, points at and drags the soldier he sees.

#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/app_fixture.h"
#include "desktop/gfx/masked_bitmap.h"
#include "desktop/view/view_input.h"
#include "x11/x_session.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

using namespace x11test;

namespace {

// A Union brigade of the test game on the board; it is given open ground of its own.
constexpr int kMarcher = 0;
// Its march: east along row 18, clear of both armies, of the river and of the road.
constexpr Point kFrom{264, 148};
constexpr Point kTo{384, 148};

class XPiecesWhereDrawn : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure())
            return;
        view = app->GetView();
        ASSERT_TRUE(ActivateAndWait(frame));
        ASSERT_TRUE(WaitUntil([&] { return view->width() > 600; }));
        Run(ID_PLAY_FREE_UNION);
        Run(ID_SELECT_BRIGADE);
        Run(ID_SPEED_TURBO);
        CBrigade& b = Marcher();
        b.SetPositions(kFrom, kFrom);
        const Point path[] = {kTo};
        b.SetPath(path, 1);
        view->RedrawAll();
        view->setFocus();
        ASSERT_TRUE(WaitUntil([&] { return view->hasFocus(); }));
    }

    CBrigade& Marcher() { return *doc->GetBrigades()[kMarcher]; }

    QPoint Global(Point window) const { return view->mapToGlobal(QPoint(window.x, window.y)); }

    // Where the X server shows the marcher's picture: the centre, in window pixels, of the one
    // place near its committed and step positions where every figure pixel of the picture
    // stands on the screen; (-1, -1) when it stands at none or at more than one.
    Point DrawnCentre()
    {
        QApplication::processEvents();
        const CBrigade& b = Marcher();
        const CMaskedBitmap* picture = b.GetShownPicture(view->GetSelection().Contains(&b) ? 1 : 0);
        if (!picture || !picture->IsLoaded())
            return {-1, -1};
        const QImage figure = picture->Image().convertToFormat(QImage::Format_RGB32);
        const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
            QImage::Format_RGB32);
        const CMapScroller& scroller = view->GetScroller();
        const Point a = scroller.BoardToWindow(b.GetPoint(0));
        const Point c = scroller.BoardToWindow(b.GetPoint(1));
        std::vector<Point> found;
        for (int y = std::min(a.y, c.y) - 24; y <= std::max(a.y, c.y) + 24; ++y)
            for (int x = std::min(a.x, c.x) - 24; x <= std::max(a.x, c.x) + 24; ++x) {
                const QPoint corner = Global({x - figure.width() / 2, y - figure.height() / 2});
                bool all = true;
                int pixels = 0;
                for (int py = 0; py < figure.height() && all; ++py)
                    for (int px = 0; px < figure.width() && all; ++px) {
                        const QRgb p = figure.pixel(px, py) | 0xFF000000;
                        if (p == qRgb(0, 255, 0))
                            continue;
                        const QPoint at = corner + QPoint(px, py);
                        all = screen.valid(at) && (screen.pixel(at) | 0xFF000000) == p;
                        ++pixels;
                    }
                if (all && pixels > 0)
                    found.push_back({x, y});
            }
        return found.size() == 1 ? found.front() : Point{-1, -1};
    }

    bool Selected() { return view->GetSelection().GetCount() == 1 && view->GetSelection().GetAt(0) == &Marcher(); }

    bool Run(std::uint16_t id) { return frame->Commands().Execute(id); }

    CBattleMapView* view = nullptr;
};

TEST_F(XPiecesWhereDrawn, ClickBandTipAndPathFindThePieceWhereItIsDrawn)
{
    // Stopped at the start of a cycle: Return steps one tick, the brigades' step.
    ASSERT_EQ(doc->GetClock().GetPhase(), 0);
    ASSERT_TRUE(PressKey("Return"));
    ASSERT_TRUE(WaitUntil([&] { return doc->GetClock().GetPhase() == 1 && !doc->GetClock().IsRunning(); }));
    const Point committed = Marcher().GetPoint(0), step = Marcher().GetPoint(1);
    ASSERT_EQ(committed, kFrom);
    // At Turbo a step takes the brigade out of its own hit box.
    ASSERT_GT(std::abs(step.x - committed.x), HitBoxSize(view->GetScroller().GetZoom()).x) << step.x;

    // The player pans the map (the whole frame is drawn again) and looks.
    const Point origin = view->GetScroller().GetOrigin();
    ASSERT_TRUE(PressKey("Right"));
    WaitUntil([&] { return view->GetScroller().GetOrigin() != origin; }, 1000);
    // The panned frame reaches the screen in the server's time.
    Point drawn{-1, -1};
    WaitUntil([&] { return (drawn = DrawnCentre()) != Point{-1, -1}; });
    SaveShot("pieces-stopped-mid-cycle");
    ASSERT_NE(drawn, (Point{-1, -1})) << "the marcher's picture is on the screen once";

    // A click on the soldier he sees selects him.
    const QPoint at = Global(drawn);
    ASSERT_TRUE(ClickAt(at.x(), at.y()));
    EXPECT_TRUE(WaitUntil([&] { return Selected(); })) << "a click at " << drawn.x << ", " << drawn.y;
    // The pointer resting there names him.
    const std::string tip = view->TipAt(drawn);
    EXPECT_EQ(tip.substr(0, tip.find('\n')), Marcher().GetName());
    // Selected, he is drawn where he was.
    EXPECT_EQ(DrawnCentre(), drawn);

    // A rubber band drawn round him from open ground takes him.
    const QPoint clear = Global({drawn.x - 40, drawn.y - 30});
    ASSERT_TRUE(ClickAt(clear.x(), clear.y()));
    ASSERT_TRUE(WaitUntil([&] { return view->GetSelection().GetCount() == 0; }));
    // (Not so soon, nor so near, that the press makes a double click of the click.)
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QPoint bandFrom = Global({drawn.x - 25, drawn.y - 20});
    const QPoint corner = Global({drawn.x + 20, drawn.y + 20});
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(bandFrom.x()), QString::number(bandFrom.y()), "mousedown", "1",
                         "mousemove", QString::number(corner.x() - 10), QString::number(corner.y() - 10), "mousemove",
                         QString::number(corner.x()), QString::number(corner.y()), "mouseup", "1"}));
    EXPECT_TRUE(WaitUntil([&] { return Selected(); })) << "a band round " << drawn.x << ", " << drawn.y;

    // A path dragged from him starts where he stands on the screen.
    const QPoint to = Global({drawn.x + 30, drawn.y + 40});
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "mousedown", "1",
                         "mousemove", QString::number(at.x() + 10), QString::number(at.y() + 15), "mousemove",
                         QString::number(to.x()), QString::number(to.y())}));
    ASSERT_TRUE(WaitUntil([&] { return view->IsTracking() && !view->TrackedLines().empty(); }));
    SaveShot("pieces-path-from-the-drawn-piece");
    const Point lineStart = view->GetScroller().BoardToWindow(view->TrackedLines().front().from);
    EXPECT_LE(std::abs(lineStart.x - drawn.x), 1) << lineStart.x;
    EXPECT_LE(std::abs(lineStart.y - drawn.y), 1) << lineStart.y;
    ASSERT_TRUE(Xdotool({"mouseup", "1"}));
    ASSERT_TRUE(WaitUntil([&] { return !view->IsTracking(); }));
    const Point waypoint = Marcher().GetFirstWaypoint();
    const Point released = view->GetScroller().WindowToBoard({drawn.x + 30, drawn.y + 40});
    EXPECT_LE(std::abs(waypoint.x - released.x), 1) << waypoint.x;
    EXPECT_LE(std::abs(waypoint.y - released.y), 1) << waypoint.y;
}

}  // namespace
