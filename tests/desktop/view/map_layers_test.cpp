/*
 * Checks what the overlays paint on the battle map by reading single pixels back from rendered
 * frames. The colour functions are tried first on bare values at the edges of their bands, then
 * through a view showing one overlay at a time over a board whose cells the test has set. Casualty
 * dots are checked by counting pixels in a cell. The zone layer is compared pixel by pixel with a
 * direct drawing of the same zones, and one layer object serves scale, origin and board changes in
 * turn.
 */
#include "view_fixture.h"

#include "core/board/war_zone.h"
#include "desktop/gfx/touched_tiles.h"
#include "desktop/view/map_layers.h"

#include <gtest/gtest.h>

namespace {

// The colour at the middle of cell (row, column) at zoom 1.
QRgb CellColour(const QImage& frame, int row, int column)
{
    // A cell is 8 pixels wide at zoom 1, so cell (5, 6) is read at x 52, y 44. Setting the alpha
    // bits makes the value comparable with qRgb, which gives an opaque colour.
    return frame.pixel(column * 8 + 4, row * 8 + 4) | 0xFF000000;
}

TEST(MapOverlays, ColourBandsOfTerrainDefenseAndMoveCost)
{
    struct TerrainCase
    {
        std::uint8_t terrain;
        RgbColour colour;
    };
    // The values are bit sets, and the pairs show which bit wins: 0x02 gives grey and 0x06, with
    // 0x04 added, stays grey, though 0x04 alone is blue. Adding 0x02 to 0x18 darkens its green,
    // while 0x0C and 0x14 match no band and come out white.
    const TerrainCase terrain[] = {
        {0x02, {128, 128, 128}}, {0x06, {128, 128, 128}}, {0x04, {0, 0, 255}},   {0x08, {192, 192, 192}},
        {0x18, {0, 255, 0}},     {0x1A, {0, 128, 0}},     {0x28, {255, 255, 0}}, {0x22, {128, 128, 0}},
        {0x48, {255, 0, 0}},     {0x42, {128, 0, 0}},     {0x4A, {128, 0, 0}},   {0x0C, {255, 255, 255}},
        {0x14, {255, 255, 255}}, {0x00, {255, 255, 255}},
    };
    for (const auto& c : terrain)
        EXPECT_EQ(TerrainColour(c.terrain), c.colour) << int(c.terrain);

    // Values on both sides of each limit: 69 is still uncoloured, 70 to 79 are dark green, and 80
    // starts the bright green.
    EXPECT_EQ(DefenseColour(69), (RgbColour{255, 255, 255}));
    EXPECT_EQ(DefenseColour(70), (RgbColour{0, 128, 0}));
    EXPECT_EQ(DefenseColour(79), (RgbColour{0, 128, 0}));
    EXPECT_EQ(DefenseColour(80), (RgbColour{0, 255, 0}));

    // Impassable ground (0) falls in the cheapest band.
    const std::pair<int, RgbColour> cost[] = {{0, {0, 255, 0}},  {24, {0, 255, 0}},  {25, {0, 128, 0}},
                                              {44, {0, 128, 0}}, {45, {128, 0, 0}}, {55, {255, 0, 0}},
                                              {64, {255, 0, 0}}};
    for (const auto& [value, colour] : cost)
        EXPECT_EQ(MoveCostColour(static_cast<std::uint16_t>(value)), colour) << value;
}

TEST(MapOverlays, ChosenCellsShowTheirOverlayColours)
{
    ViewFixture f;
    CWarGameBoard& board = f.doc.GetBoard();
    // Two neighbouring cells get different values for each overlay, so a swapped row and column or
    // a wrong cell offset shows as a wrong colour.
    board.GetCell(5, 5)->SetTerrain(TERRAIN_RIVER);
    board.GetCell(5, 6)->SetTerrain(TERRAIN_HILL3 | TERRAIN_TREES);
    board.GetCell(5, 5)->SetMoveCost(0);
    board.GetCell(5, 6)->SetMoveCost(50);
    board.GetCell(5, 5)->SetDefense(85);
    board.GetCell(5, 6)->SetDefense(72);

    f.ShowOnly({ID_VIEW_TERRAIN});
    // A deep copy, so the picture stays as it is when a later frame is drawn.
    const QImage terrain = f.Frame().copy();
    EXPECT_EQ(CellColour(terrain, 5, 5), qRgb(0, 0, 255));
    EXPECT_EQ(CellColour(terrain, 5, 6), qRgb(128, 0, 0));

    f.ShowOnly({ID_VIEW_MOVE_COST});
    const QImage cost = f.Frame().copy();
    EXPECT_EQ(CellColour(cost, 5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(CellColour(cost, 5, 6), qRgb(128, 0, 0));

    f.ShowOnly({ID_VIEW_DEFENSE});
    const QImage defense = f.Frame().copy();
    EXPECT_EQ(CellColour(defense, 5, 5), qRgb(0, 255, 0));
    EXPECT_EQ(CellColour(defense, 5, 6), qRgb(0, 128, 0));

    // The grid outlines every cell in navy, leaving the inside alone.
    f.ShowOnly({ID_VIEW_GRID});
    const QImage grid = f.Frame().copy();
    // Cell (5, 5) covers pixels 40 to 47 both ways. The first two points lie on its left and top
    // edges, the third in its middle.
    EXPECT_EQ(grid.pixel(40, 43) | 0xFF000000, qRgb(0, 0, 128));
    EXPECT_EQ(grid.pixel(44, 40) | 0xFF000000, qRgb(0, 0, 128));
    EXPECT_EQ(grid.pixel(44, 44) | 0xFF000000, kPlainMap);
}

TEST(MapOverlays, CasualtyDotsGrowWithTheDeadOfBothSides)
{
    ViewFixture f(QSize(640, 424));
    CWarGameBoard& board = f.doc.GetBoard();
    auto dead = [&](int row, int column, int union_, int confederate) {
        CasualtyRecord a{}, b{};
        a.m_dead = static_cast<std::uint16_t>(union_);
        b.m_dead = static_cast<std::uint16_t>(confederate);
        board.GetCell(row, column)->AddCasualties(0, a);
        board.GetCell(row, column)->AddCasualties(1, b);
    };
    // Wounded do not count.
    CasualtyRecord wounded{};
    // If wounded were counted, 500 would be well past the 26 that brings the first dots, and
    // column 0 would not stay empty.
    wounded.m_wounded = 500;
    board.GetCell(10, 0)->AddCasualties(0, wounded);
    struct Case
    {
        int column, union_, confederate, dots;
    };
    // The level comes from the sum of both sides: 20 and 6 make 26, just enough for 8 dots, where
    // 25 from one side gives none. 425 from one side already fills the cell with the same 56 dots
    // as 1000 from both.
    const Case cases[] = {{1, 25, 0, 0}, {2, 20, 6, 8}, {3, 100, 25, 16}, {4, 600, 400, 56}, {5, 0, 425, 56}};
    for (const Case& c : cases)
        dead(10, c.column, c.union_, c.confederate);
    // -1 means no dots at all; level 0 is the first pattern.
    EXPECT_EQ(CasualtyLevel(25), -1);
    EXPECT_EQ(CasualtyLevel(26), 0);
    EXPECT_EQ(CasualtyLevel(125), 1);
    EXPECT_EQ(CasualtyLevel(1000), 4);

    f.ShowOnly({ID_SHOW_CASUALTIES});
    const QImage frame = f.Frame().copy();
    const QRgb darkRed = qRgb(128, 0, 0);
    EXPECT_EQ(CountPixels(frame, QRect(0, 80, 8, 8), darkRed), 0);
    for (const Case& c : cases) {
        // Row 10 starts at y 80, and the cell has 64 pixels, so dots and untouched map must add up
        // to 64.
        const QRect cell(c.column * 8, 80, 8, 8);
        EXPECT_EQ(CountPixels(frame, cell, darkRed), c.dots) << c.column;
        // Between the dots the map stays as it was.
        EXPECT_EQ(CountPixels(frame, cell, kPlainMap), 64 - c.dots) << c.column;
    }

    // The dots are the pattern's pixels: at zoom 2 a cell holds four repeats of it.
    f.view->OnZoomIn();
    // Centring on the map's corner puts the origin outside the map and clamping brings it back to
    // (0, 0). Cell (10, 4) then starts at pixel (64, 160) and is 16 pixels wide.
    f.view->GetScroller().CenterOn({0, 0});
    f.view->GetScroller().ClampOrigin();
    const QImage zoomed = f.Frame().copy();
    EXPECT_EQ(CountPixels(zoomed, QRect(4 * 16, 160, 16, 16), darkRed), 4 * 56);
}

// The zone layer keeps what drawing the zones puts on the map at one scale and lays it over
// each frame: the same pixels at every scale and wherever the view stands (as the whole map drawn
// at once shows them), what it drew counted as touched, and made again for another board.
TEST(ZoneLayer, LaysThePixelsDrawingTheZonesWould)
{
    ViewFixture f;
    CWarGameBoard& board = f.doc.GetBoard();
    // Slanting edges and a number of two figures beside the test game's two upright zones.
    auto slanted = std::make_unique<CWarZone>();
    slanted->SetNumber(17);
    slanted->SetOutline({{60, 40}, {250, 95}, {180, 300}, {20, 210}});
    slanted->SetLabelPoint({130, 160});
    board.AddZone(std::move(slanted));

    // Makes one board point scale pixels wide and puts the board point origin at the image's top
    // left pixel.
    auto map = [](CDeviceContext& dc, int scale, Point origin) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowOrg(origin.x, origin.y);
        dc.SetWindowExt(100, 100);
        dc.SetViewportOrg(0, 0);
        dc.SetViewportExt(100 * scale, 100 * scale);
    };
    struct Case
    {
        int scale;
        Point origin;
    };
    // The scale goes up, stays at 3 while the origin moves, then returns to 1, so pixels kept for
    // another scale or place would be noticed.
    const Case cases[] = {{1, {0, 0}}, {2, {37, 11}}, {3, {101, 53}}, {3, {0, 0}}, {1, {250, 5}}};
    CZoneLayer layer;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " origin " << c.origin.x << "," << c.origin.y);
        // The reference is the whole map drawn at once from (0, 0); each smaller picture below
        // must equal a part of it.
        QImage whole(640 * c.scale, 424 * c.scale, QImage::Format_RGB32);
        whole.fill(kPlainMap);
        {
            CDeviceContext dc(&whole);
            map(dc, c.scale, {0, 0});
            DrawZones(dc, board);
        }
        QImage laid(500, 360, QImage::Format_RGB32);
        laid.fill(kPlainMap);
        CTouchedTiles touched(laid.size());
        {
            CDeviceContext dc(&laid);
            map(dc, c.scale, c.origin);
            // Must be set before the layer draws, since the touches are checked against what that
            // call puts down.
            dc.RecordTouches(&touched);
            layer.Draw(dc, board);
        }
        const QRegion counted = touched.Region();
        int drawn = 0, differing = 0, uncounted = 0;
        for (int y = 0; y < laid.height(); ++y)
            for (int x = 0; x < laid.width(); ++x) {
                // Finds the same spot in the reference: at scale 2 and origin (37, 11), pixel (0,
                // 0) is reference pixel (74, 22).
                const QPoint at(x + c.origin.x * c.scale, y + c.origin.y * c.scale);
                // The last case looks past the map's right edge from x 390 on, where nothing may
                // be drawn.
                const QRgb expected = whole.valid(at) ? whole.pixel(at) : kPlainMap;
                drawn += expected != kPlainMap;
                differing += laid.pixel(x, y) != expected;
                // Checked one way only: the touched region may be larger than what was drawn, but
                // may not miss a changed pixel.
                uncounted += laid.pixel(x, y) != kPlainMap && !counted.contains(QPoint(x, y));
            }
        // Keeps the comparison from passing on two empty pictures.
        EXPECT_GT(drawn, 300);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(uncounted, 0);
    }
    // Another board's zones.
    CWarGameBoard other;
    auto single = std::make_unique<CWarZone>();
    single->SetNumber(5);
    single->SetOutline({{10, 10}, {60, 10}, {60, 60}});
    single->SetLabelPoint({40, 30});
    other.AddZone(std::move(single));
    QImage direct(200, 200, QImage::Format_RGB32);
    direct.fill(kPlainMap);
    QImage laid = direct.copy();
    {
        CDeviceContext dc(&direct);
        DrawZones(dc, other);
    }
    {
        CDeviceContext dc(&laid);
        // The layer still holds the first board's zones here, so any of them left over would make
        // the images differ.
        layer.Draw(dc, other);
    }
    EXPECT_EQ(laid, direct);
}

} // namespace
