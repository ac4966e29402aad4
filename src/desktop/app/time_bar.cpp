#include "desktop/app/time_bar.h"

#include "desktop/app/command_ids.h"
#include "desktop/gfx/bitmap_resources.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The height of the bar's template, eleven dialog units, with its top border.
constexpr int kBarHeight = 19;

// The drawn scale: 3780 units over 1064 pixels from x = 3, in a picture 1068 wide; a day is
// 780 units.
constexpr int kScaleUnits = 3780;
constexpr int kScaleSpan = 1064;
constexpr int kPictureWidth = 1068;
constexpr int kDayUnits = 780;

}  // namespace

CTimeBar::CTimeBar(QWidget* parent)
    : QWidget(parent), m_scale(BitmapResourcePath(IDB_TIME_SCALE)), m_marker(BitmapResourcePath(IDB_TIME_MARKER))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CTimeBar::SetMinutes(int minutes)
{
    m_minutes = minutes;
}

int CTimeBar::MarkerX(int minutes)
{
    return ScaleUnits(minutes) * kScaleSpan / kScaleUnits + 3;
}

int CTimeBar::ScaleUnits(int minutes)
{
    const int a = minutes;
    const int d = a / 1440;
    int b = d * 720;
    int e = 0;
    for (int i = 0; i <= 3; ++i) {
        const int dusk = 720 + 1440 * i;
        if (dusk < a && a < 1440 * (i + 1)) {
            e = (a - dusk) / 12;
            b += a - dusk;
            break;
        }
    }
    return d * 60 + e + a - b;
}

int CTimeBar::MarkerXAt(int minutes, int width)
{
    if (width >= kPictureWidth)
        return ScaleUnits(minutes) * (width - kPictureWidth + kScaleSpan) / kScaleUnits + 3;
    // On the shrunk picture the marker's tip (three pixels in) stays over its mark.
    return static_cast<int>(std::lround((MarkerX(minutes) + 3) * static_cast<double>(width) / kPictureWidth)) - 3;
}

