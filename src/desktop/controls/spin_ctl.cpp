/*
 * Runs a two-button stepper whose value stays between two limits and is reported to a buddy
 * widget. A mouse press picks a half and steps at once. Two chained timers then repeat the step
 * while that half is held and the pointer is over it. Value reports travel through Report as
 * CSpinScrollEvent, while changes of buddy or range go through NotifyBuddy as numbered codes. Both
 * are sent synchronously, so the buddy's handler runs before the sending method continues and may
 * call back into the control. Painting reads the same pressed and outside state that the mouse
 * handlers set.
 */
#include "desktop/controls/spin_ctl.h"

#include "desktop/app/window_helpers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>

#include <charconv>
#include <optional>
#include <vector>

namespace {

// "min,max,value" in decimal; anything else is not a range.
std::optional<std::array<int, 3>> ParseRange(const std::string& text)
{
    // Three numbers are read with a comma after the first two. "0,9,5" gives {0, 9, 5}, while
    // "0,9", "0, 9,5" and "0,9,5 " all give nothing, because from_chars skips no blanks and the
    // text must end exactly after the third number.
    std::array<int, 3> numbers{};
    const char* at = text.data();
    const char* end = text.data() + text.size();
    for (int i = 0; i < 3; ++i) {
        const auto [next, error] = std::from_chars(at, end, numbers[static_cast<std::size_t>(i)]);
        if (error != std::errc())
            return std::nullopt;
        at = next;
        if (i < 2) {
            if (at == end || *at != ',')
                return std::nullopt;
            ++at;
        }
    }
    if (at != end)
        return std::nullopt;
    return numbers;
}

void NotifyBuddy(QWidget* buddy, QWidget* control, int code)
{
    if (!buddy)
        return;
    // The event can live on the stack because sendEvent delivers it before returning. Posting it
    // instead would need a heap object that Qt takes over.
    CControlNotifyEvent event(ControlId(control), code, control);
    QCoreApplication::sendEvent(buddy, &event);
}

}  // namespace

