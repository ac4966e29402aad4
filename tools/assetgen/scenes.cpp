// Pictures of the scenes around the battle: the title, the two addresses, the credits, the
// night summary and the three endings. They are engravings on old paper, drawn at the size
// of the dialogs (640 x 479) so the dialogs can lay their texts where the paper is plain.

#include "assetgen/assets.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

// The canvas of Ending, Address, Credits and Night; Title has its own smaller one. Many positions
// below are literal pixels for this size, so changing it would not move them.
constexpr int kW = 640, kH = 479;

const QColor kPaper(232, 218, 184);
const QColor kPaperDark(196, 172, 128);
const QColor kInk(52, 36, 22);
const QColor kRedInk(110, 24, 18);
const QColor kGold(214, 178, 92);

// A small fixed generator, so every build draws the same speckles.
class Speckle
{
public:
    // The seed fixes the whole sequence. A drawing function makes its own Speckle, so more or
    // fewer draws in one picture leave the speckles of the others alone.
    explicit Speckle(std::uint32_t seed) : m_state(seed) {}
    double Next()
    {
        m_state = m_state * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after a short cycle, so the lowest eight are
        // dropped and the other 24 are scaled into 0 up to but not including 1. Seed 0 gives state
        // 1013904223, shifted 3960563, and so about 0.236.
        return static_cast<double>(m_state >> 8) / static_cast<double>(1u << 24);
    }

private:
    std::uint32_t m_state;
};

QFont Serif(int pixels, bool bold = false, bool italic = false)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Aged paper: a warm ground, darker towards the edges, with foxing spots.
void Paper(QPainter& p, const QRect& r, std::uint32_t seed)
{
    p.fillRect(r, kPaper);
    // The tint starts at 55% of the radius. On 640 x 479 the radius is 448, so it begins 246
    // pixels from the middle: the corners, about 400 away, get some three quarters of the full
    // tint and the middles of the top and bottom edges none.
    QRadialGradient age(r.center(), std::max(r.width(), r.height()) * 0.7);
    age.setColorAt(0.55, QColor(0, 0, 0, 0));
    age.setColorAt(1.0, QColor(120, 86, 40, 120));
    p.fillRect(r, age);
    Speckle s(seed);
    p.setPen(Qt::NoPen);
    // One spot to 90 square pixels, 3406 on a full canvas. Position, strength and size come from
    // one sequence, so an added Next call changes the spots after it.
    for (int i = 0; i < r.width() * r.height() / 90; ++i) {
        const double x = r.left() + s.Next() * r.width(), y = r.top() + s.Next() * r.height();
        const int a = 10 + static_cast<int>(s.Next() * 30);
        p.setBrush(QColor(140, 100, 50, a));
        const double d = 0.6 + s.Next() * 1.8;
        p.drawEllipse(QPointF(x, y), d, d);
    }
}

// A double ruled border with corner squares, as on a printed broadside.
void Border(QPainter& p, const QRect& r, const QColor& ink)
{
    // drawRect also fills with the current brush, and callers arrive with whatever brush they used
    // last. Without this the frame would paint over the page just drawn.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 3));
    p.drawRect(r.adjusted(2, 2, -2, -2));
    p.setPen(QPen(ink, 1));
    p.drawRect(r.adjusted(8, 8, -8, -8));
    for (QPoint c : {r.topLeft() + QPoint(8, 8), r.topRight() + QPoint(-8, 8), r.bottomLeft() + QPoint(8, -8),
                     r.bottomRight() + QPoint(-8, -8)}) {
        p.fillRect(QRect(c - QPoint(4, 4), QSize(9, 9)), ink);
        p.fillRect(QRect(c - QPoint(2, 2), QSize(5, 5)), kPaper);
    }
}

// A rule with a diamond in its middle.
void Rule(QPainter& p, int x0, int x1, int y, const QColor& ink)
{
    p.setPen(QPen(ink, 1));
    // The lines stop 10 pixels short of the middle and the diamond reaches 7, so a gap of 3 stays
    // on both sides. From 60 to 580 the middle is 320, the lines end at 310 and 330, and the
    // diamond spans 313 to 327. The ink brush stays set afterwards.
    const int mid = (x0 + x1) / 2;
    p.drawLine(x0, y, mid - 10, y);
    p.drawLine(mid + 10, y, x1, y);
    QPolygonF diamond;
    diamond << QPointF(mid - 7, y) << QPointF(mid, y - 4) << QPointF(mid + 7, y) << QPointF(mid, y + 4);
    p.setBrush(ink);
    p.drawPolygon(diamond);
}

void Centred(QPainter& p, const QRect& r, const QString& text, const QFont& font, const QColor& ink)
{
    p.setFont(font);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text);
}

