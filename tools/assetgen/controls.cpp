// Pictures of the dialog controls: the aiming dial's face and its pointers, the gun-elevation
// slider, the gauge track of the troop statistics, the built-in slider and the army pictures of
// the select-by-name dialog. Everything is drawn without smoothing in a few plain colours, so
// that the dial's pointer pictures, cut from the face, match it pixel for pixel.

#include "assetgen/assets.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>
#include <string>

namespace assetgen {

namespace {

constexpr int kDial = 96;         // the face
constexpr int kPointer = 56;      // each pointer picture, centred on the face
constexpr QRgb kGrey = qRgb(192, 192, 192);
constexpr QRgb kInk = qRgb(40, 30, 20);
constexpr QRgb kParchment = qRgb(232, 220, 186);
constexpr QRgb kParchmentDark = qRgb(206, 190, 150);
constexpr QRgb kBrassLight = qRgb(236, 204, 110);
constexpr QRgb kBrass = qRgb(190, 150, 60);
constexpr QRgb kBrassDark = qRgb(120, 88, 30);

QFont PlainFont(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

QImage DialFace()
{
    QImage face(kDial, kDial, QImage::Format_RGB32);
    face.fill(kGrey);
    const double c = kDial / 2.0;
    for (int y = 0; y < kDial; ++y)
        for (int x = 0; x < kDial; ++x) {
            const double dx = x + 0.5 - c, dy = y + 0.5 - c;
            const double r = std::hypot(dx, dy);
            if (r > 46.5)
                continue;
            if (r > 40.5) {
                // A brass rim lit from the upper left.
                const double light = (-dx - dy) / (r * std::numbers::sqrt2);
                face.setPixel(x, y, light > 0.35 ? kBrassLight : light < -0.35 ? kBrassDark : kBrass);
            } else if (r > 39.5) {
                face.setPixel(x, y, kBrassDark);
            } else {
                face.setPixel(x, y, r > 30.5 ? kParchmentDark : kParchment);
            }
        }
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(QColor(kInk), 1));
    // A mark every fifteen degrees, longer at the eight compass points.
    for (int i = 0; i < 24; ++i) {
        const double a = i * std::numbers::pi / 12;
        const double inner = i % 3 == 0 ? 32.0 : 36.0;
        p.drawLine(QPointF(c + inner * std::cos(a), c - inner * std::sin(a)),
                   QPointF(c + 39.0 * std::cos(a), c - 39.0 * std::sin(a)));
    }
    p.setFont(PlainFont(11, true));
    const struct {
        const char* text;
        double angle;
    } kPoints[] = {{"N", 90}, {"E", 0}, {"S", 270}, {"W", 180}};
    for (const auto& point : kPoints) {
        const double a = point.angle * std::numbers::pi / 180;
        const QPointF at(c + 26 * std::cos(a), c - 26 * std::sin(a));
        p.setPen(QColor(kInk));
        p.drawText(QRectF(at.x() - 7, at.y() - 7, 14, 14), Qt::AlignCenter, QString::fromLatin1(point.text));
    }
    return face;
}

// The centre of the face with a pointer for step i of steps, step 0 pointing west and the
// steps turning clockwise.
QImage Pointer(const QImage& face, int i, int steps, bool gun)
{
    const int off = (kDial - kPointer) / 2;
    QImage frame = face.copy(off, off, kPointer, kPointer);
    // Seen from the centre, counter-clockwise from the right (screen y grows downward).
    const double a = std::numbers::pi - i * 2 * std::numbers::pi / steps;
    const double ux = std::cos(a), uy = -std::sin(a);
    const QPointF c(kPointer / 2.0, kPointer / 2.0);
    auto at = [&](double along, double across) { return c + QPointF(ux * along - uy * across, uy * along + ux * across); };
    QPainter p(&frame);
    p.setRenderHint(QPainter::Antialiasing, false);
    if (gun) {
        // A gun barrel from its breech to the muzzle, on a wheel at the centre.
        const QRgb bronze = qRgb(150, 96, 40), bronzeDark = qRgb(84, 50, 18);
        QPolygonF barrel{at(-8, -4.5), at(22, -2.8), at(22, 2.8), at(-8, 4.5)};
        p.setPen(QColor(bronzeDark));
        p.setBrush(QColor(bronze));
        p.drawPolygon(barrel);
        p.drawRect(QRectF(at(22, 0) - QPointF(2.5, 2.5), QSizeF(5, 5)));
        p.setBrush(QColor(qRgb(70, 44, 20)));
        p.drawEllipse(c, 5.5, 5.5);
        p.setBrush(QColor(kBrass));
        p.drawEllipse(c, 1.5, 1.5);
    } else {
        // A pointer: a shaft with a broad head and a small tail.
        const QRgb blue = qRgb(30, 50, 130), blueDark = qRgb(14, 22, 66);
        QPolygonF arrow{at(26, 0), at(12, -8), at(13, -2.5), at(-12, -2.5), at(-16, -6), at(-16, 6),
                        at(-12, 2.5),  at(13, 2.5), at(12, 8)};
        p.setPen(QColor(blueDark));
        p.setBrush(QColor(blue));
        p.drawPolygon(arrow);
        p.setBrush(QColor(kBrass));
        p.drawEllipse(c, 2.5, 2.5);
    }
    return frame;
}

// A groove of the given size for a track, dark inside, lit on its lower and right edge.
void Groove(QImage& image, QRect r)
{
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            QRgb colour = qRgb(60, 52, 40);
            if (y == r.top() || x == r.left())
                colour = qRgb(96, 96, 96);
            else if (y == r.bottom() || x == r.right())
                colour = qRgb(255, 255, 255);
            image.setPixel(x, y, colour);
        }
}

// The gun-elevation track: thumb travel from y = 4 (top) to y = 120 (bottom), marks where the
// thumb's middle stands at -50, -25, 0, 25 and 50.
QImage ElevationTrack()
{
    QImage track(40, 132, QImage::Format_RGB32);
    track.fill(kGrey);
    Groove(track, QRect(17, 4, 6, 116));
    QPainter p(&track);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(kInk));
    for (int step = 0; step <= 4; ++step) {
        const int value = step * 25;
        const int top = 106 + 4 - (value * 106 + 50) / 101;  // the thumb's top at this value
        const int y = top + 5;
        p.drawLine(2, y, step % 2 == 0 ? 9 : 6, y);
        p.drawLine(30, y, step % 2 == 0 ? 37 : 34, y);
    }
    p.setFont(PlainFont(8, false));
    p.drawText(QRect(0, 122, 40, 10), Qt::AlignCenter, QStringLiteral("elev."));
    return track;
}