QEvent::Type CSpinScrollEvent::EventType()
{
    // The number is registered on the first call and kept, so the sender and whoever compares
    // against EventType() see the same type for the life of the process.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

CTSpinCtl::CTSpinCtl(QWidget* parent, std::uint16_t style, const std::string& text)
    : QWidget(parent), m_buddy(parent), m_style(style)
{
    // Exactly one direction bit is left after this: both set (0x03) keeps vertical (0x01), and
    // neither set adds vertical. IsVertical() can therefore decide alone.
    if ((m_style & SPIN_VERTICAL) && (m_style & SPIN_HORIZONTAL))
        m_style &= static_cast<std::uint16_t>(~SPIN_HORIZONTAL);
    else if (!(m_style & (SPIN_VERTICAL | SPIN_HORIZONTAL)))
        m_style |= SPIN_VERTICAL;
    if (m_style & SPIN_RANGE_FROM_TEXT) {
        // Text that does not parse leaves the defaults 0, 9 and 5 from the class in place.
        if (const auto range = ParseRange(text)) {
            m_min = (*range)[0];
            m_max = (*range)[1];
            m_value = (*range)[2];
            if (m_value < m_min || m_value > m_max)
                m_value = (m_min + m_max) / 2;
        }
    }
    // The first timer fires once and only starts the second, which gives a longer pause before the
    // quick repeats.
    m_first.setSingleShot(true);
    m_first.setInterval(400);
    m_repeat.setInterval(50);
    connect(&m_first, &QTimer::timeout, this, &CTSpinCtl::OnFirstTimer);
    connect(&m_repeat, &QTimer::timeout, this, &CTSpinCtl::OnRepeatTimer);
}

void CTSpinCtl::SetBuddy(QWidget* buddy)
{
    // The old buddy must be told before the pointer is replaced. Either side may be null, and
    // NotifyBuddy then does nothing.
    NotifyBuddy(m_buddy, this, 2);
    m_buddy = buddy;
    NotifyBuddy(m_buddy, this, 1);
}

void CTSpinCtl::SetRange(int lo, int hi)
{
    m_min = lo;
    m_max = hi;
    NotifyBuddy(m_buddy, this, 3);
    // The limits may come in either order, hence min and max. The buddy gets code 3 first and a
    // separate thumb track report only if the value had to move: with value 5, a new range of
    // 10..20 moves it to 15.
    if (m_value < std::min(lo, hi) || m_value > std::max(lo, hi)) {
        m_value = (lo + hi) / 2;
        Report(SB_THUMBTRACK);
    }
    update();
}

bool CTSpinCtl::SetValue(int value)
{
    // A refused value changes nothing and sends no report; an accepted one is reported even when
    // it equals the old value.
    if (value < std::min(m_min, m_max) || value > std::max(m_min, m_max))
        return false;
    m_value = value;
    Report(SB_THUMBTRACK);
    return true;
}

void CTSpinCtl::SetStopAtLimits(bool stop)
{
    m_style = stop ? (m_style | SPIN_STOP_AT_LIMITS) : (m_style & ~SPIN_STOP_AT_LIMITS);
}

void CTSpinCtl::SetReverse(bool reverse)
{
    m_style = reverse ? (m_style | SPIN_REVERSE) : (m_style & ~SPIN_REVERSE);
}

void CTSpinCtl::SetColour(int index, std::int32_t colour)
{
    if (index >= 0 && index < 5) {
        m_colours[static_cast<std::size_t>(index)] = colour;
        update();
    }
}

std::int32_t CTSpinCtl::GetColour(int index) const
{
    return index >= 0 && index < 5 ? m_colours[static_cast<std::size_t>(index)] : -1;
}

void CTSpinCtl::Report(int code)
{
    if (!m_buddy)
        return;
    CSpinScrollEvent event(IsVertical(), code, m_value, this);
    QCoreApplication::sendEvent(m_buddy, &event);
}

void CTSpinCtl::Step(bool first)
{
    // The lower (right) half counts toward max, the upper (left) one toward min, unless reversed.
    const bool up = first != IsReverse();
    // The value moves by one toward the chosen limit, whichever limit is larger. With min 9 and
    // max 0, a step toward max takes 5 to 4.
    const int target = up ? m_min : m_max;
    const bool atLimit = m_value == target;
    if (!atLimit)
        m_value += up ? (m_min < m_max ? -1 : 1) : (m_min < m_max ? 1 : -1);
    // At the limit the value stays put, but without the stop style the buddy still gets the line
    // code, so it can react to the press itself.
    if (atLimit && StopsAtLimits())
        return;
    Report(first ? SB_LINEUP : SB_LINEDOWN);
    update();
}

QRect CTSpinCtl::Half(int half) const
{
    // The second half takes the odd pixel, so the two halves cover the widget without a gap: a
    // height of 21 splits into 10 and 11 rows.
    const QRect r = rect();
    if (IsVertical()) {
        const int middle = r.height() / 2;
        return half == 1 ? QRect(0, 0, r.width(), middle) : QRect(0, middle, r.width(), r.height() - middle);
    }
    const int middle = r.width() / 2;
    return half == 1 ? QRect(0, 0, middle, r.height()) : QRect(middle, 0, r.width() - middle, r.height());
}

int CTSpinCtl::HalfAt(QPoint point) const
{
    if (Half(1).contains(point))
        return 1;
    return Half(2).contains(point) ? 2 : 0;
}

void CTSpinCtl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !isEnabled()) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = HalfAt(event->position().toPoint());
    if (!m_pressed)
        return;
    m_outside = false;
    // The timer starts before the step because the buddy runs inside Step. If it disables the
    // control there, StopPressing finds the timer running and stops it.
    m_first.start();
    Step(m_pressed == 1);
    update();
}

