/*
 * Draws a horizontal bar gauge whose filled length follows a value within a settable range.
 * LoadBitmaps supplies the track and the thumb and then calls Layout, which fits the control to
 * the track inside its template rectangle. SetRange and SetPosition store their numbers and
 * repaint only on request. Painting reads that shared state, with BarEnd giving the bar's length
 * and ThumbHeight its thickness.
 */
#include "desktop/info/info_gauge.h"

#include "desktop/app/window_helpers.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// a * b / c rounded to the nearest integer, with a 64-bit product; 0 for c == 0.
int MulDiv(int a, int b, int c)
{
    if (c == 0)
        return 0;
    // Widening before the product keeps a * b from overflowing int. Halves round away from zero,
    // so 5 * 1 / 2 gives 3.
    return static_cast<int>(std::llround(static_cast<double>(static_cast<long long>(a) * b) / c));
}

QColor ToQColor(RgbColour c)
{
    return QColor(c.r, c.g, c.b);
}

}  // namespace

CInfoGauge::CInfoGauge(QWidget* parent, int id, const QRect& templateRect) : QWidget(parent), m_template(templateRect)
{
    SetControlId(this, id);
    setGeometry(templateRect);
}

bool CInfoGauge::LoadBitmaps(const std::string& base, const std::string& thumb)
{
    // A track that fails to load returns here, before the thumb or the layout is touched. A thumb
    // that fails still takes the old one's place, and only the result tells the caller.
    if (!base.empty()) {
        CMaskedBitmap picture;
        if (!picture.LoadFile(base))
            return false;
        m_base = std::move(picture);
    }
    bool ok = true;
    if (!thumb.empty()) {
        CMaskedBitmap picture;
        ok = picture.LoadFile(thumb);
        m_thumb = std::move(picture);
    }
    Layout();
    return ok;
}

void CInfoGauge::SetRange(int lo, int hi, bool redraw)
{
    m_min = lo;
    m_max = hi;
    if (redraw)
        repaint();
}

int CInfoGauge::SetPosition(int v, bool redraw)
{
    const int previous = m_value;
    // std::clamp needs its bounds in order, so a range given high to low is sorted here first.
    m_value = std::clamp(v, std::min(m_min, m_max), std::max(m_min, m_max));
    if (redraw)
        repaint();
    return previous;
}

// The control takes its track's size, centred in the rectangle its window gave it.
void CInfoGauge::Layout()
{
    if (m_base.IsLoaded()) {
        const int w = m_base.GetWidth();
        const int h = m_base.GetHeight();
        // Offsets start from the template, not the current geometry, so repeated loads do not
        // drift. A track 100 wide in a template 120 wide moves in by 10; a larger track stays at
        // the template's corner.
        const int dx = m_template.width() > w ? (m_template.width() - w) / 2 : 0;
        const int dy = m_template.height() > h ? (m_template.height() - h) / 2 : 0;
        setGeometry(m_template.x() + dx, m_template.y() + dy, w, h);
    }
    update();
}

int CInfoGauge::ThumbHeight() const
{
    return m_thumb.IsLoaded() ? m_thumb.GetHeight() : 3 * height() / 5;
}

int CInfoGauge::BarEnd() const
{
    // With width 104, both margins 2 and range 0 to 100, value 50 gives 2 + 50 * 100 / 101,
    // rounded to 52.
    return m_startMargin + MulDiv(m_value, width() - m_endMargin - m_startMargin, Steps());
}

void CInfoGauge::paintEvent(QPaintEvent*)
{
    QImage canvas(size(), QImage::Format_RGB32);
    canvas.fill(palette().color(QPalette::Window));
    QPainter p(&canvas);
    const int w = width();
    const int h = height();
    if (m_base.IsLoaded()) {
        p.drawImage(0, 0, m_base.Image());
    } else {
        // A scale of ticks: full height at both ends, a quarter shorter at every eighth.
        p.setPen(Qt::black);
        const int n = Steps();
        // Range 0 to 100 has 101 steps and a tick every 12. The lower limit of 1 keeps the modulo
        // below from dividing by zero on short ranges.
        const int spacing = std::max(1, n / 8);
        for (int i = m_min; i <= m_max && n > 0; ++i) {
            const int x = (i - m_min + 1) * w / n;
            if (i == m_min || i == m_max)
                p.drawLine(x, 0, x, h);
            else if ((i - m_min) % spacing == 0)
                p.drawLine(x, h / 4, x, h);
        }
        p.drawLine(0, h - 1, w, h - 1);
    }
    const int th = ThumbHeight();
    const int top = (h - th) / 2;
    // QRect built from two points includes both, hence the - 1: a bar end of 52 fills pixels 2 to
    // 51.
    const QRect bar(QPoint(m_startMargin, top), QPoint(BarEnd() - 1, top + th - 1));
    if (bar.width() > 0 && bar.height() > 0) {
        p.setPen(Qt::black);
        p.setBrush(ToQColor(m_colour));
        // An outlined drawRect covers one pixel more than the rectangle's size each way, so it is
        // shrunk by one.
        p.drawRect(bar.adjusted(0, 0, -1, -1));
    }
    p.end();
    QPainter window(this);
    window.drawImage(0, 0, canvas);
}
