/*
 * Draws through a device context into small in-memory images and compares single pixels, ink boxes
 * or whole pictures with values worked out by hand. Most drawing tests follow one path: fill a
 * canvas, open a context on it, set the mapping, select pen, brush or font, draw, then read the
 * pixels back. Drawing coordinates are logical and the pixels read are device ones, so expected
 * positions are (logical - origin) * zoom. Where two ways of drawing must agree, the same calls
 * run on two images and the results are compared.
 */
#include "desktop/gfx/device_context.h"

#include <QFontInfo>
#include <gtest/gtest.h>

#include "desktop/gfx/draw_helpers.h"
#include "desktop/test_app.h"

namespace {

constexpr RgbColour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0},
    kBlue{0, 0, 255}, kDarkRed{128, 0, 0}, kNavy{0, 0, 128};

// Format_RGB32 has no transparency, so pictures compare by colour alone.
QImage Canvas(int w, int h, RgbColour fill = kWhite)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(qRgb(fill.r, fill.g, fill.b));
    return image;
}

RgbColour At(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p))};
}

// The board mapping of the map view: zoom z, origin (ox, oy), buffer w x h.
void ApplyBoardMapping(CDeviceContext& dc, int zoom, int ox, int oy, int w, int h)
{
    // The mode has to come first, because the text mode refuses extents.
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(ox, oy);
    // Integer division drops the remainder, so the real scale is w / (w / zoom) and may lie
    // slightly above the zoom: 641 at zoom 2 gives 641 / 320.
    dc.SetWindowExt(w / zoom, h / zoom);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(w, h);
}

// Bounding box of the pixels that differ from white.
QRect Ink(const QImage& image)
{
    // A null rectangle joined with another gives the other, so the first inked pixel starts the
    // box, and a blank picture leaves it empty.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Both directions round to the nearest whole number, with halves away from zero, and the origin is
// added after rounding the offset. Device x = 3 gives 3 * 320 / 641 = 1.497, so 100 + 1; device y
// = 3 gives 3 * 212 / 424 = 1.5, so 50 + 2.
TEST(DeviceContextMapping, BoardMappingConvertsBothWaysWithRounding)
{
    TestApp();
    CDeviceContext dc;
    // A 641-pixel buffer at zoom 2 has a window extent of 320, so the scale is not exactly 2.
    ApplyBoardMapping(dc, 2, 100, 50, 641, 424);
    EXPECT_EQ(dc.LPtoDP(Point{100, 50}), (Point{0, 0}));
    EXPECT_EQ(dc.LPtoDP(Point{110, 60}), (Point{20, 20}));  // 10 * 641 / 320 = 20.03
    EXPECT_EQ(dc.LPtoDP(Point{260, 50}), (Point{321, 0}));  // 160 * 641 / 320 = 320.5, away from zero
    EXPECT_EQ(dc.DPtoLP(Point{3, 3}), (Point{101, 52}));    // 1.497 and 1.5
    // Negative offsets round the same way: -1.497 becomes -1, so 100 - 1 = 99. Rounding down would
    // give 98.
    EXPECT_EQ(dc.DPtoLP(Point{-3, 0}), (Point{99, 50}));
    EXPECT_EQ(dc.DPtoLP(Rect{0, 0, 641, 424}), (Rect{100, 50, 420, 262}));

    ApplyBoardMapping(dc, 3, 0, 0, 600, 600);
    // Sizes keep their sign: at scale 3, 7 / 3 = 2.33 becomes 2 and -7 becomes -2.
    EXPECT_EQ(DeviceToLogicalSize(dc, {7, -7}), (Point{2, -2}));
    EXPECT_EQ(DeviceToLogicalSize(dc, {0, 0}), (Point{0, 0}));

    // A saved state comes back whole.
    const int saved = dc.SaveDC();
    dc.SetWindowOrg(0, 0);
    dc.SetViewportExt(60, 60);
    EXPECT_TRUE(dc.RestoreDC(saved));
    EXPECT_EQ(dc.GetViewportExt(), QSize(600, 600));
    // The one saved state has been used up, so there is nothing left to go back to.
    EXPECT_FALSE(dc.RestoreDC(-1));

    // The text mode keeps origins but refuses extents.
    EXPECT_EQ(dc.SetMapMode(MM_TEXT), MM_ANISOTROPIC);
    EXPECT_FALSE(dc.SetWindowExt(5, 5));
    dc.SetWindowOrg(10, 20);
    dc.SetViewportOrg(1, 2);
    EXPECT_EQ(dc.LPtoDP(Point{10, 20}), (Point{1, 2}));
    // The way back subtracts the viewport origin and adds the window origin: 0 - 1 + 10 = 9 and 0
    // - 2 + 20 = 18.
    EXPECT_EQ(dc.DPtoLP(Point{0, 0}), (Point{9, 18}));
}

struct RopCase
{
    const char* name;
    std::uint32_t rop;
    RgbColour expected;
};

// Each operation works bit by bit on each colour channel. For red, 0x33 and 0xF0 give 0x30 with
// AND, 0xF3 with OR and 0xC3 with XOR. The same source colour serves as picture and as brush, so
// the transfer and pattern tables share their results.
TEST(DeviceContextRops, TransfersAndPatternsCombineKnownPixels)
{
    TestApp();
    // Destination 0x3366F0, source / brush 0xF0A50F.
    const RgbColour dest{0x33, 0x66, 0xF0};
    const RgbColour src{0xF0, 0xA5, 0x0F};
    const std::vector<RopCase> blits = {
        {"copy", SRCCOPY, src},
        {"and", SRCAND, {0x30, 0x24, 0x00}},
        {"or", SRCPAINT, {0xF3, 0xE7, 0xFF}},
        {"xor", SRCINVERT, {0xC3, 0xC3, 0xFF}},
        {"invert", DSTINVERT, {0xCC, 0x99, 0x0F}},
    };
    const QImage source = Canvas(4, 4, src);
    for (const RopCase& c : blits) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(4, 4, dest);
        {
            CDeviceContext dc(&image);
            EXPECT_TRUE(dc.BitBlt(1, 1, 2, 2, source, 0, 0, c.rop));
        }
        EXPECT_EQ(At(image, 1, 1), c.expected);
        EXPECT_EQ(At(image, 2, 2), c.expected);
        // The transfer covers pixels 1 and 2 each way, so both corners of the 4 by 4 picture must
        // keep the destination colour.
        EXPECT_EQ(At(image, 0, 0), dest);
        EXPECT_EQ(At(image, 3, 3), dest);
        EXPECT_EQ(qAlpha(image.pixel(1, 1)), 255);
    }

    const std::vector<RopCase> patterns = {
        {"pattern copy", PATCOPY, src},
        {"destination and pattern", ROP_DPa, {0x30, 0x24, 0x00}},
        {"destination or pattern", ROP_DPo, {0xF3, 0xE7, 0xFF}},
        {"pattern invert", PATINVERT, {0xC3, 0xC3, 0xFF}},
        {"destination invert", DSTINVERT, {0xCC, 0x99, 0x0F}},
        {"blackness", BLACKNESS, kBlack},
    };
    for (bool pattern : {false, true}) {
        for (const RopCase& c : patterns) {
            SCOPED_TRACE(testing::Message() << c.name << (pattern ? " with a pattern brush" : " with a solid brush"));
            QImage image = Canvas(4, 4, dest);
            {
                CDeviceContext dc(&image);
                // A pattern of a single colour must act just like the solid brush of that colour,
                // which is why one table serves both kinds.
                dc.SelectObject(pattern ? CBrush(Canvas(8, 8, src)) : CBrush(src));
                EXPECT_TRUE(dc.PatBlt(1, 1, 2, 2, c.rop));
            }
            EXPECT_EQ(At(image, 1, 2), c.expected);
            EXPECT_EQ(At(image, 3, 1), dest);
        }
    }
}