void CTSpinCtl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    // Leaving the pressed half only pauses the repeats, since OnRepeatTimer checks this flag.
    // Coming back resumes them without a new press.
    const bool outside = HalfAt(event->position().toPoint()) != m_pressed;
    if (outside != m_outside) {
        m_outside = outside;
        update();
    }
}

void CTSpinCtl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        StopPressing();
}

void CTSpinCtl::changeEvent(QEvent* event)
{
    // Losing the press to another window or being disabled ends the repeating.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        StopPressing();
    QWidget::changeEvent(event);
}

void CTSpinCtl::OnFirstTimer()
{
    if (m_pressed)
        m_repeat.start();
}

void CTSpinCtl::OnRepeatTimer()
{
    if (m_pressed && !m_outside)
        Step(m_pressed == 1);
}

void CTSpinCtl::StopPressing()
{
    m_first.stop();
    m_repeat.stop();
    m_pressed = 0;
    m_outside = false;
    update();
}

void CTSpinCtl::paintEvent(QPaintEvent*)
{
    const QPalette& pal = palette();
    // A negative entry selects the palette's colour. Otherwise red is in the low byte, so 0x0000FF
    // is pure red.
    auto colour = [this](int index, QColor system) {
        const std::int32_t c = m_colours[static_cast<std::size_t>(index)];
        return c < 0 ? system : QColor((c >> 0) & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
    };
    const QColor face = colour(0, pal.color(QPalette::Button));
    const QColor arrow = colour(1, pal.color(QPalette::ButtonText));
    const QColor shadow = colour(2, pal.color(QPalette::Dark));
    const QColor highlight = colour(3, Qt::white);
    const QColor frame = colour(4, pal.color(QPalette::WindowText));
    QPainter p(this);
    for (int half : {1, 2}) {
        // With a one-pixel pen drawRect covers one pixel more than the rectangle's width and
        // height, so the rectangle is shrunk to keep the frame inside its half.
        const QRect r = Half(half).adjusted(0, 0, -1, -1);
        const bool sunken = m_pressed == half && !m_outside;
        p.fillRect(r, face);
        p.setPen(frame);
        p.drawRect(r);
        const QRect inner = r.adjusted(1, 1, -1, -1);
        p.setPen(sunken ? shadow : highlight);
        p.drawLine(inner.topLeft(), inner.topRight());
        p.drawLine(inner.topLeft(), inner.bottomLeft());
        p.setPen(sunken ? highlight : shadow);
        p.drawLine(inner.bottomLeft(), inner.bottomRight());
        p.drawLine(inner.topRight(), inner.bottomRight());
        // The arrow: toward min on the first half, toward max on the second.
        const QPointF c = QRectF(inner).center() + (sunken ? QPointF(1, 1) : QPointF());
        // Half the arrow's base is a quarter of the shorter inner side but at least 2, so the
        // arrow stays visible on a tiny control.
        const double s = std::max(2.0, std::min(inner.width(), inner.height()) / 4.0);
        QPolygonF tri;
        if (IsVertical())
            tri = half == 1 ? QPolygonF{{c.x() - s, c.y() + s / 2}, {c.x() + s, c.y() + s / 2}, {c.x(), c.y() - s / 2}}
                            : QPolygonF{{c.x() - s, c.y() - s / 2}, {c.x() + s, c.y() - s / 2}, {c.x(), c.y() + s / 2}};
        else
            tri = half == 1 ? QPolygonF{{c.x() + s / 2, c.y() - s}, {c.x() + s / 2, c.y() + s}, {c.x() - s / 2, c.y()}}
                            : QPolygonF{{c.x() - s / 2, c.y() - s}, {c.x() - s / 2, c.y() + s}, {c.x() + s / 2, c.y()}};
        if (isEnabled()) {
            p.setPen(arrow);
            p.setBrush(arrow);
            p.drawPolygon(tri);
            p.setBrush(Qt::NoBrush);
        } else {
            p.setPen(shadow);
            p.drawPolyline(tri);
        }
    }
}