// Horizontal engraver's hatching over a shape, denser where it is darker.
void Hatch(QPainter& p, const QPainterPath& shape, const QColor& ink, int spacing, double width = 1.0)
{
    p.save();
    // Intersecting keeps the lines inside the caller's clip as well, such as the oval in Portrait;
    // replacing it would let them run over the frame. The restore below gives back the caller's
    // clip and pen.
    p.setClipPath(shape, Qt::IntersectClip);
    p.setPen(QPen(ink, width));
    const QRectF b = shape.boundingRect();
    // The spacing must be above zero or the loop would not end. The right end lies 0.3 of a
    // spacing lower, so a spacing of 3 tilts a line by 0.9 pixels.
    for (double y = b.top(); y <= b.bottom(); y += spacing)
        p.drawLine(QPointF(b.left(), y), QPointF(b.right(), y + spacing * 0.3));
    p.restore();
}

// Rolling ground across a box: its top edge as a path closed along the bottom.
QPainterPath Ridge(const QRectF& box, double base, double amplitude, double phase)
{
    // The path starts at the bottom left and ends at the bottom right, so filling it covers the
    // ground below the edge. y grows downwards, so taking the waves away from base lifts the edge.
    // It stays within 1.4 amplitudes of base, 14 pixels for an amplitude of 10.
    QPainterPath path(QPointF(box.left(), box.bottom()));
    for (double x = box.left(); x <= box.right(); x += 4) {
        // Measuring across the box from 0 to 1 gives the same waves at whatever width: about half
        // a long one (3.1 radians) with not quite one and a half short ones (9.0) over it.
        const double t = (x - box.left()) / box.width();
        path.lineTo(x, base - amplitude * std::sin(t * 3.1 + phase) - amplitude * 0.4 * std::sin(t * 9.0 + phase * 2));
    }
    path.lineTo(box.right(), box.bottom());
    path.closeSubpath();
    return path;
}

// A tree as a round crown of hatched lobes on a trunk.
void Tree(QPainter& p, double x, double ground, double size, const QColor& ink)
{
    p.setPen(QPen(ink, 2));
    // The trunk ends 0.9 of size above the ground, inside the middle lobe, which starts at 0.7, so
    // no gap shows between them. The lobe's top is at 1.7, so a size of 26 stands about 44 pixels
    // high.
    p.drawLine(QPointF(x, ground), QPointF(x, ground - size * 0.9));
    QPainterPath crown;
    crown.addEllipse(QPointF(x, ground - size * 1.2), size * 0.55, size * 0.5);
    crown.addEllipse(QPointF(x - size * 0.35, ground - size * 0.95), size * 0.35, size * 0.3);
    crown.addEllipse(QPointF(x + size * 0.35, ground - size * 0.95), size * 0.35, size * 0.3);
    p.setBrush(QColor(ink.red(), ink.green(), ink.blue(), 60));
    p.setPen(QPen(ink, 1));
    // simplified merges the overlapping lobes into one outline. Drawn as they are, their inner
    // arcs would show and the default odd-even fill would leave the overlaps empty.
    p.drawPath(crown.simplified());
    Hatch(p, crown.simplified(), ink, 3);
}

// A field gun seen from the side.
void Cannon(QPainter& p, double x, double ground, double s, const QColor& ink)
{
    // x is not the middle of the gun: the trail reaches 46 * s to the left and the muzzle 27 * s
    // to the right, so at a scale of 0.9 it runs from about 41 pixels left of x to 24 right.
    p.setPen(QPen(ink, 1.5));
    p.setBrush(ink);
    QPolygonF barrel;
    barrel << QPointF(x - 22 * s, ground - 16 * s) << QPointF(x + 26 * s, ground - 26 * s)
           << QPointF(x + 27 * s, ground - 21 * s) << QPointF(x - 21 * s, ground - 10 * s);
    p.drawPolygon(barrel);
    p.drawLine(QPointF(x - 18 * s, ground - 10 * s), QPointF(x - 46 * s, ground));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(ink, 2));
    p.drawEllipse(QPointF(x - 10 * s, ground - 11 * s), 11 * s, 11 * s);
    for (int k = 0; k < 6; ++k) {
        const double a = k * 3.14159 / 3;
        p.drawLine(QPointF(x - 10 * s, ground - 11 * s),
                   QPointF(x - 10 * s + 11 * s * std::cos(a), ground - 11 * s + 11 * s * std::sin(a)));
    }
}

enum class Flag { Union, Confederate };

