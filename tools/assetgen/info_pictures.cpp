// Pictures of the information windows: the parchment backgrounds of the zone, summary and
// unit windows, the gauge tracks, flags, unit badges, terrain icons and the engraved
// portraits of the commanders (invented officers, each drawn from his index).

#include "assetgen/assets.h"

#include "core/toolkit/string_table.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstdint>

namespace assetgen {

namespace {

// Draws each picture in memory as a QImage, and InfoWindowAssets gathers them under their file
// names into one list of assets. The window backgrounds start as Parchment, then Rule, Frame and
// Seal paint over it in turn. Each of those opens its own QPainter on the image, so no other
// painter may be active on it at that moment. Portrait instead keeps one painter throughout and
// lends it to Hatch. All variation comes from Dice, seeded with a fixed number or a string id, so
// the same input repeats the same drawing. The functions share nothing but the colour constants.
const QColor kPaper(238, 226, 196);
// The dark end of the blend in Parchment, which stops short of it: the border pixels there are
// still 55 percent of the way to kPaper.
const QColor kPaperDark(214, 196, 158);
const QColor kInk(58, 40, 24);
const QColor kUnionBlue(30, 42, 110);
const QColor kConfederateGrey(120, 120, 128);
const QColor kSealRed(150, 28, 24);

// A small, repeatable number sequence for varying the drawings.
struct Dice
{
    // The arithmetic wraps at 32 bits, which is well defined for unsigned values and is part of
    // the sequence; a wider or signed type would change the drawings.
    std::uint32_t state;
    explicit Dice(std::uint32_t seed) : state(seed * 2654435761u + 12345u) {}
    // Gives 0 to n - 1 and moves the sequence on by one. n must be positive, since it is the
    // divisor, and at most 65536, since just the upper 16 bits of the state are used.
    int Roll(int n)
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>((state >> 16) % static_cast<std::uint32_t>(n));
    }
};

// Parallel ink lines across the clip path, as an engraver shades: closer lines are darker.
void Hatch(QPainter& p, const QPainterPath& area, double spacing, double angleDeg, double width = 0.8)
{
    // Saving here and restoring at the end gives the caller back its pen and clip, so Portrait can
    // hatch in the middle of its drawing.
    p.save();
    // Intersecting keeps a clip the caller has already set: in Portrait the coat runs past the
    // oval, and its hatching must still stop at the oval's edge.
    p.setClipPath(area, Qt::IntersectClip);
    p.setPen(QPen(kInk, width));
    const QRectF box = area.boundingRect().adjusted(-4, -4, 4, 4);
    const double a = angleDeg * M_PI / 180.0;
    const QPointF dir(std::cos(a), std::sin(a));
    const QPointF normal(-dir.y(), dir.x());
    const QPointF c = box.center();
    // The full diagonal of the box, measured from its centre, reaches beyond each corner at any
    // angle, so the lines leave no corner bare; the clip removes the surplus.
    const double reach = std::hypot(box.width(), box.height());
    // The spacing must be above zero, or t would not advance and the loop would not end. At angle
    // 0 the direction is (1, 0) and the normal (0, 1), which gives horizontal lines stacked
    // downward.
    for (double t = -reach; t <= reach; t += spacing) {
        const QPointF base = c + normal * t;
        p.drawLine(base - dir * reach, base + dir * reach);
    }
    p.restore();
}

// The seed affects the grain alone; the shading and the double border depend on the size. Dice is
// rolled once per pixel, row by row, so a change of width also shifts the grain of the later rows.
QImage Parchment(int w, int h, std::uint32_t seed)
{
    QImage image(w, h, QImage::Format_RGB32);
    Dice dice(seed);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Darker toward the edges, with a faint grain.
            const double ex = std::min(x, w - 1 - x) / 40.0;
            // The shading fades over 40 pixels: 0 at the border, 0.5 at 20 pixels in, 1 from 40
            // pixels on. The nearest edge decides.
            const double ey = std::min(y, h - 1 - y) / 40.0;
            const double edge = std::min(1.0, std::min(ex, ey));
            // From -3 to 3, and added alike to red, green and blue, so the grain changes the
            // brightness and hardly the hue.
            const int grain = dice.Roll(7) - 3;
            // Runs from 0.55 at the border to 1 inside. Red, for example, goes from 214 + 24 *
            // 0.55 = 227 to 238 before the grain is added.
            const double k = 0.55 + 0.45 * edge;
            image.setPixelColor(x, y,
                                QColor(std::clamp(static_cast<int>(kPaperDark.red() + (kPaper.red() - kPaperDark.red()) * k) + grain, 0, 255),
                                       std::clamp(static_cast<int>(kPaperDark.green() + (kPaper.green() - kPaperDark.green()) * k) + grain, 0, 255),
                                       std::clamp(static_cast<int>(kPaperDark.blue() + (kPaper.blue() - kPaperDark.blue()) * k) + grain, 0, 255)));
        }
    }
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 2));
    p.drawRect(QRectF(5, 5, w - 10, h - 10));
    p.setPen(QPen(kInk, 0.8));
    p.drawRect(QRectF(9, 9, w - 18, h - 18));
    return image;
}

