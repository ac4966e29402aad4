/*
 * Turns rows of letters, or a list of shapes, into small pictures painted in plain inks with no
 * blended colours. Letter drawings are checked as a whole and then stamped pixel by pixel. A
 * Figure only collects shapes while it is built; Paint checks the inks, draws the shapes at the
 * wanted scale and adds the outline. Halo and outline rest on the same test: a pixel still exactly
 * the background colour, near enough to the figure.
 */
#include "assetgen/pixel_art.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

bool IsBackground(char c) { return c == '.' || c == ' '; }

void CheckRows(const Rows& rows, const Inks& inks)
{
    // PaintRows takes the picture's width from rows.front(), which an empty vector does not have,
    // so an empty drawing stops here.
    if (rows.empty())
        throw std::invalid_argument("empty drawing");
    for (std::string_view row : rows) {
        if (row.size() != rows.front().size())
            throw std::invalid_argument("ragged drawing row: " + std::string(row));
        for (char c : row)
            if (!IsBackground(c) && !inks.contains(c))
                throw std::invalid_argument(std::string("no ink for letter ") + c + " in row " + std::string(row));
    }
}

}  // namespace

QImage PaintRows(const Rows& rows, const Inks& inks, QRgb background)
{
    CheckRows(rows, inks);
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    image.fill(background);
    Stamp(image, 0, 0, rows, inks);
    return image;
}

void Stamp(QImage& target, int x0, int y0, const Rows& rows, const Inks& inks)
{
    // Runs before the first setPixel, so a faulty drawing leaves target untouched and inks.at
    // below finds each letter it is asked for.
    CheckRows(rows, inks);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            // Pixels off the target are dropped one by one, so x0 and y0 may be negative: at x0 =
            // -2 a row shows from its third letter on.
            if (!IsBackground(c) && target.rect().contains(x0 + x, y0 + y))
                target.setPixel(x0 + x, y0 + y, inks.at(c));
        }
}

QImage Halo(const QImage& image, QRgb background, QRgb halo)
{
    QImage out = image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            // For an opaque picture pixel() reports alpha 0xFF, so a background given without it
            // would match nothing and no halo would appear.
            if (image.pixel(x, y) != background)
                continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Halo-coloured pixels do not count as figure, so a second pass does not widen
                    // the ring; a part drawn in the halo colour gets no ring of its own.
                    touches = image.rect().contains(nx, ny) && image.pixel(nx, ny) != background &&
                              image.pixel(nx, ny) != halo;
                }
            if (touches)
                out.setPixel(x, y, halo);
        }
    return out;
}

QImage Halo(const QImage& image, QRgb background, QRgb halo, double radius)
{
    QImage out = image;
    // Whole-pixel offsets beyond floor(radius) cannot qualify, so the search stops there. With
    // radius 2.5, reach is 2 and r2 is 6.25: offset (2, 1) gives 5 and counts, (2, 2) gives 8 and
    // does not, which rounds the corners.
    const int reach = static_cast<int>(std::floor(radius));
    const double r2 = radius * radius;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    near = dx * dx + dy * dy <= r2 && image.rect().contains(nx, ny) &&
                           image.pixel(nx, ny) != background && image.pixel(nx, ny) != halo;
                }
            if (near)
                out.setPixel(x, y, halo);
        }
    return out;
}

QImage Recolour(QImage image, QRgb from, QRgb to)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == from)
                image.setPixel(x, y, to);
    return image;
}

// ---- Figures

Figure& Figure::Poly(char ink, std::initializer_list<QPointF> corners, bool outlined)
{
    m_shapes.push_back({Shape::Kind::Polygon, ink, corners, 0, outlined, false});
    return *this;
}

Figure& Figure::Oval(char ink, QPointF centre, double rx, double ry, bool outlined)
{
    m_shapes.push_back({Shape::Kind::Ellipse, ink, {centre, QPointF(rx, ry)}, 0, outlined, false});
    return *this;
}

Figure& Figure::Line(char ink, QPointF from, QPointF to, double width, bool outlined, bool flat)
{
    m_shapes.push_back({Shape::Kind::Line, ink, {from, to}, width, outlined, flat});
    return *this;
}

Figure& Figure::Add(const Figure& other, QPointF offset)
{
    for (Shape s : other.m_shapes) {
        // An ellipse's second point holds its radii, so moving it would change the size. The shape
        // is a copy, so the other figure keeps its place.
        if (s.kind == Shape::Kind::Ellipse)
            s.points[0] += offset;
        else
            for (QPointF& p : s.points)
                p += offset;
        m_shapes.push_back(std::move(s));
    }
    return *this;
}

namespace {

void PaintShape(QPainter& p, const Figure::Shape& s, QColor colour)
{
    using Kind = Figure::Shape::Kind;
    switch (s.kind) {
    case Kind::Polygon:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawPolygon(QPolygonF(QList<QPointF>(s.points.begin(), s.points.end())));
        break;
    case Kind::Ellipse:
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(s.points[0], s.points[1].x(), s.points[1].y());
        break;
    case Kind::Line: {
        // The width is in figure units and grows with the painter's scale: 1.5 units at scale 3
        // make a stroke 4.5 pixels wide.
        QPen pen(colour, s.width, Qt::SolidLine, s.flat ? Qt::FlatCap : Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawLine(s.points[0], s.points[1]);
        break;
    }
    }
}

}  // namespace

QImage Figure::Paint(QSize size, int scale, const Inks& inks, QRgb background, char outlineInk,
                     double outlineRadius) const
{
    for (const Shape& s : m_shapes)
        if (!inks.contains(s.ink))
            throw std::invalid_argument(std::string("no ink for letter ") + s.ink + " in a figure");
    if (!inks.contains(outlineInk))
        throw std::invalid_argument(std::string("no ink for the outline letter ") + outlineInk);
    QImage image(size * scale, QImage::Format_RGB32);
    image.fill(background);
    // Where the outlined shapes lie, whatever covers them later.
    QImage body(image.size(), QImage::Format_RGB32);
    // Black means no outlined shape here. The image alone cannot tell outlined shapes from the
    // others, whose pixels must not grow a ring.
    body.fill(Qt::black);
    {
        QPainter colours(&image);
        QPainter shapes(&body);
        for (QPainter* p : {&colours, &shapes}) {
            // Smoothed edges would mix inks with the background, giving colours that the exact
            // background test below takes for figure.
            p->setRenderHint(QPainter::Antialiasing, false);
            p->scale(scale, scale);
        }
        for (const Shape& s : m_shapes) {
            PaintShape(colours, s, QColor::fromRgb(inks.at(s.ink)));
            if (s.outlined)
                PaintShape(shapes, s, Qt::white);
        }
    }
    const QRgb outline = inks.at(outlineInk);
    // The radius counts pixels of the finished picture, not figure units, so the ring does not
    // thicken with scale.
    const int reach = static_cast<int>(std::floor(outlineRadius));
    const double r2 = outlineRadius * outlineRadius;
    QImage out = image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                continue;
            bool near = false;
            for (int dy = -reach; dy <= reach && !near; ++dy)
                for (int dx = -reach; dx <= reach && !near; ++dx)
                    near = dx * dx + dy * dy <= r2 && body.rect().contains(x + dx, y + dy) &&
                           body.pixel(x + dx, y + dy) != 0xFF000000;
            if (near)
                out.setPixel(x, y, outline);
        }
    return out;
}

}  // namespace assetgen
