/*
 * Draws arrowheads that keep their pixel size under any mapping. A bearing picks one of 24
 * ready-made triangles, whose corners are turned from device offsets into logical ones and handed
 * to the context's Polygon, which maps them back to pixels.
 */
#include "desktop/gfx/draw_helpers.h"

#include <array>

namespace {

// Tip, then the two back corners, in pixels for each 15-degree sector from straight up.
constexpr std::array<std::array<Point, 3>, 24> kTriangles = {{
    {{{0, -7}, {3, 5}, {-3, 5}}},   {{{2, -7}, {2, 5}, {-3, 3}}},   {{{4, -6}, {1, 4}, {-4, 1}}},
    {{{6, -6}, {0, 4}, {-4, 0}}},   {{{6, -4}, {-1, 4}, {-4, -1}}}, {{{7, -2}, {-3, 3}, {-5, -2}}},
    {{{7, 0}, {-5, 3}, {-5, -3}}},  {{{7, 2}, {-5, 2}, {-3, -3}}},  {{{6, 4}, {-4, 1}, {-1, -4}}},
    {{{6, 6}, {-4, 0}, {0, -4}}},   {{{4, 6}, {-4, -1}, {1, -4}}},  {{{2, 7}, {-3, -3}, {2, -5}}},
    {{{0, 7}, {-3, -5}, {3, -5}}},  {{{-2, 7}, {-2, -5}, {3, -3}}}, {{{-4, 6}, {-1, -4}, {4, -1}}},
    {{{-6, 6}, {0, -4}, {4, 0}}},   {{{-6, 4}, {1, -4}, {4, 1}}},   {{{-7, 2}, {3, -3}, {5, 2}}},
    {{{-7, 0}, {5, -3}, {5, 3}}},   {{{-7, -2}, {5, -2}, {3, 3}}},  {{{-6, -4}, {4, -1}, {1, 4}}},
    {{{-6, -6}, {4, 0}, {0, 4}}},   {{{-4, -6}, {4, 1}, {-1, 4}}},  {{{-2, -7}, {3, 3}, {-2, 5}}},
}};

}  // namespace

Point DeviceToLogicalSize(const CDeviceContext& dc, Point vector)
{
    // Subtracting the mapped zero point cancels the window and viewport origins, leaving only the
    // scaling.
    const Point origin = dc.DPtoLP(Point{0, 0});
    const Point end = dc.DPtoLP(vector);
    return {end.x - origin.x, end.y - origin.y};
}

void DrawDirectionTriangle(CDeviceContext& dc, int x, int y, int bearing, int scale)
{
    const int normalised = ((bearing % 360) + 360) % 360;
    // Adding 8 centres each sector on its direction: bearings 352 to 6 give sector 0, and 90 gives
    // 98 / 15 = 6, pointing right.
    const auto& t = kTriangles[static_cast<std::size_t>(((normalised + 8) % 360) / 15)];
    Point points[3];
    for (std::size_t i = 0; i < 3; ++i) {
        const Point offset = DeviceToLogicalSize(dc, {(t[i].x - t[0].x) * scale, (t[i].y - t[0].y) * scale});
        points[i] = {x + offset.x, y + offset.y};
    }
    dc.Polygon(points, 3);
}