// The overlay takes two passes. AND with the mask blackens the dot and leaves the rest, since
// white is all ones; OR with the paint then puts the colour into the blackened dot and leaves the
// rest, since black is all zeros. At a dot, green (0, 255, 0) goes to (0, 0, 0) and then to (128,
// 0, 0). With OR alone the green would stay mixed in.
TEST(DeviceContextRops, DottedOverlayKeepsItsPatternInDevicePixelsFromTheBrushOrigin)
{
    TestApp();
    // One red dot at (1, 0) of an otherwise white mask; the paint pattern is the same dot on black.
    QImage mask = Canvas(8, 8, kWhite);
    mask.setPixel(1, 0, qRgb(0, 0, 0));
    QImage paint = Canvas(8, 8, kBlack);
    paint.setPixel(1, 0, qRgb(128, 0, 0));

    QImage image = Canvas(32, 32, kGreen);
    {
        CDeviceContext dc(&image);
        ApplyBoardMapping(dc, 2, 0, 0, 32, 32);
        dc.SetBrushOrg(0, 0);
        dc.SelectObject(CPen::Null());
        dc.SelectObject(CBrush(mask));
        dc.PatBlt(8, 0, 8, 8, ROP_DPa);
        dc.SelectObject(CBrush(paint));
        dc.PatBlt(8, 0, 8, 8, ROP_DPo);
    }
    // The square (8, 0)-(16, 8) covers device 16..31 x 0..15: two pattern repeats each way, unscaled.
    for (int dx : {0, 8})
        for (int dy : {0, 8})
            EXPECT_EQ(At(image, 16 + dx + 1, dy), kDarkRed) << dx << "," << dy;
    EXPECT_EQ(At(image, 16, 0), kGreen);
    // This pixel tells the two ways of tiling apart: a pattern enlarged with the zoom would put
    // its dot on device 18 and 19 instead of 17.
    EXPECT_EQ(At(image, 18, 0), kGreen);
    EXPECT_EQ(At(image, 15, 0), kGreen);  // left of the square
    EXPECT_EQ(At(image, 17, 16), kGreen);  // below it

    // Moving the brush origin moves the dots.
    QImage shifted = Canvas(16, 8, kGreen);
    {
        CDeviceContext dc(&shifted);
        // The dot at 1 moves to 3 + 1 = 4 and repeats 8 pixels on, at 12. Only the AND pass runs
        // here, so the dots stay black.
        dc.SetBrushOrg(3, 0);
        dc.SelectObject(CBrush(mask));
        dc.PatBlt(0, 0, 16, 8, ROP_DPa);
    }
    EXPECT_EQ(At(shifted, 4, 0), kBlack);
    EXPECT_EQ(At(shifted, 12, 0), kBlack);
    EXPECT_EQ(At(shifted, 1, 0), kGreen);
}

