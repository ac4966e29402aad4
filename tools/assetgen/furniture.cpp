// Pictures of the windows around the map: the background tile outside the map, the note
// buttons, the small flags, the time bar's scale and marker.

#include "assetgen/assets.h"
#include "assetgen/pixel_art.h"
#include "assetgen/pixel_font.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

// --- The background tile: two crossed colours pressed into grey board. ---

constexpr int kTileW = 158, kTileH = 93;

struct HeightMap {
    std::vector<double> h = std::vector<double>(kTileW * kTileH, 0.0);
    void Raise(int x, int y, double v)
    {
        if (x >= 0 && y >= 0 && x < kTileW && y < kTileH)
            h[y * kTileW + x] = std::max(h[y * kTileW + x], v);
    }
    void Set(int x, int y, double v)
    {
        if (x >= 0 && y >= 0 && x < kTileW && y < kTileH)
            h[y * kTileW + x] = v;
    }
    double At(int x, int y) const
    {
        x = std::clamp(x, 0, kTileW - 1);
        y = std::clamp(y, 0, kTileH - 1);
        return h[y * kTileW + x];
    }
};

void Staff(HeightMap& m, double x0, double y0, double x1, double y1)
{
    const double len = std::hypot(x1 - x0, y1 - y0);
    // A round pole: highest along its middle, falling off across its width.
    for (int y = static_cast<int>(std::min(y0, y1)) - 3; y <= static_cast<int>(std::max(y0, y1)) + 3; ++y)
        for (int x = static_cast<int>(std::min(x0, x1)) - 3; x <= static_cast<int>(std::max(x0, x1)) + 3; ++x) {
            const double t = std::clamp(((x - x0) * (x1 - x0) + (y - y0) * (y1 - y0)) / (len * len), 0.0, 1.0);
            const double d = std::hypot(x - (x0 + t * (x1 - x0)), y - (y0 + t * (y1 - y0)));
            if (d < 1.9)
                m.Raise(x, y, 110 + 50 * std::sqrt(1 - (d / 1.9) * (d / 1.9)));
        }
    // A spear-head finial above the top of the staff.
    const double ux = (x1 - x0) / len, uy = (y1 - y0) / len;
    for (double t = 0; t < 7; t += 0.25) {
        const double half = t < 3 ? t * 0.8 : (7 - t) * 0.6;
        for (double w = -half; w <= half; w += 0.25)
            m.Raise(static_cast<int>(std::lround(x1 + ux * t - uy * w)), static_cast<int>(std::lround(y1 + uy * t + ux * w)),
                    170);
    }
}

// A flag flying from the top part of a staff: s runs from the hoist (0) to the fly (1), t from the
// top edge (0) to the bottom edge (1). `pattern` gives the raised level of each spot of cloth.
template <typename Pattern>
void Flag(HeightMap& m, double hoistX, double hoistY, double staffDx, double staffDy, double fly, double depth,
          Pattern pattern)
{
    for (double s = 0; s <= 1.0; s += 0.004)
        for (double t = 0; t <= 1.0; t += 0.008) {
            const double wave = std::sin(2 * M_PI * (s * 1.3) + 0.6);
            const double x = hoistX + staffDx * t * depth + fly * s;
            const double y = hoistY + staffDy * t * depth + 4.0 * wave * s;
            const double fold = 8.0 * std::cos(2 * M_PI * (s * 1.3) + 0.6) * s;
            m.Set(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)), pattern(s, t) + fold);
        }
}