// The close spot: a red wax seal with a cross.
void Seal(QImage& image, const QRect& spot)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Converted to QRectF first because the centre of an integer QRect is rounded: a spot at x
    // 320, 28 wide, has its middle at 334, where QRect would give 333.
    const QPointF c = QRectF(spot).center();
    // The smaller side sets the radius, less one pixel for the outline: a spot of 28 by 26 gives
    // 12, and the arms of the cross then reach 4.8 each way.
    const double r = std::min(spot.width(), spot.height()) / 2.0 - 1;
    p.setPen(QPen(kInk, 1));
    p.setBrush(kSealRed);
    p.drawEllipse(c, r, r);
    p.setPen(QPen(kPaper, 2));
    p.drawLine(c + QPointF(-r / 2.5, -r / 2.5), c + QPointF(r / 2.5, r / 2.5));
    p.drawLine(c + QPointF(-r / 2.5, r / 2.5), c + QPointF(r / 2.5, -r / 2.5));
}

void Frame(QImage& image, const QRect& rect, const QColor& fill)
{
    QPainter p(&image);
    p.setPen(QPen(kInk, 1));
    p.setBrush(fill);
    // Keeps the outline clear of the given area. For x 100 and width 160 the outline stands at 98
    // and 261, so pixels 100 to 259 stay free, with one pixel of fill beside them.
    p.drawRect(rect.adjusted(-2, -2, 1, 1));
}

void Rule(QImage& image, int y, int x0, int x1)
{
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    p.drawLine(x0, y, x1, y);
    p.setBrush(kInk);
    // The lozenge sits at the middle of the line: ends at 40 and 320 put it at 180, ten pixels
    // wide and six high.
    const int cx = (x0 + x1) / 2;
    p.drawPolygon(QPolygonF({QPointF(cx - 5, y), QPointF(cx, y - 3), QPointF(cx + 5, y), QPointF(cx, y + 3)}));
}

QImage ZoneBackground()
{
    // The three backgrounds use the seeds 1, 2 and 3, so their grain differs.
    QImage image = Parchment(360, 300, 1);
    Rule(image, 62, 40, 320);
    Frame(image, QRect(100, 66, 160, 100), QColor(40, 32, 24));
    Rule(image, 174, 40, 320);
    Seal(image, QRect(320, 264, 28, 26));
    return image;
}

QImage SummaryBackground()
{
    QImage image = Parchment(400, 340, 2);
    Rule(image, 44, 40, 360);
    Rule(image, 72, 30, 370);
    Seal(image, QRect(356, 300, 28, 26));
    return image;
}

QImage UnitBackground()
{
    QImage image = Parchment(480, 360, 3);
    // The opening is 96 by 120, the size Portrait draws; the two must change together.
    Frame(image, QRect(16, 56, 96, 120), kPaper);
    Rule(image, 184, 20, 460);
    Seal(image, QRect(440, 324, 28, 26));
    return image;
}