// Draws the same thing along two routes, chosen by the picture's format, and demands equal pixels.
// The cases vary what could pull the routes apart: where the brush tiles start, negative offsets
// included, and a clip that isn't a rectangle.
TEST(DeviceContextRops, PatternsCombinedStraightIntoThePictureMatchThePaintersWithinAnyClip)
{
    TestApp();
    // Opaque pictures of the same pixels: the painter combines the patterns on the premultiplied
    // one, the context itself on the other.
    QImage noise(61, 47, QImage::Format_RGB32);
    // A fixed start value makes the noise the same on every run. The arithmetic is unsigned, so
    // the multiplication wraps around without undefined behaviour.
    std::uint32_t seed = 12345;
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x) {
            seed = seed * 1664525u + 1013904223u;
            noise.setPixel(x, y, 0xFF000000 | (seed >> 8));
        }
    QImage mask(8, 8, QImage::Format_RGB32), dots(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            mask.setPixel(x, y, (x * 3 + y * 5) % 7 < 3 ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
            // Dots are coloured just where the mask is black and black elsewhere, so OR changes no
            // pixel that the mask has kept.
            dots.setPixel(x, y, (x * 3 + y * 5) % 7 < 3 ? qRgb(200, 30 * x, 20 * y) : qRgb(0, 0, 0));
        }
    struct Case
    {
        const char* name;
        Point brushOrigin;
        bool clipped;
    };
    for (const Case& c : {Case{"plain", {0, 0}, false}, Case{"brush origin moved", {3, -5}, false},
                          Case{"through an elliptic clip", {-2, 7}, true}}) {
        SCOPED_TRACE(c.name);
        // The case's mapping, brush origin and clip.
        auto prepare = [&c](CDeviceContext& dc) {
            ApplyBoardMapping(dc, 3, 1, 2, 60, 45);
            dc.SetBrushOrg(c.brushOrigin.x, c.brushOrigin.y);
            // The region dies when this lambda returns, before anything is drawn, so the clip has
            // to hold without it.
            CRgn cloud;
            cloud.CreateEllipticRgn(2, 3, 15, 14);
            if (c.clipped)
                dc.SelectClipRgn(&cloud);
        };
        QImage direct = noise.copy();
        QImage painted = noise.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (QImage* image : {&direct, &painted}) {
            CDeviceContext dc(image);
            prepare(dc);
            dc.SelectObject(CBrush(mask));
            dc.PatBlt(1, 2, 19, 13, ROP_DPa);
            dc.SelectObject(CBrush(dots));
            // The second area differs from the first: in device pixels the AND pass covers x 0 to
            // 56 and the OR pass x 6 to 56. Some pixels are therefore masked but get no dots.
            dc.PatBlt(3, 2, 17, 11, ROP_DPo);
        }
        // Two untouched pictures would also be equal, so this makes sure that something was drawn.
        ASSERT_NE(direct, noise);
        // The pictures are opaque throughout, so the trip through the premultiplied format loses
        // no colour precision and an exact comparison is fair.
        const QImage expected = painted.convertToFormat(QImage::Format_RGB32);
        int differing = 0;
        for (int y = 0; y < noise.height(); ++y)
            for (int x = 0; x < noise.width(); ++x)
                differing += direct.pixel(x, y) != expected.pixel(x, y);
        EXPECT_EQ(differing, 0);

        // Both patterns over one area in one pass, as the painter does them one after the other.
        QImage fused = noise.copy();
        QImage twice = noise.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        for (QImage* image : {&fused, &twice}) {
            CDeviceContext dc(image);
            prepare(dc);
            // The single call must equal an AND pass followed by an OR pass over the same area,
            // with the same brush origin and clip.
            dc.MaskAndDots(1, 2, 19, 13, CBrush(mask), CBrush(dots));
        }
        ASSERT_NE(fused, noise);
        EXPECT_EQ(fused, twice.convertToFormat(QImage::Format_RGB32));
    }
}

