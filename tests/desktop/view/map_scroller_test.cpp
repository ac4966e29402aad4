#include "desktop/test_app.h"
#include "desktop/view/map_scroller.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <vector>

namespace {

// A window of a chosen size that records what the scroller asks of it.
class FakeWindow : public IMapScrollerWindow
{
public:
    explicit FakeWindow(QSize size) : client(size) {}
    QSize ClientSize() const override { return client; }
    void InvalidateMap(bool erase) override { invalidations.push_back(erase); }
    void SetPointerCursor(int id) override { cursor = id; }
    void RelayoutFrame() override { ++relayouts; }

    QSize client;
    std::vector<bool> invalidations;
    int cursor = -1;
    int relayouts = 0;
};

// No map picture: the scroller takes the board's 640 x 424.
struct Scroller
{
    explicit Scroller(QSize client, int zoom = 1, Point origin = {0, 0})
        : window(client), scroller(&window, "/nonexistent/terrain.bmp", origin.x, origin.y, 3, zoom, true)
    {
        TestApp();
    }
    FakeWindow window;
    CMapScroller scroller;
};

TEST(MapScroller, WindowLargerThanMapAtZoomOneKeepsMapSizedBuffersAndNeverPans)
{
    Scroller s(QSize(1000, 800));
    EXPECT_EQ(s.scroller.GetBufferSize(), QSize(640, 424));
    for (int direction : {PAN_UP, PAN_DOWN, PAN_RIGHT, PAN_LEFT}) {
        s.scroller.Pan(direction, 50);
        EXPECT_EQ(s.scroller.GetOrigin(), (Point{0, 0})) << direction;
    }
    EXPECT_EQ(s.scroller.GetVisibleRect(), (Rect{0, 0, 640, 424}));
    EXPECT_EQ(s.scroller.GetMapWindowRect(), (Rect{0, 0, 640, 424}));
}

TEST(MapScroller, ZoomStaysBetweenOneAndThree)
{
    Scroller s(QSize(800, 600));
    s.scroller.ZoomOut({400, 300});
    EXPECT_EQ(s.scroller.GetZoom(), 1);
    for (int i = 0; i < 3; ++i)
        s.scroller.ZoomIn({400, 300});
    EXPECT_EQ(s.scroller.GetZoom(), 3);
    // Buffers follow the zoom, never larger than the window.
    EXPECT_EQ(s.scroller.GetBufferSize(), QSize(800, 600));
}

TEST(MapScroller, SixHundredPixelWindowAtZoomThreeShowsTwoHundredPoints)
{
    Scroller s(QSize(600, 400), 3);
    EXPECT_EQ(s.scroller.GetBufferSize(), QSize(600, 400));
    EXPECT_EQ(s.scroller.GetVisibleRect(), (Rect{0, 0, 200, 133}));
    s.scroller.Pan(PAN_RIGHT, 20);
    EXPECT_EQ(s.scroller.GetOrigin().x, 40);
    for (int i = 0; i < 20; ++i)
        s.scroller.Pan(PAN_RIGHT, 20);
    EXPECT_EQ(s.scroller.GetOrigin().x, 440);
    // The buffers' mapping follows the origin: the window's left edge shows board x 440.
    EXPECT_EQ(s.scroller.WindowToBoard({0, 0}).x, 440);
    EXPECT_EQ(s.scroller.BoardToWindow({450, 10}), (Point{30, 30}));
}

TEST(MapScroller, ZoomInCentresTheClickedPointThenClampsTheOrigin)
{
    Scroller s(QSize(400, 300), 1, {100, 100});
    EXPECT_EQ(s.scroller.GetOrigin(), (Point{100, 100}));
    s.scroller.ZoomIn({0, 0});
    EXPECT_EQ(s.scroller.GetZoom(), 2);
    // Board (100, 100) in the middle of a 200 x 150 view: origin (0, 25).
    EXPECT_EQ(s.scroller.GetOrigin(), (Point{0, 25}));

    // From the bottom-right corner of the map the origin is held inside it.
    Scroller t(QSize(400, 300), 1, {240, 124});
    t.scroller.ZoomIn({399, 299});
    EXPECT_EQ(t.scroller.GetOrigin(), (Point{440, 274}));
}

TEST(MapScroller, ZoomingOutUntilTheMapIsLowerThanTheWindowRelaysTheFrame)
{
    Scroller s(QSize(800, 600), 2);
    s.window.invalidations.clear();
    s.scroller.ZoomOut({400, 300});
    EXPECT_EQ(s.window.relayouts, 1);
    ASSERT_FALSE(s.window.invalidations.empty());
    EXPECT_TRUE(s.window.invalidations.back());

    Scroller t(QSize(800, 400), 3);
    t.window.invalidations.clear();
    t.scroller.ZoomOut({400, 200});
    EXPECT_EQ(t.window.relayouts, 0);
    EXPECT_FALSE(t.window.invalidations.back());
}

TEST(MapScroller, PanDirectionFollowsTheBuffersDiagonals)
{
    Scroller s(QSize(640, 424));
    struct Case
    {
        Point p;
        int direction;
    };
    // Slope 424 / 640; a point on a diagonal counts as below it.
    const Case cases[] = {
        {{320, 10}, PAN_UP},   {{320, 410}, PAN_DOWN}, {{10, 212}, PAN_LEFT}, {{630, 212}, PAN_RIGHT},
        {{160, 106}, PAN_LEFT}, {{161, 105}, PAN_UP},  {{480, 318}, PAN_DOWN}, {{320, 212}, PAN_DOWN},
    };
    for (const Case& c : cases) {
        s.scroller.UpdatePanDirection(c.p);
        EXPECT_EQ(s.scroller.GetPanDirection(), c.direction) << c.p.x << "," << c.p.y;
    }
}

TEST(MapScroller, ClickInPanModeMovesHalfAWindowTowardsThePointer)
{
    Scroller s(QSize(320, 200));
    s.scroller.SetMode(MODE_PAN);
    s.scroller.UpdatePanDirection({319, 100});
    s.scroller.OnLButtonDown(false, {319, 100});
    EXPECT_EQ(s.scroller.GetOrigin(), (Point{160, 0}));
    s.scroller.UpdatePanDirection({160, 199});
    s.scroller.OnLButtonDown(false, {160, 199});
    EXPECT_EQ(s.scroller.GetOrigin(), (Point{160, 100}));
}

TEST(MapScroller, CursorFollowsModeShiftAndPanDirection)
{
    Scroller s(QSize(640, 424));
    // A new scroller pans, pointing up.
    EXPECT_EQ(s.scroller.GetMode(), MODE_PAN);
    EXPECT_EQ(s.window.cursor, IDC_PAN_UP);
    s.scroller.UpdatePanDirection({10, 212});
    s.scroller.ApplyCursor();
    EXPECT_EQ(s.window.cursor, IDC_PAN_LEFT);

    s.scroller.OnKeyDown(Qt::Key_Space);
    EXPECT_EQ(s.window.cursor, IDC_ZOOM_IN);
    s.scroller.OnKeyDown(Qt::Key_Shift);
    EXPECT_EQ(s.window.cursor, IDC_ZOOM_OUT);
    s.scroller.OnKeyUp(Qt::Key_Shift);
    EXPECT_EQ(s.window.cursor, IDC_ZOOM_IN);
    s.scroller.OnRButtonDown();
    EXPECT_EQ(s.window.cursor, IDC_SELECT);
    s.scroller.OnRButtonDown();
    EXPECT_EQ(s.scroller.GetMode(), MODE_PAN);

    // Without the select mode the modes are pan and zoom only.
    FakeWindow window(QSize(100, 100));
    CMapScroller twoModes(&window, "", 0, 0, 3, 1, false);
    twoModes.OnRButtonDown();
    twoModes.OnRButtonDown();
    EXPECT_EQ(twoModes.GetMode(), MODE_PAN);
}

TEST(MapScroller, ResizingClampsTheOriginAndAnEmptyWindowKeepsTheBuffers)
{
    Scroller s(QSize(320, 212), 1, {320, 212});
    EXPECT_EQ(s.scroller.GetOrigin(), (Point{320, 212}));
    s.window.client = QSize(640, 300);
    s.scroller.OnSize(640, 300);
    EXPECT_EQ(s.scroller.GetOrigin(), (Point{0, 124}));
    EXPECT_EQ(s.scroller.GetBufferSize(), QSize(640, 300));

    s.window.client = QSize(0, 0);
    s.scroller.OnSize(0, 0);
    EXPECT_EQ(s.scroller.GetBufferSize(), QSize(640, 300));
}

} // namespace