// The unit window's gauge track: a sunken groove the bar fills from the left.
QImage Track(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(kPaperDark);
    QPainter p(&image);
    // Dark lines at the top and left and light ones at the bottom and right make the track look
    // sunken. With no antialiasing the picture holds just four colours, which suits the indexed
    // depth it is saved with.
    p.setPen(QColor(120, 100, 70));
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(QColor(250, 244, 226));
    p.drawLine(1, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 1, w - 1, h - 1);
    p.setPen(QColor(170, 150, 112));
    for (int i = 1; i < 10; ++i) {
        // Multiplying before dividing keeps the rounding from adding up. At width 156 the ninth
        // tick is 2 + 9 * 152 / 10 = 138; dividing first would put it at 137.
        const int x = 2 + i * (w - 4) / 10;
        p.drawLine(x, h - 4, x, h - 2);
    }
    return image;
}

QImage Flag(int side)
{
    QImage image(48, 32, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Side 0 takes this branch and any other value the second, the same split SideColour makes.
    if (side == 0) {
        // A stripe is 32 / 13, about 2.46 pixels high, plus half a pixel that the next one paints
        // over, so stripes overlap at their fractional edges instead of merely meeting. Even
        // numbers are red, which makes seven red and six white.
        for (int i = 0; i < 13; ++i)
            p.fillRect(QRectF(0, i * 32.0 / 13, 48, 32.0 / 13 + 0.5), i % 2 ? Qt::white : QColor(178, 34, 52));
        p.fillRect(QRectF(0, 0, 20, 17), QColor(40, 50, 120));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c)
                p.drawEllipse(QPointF(3 + c * 4.5, 3 + r * 5.3), 1, 1);
    } else {
        p.fillRect(QRect(0, 0, 48, 32), QColor(180, 30, 36));
        // The white cross must come before the blue: 8 pixels under 5 leave a white rim of 1.5 on
        // either side.
        p.setPen(QPen(Qt::white, 8));
        p.drawLine(0, 0, 48, 32);
        p.drawLine(0, 32, 48, 0);
        p.setPen(QPen(QColor(30, 40, 110), 5));
        p.drawLine(0, 0, 48, 32);
        p.drawLine(0, 32, 48, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        // The steps of 7.2 and 4.8 have the slope of the flag's diagonals, 32 / 48, so the stars
        // lie on the cross. Zero is skipped because both diagonals would put a star on the centre,
        // which is drawn once after the loop.
        for (int i = -2; i <= 2; ++i) {
            if (i == 0)
                continue;
            p.drawEllipse(QPointF(24 + i * 7.2, 16 + i * 4.8), 1.1, 1.1);
            p.drawEllipse(QPointF(24 + i * 7.2, 16 - i * 4.8), 1.1, 1.1);
        }
        p.drawEllipse(QPointF(24, 16), 1.1, 1.1);
    }
    p.setPen(QPen(kInk, 1));
    // The star brush is still set here and would fill the whole flag with white when the border is
    // drawn.
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 47, 31);
    return image;
}

QColor SideColour(int side)
{
    return side == 0 ? kUnionBlue : kConfederateGrey;
}