QImage CTimeBar::ScaleAt(int width) const
{
    if (m_scale.isNull() || width <= 0 || m_scale.width() != kPictureWidth)
        return m_scale;
    if (width == kPictureWidth)
        return m_scale;
    if (width < kPictureWidth)
        return m_scale.scaled(width, m_scale.height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    const QImage source = m_scale.convertToFormat(QImage::Format_RGB32);
    const int h = source.height(), span = width - kPictureWidth + kScaleSpan;
    // Marks stand three pixels right of the marker's left edge.
    auto sourceX = [](int units) { return units * kScaleSpan / kScaleUnits + 6; };
    auto fittedX = [span](int units) { return units * span / kScaleUnits + 6; };
    // A column of the picture with nothing on it but the band.
    auto blank = [&](int y) { return source.pixel(1, y); };
    // The rows of the ruler between the marks (the tick rises above it and the numbers hang
    // below it).
    constexpr int kRulerTop = 8, kRulerBottom = 10;

    QImage fitted(width, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < width; ++x)
            fitted.setPixel(x, y, blank(y));

    // Every hour of each day's twelve, then the night's stretch up to the next morning.
    std::vector<int> marks;
    for (int day = 0; day * kDayUnits < kScaleUnits + kDayUnits; ++day)
        for (int hour = 0; hour <= 12; ++hour)
            marks.push_back(day * kDayUnits + hour * 60);
    auto inside = [](const QImage& image, int x) { return x >= 0 && x < image.width(); };
    // The ruler from each mark to the next, continued from its first two columns after the mark
    // (a line by day, dots by night), and its last column before the next mark.
    for (std::size_t i = 0; i + 1 < marks.size(); ++i) {
        const int s0 = sourceX(marks[i]), s1 = sourceX(marks[i + 1]);
        const int f0 = fittedX(marks[i]), f1 = fittedX(marks[i + 1]);
        for (int x = f0 + 1; x < f1 && x < width; ++x) {
            const int sx = x == f0 + 1 ? s0 + 1 : x == f1 - 1 ? s1 - 1 : s0 + 2 + (x - f0 - 2) % 2;
            if (!inside(source, sx))
                continue;
            for (int y = kRulerTop; y <= kRulerBottom; ++y)
                fitted.setPixel(x, y, source.pixel(sx, y));
        }
    }
    // What differs from the band round a point of the picture, copied round the fitted point.
    auto stamp = [&](int sx, int fx, int halfWidth, int top, int bottom) {
        for (int dx = -halfWidth; dx <= halfWidth; ++dx) {
            if (!inside(source, sx + dx) || !inside(fitted, fx + dx))
                continue;
            for (int y = top; y <= bottom; ++y) {
                const QRgb p = source.pixel(sx + dx, y);
                if (p != blank(y))
                    fitted.setPixel(fx + dx, y, p);
            }
        }
    };
    for (int units : marks) {
        const int sx = sourceX(units);
        if (!inside(source, sx))
            continue;
        // The tick, and the hour's number under it.
        stamp(sx, fittedX(units), 0, 0, kRulerBottom);
        stamp(sx, fittedX(units), 6, kRulerBottom + 1, h - 2);
    }
    // The day's name over its noon hour.
    for (int day = 0; day * kDayUnits < kScaleUnits; ++day)
        stamp(sourceX(day * kDayUnits + 5 * 60), fittedX(day * kDayUnits + 5 * 60), 24, 1, kRulerTop - 2);
    return fitted;
}

QImage CTimeBar::LetteredScale(int width)
{
    // The picture's colours: an olive band, its light top and dark foot, cream letters.
    const QColor band(118, 114, 50), dark(70, 66, 24), light(164, 158, 90), ink(238, 230, 196);
    const int h = kLetteredHeight - 1;
    QImage scale(std::max(width, 1), h, QImage::Format_RGB32);
    scale.fill(band);
    QPainter p(&scale);
    p.setPen(light);
    p.drawLine(0, 0, width - 1, 0);
    p.setPen(dark);
    p.drawLine(0, h - 1, width - 1, h - 1);

    const int span = std::max(width, kPictureWidth) - kPictureWidth + kScaleSpan;
    // Where ScaleAt puts a mark: three pixels right of the marker's left edge.
    auto x = [&](int units) { return width >= kPictureWidth ? units * span / kScaleUnits + 6 : MarkerXAt(0, width); };
    QFont numbers(QStringLiteral("Liberation Sans"));
    numbers.setPixelSize(11);
    QFont days = numbers;
    days.setPixelSize(12);
    days.setBold(true);
    const QFontMetrics numberMetrics(numbers), dayMetrics(days);
    for (int day = 0; day * kDayUnits < kScaleUnits; ++day) {
        const int start = day * kDayUnits;
        p.setPen(dark);
        p.drawLine(x(start), kLetteredRuler, std::min(x(start + 720), width - 1), kLetteredRuler);
        // The night: a dotted stretch to the next morning.
        p.setPen(light);
        for (int px = x(start + 720) + 2; px < x(start + kDayUnits) - 1 && px < width; px += 2)
            p.drawPoint(px, kLetteredRuler);
        p.setFont(numbers);
        for (int hour = 8; hour <= 20; ++hour) {
            const int at = x(start + (hour - 8) * 60);
            if (at >= width)
                break;
            p.setPen(dark);
            p.drawLine(at, kLetteredRuler - 3, at, kLetteredRuler + 2);
            const QString label = QString::number(hour > 12 ? hour - 12 : hour);
            const int w = numberMetrics.horizontalAdvance(label);
            if (at + w / 2 < width) {
                p.setPen(ink);
                p.drawText(at - w / 2, kLetteredRuler + 3 + numberMetrics.ascent(), label);
            }
        }
        const QString name = QStringLiteral("July %1").arg(day + 1);
        const int noon = x(start + 5 * 60);
        const int w = dayMetrics.horizontalAdvance(name);
        if (noon + w / 2 < width) {
            p.setFont(days);
            p.setPen(ink);
            p.drawText(noon - w / 2, kLetteredRuler - 6, name);
        }
    }
    return scale;
}

void CTimeBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (IsLettered() != m_lettered) {
        m_lettered = IsLettered();
        m_fitted = QImage();
        updateGeometry();
    }
}

QSize CTimeBar::sizeHint() const
{
    return QSize(m_scale.isNull() ? 862 : m_scale.width(), IsLettered() ? kLetteredHeight : kBarHeight);
}

QSize CTimeBar::minimumSizeHint() const
{
    return QSize(0, IsLettered() ? kLetteredHeight : kBarHeight);
}

void CTimeBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    if (m_fitted.width() != width() || m_fitted.isNull())
        m_fitted = IsLettered() ? LetteredScale(width()) : ScaleAt(width());
    painter.drawImage(0, 1, m_fitted);
    // The marker's tip, six rows down its picture, on the ruler.
    painter.drawImage(MarkerXAt(m_minutes, width()), IsLettered() ? 1 + kLetteredRuler - 6 : 2, m_marker);
}