// Width 0 means one device pixel at any zoom, while other widths are logical and grow with it: 2
// at zoom 2 gives 4 pixels.
TEST(DeviceContextShapes, PenWidthsAndTheNullPen)
{
    TestApp();
    struct Case
    {
        const char* name;
        int zoom;
        int width;
        int pixels;  // thickness of a horizontal line in device pixels
    };
    for (const Case& c : std::vector<Case>{{"width 0 at zoom 3", 3, 0, 1},
                                           {"width 1 at zoom 1", 1, 1, 1},
                                           {"width 1 at zoom 3", 3, 1, 3},
                                           {"width 2 at zoom 1", 1, 2, 2},
                                           {"width 2 at zoom 2", 2, 2, 4}}) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(60, 60);
        {
            CDeviceContext dc(&image);
            ApplyBoardMapping(dc, c.zoom, 0, 0, 60, 60);
            dc.SelectObject(CPen(PS_SOLID, c.width, kNavy));
            dc.MoveTo(2, 10);
            dc.LineTo(15, 10);
        }
        // Counts pen pixels down the column at logical x = 10, well inside the line from 2 to 15,
        // so the shape of the line's ends can't affect the result.
        int thickness = 0;
        for (int y = 0; y < 60; ++y)
            thickness += At(image, 10 * c.zoom, y) == kNavy;
        EXPECT_EQ(thickness, c.pixels);
    }

    // With a pen the outline lies on the rectangle's first and last pixels; without one the
    // filled area ends a pixel short on the right and bottom.
    QImage image = Canvas(20, 20);
    {
        CDeviceContext dc(&image);
        dc.SelectObject(CPen(PS_SOLID, 0, kNavy));
        dc.SelectObject(CBrush(kRed));
        // The right and bottom edges are exclusive: the outline runs from 2 to 7 and pixel 8 stays
        // white. Without a pen the area from 10 to 18 fills only 10 to 16.
        dc.Rectangle(2, 2, 8, 8);
        dc.SelectObject(CPen::Null());
        dc.SelectObject(CBrush(kGreen));
        dc.Rectangle(10, 10, 18, 18);
    }
    EXPECT_EQ(At(image, 2, 2), kNavy);
    EXPECT_EQ(At(image, 7, 7), kNavy);
    EXPECT_EQ(At(image, 8, 8), kWhite);
    EXPECT_EQ(At(image, 4, 5), kRed);
    EXPECT_EQ(At(image, 10, 10), kGreen);
    EXPECT_EQ(At(image, 16, 16), kGreen);
    EXPECT_EQ(At(image, 17, 12), kWhite);
    EXPECT_EQ(At(image, 12, 17), kWhite);
}

// With origin (10, 10) and zoom 2, the triangle's corners land on device (0, 0), (40, 0) and (0,
// 40), and the ellipse fills the box from 40 to 80. The bend of the polyline at (48, 12) lands on
// (76, 4).
TEST(DeviceContextShapes, PolygonEllipseAndPolylineUseTheMapping)
{
    TestApp();
    QImage image = Canvas(80, 80);
    {
        CDeviceContext dc(&image);
        ApplyBoardMapping(dc, 2, 10, 10, 80, 80);
        dc.SelectObject(CPen(PS_SOLID, 0, kBlue));
        dc.SelectObject(CBrush(kBlue));
        const Point triangle[] = {{10, 10}, {30, 10}, {10, 30}};
        dc.Polygon(triangle, 3);
        dc.SelectObject(CBrush(kRed));
        dc.SelectObject(CPen::Null());
        dc.Ellipse(30, 30, 50, 50);
        dc.SelectObject(CPen(PS_SOLID, 0, kBlack));
        const Point path[] = {{40, 12}, {48, 12}, {48, 20}};
        dc.Polyline(path, 3);
    }
    EXPECT_EQ(At(image, 4, 4), kBlue);
    // Inside the triangle x + y stays at or below 40; here it is 60.
    EXPECT_EQ(At(image, 30, 30), kWhite);  // beyond the hypotenuse
    EXPECT_EQ(At(image, 60, 60), kRed);    // the ellipse's centre (40, 40)
    EXPECT_EQ(At(image, 41, 41), kWhite);  // its bounding box corner
    EXPECT_EQ(At(image, 70, 4), kBlack);
    EXPECT_EQ(At(image, 76, 10), kBlack);
}

TEST(DeviceContextTransfers, OneBitSourcesTakeTheContextColoursAndMode3LeavesOutTheKey)
{
    TestApp();
    QImage mono(2, 1, QImage::Format_Mono);
    // The picture's own black and white must not show up: a 0 bit takes the context's text colour
    // and a 1 bit its background colour.
    mono.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    mono.setPixel(0, 0, 0);
    mono.setPixel(1, 0, 1);
    QImage image = Canvas(2, 1);
    {
        CDeviceContext dc(&image);
        dc.SetTextColor(kRed);
        dc.SetBkColor(kBlue);
        dc.BitBlt(0, 0, 2, 1, mono, 0, 0, SRCCOPY);
    }
    EXPECT_EQ(At(image, 0, 0), kRed);
    EXPECT_EQ(At(image, 1, 0), kBlue);

    QImage keyed = Canvas(3, 1);
    keyed.setPixel(0, 0, qRgb(0, 255, 0));
    keyed.setPixel(1, 0, qRgb(0, 0, 128));
    // One step away from the key colour in green. It must be copied, which shows that the key is
    // matched exactly and not by nearness.
    keyed.setPixel(2, 0, qRgb(0, 254, 0));
    QImage dest = Canvas(3, 1, kRed);
    {
        CDeviceContext dc(&dest);
        dc.SetBkMode(NEWTRANSPARENT);
        dc.SetBkColor(kGreen);
        dc.BitBlt(0, 0, 3, 1, keyed, 0, 0, SRCCOPY);
    }
    EXPECT_EQ(At(dest, 0, 0), kRed);
    EXPECT_EQ(At(dest, 1, 0), kNavy);
    EXPECT_EQ(At(dest, 2, 0), (RgbColour{0, 254, 0}));
}

