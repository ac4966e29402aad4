// Battle effects: the artillery's muzzle flashes and shell bursts (keyed on pure blue), the
// smoke over fighting brigades and the dots of the dead on the casualty overlay.

#include "assetgen/assets.h"
#include "assetgen/pixel_art.h"

#include <QPainter>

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

struct Layer {
    double cx, cy, radius;  // in pixels of the picture
    double roughness;       // how ragged the edge is, 0..1
    QRgb inner, outer;      // core and rim colours
    int seed;
};

// Paints ragged round blobs, later layers over earlier ones, without blending so the blue key
// stays clean around them.
QImage Blobs(int size, const std::vector<Layer>& layers)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(kBlueKey);
    for (const Layer& l : layers)
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                const double dx = x + 0.5 - l.cx, dy = y + 0.5 - l.cy;
                const double angle = std::atan2(dy, dx);
                const double wobble = 1.0 - l.roughness * (0.5 + 0.5 * std::sin(5 * angle + l.seed)) -
                                      l.roughness * 0.5 * Noise(x, y, l.seed);
                const double r = std::sqrt(dx * dx + dy * dy) / (l.radius * wobble);
                if (r <= 1.0)
                    image.setPixel(x, y, r < 0.55 ? l.inner : l.outer);
            }
    return image;
}

QImage Rays(QImage image, double cx, double cy, double length, int count, QRgb colour, int seed)
{
    for (int i = 0; i < count; ++i) {
        const double a = 2 * M_PI * (i + 0.3 * Noise(i, 0, seed)) / count;
        const double len = length * (0.6 + 0.4 * Noise(i, 1, seed));
        for (double t = 0; t < len; t += 0.5) {
            const int x = static_cast<int>(cx + std::cos(a) * t), y = static_cast<int>(cy + std::sin(a) * t);
            if (image.rect().contains(x, y))
                image.setPixel(x, y, colour);
        }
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

QImage MuzzleFlash(int frame)
{
    if (frame == 0)
        return Rays(Blobs(16, {{8, 8, 5.5, 0.25, kYellow, kOrange, 3}, {8, 8, 2.8, 0.1, kWhiteHot, kYellow, 4}}),
                    8, 8, 7.5, 9, kYellow, 5);
    return Blobs(16, {{8, 8, 7.5, 0.35, kSmoke, kSmokeShade, 6},
                      {7, 7, 4.0, 0.3, kSmoke, kSmoke, 7},
                      {9, 9, 2.0, 0.2, kOrange, kYellow, 8}});
}

QImage ShellBurst(int frame)
{
    switch (frame) {
    case 0:
        return Rays(Blobs(24, {{12, 12, 5, 0.3, kWhiteHot, kYellow, 11}}), 12, 12, 8, 10, kOrange, 12);
    case 1: {
        QImage image = Blobs(24, {{12, 12, 10.5, 0.35, kOrange, kRed, 13},
                                  {12, 12, 7, 0.3, kYellow, kOrange, 14},
                                  {12, 11, 3.5, 0.2, kWhiteHot, kYellow, 15}});
        return Rays(image, 12, 12, 11.5, 7, kEarth, 16);
    }
    default:
        return Blobs(24, {{12, 13, 11, 0.4, kSmokeShade, kSmokeDark, 17},
                          {11, 11, 7, 0.35, kSmoke, kSmokeShade, 18},
                          {13, 15, 3, 0.3, kEarth, kSmokeDark, 19}});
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

    assets.push_back(BitmapResource(145, MuzzleFlash(0)));
    assets.push_back(BitmapResource(146, MuzzleFlash(1)));
    for (int frame = 0; frame < 3; ++frame)
        assets.push_back(BitmapResource(148 + frame, ShellBurst(frame)));
    return assets;
}

}  // namespace assetgen
