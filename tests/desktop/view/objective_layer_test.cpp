#include "desktop/app/command_ids.h"
#include "desktop/view/map_layers.h"
#include "view_fixture.h"

#include <gtest/gtest.h>

namespace {

QRgb Opaque(QRgb p)
{
    return p | 0xff000000u;
}

// How many pixels of a window rectangle carry the objective's ink.
int InkIn(const QImage& frame, const QRect& r)
{
    const RgbColour c = ObjectiveInk();
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Opaque(frame.pixel(x, y)) == qRgb(c.r, c.g, c.b))
                ++n;
    return n;
}

// How many pixels of a window rectangle are not the plain map (lettering is smoothed).
int MarkedIn(const QImage& frame, const QRect& r)
{
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Opaque(frame.pixel(x, y)) != kPlainMap)
                ++n;
    return n;
}

void SetPlay(ViewFixture& f, std::uint16_t playType)
{
    PlayOptions play = f.doc.GetPlayOptions();
    play.playType = playType;
    f.doc.SetPlayOptions(play);
}

TEST(ObjectiveLayer, TheAreaAndItsInnerPartAreRuledAndNamedWhereTheRuleLiesAtEachZoom)
{
    EXPECT_EQ(ObjectiveAreaRect(), (Rect{432, 0, 640, 208}));
    EXPECT_EQ(InnerObjectiveRect(), (Rect{432, 0, 640, 112}));
    for (int zoom : {1, 2}) {
        SCOPED_TRACE(zoom);
        ViewFixture f(QSize(640 * zoom, 424 * zoom));
        SetPlay(f, PLAY_FREE);
        f.ShowOnly({ID_VIEW_OBJECTIVE});
        ASSERT_TRUE(f.view->IsShowingObjective());
        if (zoom == 2)
            f.view->GetScroller().ZoomIn({0, 0});
        f.view->GetScroller().MoveOriginTo({0, 0});
        const QImage frame = f.Frame().copy();
        auto window = [&](int x, int y) {
            const Point p = f.view->GetScroller().BoardToWindow({x, y});
            return QPoint(p.x, p.y);
        };
        // The west rule runs down the area's first column, the south rule along its last row.
        const QPoint west = window(432, 60);
        EXPECT_GT(InkIn(frame, QRect(west - QPoint(2 * zoom, 0), QSize(4 * zoom, 1))), 0);
        const QPoint south = window(600, 208);
        EXPECT_GT(InkIn(frame, QRect(south - QPoint(0, 2 * zoom), QSize(1, 4 * zoom))), 0);
        // The broken rule across the inner part's last row: ink and gaps.
        const QPoint across = window(440, 112);
        const int dashes = InkIn(frame, QRect(across - QPoint(0, zoom), QSize(190 * zoom, 2 * zoom)));
        EXPECT_GT(dashes, 40 * zoom);
        EXPECT_LT(dashes, 190 * zoom * 2);
        // Their names stand inside, over the rules; nothing is drawn outside the area.
        EXPECT_GT(MarkedIn(frame, QRect(window(540, 190), window(636, 203))), 150 * zoom * zoom);
        EXPECT_GT(MarkedIn(frame, QRect(window(540, 2), window(636, 16))), 150 * zoom * zoom);
        EXPECT_EQ(InkIn(frame, QRect(window(0, 0), window(424, 423))), 0);
        EXPECT_EQ(InkIn(frame, QRect(window(440, 216), window(639, 423))), 0);
    }
}

TEST(ObjectiveLayer, OnInFreePlayOffInHistoricalPlayEachKeepingThePlayersChoice)
{
    ViewFixture f;
    f.ShowOnly({});
    f.app.ObjectiveInFreePlay = true;
    f.app.ObjectiveInHistoricalPlay = false;
    const QRect area(433, 0, 207, 208);
    SetPlay(f, PLAY_HISTORICAL);
    EXPECT_FALSE(f.view->IsDisplayCommandChecked(ID_VIEW_OBJECTIVE).value());
    EXPECT_EQ(InkIn(f.Frame(), area), 0);
    SetPlay(f, PLAY_FREE);
    EXPECT_TRUE(f.view->IsDisplayCommandChecked(ID_VIEW_OBJECTIVE).value());
    EXPECT_GT(InkIn(f.Frame(), area), 0);

    // Turned off in free play, it stays off there and historical play is not touched.
    ASSERT_TRUE(f.view->OnDisplayCommand(ID_VIEW_OBJECTIVE));
    EXPECT_FALSE(f.app.ObjectiveInFreePlay);
    EXPECT_FALSE(f.app.ObjectiveInHistoricalPlay);
    EXPECT_EQ(InkIn(f.view->GetScreenImage(), area), 0);
    SetPlay(f, PLAY_HISTORICAL);
    ASSERT_TRUE(f.view->OnDisplayCommand(ID_VIEW_OBJECTIVE));
    EXPECT_TRUE(f.app.ObjectiveInHistoricalPlay);
    EXPECT_GT(InkIn(f.view->GetScreenImage(), area), 0);
}

// Under the designer's overlays the objective is drawn over them, as the zones are.
TEST(ObjectiveLayer, StaysOverTheDesignersOverlays)
{
    ViewFixture f;
    SetPlay(f, PLAY_FREE);
    f.ShowOnly({ID_VIEW_OBJECTIVE, ID_VIEW_TERRAIN});
    EXPECT_GT(InkIn(f.Frame(), QRect(431, 40, 3, 40)), 0);
}

}  // namespace