QImage BackgroundTile()
{
    HeightMap m;
    // Staffs crossing low in the middle, colours flying outwards from their tops.
    Staff(m, 106, 90, 54, 12);
    Staff(m, 52, 90, 104, 12);
    const double left = 54, right = 104, top = 12;
    const double dx = (106 - 54) / std::hypot(52.0, 78.0), dy = 78 / std::hypot(52.0, 78.0);

    // Stripes with a starred canton at the hoist.
    Flag(m, left, top, dx, dy, -44, 30, [](double s, double t) {
        if (s < 0.42 && t < 7.0 / 13) {
            const double cs = s / 0.42 * 4, ct = t / (7.0 / 13) * 3;
            const bool star = std::fabs(cs - std::floor(cs) - 0.5) < 0.2 && std::fabs(ct - std::floor(ct) - 0.5) < 0.2;
            return star ? 150.0 : 124.0;
        }
        return static_cast<int>(t * 13) % 2 == 0 ? 92.0 : 66.0;
    });
    // A cross of stars on a plain field.
    Flag(m, right, top, -dx, dy, 44, 30, [](double s, double t) {
        const double a = std::fabs(t - s), b = std::fabs(t - (1 - s));
        if (a < 0.11 || b < 0.11) {
            // Stars along the middle of each bar of the cross.
            const bool star = std::fabs(s * 7 - std::floor(s * 7) - 0.5) < 0.2 && (a < 0.05 || b < 0.05);
            return star ? 146.0 : (std::min(a, b) < 0.075 ? 118.0 : 104.0);
        }
        return 70.0;
    });

    // Soften the pressing a little, as a die would.
    HeightMap soft = m;
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x) {
            double sum = 0;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    sum += m.At(x + dx, y + dy) * (dx == 0 && dy == 0 ? 4 : (dx == 0 || dy == 0 ? 2 : 1));
            soft.h[y * kTileW + x] = sum / 16;
        }
    m = soft;

    QImage tile(kTileW, kTileH, QImage::Format_RGB32);
    for (int y = 0; y < kTileH; ++y)
        for (int x = 0; x < kTileW; ++x) {
            // Light from the upper left: rising slopes facing it are bright, the others in shadow.
            double relief = 0;
            for (int k = -1; k <= 1; ++k)
                relief += m.At(x - 1 + k, y - 1) - m.At(x + 1 + k, y + 1);
            const std::uint32_t grain = (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
            const int g = std::clamp(static_cast<int>(std::lround(142 + relief * 0.6)) + static_cast<int>(grain % 5) - 2, 60, 225);
            tile.setPixel(x, y, qRgb(g, g, g));
        }
    return tile;
}

// --- Note buttons. ---

QImage NoteButton(QRgb face, QRgb light, QRgb dark, bool pressed)
{
    QImage b(16, 16, QImage::Format_RGB32);
    b.fill(face);
    const QRgb black = qRgb(16, 16, 24), white = qRgb(240, 240, 236);
    for (int i = 0; i < 16; ++i) {
        // Outer edge, then the bevel; a pressed button swaps light and shadow.
        const QRgb topLeft = pressed ? black : white, bottomRight = pressed ? white : black;
        const QRgb innerTopLeft = pressed ? dark : light, innerBottomRight = pressed ? light : dark;
        b.setPixel(i, 0, topLeft);
        b.setPixel(0, i, topLeft);
        b.setPixel(i, 15, bottomRight);
        b.setPixel(15, i, bottomRight);
        if (i >= 1 && i <= 14) {
            b.setPixel(i, 1, innerTopLeft);
            b.setPixel(1, i, innerTopLeft);
            b.setPixel(i, 14, innerBottomRight);
            b.setPixel(14, i, innerBottomRight);
        }
    }
    b.setPixel(15, 0, black);
    b.setPixel(0, 15, black);
    return b;
}

// The same button drawn at two or three times the size: a thinner outer edge and bevel than a
// blown-up one, their light and shadow meeting on the diagonals at the corners.
QImage NoteButton(QRgb face, QRgb light, QRgb dark, bool pressed, int scale)
{
    if (scale == 1)
        return NoteButton(face, light, dark, pressed);
    const int n = 16 * scale;
    const int edge = scale - 1, bevel = edge + scale;
    const QRgb black = qRgb(16, 16, 24), white = qRgb(240, 240, 236);
    QImage b(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const int top = y, left = x, bottom = n - 1 - y, right = n - 1 - x;
            const int nearest = std::min({top, left, bottom, right});
            if (nearest >= bevel) {
                b.setPixel(x, y, face);
                continue;
            }
            // Lit from the upper left; in the other two corners the diagonal parts the light.
            // A pixel on a diagonal belongs to the shadow, as the small button's corners do.
            const bool lit = std::min(top, left) < std::min(bottom, right);
            if (nearest < edge)
                b.setPixel(x, y, lit != pressed && top != right && left != bottom ? white : black);
            else
                b.setPixel(x, y, lit ? (pressed ? dark : light) : (pressed ? light : dark));
        }
    return b;
}

// --- Flags, 12 x 9. ---

const Rows kUnionFlag = {
    "BBBBBrrrrrrr", "BwBwBwwwwwww", "BBBBBrrrrrrr", "BwBwBwwwwwww", "BBBBBrrrrrrr",
    "wwwwwwwwwwww", "rrrrrrrrrrrr", "wwwwwwwwwwww", "rrrrrrrrrrrr",
};

const Rows kBattleFlag = {
    "Bw........wB", "wBw......wBw", ".wBw....wBw.", "..wBBwwBBw..", "....wBBw....",
    "..wBBwwBBw..", ".wBw....wBw.", "wBw......wBw", "Bw........wB",
};

const Inks kFlagInks = {{'B', qRgb(28, 40, 120)}, {'w', qRgb(244, 240, 228)}, {'r', qRgb(186, 32, 36)}};
const QRgb kFlagField = qRgb(186, 32, 36);