// A flag flying from a staff planted at (x, ground); the cloth ripples.
void FlagOnStaff(QPainter& p, double x, double ground, double height, Flag flag)
{
    p.setPen(QPen(kInk, 2.5));
    p.drawLine(QPointF(x, ground), QPointF(x, ground - height));
    // With a height of 96 the cloth is about 60 pixels wide and 36 high and hangs four pixels
    // below the tip of the staff. It flies to the right for both flags.
    const double top = ground - height + 4, w = height * 0.62, h = height * 0.38;
    // Maps cloth coordinates to the picture: u goes from 0 at the staff to 1 at the free edge, v
    // from 0 at the top to 1 at the bottom. The ripple is multiplied by u, so it is nil at the
    // staff and the cloth stays fastened; at the free edge it lifts the cloth by about 4.8 pixels.
    // The patterns go through here so that they ripple with the cloth.
    auto at = [&](double u, double v) {
        return QPointF(x + u * w, top + v * h + std::sin(u * 5.0) * 5.0 * u);
    };
    // Outlines a patch by 13 points along its upper edge and 13 back along its lower one. The
    // steps let the edges follow the ripple, which four corners would cut straight across; going
    // back in reverse keeps the outline from crossing itself.
    auto cloth = [&](double u0, double v0, double u1, double v1) {
        QPolygonF q;
        const int n = 12;
        for (int i = 0; i <= n; ++i)
            q << at(u0 + (u1 - u0) * i / n, v0);
        for (int i = n; i >= 0; --i)
            q << at(u0 + (u1 - u0) * i / n, v1);
        return q;
    };
    p.setPen(Qt::NoPen);
    if (flag == Flag::Union) {
        for (int stripe = 0; stripe < 13; ++stripe) {
            p.setBrush(stripe % 2 == 0 ? QColor(168, 34, 30) : QColor(240, 232, 214));
            p.drawPolygon(cloth(0, stripe / 13.0, 1, (stripe + 1) / 13.0));
        }
        p.setBrush(QColor(34, 44, 98));
        p.drawPolygon(cloth(0, 0, 0.42, 7 / 13.0));
        p.setBrush(QColor(240, 232, 214));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 5; ++c)
                p.drawEllipse(at(0.05 + c * 0.08, 0.07 + r * 0.12), 1.4, 1.4);
    } else {
        p.setBrush(QColor(172, 30, 28));
        p.drawPolygon(cloth(0, 0, 1, 1));
        // A blue cross with white edges from corner to corner, stars along it.
        for (int pass = 0; pass < 2; ++pass) {
            // The light bands of both diagonals are laid before the blue ones. Done diagonal by
            // diagonal, the second one's light edge would cut through the first one's blue. The
            // difference of 0.025 in half width leaves about a pixel of light on a cloth 36 high.
            const double half = pass == 0 ? 0.09 : 0.065;
            p.setPen(Qt::NoPen);
            p.setBrush(pass == 0 ? QColor(240, 232, 214) : QColor(34, 44, 98));
            for (int d = 0; d < 2; ++d) {
                QPolygonF band;
                const int n = 14;
                for (int i = 0; i <= n; ++i) {
                    const double u = static_cast<double>(i) / n;
                    band << at(u, (d == 0 ? u : 1 - u) - half);
                }
                for (int i = n; i >= 0; --i) {
                    const double u = static_cast<double>(i) / n;
                    band << at(u, (d == 0 ? u : 1 - u) + half);
                }
                p.drawPolygon(band);
            }
        }
        p.setBrush(QColor(240, 232, 214));
        // Running from 1 to 5 keeps the stars off the corners. At 3 both diagonals meet at 0.5, so
        // two stars fall on one spot and nine are seen.
        for (int i = 1; i < 6; ++i) {
            const double u = i / 6.0;
            p.drawEllipse(at(u, u), 1.6, 1.6);
            p.drawEllipse(at(u, 1 - u), 1.6, 1.6);
        }
    }
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(cloth(0, 0, 1, 1));
}

// Drifting smoke of the guns.
void Smoke(QPainter& p, const QRectF& box, std::uint32_t seed, int alpha)
{
    Speckle s(seed);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        // Centres lie inside the box, but a puff has a radius of up to 30 pixels, so smoke drifts
        // that far out of it unless the caller has set a clip. alpha holds for the middle of one
        // puff, and overlapping puffs grow denser.
        const QPointF c(box.left() + s.Next() * box.width(), box.top() + s.Next() * box.height());
        const double r = 8 + s.Next() * 22;
        QRadialGradient g(c, r);
        g.setColorAt(0, QColor(236, 230, 214, alpha));
        g.setColorAt(1, QColor(236, 230, 214, 0));
        p.setBrush(g);
        p.drawEllipse(c, r, r);
    }
}

