// Battle effects: the artillery's muzzle flashes and shell bursts (keyed on pure blue), the
// smoke over fighting brigades and the dots of the dead on the casualty overlay.

#include "assetgen/assets.h"
#include "assetgen/pixel_art.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

constexpr QRgb kBlueKey = 0xFF0000FF;

// A small fixed noise so the puffs look drawn by hand yet come out the same on every build.
double Noise(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return ((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
}

// The same noise between its whole points, so that a larger drawing of a puff has the ragged
// edge of the small one rather than a finer grain (at whole points it is the noise itself).
double SmoothNoise(double x, double y, int seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    const double top = Noise(x0, y0, seed) * (1 - fx) + Noise(x0 + 1, y0, seed) * fx;
    const double bottom = Noise(x0, y0 + 1, seed) * (1 - fx) + Noise(x0 + 1, y0 + 1, seed) * fx;
    return top * (1 - fy) + bottom * fy;
}

struct Layer {
    double cx, cy, radius;  // in pixels of the small picture
    double roughness;       // how ragged the edge is, 0..1
    QRgb inner, outer;      // core and rim colours
    int seed;
};

// Paints ragged round blobs, later layers over earlier ones, without blending so the blue key
// stays clean around them. The layers are laid out on a picture size pixels square and painted
// at scale pixels to each of them.
QImage Blobs(int size, const std::vector<Layer>& layers, int scale)
{
    const int side = size * scale;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(kBlueKey);
    for (const Layer& l : layers)
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                // Where the pixel's centre lies on the small picture.
                const double u = (x + 0.5) / scale, v = (y + 0.5) / scale;
                const double dx = u - l.cx, dy = v - l.cy;
                const double angle = std::atan2(dy, dx);
                const double wobble = 1.0 - l.roughness * (0.5 + 0.5 * std::sin(5 * angle + l.seed)) -
                                      l.roughness * 0.5 * SmoothNoise(u - 0.5, v - 0.5, l.seed);
                const double r = std::sqrt(dx * dx + dy * dy) / (l.radius * wobble);
                if (r <= 1.0)
                    image.setPixel(x, y, r < 0.55 ? l.inner : l.outer);
            }
    return image;
}

// Sparks or clods thrown out from the centre, as lines a pixel of the small picture wide.
QImage Rays(QImage image, double cx, double cy, double length, int count, QRgb colour, int seed, int scale)
{
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * (i + 0.3 * Noise(i, 0, seed)) / count;
        const double len = length * (0.6 + 0.4 * Noise(i, 1, seed));
        if (scale == 1) {
            for (double t = 0; t < len; t += 0.5) {
                const int x = static_cast<int>(cx + std::cos(a) * t), y = static_cast<int>(cy + std::sin(a) * t);
                if (image.rect().contains(x, y))
                    image.setPixel(x, y, colour);
            }
            continue;
        }
        // Drawn at the larger size: thinner towards the tip, no smoothing.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, false);
        p.scale(scale, scale);
        const QPointF from(cx + 0.5, cy + 0.5), tip(cx + 0.5 + std::cos(a) * len, cy + 0.5 + std::sin(a) * len);
        const QPointF across(-std::sin(a) * 0.5, std::cos(a) * 0.5);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgb(colour));
        p.drawPolygon(QPolygonF({from + across, tip + across * 0.3, tip - across * 0.3, from - across}));
    }
    return image;
}

const QRgb kWhiteHot = qRgb(255, 250, 210);
const QRgb kYellow = qRgb(255, 214, 64);
const QRgb kOrange = qRgb(240, 128, 24);
const QRgb kRed = qRgb(190, 52, 20);
const QRgb kSmoke = qRgb(226, 224, 216);
const QRgb kSmokeShade = qRgb(168, 166, 158);
const QRgb kSmokeDark = qRgb(110, 104, 96);
const QRgb kEarth = qRgb(92, 66, 40);