QImage UnionFlag() { return PaintRows(kUnionFlag, kFlagInks, kFlagField); }
QImage BattleFlag() { return PaintRows(kBattleFlag, kFlagInks, kFlagField); }

QImage FlagStrip()
{
    QImage strip(138, 9, QImage::Format_RGB32);
    strip.fill(qRgb(0, 255, 0));
    QPainter p(&strip);
    p.drawImage(87, 0, UnionFlag());
    p.drawImage(126, 0, BattleFlag());
    return strip;
}

// --- The time bar. ---

// Scale units: a day is 780, its twelve daylight hours at one unit a minute, the night's twelve
// hours at one unit per twelve minutes; 3780 units span 1064 pixels from x = 3. The marker's tip
// is three pixels right of its left edge, so marks sit three pixels right of the unit's x.
int ScaleX(int units) { return units * 1064 / 3780 + 3 + 3; }

const QRgb kBand = qRgb(118, 114, 50);
const QRgb kBandDark = qRgb(70, 66, 24);
const QRgb kBandLight = qRgb(164, 158, 90);
const QRgb kInk = qRgb(238, 230, 196);

QImage TimeScale()
{
    QImage scale(1068, 17, QImage::Format_RGB32);
    scale.fill(kBand);
    for (int x = 0; x < 1068; ++x) {
        scale.setPixel(x, 0, kBandLight);
        scale.setPixel(x, 16, kBandDark);
    }
    for (int day = 0; day < 5; ++day) {
        const int dayStart = 780 * day;
        // The day's ruler: a solid line with a mark and a number for every hour.
        for (int x = ScaleX(dayStart); x <= ScaleX(dayStart + 720) && x < 1068; ++x)
            scale.setPixel(x, 9, kBandDark);
        for (int hour = 8; hour <= 20; ++hour) {
            const int x = ScaleX(dayStart + (hour - 8) * 60);
            if (x >= 1068)
                break;
            for (int y = 7; y <= 10; ++y)
                scale.setPixel(x, y, kBandDark);
            const int shown = hour > 12 ? hour - 12 : hour;
            const std::string label = std::to_string(shown);
            const int w = PixelTextWidth(label);
            if (x + w / 2 < 1068)
                PixelText(scale, x - w / 2, 11, label, kInk);
        }
        // The night: a short dotted stretch.
        for (int x = ScaleX(dayStart + 720) + 2; x < ScaleX(dayStart + 780) - 1 && x < 1068; x += 2)
            scale.setPixel(x, 9, kBandLight);
        const std::string name = "July " + std::to_string(day + 1);
        const int noon = ScaleX(dayStart + 5 * 60);
        if (noon + PixelTextWidth(name) < 1068)
            PixelText(scale, noon - PixelTextWidth(name) / 2, 2, name, kInk);
    }
    return scale;
}

const Rows kMarker = {
    "ooooooo.", "oRRRRRo.", ".oRRRo..", ".oRRRo..", "..oRo...", "..oRo...", "...o....", "........",
};

QImage TimeMarker() { return PaintRows(kMarker, {{'o', qRgb(110, 14, 10)}, {'R', qRgb(214, 40, 24)}}, kBand); }

}  // namespace

std::vector<Asset> FurnitureAssets()
{
    std::vector<Asset> assets;
    assets.push_back(BitmapResource(112, BackgroundTile()));
    assets.push_back(BitmapResource(132, TimeScale()));
    assets.push_back(BitmapResource(133, TimeMarker(), Depth::Indexed4));
    assets.push_back(BitmapResource(172, BattleFlag(), Depth::Indexed4));
    assets.push_back(BitmapResource(173, UnionFlag(), Depth::Indexed4));
    assets.push_back(BitmapResource(178, FlagStrip(), Depth::Indexed4));

    const QRgb blue = qRgb(36, 64, 156), blueLight = qRgb(110, 140, 214), blueDark = qRgb(16, 28, 84);
    const QRgb red = qRgb(160, 30, 26), redLight = qRgb(222, 108, 92), redDark = qRgb(86, 12, 10);
    for (int scale : kPictureScales) {
        assets.push_back(BitmapResource(31007, NoteButton(blueDark, blueLight, qRgb(10, 16, 52), true, scale),
                                        Depth::Indexed4, scale));
        assets.push_back(BitmapResource(31008, NoteButton(blue, blueLight, blueDark, false, scale), Depth::Indexed4, scale));
        assets.push_back(BitmapResource(31009, NoteButton(redDark, redLight, qRgb(52, 6, 4), true, scale),
                                        Depth::Indexed4, scale));
        assets.push_back(BitmapResource(31010, NoteButton(red, redLight, redDark, false, scale), Depth::Indexed4, scale));
    }
    return assets;
}

}  // namespace assetgen