// The engraving of an ending, in its frame.
void Engraving(QPainter& p, const QRect& frame, int winner)
{
    // Callers pass 0 for the Union, 1 for the South or 2 for a draw, and the branches below do not
    // agree on other numbers. The scene is clipped four pixels inside the frame, which keeps
    // smoke, rays and trees from running onto the page.
    const QRectF box = frame.adjusted(4, 4, -4, -4);
    p.save();
    p.setClipRect(box);
    QLinearGradient sky(box.topLeft(), box.bottomLeft());
    if (winner == 0) {
        sky.setColorAt(0, QColor(226, 206, 164));
        sky.setColorAt(1, QColor(246, 226, 176));
    } else if (winner == 1) {
        sky.setColorAt(0, QColor(200, 150, 104));
        sky.setColorAt(1, QColor(236, 190, 130));
    } else {
        sky.setColorAt(0, QColor(170, 164, 150));
        sky.setColorAt(1, QColor(206, 198, 180));
    }
    p.fillRect(box, sky);
    // The sun low over the ridge: rising for the Union, setting for the South, hidden for a draw.
    if (winner != 2) {
        const QPointF sun(winner == 0 ? box.left() + box.width() * 0.72 : box.left() + box.width() * 0.28,
                          box.top() + box.height() * 0.52);
        p.setPen(QPen(QColor(150, 100, 50, 110), 1));
        for (int k = 0; k < 24; ++k) {
            const double a = k * 3.14159 / 12;
            p.drawLine(sun + QPointF(26 * std::cos(a), 26 * std::sin(a)), sun + QPointF(120 * std::cos(a), 120 * std::sin(a)));
        }
        p.setBrush(QColor(250, 236, 190));
        p.setPen(QPen(QColor(150, 100, 50), 1));
        p.drawEllipse(sun, 20, 20);
    }
    const QPainterPath far = Ridge(box, box.top() + box.height() * 0.62, 10, 0.6);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(150, 128, 96));
    p.drawPath(far);
    // Wider spacing and a lighter ink than on the near ridge set this one back. Hatch restores the
    // pen, so the near ridge is also filled without an outline.
    Hatch(p, far, QColor(110, 86, 60), 4);
    const QPainterPath near = Ridge(box, box.top() + box.height() * 0.8, 14, 2.2);
    p.setBrush(QColor(120, 100, 70));
    p.drawPath(near);
    Hatch(p, near, kInk, 3);
    Tree(p, box.left() + 36, box.top() + box.height() * 0.8 - 6, 26, kInk);
    Tree(p, box.right() - 30, box.top() + box.height() * 0.78, 20, kInk);
    const double ground = box.top() + box.height() * 0.8 - 14;
    if (winner == 2) {
        Smoke(p, QRectF(box.left(), box.top() + box.height() * 0.35, box.width(), box.height() * 0.5), 77, 150);
        // A broken rail fence and a fallen gun.
        p.setPen(QPen(kInk, 2));
        for (int i = 0; i < 5; ++i) {
            const double x = box.left() + 70 + i * 30;
            p.drawLine(QPointF(x, ground + 14), QPointF(x + (i % 2 ? 4 : -3), ground - 6));
            // A rail joins a post to the next, so the fifth post starts none; the one after the
            // third post is left out, which makes the gap.
            if (i < 4 && i != 2)
                p.drawLine(QPointF(x, ground + 2), QPointF(x + 30, ground + (i % 2 ? 6 : 0)));
        }
        Cannon(p, box.left() + box.width() * 0.66, ground + 16, 0.8, kInk);
    } else {
        const double x = box.left() + box.width() * (winner == 0 ? 0.45 : 0.55);
        FlagOnStaff(p, x, ground, 96, winner == 0 ? Flag::Union : Flag::Confederate);
        Cannon(p, x + (winner == 0 ? 70 : -50), ground + 10, 0.9, kInk);
        Smoke(p, QRectF(box.left(), box.bottom() - 40, box.width(), 40), 31 + static_cast<std::uint32_t>(winner), 90);
    }
    p.restore();
    // The restore brings back the caller's brush, which is ink after Rule in Ending and a light
    // colour in Credits. Left in place, it would fill the frame and hide the engraving. The frame
    // waits for the restore because it lies outside the clip.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 3));
    p.drawRect(frame);
    p.setPen(QPen(kInk, 1));
    p.drawRect(frame.adjusted(-5, -5, 5, 5));
}

QImage Ending(int winner)
{
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Paper(p, image.rect(), 900 + static_cast<std::uint32_t>(winner));
    Border(p, image.rect(), kInk);
    Rule(p, 60, 580, 84, kInk);
    Engraving(p, QRect(30, 100, 276, 190), winner);
    // Rules under the column heads and between the figures.
    p.setPen(QPen(kInk, 1));
    p.drawLine(330, 134, 612, 134);
    p.drawLine(330, 136, 612, 136);
    // Rows are 34 pixels high counted from 144, which puts the lines at 178 and 212; the closing
    // line at 246 is 144 + 3 * 34. Another row height needs that line and the end of the upright
    // moved too.
    for (int row = 1; row < 3; ++row)
        p.drawLine(330, 144 + row * 34, 612, 144 + row * 34);
    p.drawLine(330, 246, 612, 246);
    p.drawLine(442, 104, 442, 246);
    Rule(p, 60, 580, 298, kInk);
    Rule(p, 60, 580, 430, kInk);
    return image;
}

