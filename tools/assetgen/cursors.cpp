// The map's pointers: four pan arrows (a four-way arrow with the arm of the pan direction
// picked out in red), the magnifier marked In or Out, and the selecting arrow.

#include "assetgen/assets.h"
#include "assetgen/pixel_art.h"
#include "assetgen/pixel_font.h"

#include <cmath>
#include <functional>

namespace assetgen {

namespace {

constexpr int kSize = 32;
const QRgb kClear = 0x00000000;
const QRgb kOutline = qRgb(0, 0, 0);
const QRgb kFill = qRgb(255, 255, 255);
const QRgb kPicked = qRgb(208, 32, 24);

// Draws a one-pixel black outline round every opaque pixel.
QImage Outlined(const QImage& shape)
{
    QImage out = shape;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (qAlpha(shape.pixel(x, y)) != 0)
                continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (shape.rect().contains(nx, ny) && qAlpha(shape.pixel(nx, ny)) != 0 && out.pixel(x, y) == kClear)
                        out.setPixel(x, y, kOutline);
                }
        }
    return out;
}

// The up arm in a 32 x 32 square centred on (15.5, 15.5): an arrow head and a shaft.
bool InUpArm(double x, double y)
{
    const double cx = 15.5;
    if (y >= 1 && y < 8)
        return std::fabs(x - cx) <= (y - 1) * 0.62 + 0.5;
    return y >= 8 && y < 14 && std::fabs(x - cx) <= 1.5;
}

// direction: 0 up, 1 down, 2 right, 3 left (as the pan direction counts them).
QImage PanCursor(int direction)
{
    QImage shape(kSize, kSize, QImage::Format_ARGB32);
    shape.fill(kClear);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            // Turn the point into the frame of each arm.
            const std::pair<double, double> frames[4] = {
                {px, py}, {px, 31.0 - py + 0.0 + 1.0}, {py, 31.0 - px + 1.0}, {py, px}};
            int arm = -1;
            for (int a = 0; a < 4; ++a)
                if (InUpArm(frames[a].first, frames[a].second))
                    arm = a;
            const bool hub = std::fabs(px - 16) <= 2.5 && std::fabs(py - 16) <= 2.5;
            if (arm >= 0 || hub)
                shape.setPixel(x, y, arm == direction ? kPicked : kFill);
        }
    return Outlined(shape);
}

QImage Magnifier(const char* word)
{
    QImage shape(kSize, kSize, QImage::Format_ARGB32);
    shape.fill(kClear);
    const double cx = 12.5, cy = 12.5;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d <= 8.5)
                shape.setPixel(x, y, qRgb(236, 244, 248));
            else if (d <= 10.5)
                shape.setPixel(x, y, qRgb(176, 134, 48));
            // The handle, down and to the right.
            const double along = ((x + 0.5 - cx) + (y + 0.5 - cy)) / std::sqrt(2.0);
            const double across = ((x + 0.5 - cx) - (y + 0.5 - cy)) / std::sqrt(2.0);
            if (along > 11 && along < 24 && std::fabs(across) <= 2.2)
                shape.setPixel(x, y, qRgb(104, 62, 28));
        }
    const int w = PixelTextWidth(word);
    PixelText(shape, 13 - w / 2 - (w % 2 == 0 ? 1 : 0), 10, word, qRgb(20, 20, 20));
    return Outlined(shape);
}

const Rows kArrow = {
    "o...........", "oo..........", "owo.........", "owwo........", "owwwo.......",
    "owwwwo......", "owwwwwo.....", "owwwwwwo....", "owwwwwwwo...", "owwwwwwwwo..",
    "owwwwwwwwwo.", "owwwwwwoooo.", "owwwowwo....", "owwoowwo....", "owo..owwo...",
    "oo...owwo...", "o.....owwo..", "......owwo..", ".......oo...",
};

QImage SelectArrow()
{
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(kClear);
    Stamp(image, 0, 0, kArrow, {{'o', kOutline}, {'w', kFill}});
    return image;
}

}  // namespace

std::vector<Asset> CursorAssets()
{
    std::vector<Asset> assets;
    for (int direction = 0; direction < 4; ++direction)
        assets.push_back(CursorResource(5208 + direction, PanCursor(direction), {16, 16}));
    assets.push_back(CursorResource(5212, Magnifier("In"), {12, 12}));
    assets.push_back(CursorResource(5213, Magnifier("Out"), {12, 12}));
    assets.push_back(CursorResource(5214, SelectArrow(), {0, 0}));
    return assets;
}

}  // namespace assetgen