// Map pictures of more than one pixel to the board point: the scroller counts in board points
// and draws each zoom from the picture's own pixels.
namespace large_maps {

// A picture whose pixels alternate black and white like a chessboard, so that a filtered copy
// shows grey where a copy of single pixels would show black or white.
std::string ChessboardMap(const QString& folder, int scale)
{
    QImage image(640 * scale, 424 * scale, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QString path = folder + QString("/chess%1.bmp").arg(scale);
    EXPECT_TRUE(image.save(path, "BMP"));
    return path.toStdString();
}

int Grey(QRgb p) { return qRed(p); }

TEST(MapScroller, LargeMapIsCountedInBoardPointsAndDrawnSharpAtItsScaleAndFilteredBelow)
{
    TestApp();
    QTemporaryDir folder;
    const std::string large = ChessboardMap(folder.path(), 3);
    FakeWindow window(QSize(900, 600));
    CMapScroller scroller(&window, large, 0, 0, 3, 3, true);
    ASSERT_TRUE(scroller.HasMap());
    EXPECT_EQ(scroller.GetMapScale(), 3);
    EXPECT_EQ(scroller.GetMapSize(), QSize(640, 424));
    EXPECT_EQ(scroller.GetMapRect(), (Rect{0, 0, 640, 424}));

    struct Case {
        int zoom;
        Point origin;
    };
    for (const Case c : {Case{3, {100, 60}}, Case{2, {50, 30}}, Case{1, {0, 0}}}) {
        SCOPED_TRACE(c.zoom);
        while (scroller.GetZoom() > c.zoom)
            scroller.ZoomOut({0, 0});
        scroller.CenterOn({c.origin.x + 1000, c.origin.y + 1000});  // then clamped to the map's corner
        scroller.ClampOrigin();
        const Rect visible = scroller.GetVisibleRect();
        EXPECT_EQ(visible.Width(), std::min(640, 900 / c.zoom));
        scroller.DrawMap(*scroller.GetStagedDC());
        const QImage& frame = scroller.GetStagedImage();
        // A chosen board point lands on its zoom x zoom pixels.
        const Point board{visible.left + 37, visible.top + 21};
        const Point at = scroller.BoardToWindow(board);
        EXPECT_EQ(at, (Point{37 * c.zoom, 21 * c.zoom}));
        if (c.zoom == 3) {
            // Pixel for pixel: the chessboard itself.
            for (int dy = 0; dy < 3; ++dy)
                for (int dx = 0; dx < 3; ++dx)
                    EXPECT_EQ(Grey(frame.pixel(at.x + dx, at.y + dy)), (3 * board.x + dx + 3 * board.y + dy) % 2 ? 255 : 0);
        } else {
            // Filtered: every pixel is a mix of the picture's black and white.
            for (int dy = 0; dy < c.zoom; ++dy)
                for (int dx = 0; dx < c.zoom; ++dx) {
                    const int grey = Grey(frame.pixel(at.x + dx, at.y + dy));
                    EXPECT_GT(grey, 60);
                    EXPECT_LT(grey, 195);
                }
        }
    }
}

TEST(MapScroller, MapOfOnePixelToThePointRepeatsItsPixelsAtEveryZoom)
{
    TestApp();
    QTemporaryDir folder;
    FakeWindow window(QSize(900, 600));
    CMapScroller scroller(&window, ChessboardMap(folder.path(), 1), 0, 0, 3, 1, true);
    ASSERT_TRUE(scroller.HasMap());
    EXPECT_EQ(scroller.GetMapScale(), 1);
    EXPECT_EQ(scroller.GetMapSize(), QSize(640, 424));
    for (int zoom = 1; zoom <= 3; ++zoom) {
        SCOPED_TRACE(zoom);
        if (zoom > 1)
            scroller.ZoomIn({0, 0});
        scroller.DrawMap(*scroller.GetStagedDC());
        const Rect visible = scroller.GetVisibleRect();
        const Point board{visible.left + 11, visible.top + 5};
        const Point at = scroller.BoardToWindow(board);
        for (int dy = 0; dy < zoom; ++dy)
            for (int dx = 0; dx < zoom; ++dx)
                EXPECT_EQ(Grey(scroller.GetStagedImage().pixel(at.x + dx, at.y + dy)), (board.x + board.y) % 2 ? 255 : 0);
    }
}

// Two device pixels to the window pixel: the buffers hold device pixels, the window's points
// stay window pixels, and each zoom is drawn for zoom x 2 pixels to the point.
TEST(MapScroller, OnADenseScreenTheBuffersHoldDevicePixelsAndTheWindowKeepsItsOwn)
{
    TestApp();
    QTemporaryDir folder;
    FakeWindow window(QSize(900, 600));
    CMapScroller scroller(&window, ChessboardMap(folder.path(), 3), 0, 0, 3, 1, true);
    scroller.SetDeviceScale(2);
    EXPECT_EQ(scroller.GetBufferSize(), QSize(1280, 848));
    EXPECT_EQ(scroller.GetMapWindowRect(), (Rect{0, 0, 640, 424}));
    for (int zoom = 1; zoom <= 3; ++zoom) {
        SCOPED_TRACE(zoom);
        if (zoom > 1)
            scroller.ZoomIn({450, 300});
        EXPECT_EQ(scroller.GetBufferSize(), QSize(std::min(900, 640 * zoom) * 2, std::min(600, 424 * zoom) * 2));
        EXPECT_EQ(scroller.GetPixelScale(), 2 * zoom);
        scroller.DrawMap(*scroller.GetStagedDC());
        const QImage& frame = scroller.GetStagedImage();
        const Rect visible = scroller.GetVisibleRect();
        const Point board{visible.left + 37, visible.top + 21};
        const Point at = scroller.BoardToWindow(board);
        EXPECT_EQ(at, (Point{37 * zoom, 21 * zoom}));
        EXPECT_EQ(scroller.WindowToBoard(at), board);
        if (zoom == 3) {
            // Six device pixels to the point: every pixel of the picture doubled.
            for (int dy = 0; dy < 6; ++dy)
                for (int dx = 0; dx < 6; ++dx)
                    EXPECT_EQ(Grey(frame.pixel(2 * at.x + dx, 2 * at.y + dy)),
                              (3 * board.x + dx / 2 + 3 * board.y + dy / 2) % 2 ? 255 : 0);
        } else {
            // Two and four are no multiples of the picture's three: drawn from a copy filtered to
            // them (down to two, up to four), not from the picture's pixels.
            int mixed = 0;
            for (int dy = 0; dy < 2 * zoom; ++dy)
                for (int dx = 0; dx < 2 * zoom; ++dx) {
                    const int grey = Grey(frame.pixel(2 * at.x + dx, 2 * at.y + dy));
                    mixed += grey > 20 && grey < 235;
                }
            EXPECT_GE(mixed, zoom * zoom * 2);
        }
    }
}

}  // namespace large_maps