// A gentleman in an engraved oval: head, hair and whiskers, collar, coat.
struct Sitter
{
    // SceneAssets fills a Sitter by position, so the order of the fields counts, above all for the
    // two bools, which could change places without an error. The hair colour also serves for the
    // beard or whiskers.
    QColor coat;
    QColor hair;
    bool fullBeard;
    bool uniform;
};

void Portrait(QPainter& p, const QRectF& oval, const Sitter& who)
{
    p.save();
    QPainterPath clip;
    clip.addEllipse(oval);
    p.setClipPath(clip);
    QRadialGradient back(oval.center() - QPointF(0, oval.height() * 0.1), oval.width() * 0.7);
    back.setColorAt(0, QColor(214, 196, 160));
    back.setColorAt(1, QColor(120, 96, 66));
    p.fillRect(oval, back);
    Hatch(p, clip, QColor(90, 70, 46, 120), 4);

    const double cx = oval.center().x(), w = oval.width();
    // Features are placed in multiples of headR from headY and cx, so they keep their proportions
    // when the oval changes. The 250 x 320 oval at y 60 gives headR 42.5 and headY 175.2.
    const double headY = oval.top() + oval.height() * 0.36, headR = w * 0.17;
    // Shoulders and coat.
    QPainterPath coat;
    coat.moveTo(oval.left() - 10, oval.bottom() + 10);
    coat.cubicTo(QPointF(oval.left() + w * 0.08, headY + headR * 2.2), QPointF(cx - headR * 1.6, headY + headR * 1.6),
                 QPointF(cx, headY + headR * 1.5));
    coat.cubicTo(QPointF(cx + headR * 1.6, headY + headR * 1.6), QPointF(oval.right() - w * 0.08, headY + headR * 2.2),
                 QPointF(oval.right() + 10, oval.bottom() + 10));
    coat.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(who.coat);
    p.drawPath(coat);
    Hatch(p, coat, who.coat.darker(160), 3);
    // Shirt front and collar.
    QPolygonF shirt;
    shirt << QPointF(cx - headR * 0.55, headY + headR * 1.3) << QPointF(cx + headR * 0.55, headY + headR * 1.3)
          << QPointF(cx, headY + headR * 3.0);
    p.setBrush(QColor(236, 228, 210));
    p.drawPolygon(shirt);
    if (who.uniform) {
        // Buttons down the coat and a star on each collar.
        p.setBrush(kGold);
        for (int b = 0; b < 4; ++b)
            p.drawEllipse(QPointF(cx + headR * 0.9, headY + headR * (2.2 + b * 0.55)), 2.2, 2.2);
        for (int side = -1; side <= 1; side += 2)
            p.drawEllipse(QPointF(cx + side * headR * 1.1, headY + headR * 1.55), 3.0, 3.0);
    } else {
        // A dark tie.
        p.setBrush(QColor(30, 24, 20));
        QPolygonF tie;
        tie << QPointF(cx - headR * 0.45, headY + headR * 1.25) << QPointF(cx + headR * 0.45, headY + headR * 1.25)
            << QPointF(cx + headR * 0.2, headY + headR * 1.55) << QPointF(cx - headR * 0.2, headY + headR * 1.55);
        p.drawPolygon(tie);
    }
    // Neck and head.
    p.setBrush(QColor(212, 176, 138));
    // The order of painting builds the figure: the neck covers the upper part of shirt and tie,
    // the head covers the top of the neck, and hair and beard go over the head.
    p.drawRect(QRectF(cx - headR * 0.45, headY + headR * 0.6, headR * 0.9, headR * 0.75));
    QRadialGradient skin(QPointF(cx - headR * 0.3, headY - headR * 0.3), headR * 1.5);
    skin.setColorAt(0, QColor(232, 200, 164));
    skin.setColorAt(1, QColor(168, 128, 92));
    p.setBrush(skin);
    p.drawEllipse(QPointF(cx, headY), headR * 0.82, headR);
    // Hair, swept back, and the whiskers.
    p.setBrush(who.hair);
    QPainterPath hair;
    hair.moveTo(cx - headR * 0.86, headY - headR * 0.05);
    hair.cubicTo(QPointF(cx - headR * 0.95, headY - headR * 1.25), QPointF(cx + headR * 0.95, headY - headR * 1.3),
                 QPointF(cx + headR * 0.86, headY - headR * 0.1));
    hair.cubicTo(QPointF(cx + headR * 0.6, headY - headR * 0.7), QPointF(cx - headR * 0.5, headY - headR * 0.75),
                 QPointF(cx - headR * 0.86, headY - headR * 0.05));
    p.drawPath(hair);
    QPainterPath beard;
    if (who.fullBeard) {
        beard.moveTo(cx - headR * 0.8, headY + headR * 0.05);
        // A curve does not reach its control points: those at 1.3 pull the lower edge to about
        // 0.99 headR, just at the chin, and those at 0.55 bring the upper edge to about 0.43. The
        // mouth at 0.48 therefore lies inside the beard and must be drawn after it.
        beard.cubicTo(QPointF(cx - headR * 0.9, headY + headR * 1.3), QPointF(cx + headR * 0.9, headY + headR * 1.3),
                      QPointF(cx + headR * 0.8, headY + headR * 0.05));
        beard.cubicTo(QPointF(cx + headR * 0.55, headY + headR * 0.55), QPointF(cx - headR * 0.55, headY + headR * 0.55),
                      QPointF(cx - headR * 0.8, headY + headR * 0.05));
    } else {
        // Side whiskers down to the jaw.
        for (int side = -1; side <= 1; side += 2) {
            // Within this loop w is the path of one whisker and hides the oval's width of the same
            // name. Both whiskers are gathered in beard so that the drawing below serves either
            // style.
            QPainterPath w;
            w.moveTo(cx + side * headR * 0.82, headY - headR * 0.1);
            w.cubicTo(QPointF(cx + side * headR * 0.95, headY + headR * 0.6), QPointF(cx + side * headR * 0.5, headY + headR * 0.95),
                      QPointF(cx + side * headR * 0.25, headY + headR * 0.85));
            w.cubicTo(QPointF(cx + side * headR * 0.55, headY + headR * 0.5), QPointF(cx + side * headR * 0.65, headY + headR * 0.2),
                      QPointF(cx + side * headR * 0.82, headY - headR * 0.1));
            beard.addPath(w);
        }
    }
    p.drawPath(beard);
    Hatch(p, beard, who.hair.darker(150), 2);
    // Eyes, brows and a firm mouth.
    p.setPen(QPen(QColor(60, 40, 28), 1.6));
    for (int side = -1; side <= 1; side += 2) {
        p.drawLine(QPointF(cx + side * headR * 0.18, headY - headR * 0.28), QPointF(cx + side * headR * 0.52, headY - headR * 0.32));
        p.drawEllipse(QPointF(cx + side * headR * 0.34, headY - headR * 0.12), 2.0, 1.4);
    }
    p.drawLine(QPointF(cx, headY - headR * 0.05), QPointF(cx - headR * 0.08, headY + headR * 0.25));
    p.drawLine(QPointF(cx - headR * 0.2, headY + headR * 0.48), QPointF(cx + headR * 0.2, headY + headR * 0.48));
    // Lifts the oval clip, which would cut off the outer half of the ring's pen; the ring then
    // covers the clipped edge.
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGold, 4));
    p.drawEllipse(oval);
    p.setPen(QPen(QColor(90, 64, 30), 1));
    p.drawEllipse(oval.adjusted(-4, -4, 4, 4));
}

