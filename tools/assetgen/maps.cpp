#include "assetgen/maps.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>

namespace assetgen {

namespace {

using land::Point;

constexpr int kBoardW = Ground::kWidth, kBoardH = Ground::kHeight;

struct OnLine {
    double distance = 1e9;
    double along = 0;        // length along the line to the nearest point
    double dx = 1, dy = 0;   // direction of the line there
};

OnLine NearestOn(double px, double py, const std::vector<Point>& line)
{
    OnLine best;
    double run = 0;
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double ax = line[i - 1].x, ay = line[i - 1].y, bx = line[i].x, by = line[i].y;
        const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy, len = std::sqrt(len2);
        double t = len2 > 0 ? ((px - ax) * vx + (py - ay) * vy) / len2 : 0;
        t = std::clamp(t, 0.0, 1.0);
        const double d = std::hypot(px - (ax + t * vx), py - (ay + t * vy));
        if (d < best.distance) {
            best.distance = d;
            best.along = run + t * len;
            if (len > 0) {
                best.dx = vx / len;
                best.dy = vy / len;
            }
        }
        run += len;
    }
    return best;
}

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

QRgb Mix(QRgb a, QRgb b, double t)
{
    t = Clamp01(t);
    auto m = [t](int x, int y) { return static_cast<int>(std::lround(x + (y - x) * t)); };
    return qRgb(m(qRed(a), qRed(b)), m(qGreen(a), qGreen(b)), m(qBlue(a), qBlue(b)));
}

QRgb Scale(QRgb c, double f)
{
    auto s = [f](int v) { return std::clamp(static_cast<int>(std::lround(v * f)), 0, 255); };
    return qRgb(s(qRed(c)), s(qGreen(c)), s(qBlue(c)));
}

std::uint32_t Hash(int x, int y, int seed)
{
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u + static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
double Random01(int x, int y, int seed) { return (Hash(x, y, seed) & 0xFFFF) / 65535.0; }

// Smooth value noise for the stains and wear of old paper.
double SmoothNoise(double x, double y, int seed)
{
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const double fx = x - x0, fy = y - y0;
    auto s = [](double t) { return t * t * (3 - 2 * t); };
    const double a = Random01(x0, y0, seed), b = Random01(x0 + 1, y0, seed);
    const double c = Random01(x0, y0 + 1, seed), d = Random01(x0 + 1, y0 + 1, seed);
    return (a + (b - a) * s(fx)) + ((c + (d - c) * s(fx)) - (a + (b - a) * s(fx))) * s(fy);
}

// ---------------------------------------------------------------------------------------
// Styles: everything that differs between the coloured map and the engraved one.

struct Style {
    bool engraved = false;
    QRgb paper = 0;
    QRgb level[4] = {};
    double relief = 0;           // strength of the light from the north-west
    QRgb contour = 0, formLine = 0;
    QRgb woodsFill = 0, crown = 0, crownLight = 0, trunkShadow = 0;
    QRgb townFill = 0, building = 0;
    QRgb water = 0, waterEdge = 0;
    QRgb pikeFill = 0, pikeEdge = 0, roadFill = 0, roadEdge = 0, lane = 0;
    QRgb ink = 0, waterInk = 0, heightInk = 0, woodsInk = 0, halo = 0;
    QRgb legendPaper = 0;
};

Style TerrainStyle()
{
    Style s;
    s.paper = qRgb(226, 224, 190);
    s.level[0] = qRgb(214, 220, 170);
    s.level[1] = qRgb(226, 210, 150);
    s.level[2] = qRgb(212, 180, 120);
    s.level[3] = qRgb(190, 148, 96);
    s.relief = 0.55;
    s.contour = qRgb(132, 86, 48);
    s.formLine = qRgb(176, 146, 104);
    s.woodsFill = qRgb(150, 182, 108);
    s.crown = qRgb(70, 112, 54);
    s.crownLight = qRgb(112, 152, 80);
    s.trunkShadow = qRgb(46, 74, 38);
    s.townFill = qRgb(222, 206, 186);
    s.building = qRgb(164, 68, 52);
    s.water = qRgb(96, 146, 206);
    s.waterEdge = qRgb(44, 84, 156);
    s.pikeFill = qRgb(236, 192, 88);
    s.pikeEdge = qRgb(64, 44, 30);
    s.roadFill = qRgb(250, 244, 226);
    s.roadEdge = qRgb(110, 64, 42);
    s.lane = qRgb(106, 76, 50);
    s.ink = qRgb(34, 26, 20);
    s.waterInk = qRgb(30, 70, 140);
    s.heightInk = qRgb(110, 64, 30);
    s.woodsInk = qRgb(34, 74, 30);
    s.halo = qRgb(244, 240, 220);
    s.legendPaper = qRgb(240, 234, 208);
    return s;
}

Style SepiaStyle()
{
    Style s;
    s.engraved = true;
    s.paper = qRgb(232, 214, 172);
    s.level[0] = qRgb(232, 214, 172);
    s.level[1] = qRgb(222, 200, 156);
    s.level[2] = qRgb(208, 184, 138);
    s.level[3] = qRgb(192, 164, 118);
    s.relief = 0.25;
    s.contour = qRgb(96, 62, 34);
    s.formLine = qRgb(170, 138, 98);
    s.woodsFill = qRgb(206, 188, 140);
    s.crown = qRgb(92, 62, 36);
    s.crownLight = qRgb(232, 214, 172);
    s.trunkShadow = qRgb(70, 46, 26);
    s.townFill = qRgb(216, 194, 150);
    s.building = qRgb(84, 54, 30);
    s.water = qRgb(150, 136, 110);
    s.waterEdge = qRgb(76, 58, 40);
    s.pikeFill = qRgb(240, 226, 190);
    s.pikeEdge = qRgb(70, 46, 26);
    s.roadFill = qRgb(238, 222, 184);
    s.roadEdge = qRgb(84, 56, 32);
    s.lane = qRgb(92, 62, 36);
    s.ink = qRgb(62, 40, 22);
    s.waterInk = qRgb(62, 40, 22);
    s.heightInk = qRgb(62, 40, 22);
    s.woodsInk = qRgb(62, 40, 22);
    s.halo = qRgb(236, 220, 182);
    s.legendPaper = qRgb(238, 222, 184);
    return s;
}

// ---------------------------------------------------------------------------------------
// The ground: tints of the levels with the light on the slopes, contours, woods, the town.

class Canvas {
public:
    explicit Canvas(QImage& image) : m_image(image), W(image.width()), H(image.height()) {}
    QRgb Get(int x, int y) const { return reinterpret_cast<const QRgb*>(m_image.constScanLine(y))[x]; }
    void Set(int x, int y, QRgb c)
    {
        if (x >= 0 && y >= 0 && x < W && y < H)
            reinterpret_cast<QRgb*>(m_image.scanLine(y))[x] = c;
    }
    void Blend(int x, int y, QRgb c, double t)
    {
        if (x >= 0 && y >= 0 && x < W && y < H && t > 0)
            Set(x, y, Mix(Get(x, y), c, t));
    }

private:
    QImage& m_image;
    const int W, H;
};

void PaintGround(QImage& image, const Ground& g, const Style& s)
{
    Canvas c(image);
    const int W = g.width, H = g.height, k = g.scale;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = g.Index(x, y);
            auto e = [&](int xx, int yy) {
                return g.elevation[g.Index(std::clamp(xx, 0, W - 1), std::clamp(yy, 0, H - 1))];
            };
            // The slope per board point, whatever the pixels per point.
            const double gx = (e(x + k, y) - e(x - k, y)) / 2, gy = (e(x, y + k) - e(x, y - k)) / 2;
            // Slopes rising to the south-east face the light.
            const double lit = (gx + gy) / std::sqrt(2.0);
            QRgb colour = s.level[g.level[i]];
            colour = Scale(colour, 1.0 + std::clamp(lit * s.relief * 0.12, -0.22, 0.16));
            if (s.engraved) {
                const double bx = static_cast<double>(x) / k, by = static_cast<double>(y) / k;
                const double stain =
                    SmoothNoise(bx / 37.0, by / 29.0, 3) * 0.6 + SmoothNoise(bx / 11.0, by / 9.0, 4) * 0.4;
                const double edge = std::min({bx, by, kBoardW - 1 - bx, kBoardH - 1 - by}) / 40.0;
                colour = Scale(colour, 0.95 + stain * 0.07 - (edge < 1 ? (1 - edge) * 0.06 : 0) +
                                           (Random01(x, y, 5) - 0.5) * 0.03);
            }
            if (g.woods[i])
                colour = Mix(colour, s.woodsFill, s.engraved ? 0.7 : 0.85);
            if (g.town[i])
                colour = s.engraved ? Mix(colour, s.townFill, 0.6) : s.townFill;
            c.Set(x, y, colour);
        }

    // Contours where the level changes, and fainter form lines every ten feet between them.
    // A large map draws its contours two pixels wide and its form lines one, finer than the
    // small map's point but heavier than a hairline.
    const int contourReach = k > 1 ? 2 : 1;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = g.Index(x, y);
            if (g.town[i])
                continue;
            bool contour = false, form = false;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}}) {
                for (int step = 1; step <= contourReach; ++step) {
                    if (x + dx * step >= W || y + dy * step >= H)
                        continue;
                    const std::size_t j = g.Index(x + dx * step, y + dy * step);
                    if (g.level[j] != g.level[i])
                        contour = true;
                    if (step == 1 && std::floor(g.elevation[j] / 10.0) != std::floor(g.elevation[i] / 10.0))
                        form = true;
                }
            }
            if (contour)
                c.Blend(x, y, s.contour, 0.9);
            else if (form)
                c.Blend(x, y, s.formLine, s.engraved ? 0.45 : 0.55);
        }
}