TEST(DeviceContextTransfers, StretchFromATextModeSourceIntoTheBoardMapping)
{
    TestApp();
    QImage map = Canvas(4, 2);
    map.setPixel(1, 0, qRgb(255, 0, 0));
    map.setPixel(3, 1, qRgb(0, 0, 255));
    CDeviceContext mapDc(&map);
    QImage buffer = Canvas(8, 4, kBlack);
    {
        CDeviceContext dc(&buffer);
        ApplyBoardMapping(dc, 2, 0, 0, 8, 4);
        // Keeps the colours unmixed, so each source pixel becomes a solid 2 by 2 block: map pixel
        // (1, 0) covers device 2 to 3 by 0 to 1.
        dc.SetStretchBltMode(COLORONCOLOR);
        EXPECT_TRUE(dc.StretchBlt(0, 0, 4, 2, mapDc, 0, 0, 4, 2, SRCCOPY));
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 2; x < 4; ++x)
            EXPECT_EQ(At(buffer, x, y), kRed) << x << "," << y;
    EXPECT_EQ(At(buffer, 1, 0), kWhite);
    EXPECT_EQ(At(buffer, 4, 0), kWhite);
    EXPECT_EQ(At(buffer, 7, 3), kBlue);
    EXPECT_EQ(At(buffer, 5, 2), kWhite);

    // Whole-factor stretches take a quicker road than clipped ones; both give the same pixels,
    // also for a view that starts inside the map and runs past its edge.
    QImage big(13, 7, QImage::Format_RGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 13; ++x)
            big.setPixel(x, y, qRgb(x * 19, y * 31, (x * y) % 256));
    CDeviceContext bigDc(&big);
    QImage quick = Canvas(30, 18, kBlack);
    QImage clipped = Canvas(30, 18, kBlack);
    for (QImage* target : {&quick, &clipped}) {
        CDeviceContext dc(target);
        ApplyBoardMapping(dc, 3, 5, 2, 30, 18);
        // The clip reaches past the visible area, logical 5 to 15 by 2 to 8, so it cuts nothing
        // off and only makes the context a clipped one.
        if (target == &clipped)
            dc.IntersectClipRect(0, 0, 100, 100);
        dc.StretchBlt(5, 2, 10, 6, bigDc, 5, 2, 10, 6, SRCCOPY);
    }
    EXPECT_EQ(quick, clipped);
    EXPECT_EQ(At(quick, 0, 0), (RgbColour{5 * 19, 2 * 31, 10}));
    // Device (23, 14) divided by 3 is (7, 4); adding the origin (5, 2) gives (12, 6), the map's
    // last pixel, whose blue is 12 * 6 = 72. The view asks for ten columns but the map has only
    // eight from column 5 on, so from device x = 24 the buffer keeps its black.
    EXPECT_EQ(At(quick, 23, 14), (RgbColour{12 * 19, 6 * 31, 72}));
    EXPECT_EQ(At(quick, 24, 14), kBlack);  // past the map's right edge

    // A mapped buffer copied to a context with the same mapping moves pixel for pixel; a source
    // area beyond the picture is left out.
    QImage window = Canvas(8, 4, kGreen);
    {
        CDeviceContext source(&buffer);
        ApplyBoardMapping(source, 2, 0, 0, 8, 4);
        CDeviceContext dc(&window);
        ApplyBoardMapping(dc, 2, 0, 0, 8, 4);
        // The area starts one unit left of both pictures and ends one unit past their right edge.
        // The green fill would show any pixel that the copy failed to reach.
        EXPECT_TRUE(dc.BitBlt(-1, 0, 6, 2, source, -1, 0, SRCCOPY));
    }
    EXPECT_EQ(window, buffer);
}