// An address: the sitter on one side, a dark panel for the light text on the other.
QImage Address(bool portraitLeft, const Sitter& who, const QString& caption, const QRect& textRect)
{
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient wall(0, 0, 0, kH);
    wall.setColorAt(0, QColor(74, 44, 30));
    wall.setColorAt(1, QColor(36, 20, 14));
    p.fillRect(image.rect(), wall);
    Speckle s(portraitLeft ? 11 : 12);
    for (int i = 0; i < 2400; ++i) {
        p.setPen(QColor(0, 0, 0, static_cast<int>(20 + s.Next() * 30)));
        p.drawPoint(QPointF(s.Next() * kW, s.Next() * kH));
    }
    Border(p, image.rect(), kGold);
    // The panel grows from the text's rectangle, 14 pixels at the sides and 16 above and below.
    // For x 364 and width 226 it runs from 350 to 604, clear of the portrait, which ends at 296.
    const QRect panel = textRect.adjusted(-14, -16, 14, 16);
    p.setBrush(QColor(20, 12, 10, 210));
    p.setPen(QPen(kGold, 1));
    p.drawRect(panel);
    p.drawRect(panel.adjusted(4, 4, -4, -4));
    const double ovalX = portraitLeft ? 46 : kW - 46 - 250;
    Portrait(p, QRectF(ovalX, 60, 250, 320), who);
    // A name plate under the portrait.
    const QRect plate(static_cast<int>(ovalX) + 10, 398, 230, 40);
    p.setBrush(QColor(150, 118, 56));
    p.setPen(QPen(QColor(80, 56, 24), 2));
    p.drawRoundedRect(plate, 4, 4);
    Centred(p, plate, caption, Serif(17, true), QColor(40, 24, 10));
    return image;
}