QImage MuzzleFlash(int frame, int scale)
{
    if (frame == 0)
        return Rays(Blobs(16, {{8, 8, 5.5, 0.25, kYellow, kOrange, 3}, {8, 8, 2.8, 0.1, kWhiteHot, kYellow, 4}}, scale),
                    8, 8, 7.5, 9, kYellow, 5, scale);
    return Blobs(16,
                 {{8, 8, 7.5, 0.35, kSmoke, kSmokeShade, 6},
                  {7, 7, 4.0, 0.3, kSmoke, kSmoke, 7},
                  {9, 9, 2.0, 0.2, kOrange, kYellow, 8}},
                 scale);
}

QImage ShellBurst(int frame, int scale)
{
    switch (frame) {
    case 0:
        return Rays(Blobs(24, {{12, 12, 5, 0.3, kWhiteHot, kYellow, 11}}, scale), 12, 12, 8, 10, kOrange, 12, scale);
    case 1: {
        QImage image = Blobs(24,
                             {{12, 12, 10.5, 0.35, kOrange, kRed, 13},
                              {12, 12, 7, 0.3, kYellow, kOrange, 14},
                              {12, 11, 3.5, 0.2, kWhiteHot, kYellow, 15}},
                             scale);
        return Rays(image, 12, 12, 11.5, 7, kEarth, 16, scale);
    }
    default:
        return Blobs(24,
                     {{12, 13, 11, 0.4, kSmokeShade, kSmokeDark, 17},
                      {11, 11, 7, 0.35, kSmoke, kSmokeShade, 18},
                      {13, 15, 3, 0.3, kEarth, kSmokeDark, 19}},
                     scale);
    }
}

// The dots of the dead, scattered evenly by an ordered dither: pixel (x, y) is a dot when its
// rank is below the number of dots.
int Rank(int x, int y)
{
    static const int kRanks[8][8] = {
        {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
        {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
        {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
    };
    return kRanks[y][x];
}

QImage Dots(int count, QRgb dot, QRgb ground)
{
    QImage image(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixel(x, y, Rank(x, y) < count ? dot : ground);
    return image;
}

// Powder smoke: a loose stipple, cleared by the mask and then filled by the pattern.
const Rows kSmokeStipple = {
    "#.s..#..",
    ".#..s.#.",
    "s..#...s",
    "..s.#s..",
    "#....#.s",
    ".s#s....",
    "...#.s#.",
    ".#s...#.",
};

}  // namespace

std::vector<Asset> EffectAssets()
{
    std::vector<Asset> assets;
    const int dots[5] = {8, 16, 32, 48, 56};
    for (int level = 0; level < 5; ++level)
        assets.push_back(BitmapResource(116 + level, Dots(dots[level], qRgb(0, 0, 0), qRgb(255, 255, 255)), Depth::Mono));
    for (int level = 0; level < 5; ++level)
        assets.push_back(BitmapResource(121 + level, Dots(dots[level], qRgb(128, 0, 0), qRgb(0, 0, 0))));

    const QRgb white = qRgb(255, 255, 255), black = qRgb(0, 0, 0);
    assets.push_back(BitmapResource(
        138, PaintRows(kSmokeStipple, {{'#', qRgb(236, 234, 228)}, {'s', qRgb(204, 202, 196)}}, black)));
    assets.push_back(BitmapResource(139, PaintRows(kSmokeStipple, {{'#', black}, {'s', black}}, white), Depth::Mono));

    for (int scale : kPictureScales) {
        assets.push_back(BitmapResource(145, MuzzleFlash(0, scale), Depth::Indexed, scale));
        assets.push_back(BitmapResource(146, MuzzleFlash(1, scale), Depth::Indexed, scale));
        for (int frame = 0; frame < 3; ++frame)
            assets.push_back(BitmapResource(148 + frame, ShellBurst(frame, scale), Depth::Indexed, scale));
    }
    return assets;
}

}  // namespace assetgen