// Hachures of the engraver: short strokes down the slope, denser on steeper ground.
void PaintHachures(QImage& image, const Ground& g, const Style& s)
{
    Canvas c(image);
    const int k = g.scale;
    // The strokes stand on a grid of board points, so both maps carry the same strokes; the
    // large one draws them with a finer pen.
    for (int gy = 0; gy < kBoardH; gy += 3)
        for (int gx = (gy / 3) % 2; gx < kBoardW; gx += 3) {
            const int bx = gx + static_cast<int>(Random01(gx, gy, 21) * 2), by = gy + static_cast<int>(Random01(gx, gy, 22) * 2);
            if (bx < 1 || by < 1 || bx >= kBoardW - 1 || by >= kBoardH - 1)
                continue;
            const int x = bx * k, y = by * k;
            const std::size_t i = g.Index(x, y);
            if (g.town[i] || g.water[i] || g.road[i] || g.woods[i])
                continue;
            const double ex = (g.elevation[g.Index(x + k, y)] - g.elevation[g.Index(x - k, y)]) / 2;
            const double ey = (g.elevation[g.Index(x, y + k)] - g.elevation[g.Index(x, y - k)]) / 2;
            const double slope = std::hypot(ex, ey);
            if (slope < 0.3)
                continue;
            const double len = std::min(4.0, 1.0 + slope * 1.6) * k;
            const double strength = std::min(0.6, 0.2 + slope * 0.2) * (k > 1 ? 1.25 : 1.0);
            const double ox = k > 1 ? (k - 1) / 2.0 : 0;
            for (double t = 0; t <= len; t += 0.5)
                c.Blend(static_cast<int>(std::lround(x + ox - ex / slope * t)),
                        static_cast<int>(std::lround(y + ox - ey / slope * t)), s.contour, strength);
        }
}