QImage Credits()
{
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Paper(p, image.rect(), 501);
    Border(p, image.rect(), QColor(33, 60, 110));
    Centred(p, QRect(0, 30, kW, 56), QStringLiteral("1863: BRELLHAVEN"), Serif(44, true), kRedInk);
    Centred(p, QRect(0, 86, kW, 26), QStringLiteral("The Three Days in July"), Serif(20, false, true), kInk);
    Rule(p, 120, 520, 124, kInk);
    // The text's own panel, ruled in blue.
    const QRect text(349, 148, 232, 232);
    p.setPen(QPen(QColor(33, 60, 110), 1));
    p.setBrush(QColor(244, 236, 214));
    p.drawRect(text.adjusted(-10, -8, 10, 8));
    // The draw's scene has neither flag nor sun, so it serves here as a plain view of the field.
    Engraving(p, QRect(56, 150, 250, 228), 2);
    Centred(p, QRect(56, 392, 250, 24), QStringLiteral("The field at evening"), Serif(15, false, true), kInk);
    Centred(p, QRect(0, 428, kW, 24), QStringLiteral("Tessaly Office"), Serif(18, true), QColor(33, 60, 110));
    return image;
}

QImage Title()
{
    constexpr int w = 544, h = 408;
    QImage image(w, h, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    Paper(p, image.rect(), 303);
    Border(p, image.rect(), kInk);
    Centred(p, QRect(0, 24, w, 80), QStringLiteral("1863"), Serif(78, true), kRedInk);
    Centred(p, QRect(0, 102, w, 54), QStringLiteral("BRELLHAVEN"), Serif(50, true), kInk);
    Rule(p, 90, 454, 162, kInk);
    // Both flags crossed over a gun on the ridge.
    QRect frame(92, 176, 360, 150);
    p.save();
    p.setClipRect(frame.adjusted(4, 4, -4, -4));
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0, QColor(222, 200, 160));
    sky.setColorAt(1, QColor(240, 222, 180));
    p.fillRect(frame, sky);
    const QPainterPath ridge = Ridge(QRectF(frame), frame.top() + 118, 10, 1.2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 100, 70));
    p.drawPath(ridge);
    Hatch(p, ridge, kInk, 3);
    Smoke(p, QRectF(frame.left(), frame.top() + 70, frame.width(), 60), 5, 120);
    // The staffs stand 108 pixels apart and the cloth is about 60 wide, so the first flag ends
    // short of the second staff. The gun fits between the staffs. The smoke was drawn before them
    // and hangs behind.
    FlagOnStaff(p, frame.left() + 128, frame.top() + 116, 96, Flag::Union);
    FlagOnStaff(p, frame.left() + 236, frame.top() + 116, 96, Flag::Confederate);
    Cannon(p, frame.left() + 200, frame.top() + 128, 0.9, kInk);
    Tree(p, frame.left() + 30, frame.top() + 120, 24, kInk);
    Tree(p, frame.right() - 30, frame.top() + 118, 20, kInk);
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 3));
    p.drawRect(frame);
    Centred(p, QRect(0, 334, w, 26), QStringLiteral("July 1, 2 and 3"), Serif(20, false, true), kInk);
    Centred(p, QRect(0, 362, w, 24), QStringLiteral("Tessaly Office"), Serif(16, true), kInk);
    return image;
}

// A bugle in gold on a dark plaque: the sign that ends the night.
void Bugle(QPainter& p, const QRectF& spot)
{
    // The disc takes the upper 43 pixels of the spot (22 + 21) and the word starts at 44, so the
    // two do not touch.
    const QPointF c(spot.center().x(), spot.top() + 22);
    p.setBrush(QColor(30, 26, 40));
    p.setPen(QPen(kGold, 2));
    p.drawEllipse(c, 21, 21);
    p.setPen(QPen(kGold, 2.4));
    p.setBrush(Qt::NoBrush);
    QPainterPath tube;
    tube.moveTo(c + QPointF(-13, -3));
    tube.cubicTo(c + QPointF(-2, -12), c + QPointF(12, -8), c + QPointF(9, 3));
    tube.cubicTo(c + QPointF(6, 11), c + QPointF(-8, 9), c + QPointF(-6, 1));
    p.drawPath(tube);
    QPolygonF bell;
    bell << c + QPointF(9, 3) << c + QPointF(16, 10) << c + QPointF(5, 14);
    p.setBrush(kGold);
    p.drawPolygon(bell);
    p.setFont(Serif(12, true));
    p.setPen(kGold);
    p.drawText(QRectF(spot.left() - 8, spot.top() + 44, spot.width() + 16, 14), Qt::AlignCenter, QStringLiteral("Dawn"));
}