QImage ElevationThumb(bool pressed)
{
    QImage thumb(30, 10, QImage::Format_RGB32);
    const QRgb face = pressed ? kBrassDark : kBrass;
    const QRgb light = pressed ? kBrass : kBrassLight;
    const QRgb dark = pressed ? qRgb(70, 50, 16) : kBrassDark;
    thumb.fill(face);
    for (int x = 0; x < 30; ++x) {
        thumb.setPixel(x, 0, pressed ? dark : light);
        thumb.setPixel(x, 9, pressed ? light : dark);
    }
    for (int y = 0; y < 10; ++y) {
        thumb.setPixel(0, y, pressed ? dark : light);
        thumb.setPixel(29, y, pressed ? light : dark);
    }
    // The index line across the middle.
    for (int x = 3; x < 27; ++x)
        thumb.setPixel(x, 4, kInk);
    return thumb;
}

// The gauge track of the troop statistics: a sunken strip; the bar fills rows 2..9.
QImage GaugeTrack()
{
    QImage track(104, 12, QImage::Format_RGB32);
    track.fill(kGrey);
    Groove(track, QRect(0, 0, 104, 12));
    for (int y = 1; y < 11; ++y)
        for (int x = 1; x < 103; ++x)
            track.setPixel(x, y, kParchment);
    // Quarter marks along the foot.
    for (int q = 1; q < 4; ++q)
        track.setPixel(2 + q * 100 / 4, 10, kInk);
    return track;
}

QImage GaugeThumb()
{
    QImage thumb(6, 8, QImage::Format_RGB32);
    thumb.fill(kInk);
    return thumb;
}

// The built-in slider: a horizontal track and a button-like thumb, plain and pressed.
QImage PlainTrack(bool pressed)
{
    QImage track(120, 24, QImage::Format_RGB32);
    track.fill(kGrey);
    Groove(track, QRect(4, 10, 112, 4));
    if (pressed)
        for (int x = 5; x < 115; ++x)
            track.setPixel(x, 11, qRgb(128, 128, 128));
    return track;
}