// A tree of the large map, drawn in board points by a painter that scales them to pixels: the
// same crown, light and shadow as the small map's few pixels, with round edges.
void DrawTree(QPainter& p, double x, double y, const Style& s)
{
    p.setPen(Qt::NoPen);
    if (s.engraved) {
        QColor shadow(s.trunkShadow);
        shadow.setAlphaF(0.6);
        p.setBrush(shadow);
        p.drawEllipse(QPointF(x + 1.9, y + 1.9), 0.9, 0.9);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor(s.crown), 0.55));
        p.drawEllipse(QPointF(x + 0.5, y + 0.5), 1.15, 1.15);
        p.setPen(QPen(QColor(s.crown), 0.7, Qt::SolidLine, Qt::RoundCap));
        p.drawArc(QRectF(x - 0.65, y - 0.65, 2.3, 2.3), -60 * 16, 150 * 16);
    } else {
        p.setBrush(QColor(s.trunkShadow));
        p.drawEllipse(QPointF(x + 1.9, y + 1.9), 0.95, 0.95);
        p.setBrush(QColor(s.crown));
        p.drawEllipse(QPointF(x + 0.6, y + 0.6), 1.55, 1.55);
        p.setBrush(QColor(s.crownLight));
        p.drawEllipse(QPointF(x + 0.1, y - 0.1), 0.75, 0.7);
    }
}