QImage Night()
{
    QImage image(kW, kH, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, kH);
    sky.setColorAt(0, QColor(8, 10, 30));
    sky.setColorAt(0.55, QColor(28, 34, 70));
    sky.setColorAt(1, QColor(14, 14, 24));
    p.fillRect(image.rect(), sky);
    Speckle s(7);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 220; ++i) {
        const QPointF at(s.Next() * kW, s.Next() * 220);
        p.setBrush(QColor(230, 230, 210, static_cast<int>(80 + s.Next() * 175)));
        const double r = s.Next() < 0.1 ? 1.4 : 0.7;
        p.drawEllipse(at, r, r);
    }
    // A waning moon through thin cloud.
    p.setBrush(QColor(236, 228, 196));
    p.drawEllipse(QPointF(508, 92), 24, 24);
    p.setBrush(QColor(12, 14, 38));
    // The second disc, in a colour close to the sky's, covers the first except for a crescent at
    // the lower left: its radius is 3 pixels smaller and it is shifted 10 right and 6 up. A change
    // to the sky gradient needs this colour changed too.
    p.drawEllipse(QPointF(518, 86), 21, 21);
    Smoke(p, QRectF(300, 60, 340, 60), 13, 40);
    // Hills and the camp on them.
    const QRectF land(0, 0, kW, kH);
    const QPainterPath far = Ridge(land, 214, 12, 0.4);
    p.setBrush(QColor(22, 24, 40));
    p.drawPath(far);
    const QPainterPath near = Ridge(land, 250, 16, 2.0);
    p.setBrush(QColor(14, 14, 22));
    p.drawPath(near);
    for (int t = 0; t < 9; ++t) {
        // The remainders nudge the tents out of an even rank. For t = 4 this gives x 40 + 272 + 9
        // = 321 and base 262, for t = 5 it gives 398 and 268.
        const double x = 40 + t * 68 + (t % 3) * 9, base = 262 + (t % 2) * 6;
        QPolygonF tent;
        tent << QPointF(x - 16, base) << QPointF(x, base - 20) << QPointF(x + 16, base);
        p.setBrush(QColor(60, 56, 58));
        // Set again for each tent, because the campfire branch leaves the painter without a pen.
        p.setPen(QPen(QColor(20, 18, 20), 1));
        p.drawPolygon(tent);
        if (t % 2 == 0) {
            // A campfire before every other tent.
            const QPointF fire(x + 26, base + 4);
            QRadialGradient glow(fire, 26);
            glow.setColorAt(0, QColor(255, 170, 60, 200));
            glow.setColorAt(1, QColor(255, 120, 30, 0));
            p.setPen(Qt::NoPen);
            p.setBrush(glow);
            p.drawEllipse(fire, 26, 26);
            p.setBrush(QColor(255, 210, 120));
            p.drawEllipse(fire, 3, 4);
        }
    }
    Border(p, image.rect(), kGold);
    // Two parchment panels for the armies' figures.
    for (int left : {44, 336}) {
        const QRect panel(left, 286, 260, 122);
        p.setPen(Qt::NoPen);
        p.fillRect(panel, kPaper);
        QLinearGradient age(panel.topLeft(), panel.bottomLeft());
        age.setColorAt(0, QColor(0, 0, 0, 0));
        age.setColorAt(1, QColor(120, 86, 40, 70));
        p.fillRect(panel, age);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kGold, 2));
        p.drawRect(panel);
        p.setPen(QPen(kInk, 1));
        p.drawLine(panel.left() + 20, panel.top() + 32, panel.right() - 20, panel.top() + 32);
    }
    // The close spot of the dialog: 32 x 34 dialog units at (375, 248).
    Bugle(p, QRectF(562, 403, 48, 55));
    return image;
}

}  // namespace

std::vector<Asset> SceneAssets()
{
    const Sitter president{QColor(40, 34, 34), QColor(58, 40, 28), false, false};
    const Sitter general{QColor(112, 112, 108), QColor(200, 196, 186), true, true};
    // The number given to Ending must match the file beside it: 0 Union, 1 South, 2 draw. A
    // portrait on the left goes with a text rectangle in the right half and the other way round;
    // Address does not check this.
    return {
        DataPicture("MAINTITL.BMP", Title()),
        DataPicture("quenby.bmp", Address(true, president, QStringLiteral("President E. Quenby"), QRect(364, 54, 226, 386))),
        DataPicture("tarv.bmp", Address(false, general, QStringLiteral("General C. Tarv"), QRect(58, 54, 226, 386))),
        DataPicture("about.bmp", Credits()),
        DataPicture("night.bmp", Night()),
        DataPicture("epilogn.bmp", Ending(0)),
        DataPicture("epilogs.bmp", Ending(1)),
        DataPicture("epidrw.bmp", Ending(2)),
    };
}

}  // namespace assetgen
