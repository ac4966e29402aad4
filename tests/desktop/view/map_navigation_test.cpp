// The map handled as map programs are: the wheel zooms about the pointer, the middle button
// drags the map, and the bars along the edges show and move the part in view.

#include "desktop/view/view_fixture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

void Wheel(QWidget& w, QPoint at, int delta)
{
    QWheelEvent e(QPointF(at), QPointF(w.mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(&w, &e);
}

void Mouse(QWidget& w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent e(type, QPointF(at), QPointF(w.mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(MapNavigation, TheWheelZoomsOneStepAboutThePointAndKeepsItUnderThePointer)
{
    ViewFixture f(QSize(800, 600));
    CMapScroller& s = f.view->GetScroller();
    ASSERT_EQ(s.GetZoom(), 1);
    const QPoint pointer(300, 200);  // far enough from the edges that nothing is clamped
    const Point board = s.WindowToBoard({pointer.x(), pointer.y()});

    Wheel(*f.view, pointer, 120);
    EXPECT_EQ(s.GetZoom(), 2);
    // Within a window pixel's rounding of a board point.
    Point now = s.WindowToBoard({pointer.x(), pointer.y()});
    EXPECT_LE(std::abs(now.x - board.x), 1);
    EXPECT_LE(std::abs(now.y - board.y), 1);

    // Half a step from a fine wheel does nothing yet; the other half completes it.
    Wheel(*f.view, pointer, 60);
    EXPECT_EQ(s.GetZoom(), 2);
    Wheel(*f.view, pointer, 60);
    EXPECT_EQ(s.GetZoom(), 3);
    now = s.WindowToBoard({pointer.x(), pointer.y()});
    EXPECT_LE(std::abs(now.x - board.x), 1);
    EXPECT_LE(std::abs(now.y - board.y), 1);

    // No zoom beyond the greatest; then out again to the least.
    Wheel(*f.view, pointer, 120);
    EXPECT_EQ(s.GetZoom(), 3);
    Wheel(*f.view, pointer, -240);
    EXPECT_EQ(s.GetZoom(), 1);
    Wheel(*f.view, pointer, -120);
    EXPECT_EQ(s.GetZoom(), 1);
}

TEST(MapNavigation, AMiddleDragMovesTheMapWithThePointerAndStopsAtItsEdges)
{
    ViewFixture f(QSize(800, 600));
    CMapScroller& s = f.view->GetScroller();
    s.ZoomIn({400, 300});
    s.ZoomIn({400, 300});
    ASSERT_EQ(s.GetZoom(), 3);
    s.MoveOriginTo({200, 100});
    ASSERT_EQ(s.GetOrigin(), (Point{200, 100}));
    const int mode = s.GetMode();

    Mouse(*f.view, QEvent::MouseButtonPress, {400, 300}, Qt::MiddleButton, Qt::MiddleButton);
    Mouse(*f.view, QEvent::MouseMove, {340, 270}, Qt::NoButton, Qt::MiddleButton);
    // Dragged 60 pixels left and 30 up at three pixels a point: the map moved 20 and 10 points.
    EXPECT_EQ(s.GetOrigin(), (Point{220, 110}));
    Mouse(*f.view, QEvent::MouseMove, {4000, 3000}, Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(s.GetOrigin(), (Point{0, 0}));
    Mouse(*f.view, QEvent::MouseMove, {-4000, -3000}, Qt::NoButton, Qt::MiddleButton);
    EXPECT_EQ(s.GetOrigin(), (Point{640 - 800 / 3, 424 - 600 / 3}));
    Mouse(*f.view, QEvent::MouseButtonRelease, {-4000, -3000}, Qt::MiddleButton, Qt::NoButton);
    EXPECT_FALSE(f.view->IsDraggingMap());
    // The drag leaves the pointer mode alone, and a move afterwards moves nothing.
    EXPECT_EQ(s.GetMode(), mode);
    const Point origin = s.GetOrigin();
    Mouse(*f.view, QEvent::MouseMove, {100, 100}, Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(s.GetOrigin(), origin);
}

TEST(MapNavigation, EdgeBarsShowWhereTheWindowStandsAndTheirThumbsDragTheMap)
{
    ViewFixture f(QSize(800, 600));
    CMapScroller& s = f.view->GetScroller();
    // At zoom 1 the whole map fits: no bars, and nothing of the map is taken from clicks.
    EXPECT_TRUE(f.view->ScrollTrack(Qt::Horizontal).isEmpty());
    EXPECT_TRUE(f.view->ScrollTrack(Qt::Vertical).isEmpty());

    s.ZoomIn({400, 300});
    s.ZoomIn({400, 300});
    s.MoveOriginTo({0, 0});
    const QRect track = f.view->ScrollTrack(Qt::Horizontal);
    const QRect thumb = f.view->ScrollThumb(Qt::Horizontal);
    ASSERT_FALSE(track.isEmpty());
    ASSERT_FALSE(f.view->ScrollTrack(Qt::Vertical).isEmpty());
    // A third of the map's width is in view: the thumb is a third of the track, at its left end.
    EXPECT_EQ(thumb.left(), track.left());
    EXPECT_NEAR(thumb.width(), track.width() * (800 / 3) / 640, 1);
    EXPECT_LE(track.height(), 8);

    // Dragging the thumb to the track's far end shows the map's right edge.
    const QPoint grab = thumb.center();
    Mouse(*f.view, QEvent::MouseButtonPress, grab, Qt::LeftButton, Qt::LeftButton);
    EXPECT_TRUE(f.view->IsDraggingMap());
    Mouse(*f.view, QEvent::MouseMove, grab + QPoint(track.width(), 0), Qt::NoButton, Qt::LeftButton);
    Mouse(*f.view, QEvent::MouseButtonRelease, grab + QPoint(track.width(), 0), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(s.GetOrigin().x, 640 - 800 / 3);
    EXPECT_EQ(f.view->ScrollThumb(Qt::Horizontal).right(), track.right());
    EXPECT_FALSE(f.view->IsDraggingMap());
}

}  // namespace

namespace {

// A game window on a large desktop shows the map across its width; a small one keeps zoom 1,
// and once the player picks a zoom, resizing leaves it alone.
TEST(MapNavigation, TheZoomFollowsTheWindowsWidthUntilThePlayerChoosesOne)
{
    ViewFixture f(QSize(640, 424));
    CMapScroller& s = f.view->GetScroller();
    f.view->SetZoomToFit(true);
    struct Case {
        QSize size;
        int zoom;
    };
    for (const Case c : {Case{{1920, 700}, 3}, Case{{1366, 600}, 2}, Case{{800, 600}, 1}, Case{{1900, 900}, 3}}) {
        f.view->resize(c.size);
        EXPECT_EQ(s.GetZoom(), c.zoom) << c.size.width();
    }
    // At zoom 3 the window shows the middle of the map.
    const Rect visible = s.GetVisibleRect();
    EXPECT_NEAR((visible.top + visible.bottom) / 2, 212, 2);
    f.view->OnZoomOut();
    ASSERT_EQ(s.GetZoom(), 2);
    f.view->resize(800, 600);
    f.view->resize(1920, 700);
    EXPECT_EQ(s.GetZoom(), 2);
    EXPECT_FALSE(f.view->IsZoomToFit());
}

// Beside tool windows on a wide screen the zoom also shows the field from top to bottom.
TEST(MapNavigation, FittedToTheWholeFieldTheZoomKeepsItsHeightInTheWindow)
{
    ViewFixture f(QSize(640, 424));
    CMapScroller& s = f.view->GetScroller();
    f.view->SetZoomToFit(true);
    f.view->SetFitWholeField(true);
    struct Case {
        QSize size;
        int zoom;
    };
    for (const Case c : {Case{{1920, 900}, 2}, Case{{1920, 1280}, 3}, Case{{2560, 1300}, 3}, Case{{1366, 600}, 1},
                         Case{{1920, 400}, 1}, Case{{800, 600}, 1}}) {
        f.view->resize(c.size);
        EXPECT_EQ(s.GetZoom(), c.zoom) << c.size.width() << "x" << c.size.height();
        EXPECT_LE(424 * s.GetZoom(), std::max(c.size.height(), 424));
    }
}

}  // namespace