QImage PlainThumb(bool pressed)
{
    QImage thumb(10, 20, QImage::Format_RGB32);
    thumb.fill(pressed ? qRgb(160, 160, 160) : kGrey);
    for (int x = 0; x < 10; ++x) {
        thumb.setPixel(x, 0, pressed ? qRgb(64, 64, 64) : qRgb(255, 255, 255));
        thumb.setPixel(x, 19, pressed ? qRgb(255, 255, 255) : qRgb(64, 64, 64));
    }
    for (int y = 0; y < 20; ++y) {
        thumb.setPixel(0, y, pressed ? qRgb(64, 64, 64) : qRgb(255, 255, 255));
        thumb.setPixel(9, y, pressed ? qRgb(255, 255, 255) : qRgb(64, 64, 64));
    }
    return thumb;
}

// The picture of an army in the select-by-name dialog: its colours, a ring of stars and its name.
QImage ArmyPicture(bool unionArmy)
{
    QImage image(70, 45, QImage::Format_RGB32);
    const QRgb field = unionArmy ? qRgb(26, 42, 110) : qRgb(128, 128, 120);
    const QRgb border = unionArmy ? qRgb(214, 178, 70) : qRgb(150, 24, 20);
    image.fill(border);
    for (int y = 3; y < 42; ++y)
        for (int x = 3; x < 67; ++x)
            image.setPixel(x, y, field);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor star = unionArmy ? QColor(qRgb(240, 226, 170)) : QColor(qRgb(236, 236, 236));
    p.setPen(star);
    p.setBrush(star);
    const int count = unionArmy ? 13 : 11;
    for (int i = 0; i < count; ++i) {
        const double a = i * 2 * std::numbers::pi / count + std::numbers::pi / 2;
        const QPointF at(35 + 12 * std::cos(a), 19 - 12 * std::sin(a));
        QPolygonF shape;
        for (int k = 0; k < 10; ++k) {
            const double r = k % 2 == 0 ? 2.6 : 1.1;
            const double b = std::numbers::pi / 2 + k * std::numbers::pi / 5;
            shape << at + QPointF(r * std::cos(b), -r * std::sin(b));
        }
        p.drawPolygon(shape);
    }
    p.setFont(PlainFont(8, true));
    p.drawText(QRect(3, 32, 64, 10), Qt::AlignCenter, unionArmy ? QStringLiteral("UNION") : QStringLiteral("CONFEDERATE"));
    return image;
}

Asset NamedResource(const std::string& name, const QImage& image)
{
    Asset asset = BitmapResource(0, image);
    asset.path = "bmp/" + name + ".bmp";
    return asset;
}

}  // namespace

std::vector<Asset> ControlAssets()
{
    std::vector<Asset> assets;
    const QImage face = DialFace();
    assets.push_back(DataPicture("AIMBK.bmp", face));
    for (int i = 0; i < 8; ++i)
        assets.push_back(DataPicture("aiminf" + std::to_string(i) + ".BMP", Pointer(face, i, 8, false)));
    for (int i = 0; i < 24; ++i)
        assets.push_back(DataPicture("aimart" + std::to_string(i) + ".BMP", Pointer(face, i, 24, true)));
    assets.push_back(DataPicture("Aimstbk.bmp", ElevationTrack()));
    assets.push_back(DataPicture("Aimstfg.bmp", ElevationThumb(false)));
    assets.push_back(DataPicture("AimstfgD.bmp", ElevationThumb(true)));
    assets.push_back(DataPicture("healthbk.bmp", GaugeTrack()));
    assets.push_back(DataPicture("healtht.bmp", GaugeThumb()));

    assets.push_back(BitmapResource(141, ArmyPicture(false)));
    assets.push_back(BitmapResource(142, ArmyPicture(true)));
    assets.push_back(NamedResource("SLIDER_B", PlainTrack(false)));
    assets.push_back(NamedResource("SLIDER_BD", PlainTrack(true)));
    assets.push_back(NamedResource("SLIDER_T", PlainThumb(false)));
    assets.push_back(NamedResource("SLIDER_TD", PlainThumb(true)));
    return assets;
}

}  // namespace assetgen