// Regions go through the mapping like shapes do: the ellipse (20, 4)-(30, 14), selected as a clip
// at zoom 2, lets paint through around device (50, 18).
TEST(DeviceContextRegions, EllipticClipUnionBoxAndClipBox)
{
    TestApp();
    CRgn a, b, both;
    a.CreateEllipticRgn(0, 0, 10, 10);
    b.CreateEllipticRgn(20, 4, 30, 14);
    EXPECT_EQ(both.CombineRgn(a, b, RGN_OR), COMPLEXREGION);
    Rect box;
    both.GetRgnBox(box);
    EXPECT_EQ(box, (Rect{0, 0, 30, 14}));
    CRgn none;
    EXPECT_TRUE(none.IsEmpty());

    QImage image = Canvas(64, 32);
    {
        CDeviceContext dc(&image);
        ApplyBoardMapping(dc, 2, 0, 0, 64, 32);
        EXPECT_EQ(dc.SelectClipRgn(&both), COMPLEXREGION);
        Rect clip;
        EXPECT_EQ(dc.GetClipBox(clip), COMPLEXREGION);
        // The pixels of the two ellipses, a pixel short of their boxes at most.
        EXPECT_NEAR(clip.left, 0, 1);
        EXPECT_NEAR(clip.top, 0, 1);
        EXPECT_EQ(clip.right, 30);
        EXPECT_EQ(clip.bottom, 14);
        dc.SelectObject(CBrush(kBlack));
        // Fills the whole box around both ellipses, so whatever stays white inside it was held
        // back by the clip alone.
        dc.PatBlt(box.left, box.top, box.Width(), box.Height(), PATCOPY);
        dc.SelectClipRgn(nullptr);
        EXPECT_EQ(dc.GetClipBox(clip), SIMPLEREGION);
        // Without a region the clip is the whole picture, given in logical units: 64 / 2 by 32 /
        // 2.
        EXPECT_EQ(clip, (Rect{0, 0, 32, 16}));
    }
    EXPECT_EQ(At(image, 10, 10), kBlack);  // centre of the first ellipse, at zoom 2
    EXPECT_EQ(At(image, 50, 18), kBlack);  // centre of the second
    EXPECT_EQ(At(image, 1, 1), kWhite);    // corner of the first's box
    EXPECT_EQ(At(image, 30, 10), kWhite);  // between the two
    // In logical units this is (10, 13.5), beside the second ellipse and below the first.
    EXPECT_EQ(At(image, 20, 27), kWhite);  // inside the union's box, outside both

    // A window being painted: only its update region is drawn on.
    QImage window = Canvas(20, 10);
    {
        QPainter painter(&window);
        // The context borrows a painter that is already open, so the painter is declared first and
        // outlives it.
        CDeviceContext dc(&painter, window.size(), QRegion(0, 0, 5, 5) + QRegion(10, 5, 5, 5));
        Rect clip;
        EXPECT_EQ(dc.GetClipBox(clip), COMPLEXREGION);
        EXPECT_EQ(clip, (Rect{0, 0, 15, 10}));
        dc.SelectObject(CBrush(kBlue));
        dc.PatBlt(0, 0, 20, 10, PATCOPY);
    }
    EXPECT_EQ(At(window, 4, 4), kBlue);
    EXPECT_EQ(At(window, 12, 7), kBlue);
    EXPECT_EQ(At(window, 7, 2), kWhite);
    EXPECT_EQ(At(window, 17, 7), kWhite);

    QImage excluded = Canvas(10, 10);
    {
        CDeviceContext dc(&excluded);
        // Right and bottom are exclusive here too: pixel (5, 5) lies outside the hole and is
        // painted.
        EXPECT_EQ(dc.ExcludeClipRect(2, 2, 5, 5), COMPLEXREGION);
        dc.SelectObject(CBrush(kRed));
        dc.PatBlt(0, 0, 10, 10, PATCOPY);
    }
    EXPECT_EQ(At(excluded, 3, 3), kWhite);
    EXPECT_EQ(At(excluded, 5, 5), kRed);
}

TEST(DeviceContextText, FacesMapToTheInstalledMetricCompatibleFonts)
{
    TestApp();
    EXPECT_EQ(MapFontFace("Arial"), "Liberation Sans");
    EXPECT_EQ(MapFontFace("Times New Roman"), "Liberation Serif");
    EXPECT_EQ(MapFontFace("MS Sans Serif", FF_SWISS), "Liberation Sans");
    // An empty face name leaves the choice to the family.
    EXPECT_EQ(MapFontFace("", FF_ROMAN), "Liberation Serif");
    // QFontInfo reports the font Qt really found, not the one asked for, so these two checks need
    // the Liberation fonts installed.
    EXPECT_EQ(QFontInfo(CFont(12, FW_NORMAL, "Arial").ToQFont(12)).family(), "Liberation Sans");
    EXPECT_EQ(QFontInfo(CFont(16, FW_BOLD, "Times New Roman").ToQFont(16)).family(), "Liberation Serif");
}