// A badge on paper: the headquarters pennant or the arm's crossed weapons.
QImage Badge(int side, char arm)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = SideColour(side);
    p.setPen(QPen(kInk, 1));
    p.drawRect(0, 0, 31, 31);
    // Any letter without a case of its own gets the cannon; InfoWindowAssets relies on this for
    // 'A'.
    switch (arm) {
    case 'H': {  // headquarters: a swallow-tailed pennant on a staff
        p.setPen(QPen(kInk, 2));
        p.drawLine(8, 4, 8, 28);
        p.setPen(QPen(kInk, 1));
        p.setBrush(colour);
        // The fourth side is notched: the point at (21, 11) lies halfway between the two tails at
        // y 5 and 17.
        p.drawPolygon(QPolygonF({QPointF(9, 5), QPointF(27, 5), QPointF(21, 11), QPointF(27, 17), QPointF(9, 17)}));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(15, 11), 2.5, 2.5);
        break;
    }
    case 'I':  // crossed rifles
        p.setPen(QPen(colour, 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(6, 26, 26, 6);
        p.drawLine(6, 6, 26, 26);
        p.setPen(QPen(kInk, 1));
        p.drawLine(24, 4, 29, 0);
        p.drawLine(8, 4, 3, 0);
        break;
    case 'C':  // crossed sabres, curved
    {
        // The braces round this case are needed, since a jump to the default label may not pass
        // over the initialisation of these paths. The painter has no brush yet, so the curves stay
        // open lines.
        QPainterPath a;
        a.moveTo(5, 27);
        a.quadTo(10, 8, 27, 4);
        QPainterPath b;
        b.moveTo(27, 27);
        b.quadTo(22, 8, 5, 4);
        p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap));
        p.drawPath(a);
        p.drawPath(b);
        p.setPen(QPen(kInk, 2));
        p.drawLine(3, 24, 9, 28);
        p.drawLine(29, 24, 23, 28);
        break;
    }
    default:  // crossed cannon barrels
        p.setPen(QPen(colour, 5, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(7, 25, 25, 7);
        p.drawLine(7, 7, 25, 25);
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        p.drawEllipse(QPointF(6, 26), 3, 3);
        p.drawEllipse(QPointF(6, 6), 3, 3);
        break;
    }
    return image;
}

QImage TerrainIcon(int kind)
{
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1));
    // The numbers follow the order of the file names in InfoWindowAssets, which passes its array
    // index as the kind.
    switch (kind) {
    case 0:  // trees
        // Each tuple is the crown's centre and its half height; the half width is 0.8 of that, and
        // a six-pixel trunk starts at the crown's foot.
        for (const auto& [x, y, s] : {std::tuple{10.0, 18.0, 8.0}, std::tuple{21.0, 14.0, 9.0}}) {
            p.setBrush(QColor(60, 100, 40));
            p.drawEllipse(QPointF(x, y), s * 0.8, s);
            p.drawLine(QPointF(x, y + s), QPointF(x, y + s + 6));
        }
        break;
    case 1: {  // high ground
        QPainterPath hill;
        hill.moveTo(2, 28);
        hill.quadTo(16, 0, 30, 28);
        p.setBrush(QColor(150, 120, 70));
        p.drawPath(hill);
        // Qt counts arc angles in sixteenths of a degree, so this is the upper half of the
        // ellipse.
        p.drawArc(QRectF(9, 12, 14, 10), 0, 180 * 16);
        break;
    }
    case 2:  // road
        p.setPen(QPen(QColor(140, 110, 70), 6));
        p.drawLine(4, 30, 28, 2);
        p.setPen(QPen(kInk, 1, Qt::DashLine));
        p.drawLine(4, 30, 28, 2);
        break;
    default:  // river
        p.setPen(QPen(QColor(50, 90, 150), 3));
        for (int row = 0; row < 3; ++row) {
            QPainterPath wave;
            wave.moveTo(2, 9 + row * 7);
            // Each pass adds a crest and a trough, eight pixels together. The passes start at 2,
            // 10, 18 and 26, so the wave ends at 34, beyond the 32-pixel icon, and leaves no gap
            // at the right.
            for (int x = 2; x < 30; x += 8)
                wave.quadTo(x + 2, 5 + row * 7, x + 4, 9 + row * 7), wave.quadTo(x + 6, 13 + row * 7, x + 8, 9 + row * 7);
            p.drawPath(wave);
        }
        break;
    }
    p.setPen(QPen(kInk, 1));
    // Trees and hill leave a brush set, which would otherwise paint over the icon with the frame.
    p.setBrush(Qt::NoBrush);
    p.drawRect(0, 0, 31, 31);
    return image;
}