void PaintTrees(QImage& image, const land::Land& land, const Ground& g, const Style& s)
{
    Canvas c(image);
    const int k = g.scale;
    QPainter painter;
    if (k > 1) {
        painter.begin(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(k, k);
    }
    for (int gy = 0; gy < kBoardH; gy += 5)
        for (int gx = ((gy / 5) % 2) * 2; gx < kBoardW; gx += 5) {
            const int x = gx + static_cast<int>(Random01(gx, gy, 31) * 3) - 1;
            const int y = gy + static_cast<int>(Random01(gx, gy, 32) * 3) - 1;
            bool inside = x >= 2 && y >= 2 && x < kBoardW - 2 && y < kBoardH - 2;
            for (int dy = -2; inside && dy <= 2; dy += 2)
                for (int dx = -2; inside && dx <= 2; dx += 2) {
                    const std::size_t j = g.Index((x + dx) * k, (y + dy) * k);
                    inside = g.woods[j] && !g.water[j] && !g.road[j];
                }
            if (!inside)
                continue;
            if (k > 1) {
                DrawTree(painter, x, y, s);
            } else if (s.engraved) {
                // A small ring of ink, heavier on its shadowed south-east side.
                for (auto [dx, dy] : {std::pair{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}})
                    c.Blend(x + dx, y + dy, s.crown, dx + dy > 0 ? 1.0 : 0.75);
                c.Blend(x + 2, y + 1, s.trunkShadow, 0.7);
                c.Blend(x + 1, y + 2, s.trunkShadow, 0.7);
                c.Blend(x + 2, y + 2, s.trunkShadow, 0.4);
            } else {
                for (auto [dx, dy] : {std::pair{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}, {1, 1}})
                    c.Set(x + dx, y + dy, s.crown);
                c.Set(x - 1, y - 1, s.crownLight);
                c.Set(x, y - 1, s.crownLight);
                c.Set(x + 2, y + 1, s.trunkShadow);
                c.Set(x + 1, y + 2, s.trunkShadow);
            }
        }
    (void)land;
}

// Blocks of houses between the streets of the town.
void PaintTown(QImage& image, const Ground& g, const Style& s)
{
    Canvas c(image);
    const int k = g.scale;
    for (int by = 0; by < kBoardH - 3; by += 4)
        for (int bx = (by / 4) % 2 * 2; bx < kBoardW - 4; bx += 5) {
            bool fits = true;
            for (int y = by - 1; fits && y <= by + 2; ++y)
                for (int x = bx - 1; fits && x <= bx + 3; ++x) {
                    const std::size_t j = g.Index(std::clamp(x, 0, kBoardW - 1) * k, std::clamp(y, 0, kBoardH - 1) * k);
                    fits = g.town[j] && !g.road[j] && !g.water[j];
                }
            if (!fits || Random01(bx, by, 41) < 0.2)
                continue;
            // On the large map a house has a lighter roof ridge and a dark eave, a pixel each.
            for (int y = by * k; y < (by + 2) * k; ++y)
                for (int x = bx * k; x < (bx + 3) * k; ++x) {
                    QRgb colour = s.engraved && (x + y) % 2 ? Mix(s.building, s.townFill, 0.5) : s.building;
                    if (k > 1 && y == (by + 2) * k - 1)
                        colour = Scale(colour, 0.7);
                    else if (k > 1 && y == by * k + k - 1 && !s.engraved)
                        colour = Mix(colour, s.townFill, 0.35);
                    c.Set(x, y, colour);
                }
        }
}

// A band of `width` points along a line, with a darker rim; coverage fades over half a pixel
// outside the band so the edge is smooth but the band itself keeps its width.
// On a map of k pixels to the point, a pixel judges the band at its board point (x / k, y / k)
// and the fade is half a pixel wide.
template <typename Colour>
void PaintBand(QImage& image, int k, const std::vector<Point>& line, double width, Colour colourAt)
{
    Canvas c(image);
    const int W = image.width(), H = image.height();
    int x0 = kBoardW, y0 = kBoardH, x1 = 0, y1 = 0;
    for (const Point& p : line) {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    const int m = static_cast<int>(width) + 2;
    for (int y = std::max(0, (y0 - m) * k); y <= std::min(H - 1, (y1 + m) * k); ++y)
        for (int x = std::max(0, (x0 - m) * k); x <= std::min(W - 1, (x1 + m) * k); ++x) {
            const double bx = static_cast<double>(x) / k, by = static_cast<double>(y) / k;
            const OnLine on = NearestOn(bx, by, line);
            const double cover = Clamp01((width / 2 + 0.5 / k - on.distance) * k);
            if (cover <= 0)
                continue;
            const auto [colour, strength] = colourAt(on, x, y);
            c.Blend(x, y, colour, cover * strength);
        }
}

// The rim of a water or road: a point wide on the small map, two thirds of one on the large.
double RimWidth(int k) { return k > 1 ? 2.0 / 3.0 : 1.0; }

void PaintWaters(QImage& image, int k, const land::Land& land, const Style& s)
{
    for (const land::Water& water : land.waters) {
        const double half = water.width / 2.0;
        PaintBand(image, k, water.points, water.width, [&](const OnLine& on, int, int) {
            return std::pair{on.distance > half - RimWidth(k) ? s.waterEdge : s.water, 1.0};
        });
    }
}

void PaintRoad(QImage& image, int k, const land::Road& road, const Style& s)
{
    const double half = road.width / 2.0;
    switch (road.kind) {
    case land::RoadKind::Pike:
        PaintBand(image, k, road.points, road.width, [&](const OnLine& on, int, int) {
            return std::pair{on.distance > half - RimWidth(k) ? s.pikeEdge : s.pikeFill, 1.0};
        });
        break;
    case land::RoadKind::Road:
        PaintBand(image, k, road.points, road.width, [&](const OnLine& on, int, int) {
            return std::pair{on.distance > half - RimWidth(k) ? s.roadEdge : s.roadFill, 1.0};
        });
        break;
    case land::RoadKind::Lane:
        PaintBand(image, k, road.points, road.width - (k > 1 ? 1.3 : 1), [&](const OnLine& on, int, int) {
            const bool dash = std::fmod(on.along, 7.0) < 4.5;
            return std::pair{s.lane, dash ? 1.0 : 0.25};
        });
        break;
    }
}

void PaintRoads(QImage& image, int k, const land::Land& land, const Style& s)
{
    // Lanes first, pikes last, so the greater road runs over the lesser where they meet.
    for (land::RoadKind kind : {land::RoadKind::Lane, land::RoadKind::Road, land::RoadKind::Pike})
        for (const land::Road& road : land.roads)
            if (road.kind == kind)
                PaintRoad(image, k, road, s);
}

// Bridges carry their road over the water between two parapets; fords are a dotted way across.
void PaintCrossings(QImage& image, int k, const land::Land& land, const Style& s)
{
    Canvas c(image);
    // A board point (x, y) to the pixel that judges it, stepping a pixel's worth at a time.
    auto set = [&](double x, double y, QRgb colour) {
        c.Set(static_cast<int>(std::lround(x * k)), static_cast<int>(std::lround(y * k)), colour);
    };
    const double step = 0.25 / k;
    for (const land::Crossing& crossing : land.crossings) {
        const land::Water* water = nullptr;
        for (const land::Water& w : land.waters)
            if (w.name == crossing.water)
                water = &w;
        const OnLine onWater = water ? NearestOn(crossing.at.x, crossing.at.y, water->points) : OnLine{};
        // Across the water: perpendicular to its course.
        double ax = -onWater.dy, ay = onWater.dx;
        const land::Road* road = crossing.road.empty() ? nullptr : land.FindRoad(crossing.road);
        if (crossing.kind == land::CrossingKind::Bridge) {
            double width = 4;
            if (road) {
                const OnLine onRoad = NearestOn(crossing.at.x, crossing.at.y, road->points);
                ax = onRoad.dx;
                ay = onRoad.dy;
                width = road->width;
            }
            const double span = (water ? water->width : 3) / 2.0 + 2.5;
            for (double t = -span; t <= span; t += step)
                for (double w = -width / 2; w <= width / 2; w += step)
                    set(crossing.at.x + ax * t - ay * w, crossing.at.y + ay * t + ax * w,
                        std::fabs(w) > width / 2 - RimWidth(k) ? s.roadEdge : s.roadFill);
            // The parapets: a pixel's line on the small map, two on the large one.
            const double thick = k > 1 ? 1.0 / k : 0;
            for (double side : {-1.0, 1.0})
                for (double d = 0; d <= thick + 1e-9; d += 1.0 / k)
                    for (double t = -span - 1; t <= span + 1; t += step)
                        set(crossing.at.x + ax * t - ay * side * (width / 2 + 1 + d),
                            crossing.at.y + ay * t + ax * side * (width / 2 + 1 + d), s.ink);
        } else {
            const double span = (water ? water->width : 3) / 2.0 + 2;
            // The ford's stones: a pixel each on the small map, a dot of a point on the large one.
            for (double w : {-1.5, 1.5})
                for (double t = -span; t <= span; t += 2)
                    for (int dy = 0; dy < k; ++dy)
                        for (int dx = 0; dx < k; ++dx)
                            if (k == 1 || (dx + dy) != 2 * (k - 1))
                                set(crossing.at.x + ax * t - ay * w + dx / static_cast<double>(k),
                                    crossing.at.y + ay * t + ax * w + dy / static_cast<double>(k), s.ink);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Lettering: names, the legend and the frame, painted on a layer of their own so the pixels
// they cover are known.

QString SerifFamily()
{
    static const QString family = [] {
        for (const char* file : {"/usr/share/fonts/truetype/liberation2/LiberationSerif-Regular.ttf",
                                 "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf"}) {
            const int id = QFontDatabase::addApplicationFont(file);
            if (id >= 0) {
                for (const char* style : {"Bold", "Italic", "BoldItalic"}) {
                    QString other = QString(file).replace("Regular", style);
                    QFontDatabase::addApplicationFont(other);
                }
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty())
                    return families.front();
            }
        }
        return QString("Serif");
    }();
    return family;
}

QFont Serif(int pixels, bool bold = false, bool italic = false)
{
    QFont font(SerifFamily());
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The paper halo round the letters, in board points.
constexpr double kHaloWidth = 2.2;
// Paper two names keep between their halos, in board points: names closer than this read as
// one name of two lines. The legend keeps it from the names too.
constexpr double kNameGap = 6.0;

class Lettering {
public:
    // Everything is laid out in board points; the layer has `scale` pixels to the point.
    Lettering(const Style& style, int scale)
        : m_style(style), m_scale(scale),
          m_layer(kBoardW * scale, kBoardH * scale, QImage::Format_ARGB32_Premultiplied)
    {
        m_layer.fill(Qt::transparent);
        m_painter.begin(&m_layer);
        m_painter.setRenderHint(QPainter::Antialiasing);
        m_painter.setRenderHint(QPainter::TextAntialiasing);
        m_painter.scale(scale, scale);
    }

    QPainter& Painter() { return m_painter; }
    const Style& GetStyle() const { return m_style; }

    // Text with its centre at (x, y), turned by `angle` degrees, on a thin halo of paper.
    // Returns the box of the lettering and its halo in pixels of the layer, turned with it.
    QPolygonF Text(const QString& text, double x, double y, const QFont& font, QRgb colour, double angle = 0,
                   double spacing = 0)
    {
        QFont f = font;
        if (spacing)
            f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
        QPainterPath path;
        path.addText(0, 0, f, text);
        const QRectF box = path.boundingRect();
        m_painter.save();
        m_painter.translate(x, y);
        m_painter.rotate(angle);
        m_painter.translate(-box.center());
        const double halo = kHaloWidth / 2;
        const QPolygonF outline = m_painter.worldTransform().map(QPolygonF(box.adjusted(-halo, -halo, halo, halo)));
        m_painter.setPen(QPen(QColor(m_style.halo), kHaloWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawPath(path);
        m_painter.setPen(Qt::NoPen);
        m_painter.setBrush(QColor(colour));
        m_painter.drawPath(path);
        m_painter.restore();
        return outline;
    }

    QImage& Layer() { return m_layer; }
    void End() { m_painter.end(); }

    // Whether any pixel of the board point carries lettering.
    bool CoversPoint(int x, int y) const
    {
        for (int dy = 0; dy < m_scale; ++dy)
            for (int dx = 0; dx < m_scale; ++dx)
                if (qAlpha(m_layer.pixel(x * m_scale + dx, y * m_scale + dy)) != 0)
                    return true;
        return false;
    }

private:
    const Style& m_style;
    const int m_scale;
    QImage m_layer;
    QPainter m_painter;
};

// ---------------------------------------------------------------------------------------
// Names: each is given a place before any is drawn. A name keeps the spot the land
// description gives it when that spot is free, else takes the nearest free one around it;
// free means clear of every name already placed (with paper between them), of the
// signs of the places, of the zones' numbers the game letters over the map and of the map's
// frame. Towns are placed first.

// A name's box turned with the name: four corners in board points.
using Quad = std::array<QPointF, 4>;

// Whether two convex quadrilaterals, each grown by `gap` / 2, overlap (separating axes).
bool QuadsOverlap(const Quad& a, const Quad& b, double gap)
{
    for (const Quad* q : {&a, &b})
        for (int i = 0; i < 4; ++i) {
            const QPointF e = (*q)[(i + 1) % 4] - (*q)[i];
            const double len = std::hypot(e.x(), e.y());
            if (len == 0)
                continue;
            const QPointF n(-e.y() / len, e.x() / len);
            double aLo = 1e18, aHi = -1e18, bLo = 1e18, bHi = -1e18;
            for (const QPointF& p : a) {
                const double d = QPointF::dotProduct(p, n);
                aLo = std::min(aLo, d);
                aHi = std::max(aHi, d);
            }
            for (const QPointF& p : b) {
                const double d = QPointF::dotProduct(p, n);
                bLo = std::min(bLo, d);
                bHi = std::max(bHi, d);
            }
            if (aHi + gap <= bLo || bHi + gap <= aLo)
                return false;
        }
    return true;
}

struct NameStyle {
    QFont font;
    QRgb colour = 0;
    double spacing = 0;
};

struct Spot {
    QPointF centre;
    double angle = 0;
};

struct Name {
    QString text;
    NameStyle style;
    std::vector<Spot> spots;  // in order of preference
};

// The text's outline as Lettering::Text draws it: centred on the origin, unturned.
QPainterPath NamePath(const QString& text, const NameStyle& style)
{
    QFont f = style.font;
    if (style.spacing)
        f.setLetterSpacing(QFont::AbsoluteSpacing, style.spacing);
    QPainterPath path;
    path.addText(0, 0, f, text);
    return path.translated(-path.boundingRect().center());
}

Quad NameQuad(const QRectF& box, const Spot& spot)
{
    QTransform t;
    t.translate(spot.centre.x(), spot.centre.y());
    t.rotate(spot.angle);
    return {t.map(box.topLeft()), t.map(box.topRight()), t.map(box.bottomRight()), t.map(box.bottomLeft())};
}

// The spots round `at` in order of distance, up to `reach` points away.
std::vector<Spot> SpotsAround(QPointF at, double reach = 40)
{
    std::vector<QPointF> offsets;
    for (int dy = -static_cast<int>(reach); dy <= reach; dy += 2)
        for (int dx = -static_cast<int>(reach); dx <= reach; dx += 2)
            if (std::hypot(dx, dy) <= reach)
                offsets.emplace_back(dx, dy);
    std::stable_sort(offsets.begin(), offsets.end(), [](const QPointF& a, const QPointF& b) {
        return QPointF::dotProduct(a, a) < QPointF::dotProduct(b, b);
    });
    std::vector<Spot> spots;
    for (const QPointF& o : offsets)
        spots.push_back({at + o, 0});
    return spots;
}

class NamePlacer {
public:
    // A sign or figure that names keep clear of; they may come nearer to it than to a name.
    void AddObstacle(const QRectF& r)
    {
        m_taken.push_back({{r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}, kSignGap});
    }

    // The first free spot of the name (its first spot when none is free) and its box there.
    Spot Place(const Name& name)
    {
        const QRectF box = NamePath(name.text, name.style)
                               .boundingRect()
                               .adjusted(-kHaloWidth / 2, -kHaloWidth / 2, kHaloWidth / 2, kHaloWidth / 2);
        for (const Spot& spot : name.spots) {
            const Quad q = NameQuad(box, spot);
            if (Fits(q)) {
                m_taken.push_back({q, kNameGap});
                return spot;
            }
        }
        const Spot first = name.spots.empty() ? Spot{} : name.spots.front();
        m_taken.push_back({NameQuad(box, first), kNameGap});
        return first;
    }

private:
    bool Fits(const Quad& q) const
    {
        for (const QPointF& p : q)
            if (p.x() < 3 || p.y() < 3 || p.x() > kBoardW - 3 || p.y() > kBoardH - 3)
                return false;
        for (const Taken& t : m_taken)
            if (QuadsOverlap(q, t.box, t.gap))
                return false;
        return true;
    }

    static constexpr double kSignGap = 2.0;
    struct Taken {
        Quad box;
        double gap;
    };
    std::vector<Taken> m_taken;
};

// The places' signs, drawn at their points.
void DrawPlaceSign(QPainter& p, const Style& s, const land::Place& place)
{
    const QString name = QString::fromStdString(place.name);
    const double x = place.at.x, y = place.at.y;
    p.setPen(QPen(QColor(s.ink), 1));
    p.setBrush(QColor(s.ink));
    if (name.contains("Church")) {
        p.drawLine(QPointF(x, y - 3), QPointF(x, y + 3));
        p.drawLine(QPointF(x - 2, y - 1), QPointF(x + 2, y - 1));
    } else if (name.contains("Orchard")) {
        p.setBrush(Qt::NoBrush);
        for (int i = 0; i < 4; ++i)
            p.drawEllipse(QPointF(x - 2 + (i % 2) * 4, y - 2 + (i / 2) * 4), 1.2, 1.2);
    } else if (name.contains("Quarry")) {
        p.drawLine(QPointF(x - 2, y - 2), QPointF(x + 2, y + 2));
        p.drawLine(QPointF(x - 2, y + 2), QPointF(x + 2, y - 2));
    } else {
        p.drawRect(QRectF(x - 1.5, y - 1.5, 3, 3));
    }
}

QRectF PlaceSignBox(const land::Place& place) { return QRectF(place.at.x - 4, place.at.y - 4, 8, 8); }

// The box the game's zone number takes over the map while Combat Zones are shown: figures of
// a ten-point face centred on the zone's label point.
QRectF ZoneNumberBox(const land::ZoneArea& zone)
{
    const double w = zone.number >= 10 ? 14 : 8;
    return QRectF(zone.label.x - w / 2, zone.label.y - 6, w, 12);
}

// A water's name beside its course, along a straight stretch: the longest stretches away from
// the map's edges first (those near an edge only after them), then either bank and places
// along each.
std::vector<Spot> WaterSpots(const land::Water& w)
{
    struct Stretch {
        std::size_t i;
        double length;
        bool nearEdge;
    };
    std::vector<Stretch> stretches;
    for (std::size_t i = 1; i < w.points.size(); ++i) {
        const double len = std::hypot(w.points[i].x - w.points[i - 1].x, w.points[i].y - w.points[i - 1].y);
        const double mx = (w.points[i].x + w.points[i - 1].x) / 2.0, my = (w.points[i].y + w.points[i - 1].y) / 2.0;
        if (len > 0)
            stretches.push_back({i, len, mx < 40 || my < 30 || mx > kBoardW - 40 || my > kBoardH - 30});
    }
    std::stable_sort(stretches.begin(), stretches.end(),
                     [](const Stretch& a, const Stretch& b) {
                         return a.nearEdge != b.nearEdge ? b.nearEdge : a.length > b.length;
                     });
    std::vector<Spot> spots;
    for (const Stretch& s : stretches) {
        const Point a = w.points[s.i - 1], b = w.points[s.i];
        double angle = std::atan2(b.y - a.y, b.x - a.x) * 180 / M_PI;
        if (angle > 90)
            angle -= 180;
        if (angle < -90)
            angle += 180;
        const double nx = -(b.y - a.y) / s.length, ny = (b.x - a.x) / s.length;
        const double off = w.width / 2.0 + 5;
        for (double side : {1.0, -1.0})
            for (double t : {0.5, 0.4, 0.6, 0.3, 0.7})
                spots.push_back({QPointF(a.x + (b.x - a.x) * t + side * nx * off, a.y + (b.y - a.y) * t + side * ny * off),
                                 angle});
    }
    return spots;
}

// Every name of the land with the spots it may take, in the order they are placed.
std::vector<Name> MapNames(const land::Land& land, const Style& s)
{
    std::vector<Name> names;
    for (const land::Area& t : land.towns)
        if (t.label)
            names.push_back({QString::fromStdString(t.name).toUpper(), {Serif(11, true), s.ink, 1.2},
                             SpotsAround(QPointF(t.label->x, t.label->y), 24)});
    for (const land::Height& h : land.heights)
        if (h.label)
            names.push_back({QString::fromStdString(h.name), {Serif(9, false, true), s.heightInk, 0},
                             SpotsAround(QPointF(h.label->x, h.label->y))});
    for (const land::Area& w : land.woods)
        if (w.label)
            names.push_back({QString::fromStdString(w.name), {Serif(8, false, true), s.woodsInk, 0},
                             SpotsAround(QPointF(w.label->x, w.label->y))});
    for (const land::Water& w : land.waters)
        names.push_back({QString::fromStdString(w.name), {Serif(8, false, true), s.waterInk, 0.6}, WaterSpots(w)});
    for (const land::Place& place : land.places) {
        // Beside the sign: east, west, north or south of it, else further off.
        const QString text = QString::fromStdString(place.name);
        QFontMetricsF fm(Serif(8));
        const double w = fm.horizontalAdvance(text), h = fm.height();
        const double x = place.at.x, y = place.at.y;
        Name name{text, {Serif(8), s.ink, 0},
                  {{QPointF(x + 5 + w / 2, y)}, {QPointF(x - 5 - w / 2, y)}, {QPointF(x, y - 4 - h / 2)},
                   {QPointF(x, y + 4 + h / 2)}}};
        for (const Spot& further : SpotsAround(QPointF(x + 5 + w / 2, y), 30))
            name.spots.push_back(further);
        names.push_back(std::move(name));
    }
    return names;
}

std::vector<MapLabel> LetterNames(Lettering& l, const land::Land& land)
{
    std::vector<MapLabel> labels;
    NamePlacer placer;
    for (const land::Place& place : land.places) {
        DrawPlaceSign(l.Painter(), l.GetStyle(), place);
        placer.AddObstacle(PlaceSignBox(place));
    }
    for (const land::ZoneArea& zone : land.zones)
        placer.AddObstacle(ZoneNumberBox(zone));
    for (const Name& name : MapNames(land, l.GetStyle())) {
        const Spot spot = placer.Place(name);
        labels.push_back({name.text, l.Text(name.text, spot.centre.x(), spot.centre.y(), name.style.font,
                                            name.style.colour, spot.angle, name.style.spacing)});
    }
    return labels;
}

// Where the legend goes: the corner-most place where it hides no wood, water, road, town,
// high ground or name.
QRect FreePlace(const Ground& g, const Lettering& letters, QSize size)
{
    constexpr int W = kBoardW, H = kBoardH;
    // Summed counts of the points with ground features and of those with lettering.
    std::vector<int> ground((W + 1) * (H + 1), 0), lettered((W + 1) * (H + 1), 0);
    auto add = [&](std::vector<int>& sum, int x, int y, bool busy) {
        sum[(y + 1) * (W + 1) + x + 1] = busy + sum[y * (W + 1) + x + 1] + sum[(y + 1) * (W + 1) + x] - sum[y * (W + 1) + x];
    };
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = g.Index(x * g.scale, y * g.scale);
            add(ground, x, y, g.woods[i] || g.town[i] || g.water[i] || g.road[i] || g.level[i]);
            add(lettered, x, y, letters.CoversPoint(x, y));
        }
    auto count = [&](const std::vector<int>& sum, QRect r) {
        r = r.intersected(QRect(0, 0, W, H));
        const int x = r.left(), y = r.top(), x1 = r.right() + 1, y1 = r.bottom() + 1;
        return sum[y1 * (W + 1) + x1] - sum[y * (W + 1) + x1] - sum[y1 * (W + 1) + x] + sum[y * (W + 1) + x];
    };
    QRect best;
    double bestScore = 1e18;
    const int margin = 6;
    // Names keep their paper from the legend as from one another; the frame is no name.
    const int gap = static_cast<int>(std::ceil(kNameGap));
    const QRect inside(4, 4, W - 8, H - 8);
    for (int y = margin; y + size.height() <= H - margin; y += 2)
        for (int x = margin; x + size.width() <= W - margin; x += 2) {
            const QRect at(QPoint(x, y), size);
            const int busy = count(ground, at) + count(lettered, at.adjusted(-gap, -gap, gap, gap).intersected(inside));
            const double corner = std::min(x, W - x - size.width()) + std::min(y, H - y - size.height());
            const double score = busy * 1000.0 + corner;
            if (score < bestScore) {
                bestScore = score;
                best = at;
            }
        }
    return best;
}

void DrawLegendSwatch(QPainter& p, const Style& s, int kind, QRectF r)
{
    p.save();
    p.setPen(Qt::NoPen);
    const double cy = r.center().y();
    switch (kind) {
    case 0:  // woods
        p.setBrush(QColor(s.woodsFill));
        p.drawRect(r);
        p.setBrush(QColor(s.crown));
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(r.left() + 2.5 + i * 4, cy + (i % 2 ? -0.5 : 0.8)), 1.5, 1.5);
        break;
    case 1:  // town
        p.setBrush(QColor(s.townFill));
        p.drawRect(r);
        p.setBrush(QColor(s.building));
        for (int i = 0; i < 3; ++i)
            p.drawRect(QRectF(r.left() + 1 + i * 4, r.top() + 1, 3, 2));
        break;
    case 2:  // pike
        p.setBrush(QColor(s.pikeEdge));
        p.drawRect(QRectF(r.left(), cy - 2.5, r.width(), 5));
        p.setBrush(QColor(s.pikeFill));
        p.drawRect(QRectF(r.left(), cy - 1.5, r.width(), 3));
        break;
    case 3:  // road
        p.setBrush(QColor(s.roadEdge));
        p.drawRect(QRectF(r.left(), cy - 2, r.width(), 4));
        p.setBrush(QColor(s.roadFill));
        p.drawRect(QRectF(r.left(), cy - 1, r.width(), 2));
        break;
    case 4:  // lane
        p.setBrush(QColor(s.lane));
        for (double x = r.left(); x < r.right(); x += 5)
            p.drawRect(QRectF(x, cy - 1, 3, 2));
        break;
    case 5:  // creek
        p.setBrush(QColor(s.waterEdge));
        p.drawRect(QRectF(r.left(), cy - 1.5, r.width(), 3));
        p.setBrush(QColor(s.water));
        p.drawRect(QRectF(r.left(), cy - 0.5, r.width(), 1));
        break;
    default:  // high ground of level kind - 5
        p.setBrush(QColor(s.level[kind - 5]));
        p.setPen(QPen(QColor(s.contour), 1));
        p.drawRect(r.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
    p.restore();
}

// Returns where the legend went, in board points.
QRect LetterLegend(Lettering& l, const land::Land& land, const Ground& g)
{
    const Style& s = l.GetStyle();
    const QSize size(150, 84);
    const QRect at = FreePlace(g, l, size);
    QPainter& p = l.Painter();

    p.setPen(QPen(QColor(s.ink), 1));
    p.setBrush(QColor(s.legendPaper));
    p.drawRect(QRectF(at).adjusted(0.5, 0.5, -0.5, -0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(at).adjusted(2.5, 2.5, -2.5, -2.5));

    const double left = at.left() + 7, mid = at.left() + 78;
    l.Text("FIELD OF BRELLHAVEN", at.center().x(), at.top() + 10, Serif(9, true), s.ink, 0, 0.6);
    l.Text("July 1st, 2nd & 3rd, 1863", at.center().x(), at.top() + 20, Serif(8, false, true), s.ink);

    const char* names[] = {"Woods", "Town", "Turnpike", "Road", "Lane", "Creek"};
    p.setFont(Serif(8));
    for (int i = 0; i < 6; ++i) {
        const double x = i < 3 ? left : mid, y = at.top() + 29 + (i % 3) * 10;
        DrawLegendSwatch(p, s, i, QRectF(x, y, 13, 6));
        p.setPen(QColor(s.ink));
        p.drawText(QPointF(x + 17, y + 6), names[i]);
    }
    // The levels of high ground with the heights where they begin.
    for (int level = 1; level <= 3; ++level) {
        const double x = left + (level - 1) * 46, y = at.top() + 60;
        DrawLegendSwatch(p, s, 5 + level, QRectF(x, y, 10, 7));
        p.setPen(QColor(s.ink));
        p.drawText(QPointF(x + 13, y + 7), QString("%1 ft").arg(land.rules.levelFeet[level - 1]));
    }
    // A mile is some twelve cells of about 150 yards.
    const double mile = 1760.0 / 150.0 * land::kCellSize;
    const double sy = at.top() + 75, sx = left;
    p.setPen(QPen(QColor(s.ink), 1));
    p.drawLine(QPointF(sx, sy), QPointF(sx + mile, sy));
    for (int i = 0; i <= 4; ++i)
        p.drawLine(QPointF(sx + mile * i / 4, sy - (i % 4 == 0 ? 3 : 2)), QPointF(sx + mile * i / 4, sy));
    p.setBrush(QColor(s.ink));
    p.drawRect(QRectF(sx, sy - 1.5, mile / 4, 1.5));
    p.drawRect(QRectF(sx + mile / 2, sy - 1.5, mile / 4, 1.5));
    p.setFont(Serif(7, false, true));
    p.setPen(QColor(s.ink));
    p.drawText(QPointF(sx + mile + 4, sy + 2), "One Mile");

    // North.
    const double nx = at.right() - 12, ny = at.bottom() - 16;
    QPainterPath arrow;
    arrow.moveTo(nx, ny - 8);
    arrow.lineTo(nx + 3.5, ny + 5);
    arrow.lineTo(nx, ny + 2.5);
    arrow.lineTo(nx - 3.5, ny + 5);
    arrow.closeSubpath();
    p.setPen(QPen(QColor(s.ink), 0.8));
    p.setBrush(QColor(s.ink));
    p.drawPath(arrow);
    p.setFont(Serif(8, true));
    p.drawText(QPointF(nx - 3, ny - 9), "N");
    return at;
}

void LetterFrame(Lettering& l)
{
    QPainter& p = l.Painter();
    const Style& s = l.GetStyle();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(s.ink), 1));
    p.drawRect(QRectF(0.5, 0.5, kBoardW - 1, kBoardH - 1));
    if (s.engraved) {
        p.setPen(QPen(QColor(s.ink), 0.6));
        p.drawRect(QRectF(2.5, 2.5, kBoardW - 5, kBoardH - 5));
    }
}

MapPicture Compose(const land::Land& land, const Ground& g, const Style& s)
{
    const int W = g.width, H = g.height, k = g.scale;
    QImage image(W, H, QImage::Format_RGB32);
    PaintGround(image, g, s);
    if (s.engraved)
        PaintHachures(image, g, s);
    PaintTrees(image, land, g, s);
    PaintTown(image, g, s);
    PaintRoads(image, k, land, s);
    PaintWaters(image, k, land, s);
    PaintCrossings(image, k, land, s);

    Lettering letters(s, k);
    LetterFrame(letters);
    MapPicture picture;
    picture.labels = LetterNames(letters, land);
    const QRect legend = LetterLegend(letters, land, g);
    picture.legend = QRect(legend.topLeft() * k, legend.size() * k);
    letters.End();

    picture.lettering.assign(static_cast<std::size_t>(W) * H, 0);
    {
        QPainter p(&image);
        p.drawImage(0, 0, letters.Layer());
    }
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            picture.lettering[g.Index(x, y)] = qAlpha(letters.Layer().pixel(x, y)) != 0;
    picture.image = image;
    return picture;
}

}  // namespace

Ground SurveyGround(const land::Land& land, int scale)
{
    Ground g;
    g.scale = std::max(1, scale);
    g.width = kBoardW * g.scale;
    g.height = kBoardH * g.scale;
    const int W = g.width, H = g.height;
    const std::size_t n = static_cast<std::size_t>(W) * H;
    g.elevation.resize(n);
    g.level.resize(n);
    g.woods.assign(n, 0);
    g.town.assign(n, 0);
    g.water.assign(n, 0);
    g.road.assign(n, 0);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const std::size_t i = g.Index(x, y);
            const double bx = static_cast<double>(x) / g.scale, by = static_cast<double>(y) / g.scale;
            g.elevation[i] = static_cast<float>(land.ElevationAt(bx, by));
            g.level[i] = static_cast<std::uint8_t>(land.LevelAt(bx, by));
            for (const land::Area& a : land.woods)
                g.woods[i] |= land::PolygonContains(a.outline, bx, by);
            for (const land::Area& a : land.towns)
                g.town[i] |= land::PolygonContains(a.outline, bx, by);
            for (const land::Water& w : land.waters)
                g.water[i] |= NearestOn(bx, by, w.points).distance <= w.width / 2.0;
            for (const land::Road& r : land.roads)
                if (!g.road[i] && NearestOn(bx, by, r.points).distance <= r.width / 2.0)
                    g.road[i] = static_cast<std::uint8_t>(1 + static_cast<int>(r.kind));
        }
    return g;
}

MapPicture DrawTerrainMap(const land::Land& land, const Ground& ground) { return Compose(land, ground, TerrainStyle()); }

MapPicture DrawSepiaMap(const land::Land& land, const Ground& ground) { return Compose(land, ground, SepiaStyle()); }

std::vector<Asset> MapAssets(const land::Land& land)
{
    // The game shows the large maps: sharp at the highest zoom and filtered down for the others.
    const Ground ground = SurveyGround(land, kLargeMapScale);
    return {DataPicture("terrain.bmp", DrawTerrainMap(land, ground).image),
            DataPicture("sepia.bmp", DrawSepiaMap(land, ground).image)};
}

}  // namespace assetgen
