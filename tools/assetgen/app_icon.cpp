/*
 * Draws one icon with QPainter at each listed pixel size and saves the results as PNG files.
 * WriteAppIcons walks the size list, makes a folder for each size and calls AppIcon afresh, so a
 * small icon is drawn for its own pixels and not shrunk from a large one. AppIcon paints from back
 * to front: paper, rise, staff, flag and, where there is room, star and outline.
 */
#include "assetgen/app_icon.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

const QColor kPaper(222, 201, 152);
const QColor kPaperEdge(120, 88, 48);
const QColor kRise(92, 124, 60);
const QColor kRiseShade(66, 94, 42);
const QColor kStaff(70, 46, 24);
const QColor kUnion(34, 58, 140);
const QColor kConfederate(128, 132, 140);
const QColor kStar(246, 240, 220);

// A five-pointed star of outer radius r around c.
QPainterPath Star(QPointF c, double r)
{
    // Ten points, 36 degrees apart, alternate between the outer radius and 0.4 of it. The angle
    // starts at -90 degrees, which points up because y grows downwards.
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? r : r * 0.4;
        const QPointF p(c.x() + radius * std::cos(a), c.y() + radius * std::sin(a));
        if (i == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

}  // namespace

const std::vector<int>& AppIconSizes()
{
    static const std::vector<int> sizes = {16, 22, 24, 32, 48, 64, 128, 256};
    return sizes;
}

QImage AppIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before anything is painted.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double s = size / 64.0;  // drawn on a 64-unit square
    // At size 16, s is 0.25 and the staff's 18 units give 4.5, which rounds to pixel 5. From 48
    // pixels on, fractions are kept.
    const auto snap = [&](double units) { return size < 48 ? std::round(units * s) : units * s; };

    // The map paper with its dark edge.
    const double edge = std::max(1.0, 2 * s);
    // The pen is centred on its path, so the inset of half an edge keeps the whole stroke inside
    // the image: at size 64 the path runs from 1 to 63.
    const QRectF square(edge / 2, edge / 2, size - edge, size - edge);
    p.setPen(QPen(kPaperEdge, edge));
    p.setBrush(kPaper);
    p.drawRoundedRect(square, 10 * s, 10 * s);

    // The rise the flag stands on, clipped to the paper.
    QPainterPath paper;
    paper.addRoundedRect(square, 10 * s, 10 * s);
    p.setClipPath(paper);
    p.setPen(Qt::NoPen);
    p.setBrush(kRiseShade);
    p.drawEllipse(QPointF(40 * s, 78 * s), 44 * s, 30 * s);
    p.setBrush(kRise);
    p.drawEllipse(QPointF(26 * s, 80 * s), 46 * s, 30 * s);
    p.setClipping(false);

    // The staff, at least one pixel wide, and its finial.
    const double staffX = snap(18);
    const double staffW = std::max(1.0, snap(3));
    p.setBrush(kStaff);
    p.drawRect(QRectF(staffX, snap(9), staffW, snap(49) - snap(9)));
    if (size >= 32)
        p.drawEllipse(QPointF(staffX + staffW / 2, 9 * s), 2.6 * s, 2.6 * s);

    // The flag, cut on its diagonal into the two armies' colours.
    const QRectF flag(staffX + staffW, snap(12), snap(50) - (staffX + staffW), snap(34) - snap(12));
    QPainterPath upper;
    upper.moveTo(flag.topLeft());
    upper.lineTo(flag.topRight());
    upper.lineTo(flag.bottomLeft());
    upper.closeSubpath();
    QPainterPath lower;
    lower.moveTo(flag.topRight());
    lower.lineTo(flag.bottomRight());
    lower.lineTo(flag.bottomLeft());
    lower.closeSubpath();
    p.setBrush(kUnion);
    p.drawPath(upper);
    p.setBrush(kConfederate);
    p.drawPath(lower);
    // The star's centre lies at 0.27 of the width and 0.33 of the height; the sum is below 1,
    // which puts it above the diagonal, on the blue half.
    if (size >= 24) {
        p.setBrush(kStar);
        p.drawPath(Star(QPointF(flag.left() + flag.width() * 0.27, flag.top() + flag.height() * 0.33),
                        flag.height() * 0.2));
    }
    if (size >= 48) {
        p.setPen(QPen(kStaff.darker(120), 0.8 * s));
        p.setBrush(Qt::NoBrush);
        p.drawRect(flag);
    }
    p.end();
    return image;
}

void WriteAppIcons(const std::filesystem::path& dir)
{
    for (int size : AppIconSizes()) {
        const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
        const std::filesystem::path folder = dir / sizeName / "apps";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / "brellhaven.png";
        // The first failure ends the run, and icons saved before it stay on disk.
        if (!AppIcon(size).save(QString::fromStdString(file.string()), "PNG"))
            throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace assetgen