// An engraved bust of an invented officer in an oval: face, hair, beard, coat and cap are
// chosen by the index so that no two neighbours look alike.
QImage Portrait(std::uint32_t seed)
{
    constexpr int W = 96, H = 120;
    QImage image(W, H, QImage::Format_RGB32);
    image.fill(kPaper);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The rolls are taken in a fixed order: face width, face height, centre, top, coat shading,
    // brows, beard, hat. Adding, removing or moving one changes the features rolled after it in
    // the existing portraits.
    Dice dice(seed);

    QPainterPath oval;
    oval.addEllipse(QRectF(6, 6, W - 12, H - 12));
    // Stays in force until the rings at the end, so shapes such as the coat may run past the oval.
    p.setClipPath(oval);
    // The engraved background: fine horizontal lines.
    Hatch(p, oval, 2.2, 0, 0.6);

    // The face is 32 to 38 wide and 40 to 46 high, its centre within two pixels of the middle and
    // its top at 22 to 27. Later shapes are placed relative to these four values, so the features
    // move and stretch with the face.
    const double faceW = 32 + dice.Roll(7);
    const double faceH = 40 + dice.Roll(7);
    const double cx = W / 2.0 + dice.Roll(5) - 2;
    const double top = 22 + dice.Roll(6);

    // The coat: shoulders, collar and buttons.
    QPainterPath coat;
    coat.moveTo(cx - 44, H);
    coat.cubicTo(cx - 40, top + faceH + 14, cx - 20, top + faceH + 8, cx, top + faceH + 8);
    coat.cubicTo(cx + 20, top + faceH + 8, cx + 40, top + faceH + 14, cx + 44, H);
    coat.closeSubpath();
    // The figure is built from back to front. Coat, neck, face, beard and head are each filled
    // with paper before they are hatched, or the lines of what lies behind would show through.
    p.fillPath(coat, kPaper);
    Hatch(p, coat, 1.6 + dice.Roll(2) * 0.4, 60);
    Hatch(p, coat, 2.4, -30, 0.6);
    p.setPen(QPen(kInk, 1.2));
    p.drawPath(coat);
    p.setBrush(kPaper);
    for (int i = 0; i < 3; ++i)
        p.drawEllipse(QPointF(cx, top + faceH + 22 + i * 10), 1.6, 1.6);
    // Shoulder straps.
    p.setBrush(kPaperDark);
    p.drawRect(QRectF(cx - 36, top + faceH + 14, 14, 5));
    p.drawRect(QRectF(cx + 22, top + faceH + 14, 14, 5));

    // Neck and face.
    QPainterPath neck;
    neck.addRect(QRectF(cx - faceW * 0.25, top + faceH * 0.8, faceW * 0.5, faceH * 0.35));
    p.fillPath(neck, kPaper);
    Hatch(p, neck, 2.0, 80, 0.6);
    QPainterPath face;
    face.addEllipse(QRectF(cx - faceW / 2, top, faceW, faceH));
    p.fillPath(face, kPaper);
    // Shade the face's right side.
    QPainterPath shade;
    shade.addEllipse(QRectF(cx - faceW / 2 + faceW * 0.45, top, faceW * 0.6, faceH));
    // The shading ellipse begins just left of the centre line and ends beyond the cheek: for a
    // face 32 wide, from -1.6 to 17.6 about the centre. The intersection cuts it off at the face's
    // edge, 16.
    Hatch(p, face.intersected(shade), 2.2, 70, 0.6);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(face);

    // Eyes, brows, nose and mouth.
    const double eyeY = top + faceH * 0.42;
    p.setBrush(kInk);
    p.drawEllipse(QPointF(cx - faceW * 0.2, eyeY), 1.3, 1.0);
    p.drawEllipse(QPointF(cx + faceW * 0.2, eyeY), 1.3, 1.0);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 1.4));
    // From -1 to 1, applied to the outer ends of both brows. As y grows downward, -1 raises them
    // and 1 lowers them.
    const double browTilt = dice.Roll(3) - 1.0;
    p.drawLine(QPointF(cx - faceW * 0.32, eyeY - 4 + browTilt), QPointF(cx - faceW * 0.08, eyeY - 4));
    p.drawLine(QPointF(cx + faceW * 0.08, eyeY - 4), QPointF(cx + faceW * 0.32, eyeY - 4 + browTilt));
    p.setPen(QPen(kInk, 0.9));
    p.drawLine(QPointF(cx + 1, eyeY + 1), QPointF(cx + 2.5, eyeY + faceH * 0.22));
    p.drawLine(QPointF(cx + 2.5, eyeY + faceH * 0.22), QPointF(cx - 1, eyeY + faceH * 0.24));

    // Beard: 0 clean-shaven, 1 moustache, 2 full beard, 3 side whiskers, 4 goatee.
    const int beard = dice.Roll(5);
    const double mouthY = top + faceH * 0.76;
    QPainterPath hair;
    if (beard == 2 || beard == 3) {
        QPainterPath b;
        b.moveTo(cx - faceW / 2, top + faceH * 0.45);
        // A cubic curve reaches three quarters of the way to its control points. The full beard
        // thus ends at 0.25 * 0.45 + 0.75 * 1.35 = 1.125 face heights, below the chin at 1.0; the
        // whiskers end at about 0.86.
        b.cubicTo(cx - faceW / 2, top + faceH * (beard == 2 ? 1.35 : 1.0), cx + faceW / 2,
                  top + faceH * (beard == 2 ? 1.35 : 1.0), cx + faceW / 2, top + faceH * 0.45);
        b.lineTo(cx + faceW * 0.38, top + faceH * 0.5);
        // The inner edge runs back at about 0.8 face heights by the same reckoning, just under the
        // mouth at 0.76, so the mouth stays uncovered.
        b.cubicTo(cx + faceW * 0.3, top + faceH * 0.9, cx - faceW * 0.3, top + faceH * 0.9, cx - faceW * 0.38,
                  top + faceH * 0.5);
        b.closeSubpath();
        if (beard == 3) {
            QPainterPath chin;
            chin.addEllipse(QRectF(cx - faceW * 0.22, top + faceH * 0.7, faceW * 0.44, faceH * 0.4));
            // Cutting the chin out of the band leaves a separate whisker on each cheek.
            b = b.subtracted(chin);
        }
        hair.addPath(b);
    }
    if (beard == 1 || beard == 2 || beard == 4) {
        QPainterPath m;
        m.moveTo(cx - faceW * 0.3, mouthY);
        // The two curves share their ends, and a quadratic curve rises half as far as its control
        // point: 3 and 1 pixels, so the moustache is 2 thick in the middle.
        m.quadTo(cx, mouthY - 6, cx + faceW * 0.3, mouthY);
        m.quadTo(cx, mouthY - 2, cx - faceW * 0.3, mouthY);
        hair.addPath(m);
    }
    if (beard == 4) {
        QPainterPath g;
        g.addEllipse(QRectF(cx - 4, mouthY + 1, 8, faceH * 0.3));
        hair.addPath(g);
    }
    // A mouth is drawn just for the faces without a moustache.
    if (beard == 0 || beard == 3) {
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(cx - 4, mouthY), QPointF(cx + 4, mouthY));
    }
    // Empty only for the clean-shaven face, which has nothing to fill or hatch.
    if (!hair.isEmpty()) {
        p.fillPath(hair, kPaper);
        Hatch(p, hair, 1.3, 95, 0.7);
        Hatch(p, hair, 2.0, 20, 0.5);
    }

    // Head: a kepi, a slouch hat or bare hair with a parting.
    const int hat = dice.Roll(3);
    QPainterPath head;
    if (hat == 0) {
        head.moveTo(cx - faceW * 0.55, top + faceH * 0.2);
        head.lineTo(cx - faceW * 0.45, top - 14);
        head.lineTo(cx + faceW * 0.4, top - 10);
        head.lineTo(cx + faceW * 0.55, top + faceH * 0.2);
        head.closeSubpath();
        QPainterPath visor;
        visor.moveTo(cx - faceW * 0.55, top + faceH * 0.2);
        visor.quadTo(cx, top + faceH * 0.32, cx + faceW * 0.55, top + faceH * 0.2);
        visor.closeSubpath();
        head.addPath(visor);
    } else if (hat == 1) {
        head.addEllipse(QRectF(cx - faceW * 0.95, top + faceH * 0.05, faceW * 1.9, 9));
        head.addEllipse(QRectF(cx - faceW * 0.5, top - 12, faceW, 22));
    } else {
        head.moveTo(cx - faceW / 2, top + faceH * 0.4);
        // Over the crown from temple to temple; the next two curves return along the hairline and
        // meet at the parting, left of the centre. For a face 40 high the hair rises 0.25 * 16 -
        // 0.75 * 8 = -2, two pixels above the face.
        head.cubicTo(cx - faceW * 0.6, top - 8, cx + faceW * 0.6, top - 8, cx + faceW / 2, top + faceH * 0.4);
        head.cubicTo(cx + faceW * 0.4, top + 4, cx - faceW * 0.1, top + 6, cx - faceW * 0.2, top + 10);
        head.cubicTo(cx - faceW * 0.35, top + 6, cx - faceW * 0.45, top + 12, cx - faceW / 2, top + faceH * 0.4);
        head.closeSubpath();
    }
    p.fillPath(head, kPaper);
    // Hats get closer lines and a second, crossing layer, so they look darker than bare hair.
    Hatch(p, head, hat == 2 ? 1.4 : 1.1, hat == 2 ? 100 : 45, 0.8);
    if (hat != 2)
        Hatch(p, head, 1.6, -45, 0.6);
    p.setPen(QPen(kInk, 1));
    p.setBrush(Qt::NoBrush);
    p.drawPath(head);

    // The outer ring lies outside the oval and half of the inner ring's pen does too, so the clip
    // must be lifted first.
    p.setClipping(false);
    p.setPen(QPen(kInk, 2));
    p.drawEllipse(QRectF(6, 6, W - 12, H - 12));
    p.setPen(QPen(kInk, 0.8));
    p.drawEllipse(QRectF(3, 3, W - 6, H - 6));
    return image;
}