// The expected box comes from the context's own measurements, so the test checks that drawing and
// measuring agree. The side allowance of 3 pixels covers the blank margins of the letters.
TEST(DeviceContextText, TextOutAlignmentsAndMeasuringUnderTheMapping)
{
    TestApp();
    struct Case
    {
        unsigned align;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{TA_LEFT | TA_TOP, "left top"},
                                           {TA_CENTER | TA_TOP, "centre top"},
                                           {TA_RIGHT | TA_BASELINE, "right baseline"},
                                           {TA_CENTER | TA_BOTTOM, "centre bottom"}}) {
        SCOPED_TRACE(c.name);
        QImage image = Canvas(200, 100);
        QSize extent;
        TextMetrics tm;
        {
            CDeviceContext dc(&image);
            dc.SelectObject(CFont(20, FW_NORMAL, "Arial"));
            dc.SetBkMode(TRANSPARENT);
            dc.SetTextAlign(c.align);
            // Capital H has no part below the baseline, so the lowest inked row gives the baseline
            // itself.
            dc.TextOut(100, 50, "HHHH");
            extent = dc.GetTextExtent("HHHH");
            tm = dc.GetTextMetrics();
        }
        EXPECT_EQ(tm.height, 20);
        const QRect ink = Ink(image);
        ASSERT_FALSE(ink.isEmpty());
        // TA_CENTER contains the TA_RIGHT bit, so the full value is compared first; a plain bit
        // test would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM overlap the
        // same way below.
        const int left = (c.align & TA_CENTER) == TA_CENTER ? 100 - extent.width() / 2
                         : c.align & TA_RIGHT                ? 100 - extent.width()
                                                             : 100;
        EXPECT_NEAR(ink.left(), left, 3);
        EXPECT_NEAR(ink.right() + 1, left + extent.width(), 3);
        // Capitals stand on the baseline.
        const int baseline = (c.align & TA_BASELINE) == TA_BASELINE ? 50
                             : c.align & TA_BOTTOM                  ? 50 - tm.descent
                                                                    : 50 + tm.ascent;
        EXPECT_NEAR(ink.bottom() + 1, baseline, 1);
    }

    // A 10-unit font at zoom 2 is 20 pixels high and measures 10 units.
    QImage image = Canvas(10, 10);
    CDeviceContext dc(&image);
    ApplyBoardMapping(dc, 2, 0, 0, 10, 10);
    dc.SelectObject(CFont(10, FW_NORMAL, "MS Sans Serif", FF_SWISS));
    EXPECT_EQ(dc.GetTextMetrics().height, 10);
    EXPECT_EQ(dc.GetTextExtent("1").height(), 10);
}

TEST(DeviceContextText, DrawTextWrapsExpandsTabsAndAligns)
{
    TestApp();
    QImage image = Canvas(300, 200);
    CDeviceContext dc(&image);
    dc.SelectObject(CFont(14, FW_NORMAL, "Arial"));
    const TextMetrics tm = dc.GetTextMetrics();
    const std::string text = "Heavy fire on the left flank near the mill";
    const int oneLine = dc.GetTextExtent(text).width();

    // The width is a little over half of the full line, so the text can't fit on one row and must
    // wrap. The rectangle starts with no height; measuring moves its bottom down to 10 + height.
    Rect measured{10, 10, 10 + oneLine / 2 + 10, 10};
    const int height = dc.DrawText(text, measured, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOCLIP);
    EXPECT_GE(height, 2 * tm.height);
    EXPECT_EQ(height % tm.height, 0);
    EXPECT_EQ(measured.bottom, 10 + height);
    EXPECT_LE(measured.Width(), oneLine / 2 + 10);
    EXPECT_TRUE(Ink(image).isEmpty());  // measuring draws nothing

    // A tab moves the next text to the next stop of eight average characters.
    dc.SetBkMode(TRANSPARENT);
    Rect row{0, 0, 300, 20};
    // Measuring has left the picture blank, so the ink found below belongs to this row only.
    dc.DrawText("I\tI", row, DT_EXPANDTABS | DT_NOPREFIX);
    const int stop = 8 * tm.aveCharWidth;
    bool inkNearStop = false;
    for (int x = stop; x < stop + tm.aveCharWidth; ++x)
        for (int y = 0; y < 20; ++y)
            inkNearStop |= At(image, x, y) != kWhite;
    EXPECT_TRUE(inkNearStop);
    // Starts two average widths in, past the first narrow letter, and ends just before the stop:
    // the gap a tab leaves must be empty.
    for (int x = 2 * tm.aveCharWidth; x < stop - 1; ++x)
        for (int y = 0; y < 20; ++y)
            ASSERT_EQ(At(image, x, y), kWhite) << x;

    // Right alignment ends the text at the rectangle's right edge; clipping keeps it inside.
    QImage right = Canvas(300, 40);
    {
        CDeviceContext rdc(&right);
        rdc.SelectObject(CFont(14, FW_NORMAL, "Arial"));
        rdc.SetBkMode(TRANSPARENT);
        Rect r{0, 0, 200, 20};
        rdc.DrawText("1,234", r, DT_RIGHT);
        // The word is wider than these 20 pixels and DT_NOCLIP isn't given, so the ink must end at
        // column 19.
        Rect clipped{0, 20, 20, 40};
        rdc.DrawText("Confederate", clipped, DT_LEFT);
    }
    // The two texts share a picture, so each half is cut out before its ink is measured.
    const QRect ink = Ink(right.copy(0, 0, 300, 20));
    EXPECT_NEAR(ink.right() + 1, 200, 2);
    EXPECT_GT(ink.left(), 150);
    EXPECT_LE(Ink(right.copy(0, 20, 300, 20)).right(), 19);
}