Asset InfoPicture(const std::string& name, const QImage& image)
{
    Asset asset = DataPicture(name, image);
    // Replaces the path DataPicture gave. The program's main function looks for this exact prefix
    // to put the file in the INFO folder beside the data folder. The name is used as the string
    // table has it, with no extension added.
    asset.path = "INFO/" + name;
    return asset;
}

}  // namespace

std::vector<Asset> InfoWindowAssets()
{
    std::vector<Asset> assets;
    assets.push_back(DataPicture("batlstat.bmp", ZoneBackground()));
    assets.push_back(DataPicture("batlsumr.bmp", SummaryBackground()));
    assets.push_back(DataPicture("ui_bgrnd.bmp", UnitBackground()));
    assets.push_back(DataPicture("ui_bar.bmp", Track(156, 12), Depth::Indexed));
    // Indexed by side, so the letters must keep the order Flag and SideColour use: 0 is U, 1 is C.
    // The names come out as unitflgU.bmp or unitCA.bmp.
    const char sides[] = "UC";
    for (int side = 0; side < 2; ++side) {
        assets.push_back(DataPicture(std::string("unitflg") + sides[side] + ".bmp", Flag(side)));
        assets.push_back(DataPicture(std::string("unitcom") + sides[side] + ".bmp", Badge(side, 'H')));
        for (char arm : {'I', 'C', 'A'})
            assets.push_back(DataPicture(std::string("unit") + sides[side] + arm + ".bmp", Badge(side, arm)));
    }
    const char* terrain[] = {"ui_trees.bmp", "ui_hills.bmp", "ui_roads.bmp", "ui_river.bmp"};
    for (int i = 0; i < 4; ++i)
        assets.push_back(DataPicture(terrain[i], TerrainIcon(i)));
    // One portrait for every name the string table lists: corps, divisions, brigades.
    for (std::uint32_t first : {12800u, 12900u, 13000u}) {
        // The first two ranges hold up to 100 ids each, the last up to 1000, from 13000 to 13999.
        for (std::uint32_t id = first; id < first + 100 || (first == 13000u && id < first + 1000); ++id) {
            const std::string name = LoadResString(id);
            // The first empty string ends its range, so the names must be numbered without gaps: a
            // name after a gap would get no portrait.
            if (name.empty())
                break;
            // The id is the seed, so renumbering a name in the string table gives that officer
            // another face.
            assets.push_back(InfoPicture(name, Portrait(id)));
        }
    }
    return assets;
}

}  // namespace assetgen