TEST(DirectionTriangle, TipOnThePointSizeInPixelsAtEveryZoom)
{
    TestApp();
    for (int zoom : {1, 2, 3}) {
        SCOPED_TRACE(zoom);
        QImage image = Canvas(120, 120);
        {
            CDeviceContext dc(&image);
            // The point lies 60 / zoom units from the origin, which is device 60 at each of the
            // three zooms. Only the triangle's size could then change with the zoom, and it must
            // not.
            ApplyBoardMapping(dc, zoom, 10, 10, 120, 120);
            dc.SelectObject(CPen(PS_SOLID, 0, kBlue));
            dc.SelectObject(CBrush(kBlue));
            // Bearing 90 (east) falls in sector 6: tip (7, 0), back corners (-5, 3) and (-5, -3).
            DrawDirectionTriangle(dc, 10 + 60 / zoom, 10 + 60 / zoom, 90, 1);
        }
        const QRect ink = Ink(image);
        const int tip = 60 / zoom * zoom;
        EXPECT_NEAR(ink.right(), tip, 1);
        // From the tip at 7 back to -5 is 12 pixels, and -3 to 3 makes 7 rows. The allowance grows
        // with the zoom because one logical unit covers that many pixels.
        EXPECT_NEAR(ink.left(), tip - 12, 1 + zoom);
        EXPECT_NEAR(ink.height(), 7, 1 + zoom);
    }

    // Bearings round to the nearest sector: 352 points straight up, 173 straight down.
    for (int bearing : {352, 173}) {
        QImage image = Canvas(40, 40);
        {
            CDeviceContext dc(&image);
            dc.SelectObject(CPen(PS_SOLID, 0, kBlue));
            dc.SelectObject(CBrush(kBlue));
            DrawDirectionTriangle(dc, 20, 20, bearing, 1);
        }
        const QRect ink = Ink(image);
        // The tip is the topmost ink when pointing up and the lowest when pointing down; either
        // way it must sit on the given point.
        EXPECT_NEAR(bearing == 352 ? ink.top() : ink.bottom(), 20, 1) << bearing;
        EXPECT_NEAR(ink.width(), 7, 1) << bearing;
    }
}

}  // namespace

// A context that lives for many frames (the view's buffer for ordinary repaints): the smoke's
// elliptic clip, given up, and chosen again a frame later, still holds the fill to the ellipses.
TEST(DeviceContextRegions, AClipChosenAgainAfterBeingGivenUpStillClips)
{
    TestApp();
    const Rect clouds[] = {{528, 100, 592, 164}, {489, 123, 559, 193}, {395, 315, 445, 365},
                           {512, 96, 560, 144},  {413, 313, 467, 367}};
    CRgn all;
    // Each round joins one more ellipse to what has been gathered, through a third region that
    // receives the result. In the first round the gathered region is still empty, so the outcome
    // is that ellipse alone.
    for (const Rect& c : clouds) {
        CRgn shape, both;
        shape.CreateEllipticRgn(c.left, c.top, c.right, c.bottom);
        both.CombineRgn(all, shape, RGN_OR);
        all = both;
    }
    Rect box;
    all.GetRgnBox(box);
    QImage image = Canvas(1920, 963);
    CDeviceContext dc(&image);
    ApplyBoardMapping(dc, 3, 0, 60, 1920, 963);
    for (int frame = 0; frame < 2; ++frame) {
        // The context stays open across both frames, so only the pixels are wiped here. Without
        // this, black left from the first frame would be counted in the second.
        image.fill(Qt::white);
        // Saved before the clip is chosen, so restoring gives the clip up again.
        const int saved = dc.SaveDC();
        dc.SelectClipRgn(&all);
        dc.SelectObject(CBrush(kBlack));
        // Paints the box in strips of 10 units. The box runs from 96 to 367, so the 28th strip is
        // only 1 unit high; without the minimum it would run past the box.
        for (int top = box.top; top < box.bottom; top += 10)
            dc.PatBlt(box.left, top, box.Width(), std::min(10, box.bottom - top), PATCOPY);
        dc.RestoreDC(saved);
        // Whatever comes after the clouds draws on the whole buffer.
        dc.SelectObject(CBrush(kRed));
        // This unit is the buffer's top left corner, device (0, 0), and lies outside every cloud.
        // It turns red only if the clip is really gone.
        dc.PatBlt(0, 60, 1, 1, PATCOPY);
        EXPECT_EQ(At(image, 0, 0), kRed);

        SCOPED_TRACE(frame);
        int outside = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) != qRgb(0, 0, 0))
                    continue;
                // Takes the middle of the pixel back to logical units: divide by the zoom of 3,
                // then add the origin's 60 to y.
                const double bx = (x + 0.5) / 3, by = 60 + (y + 0.5) / 3;
                bool in = false;
                for (const Rect& c : clouds) {
                    const double a = c.Width() / 2.0, b = c.Height() / 2.0;
                    // Distances from the centre in units of the half axes, so the ellipse's edge
                    // is where the squares add up to 1. The allowance up to 1.05 is about 2.5
                    // percent of the radius: under two pixels for the smallest cloud, whose radius
                    // is 24 units or 72 pixels.
                    const double dx = (bx - c.left - a) / a, dy = (by - c.top - b) / b;
                    in = in || dx * dx + dy * dy <= 1.05;
                }
                outside += !in;
            }
        EXPECT_EQ(outside, 0);
        EXPECT_EQ(At(image, 400 * 3, (100 - 60) * 3), kWhite);  // the box's corner, outside every cloud
    }
}
