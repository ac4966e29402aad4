/*
 * Turns pointer angles and keys into a dial value and paints the face with the picture for that
 * value. Mouse input goes through PointToPosition, keys change the value directly, and both end in
 * SetPosition and a notification to the parent. Painting goes the other way, from the value to a
 * frame index and a rectangle. The face has to be loaded before SetOrigin, which measures from its
 * centre, and the face and the frame prefix before SetRange, which loads the frames with the
 * face's palette.
 */
#include "desktop/controls/rotary_ctl.h"

#include "desktop/app/window_helpers.h"
#include "desktop/gfx/device_context.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <numbers>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

CTRotaryCtl::CTRotaryCtl(QWidget* parent, std::uint16_t flags) : QWidget(parent), m_flags(flags)
{
    // Clicks give focus by hand, so that a read-only dial keeps it where it was.
    setFocusPolicy(Qt::TabFocus);
    // Qt does not fill the background first, so painting has to cover the control itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CTRotaryCtl::~CTRotaryCtl() = default;

bool CTRotaryCtl::LoadBitmaps(const std::string& backgroundPath)
{
    if (!backgroundPath.empty()) {
        // The new palette must exist before the face is loaded; the frames are later loaded with
        // the same one. With CTL_OWNPALETTE_OFF the pointer stays null.
        m_palette.reset();
        if (!(m_flags & CTL_OWNPALETTE_OFF))
            m_palette = std::make_unique<CPalette>();
        m_background.LoadFile(backgroundPath, m_palette.get());
    }
    if (m_background.IsLoaded()) {
        m_width = m_background.GetWidth();
        m_height = m_background.GetHeight();
        ResizeWindowTo(this, m_width, m_height);
    }
    update();
    return true;
}

bool CTRotaryCtl::SetRange(int lo, int hi)
{
    if (lo >= hi)
        lo = hi;
    m_min = lo;
    m_max = hi;
    if (m_max - m_min + 1 > 1)
        LoadFrames();
    // Brings the current value into the new range without asking for a repaint.
    SetPosition(m_value, false);
    return true;
}

void CTRotaryCtl::LoadFrames()
{
    m_frames.clear();
    const int count = m_max - m_min;
    for (int i = 0; i < count; ++i) {
        auto frame = std::make_unique<CMaskedBitmap>();
        const bool loaded = frame->LoadFile(m_framePrefix + std::to_string(i) + ".BMP", m_palette.get());
        m_frames.push_back(std::move(frame));
        if (!loaded)
            break;
    }
    // The rest of the series stays unloaded, so its values paint nothing.
    while (static_cast<int>(m_frames.size()) < count)
        m_frames.push_back(std::make_unique<CMaskedBitmap>());
    // The first picture's size stands for the whole series when FrameRect places a frame.
    if (!m_frames.empty() && m_frames[0]->IsLoaded()) {
        m_frameWidth = m_frames[0]->GetWidth();
        m_frameHeight = m_frames[0]->GetHeight();
    }
}

bool CTRotaryCtl::SetOrigin(int x, int y, int direction)
{
    m_direction = direction;
    m_origin = AngleOf(x, y);
    return true;
}

// With a range of 0 to 36, -1 becomes 35 and 37 becomes 1, while 36 stays 36. The final clamp
// catches values more than one turn away. Returns the value held before the call.
int CTRotaryCtl::SetPosition(int value, bool redraw)
{
    // A step below the start of the turn comes round to its end, and past the end to its start.
    if (value < m_min)
        value += m_max;
    if (value > m_max)
        value -= m_max;
    value = std::clamp(value, m_min, m_max);
    m_previous = m_value;
    m_value = value;
    if (redraw)
        update();
    return m_previous;
}

double CTRotaryCtl::AngleOf(int x, int y) const
{
    const int cx = m_width / 2;
    const int cy = m_height / 2;
    // Widget y grows downwards, so it is flipped to make angles run counter-clockwise. On a 100 by
    // 100 dial the point (50, 0) gives pi/2, and (50, 100) gives -pi/2, raised to 3pi/2 below.
    double angle = std::atan2(static_cast<double>(cy - y), static_cast<double>(x - cx));
    if (angle < 0)
        angle += kTwoPi;
    return angle;
}

int CTRotaryCtl::PointToPosition(int x, int y) const
{
    // Direction has to be 1 or -1, so that one added turn is enough. With the origin at the top
    // (pi/2), direction -1 and a range of 0 to 36, a point to the right has angle 0, a = pi/2, and
    // gives 9. A point just left of the top gives 36.
    double a = (AngleOf(x, y) - m_origin) * m_direction;
    if (a < 0)
        a += kTwoPi;
    return static_cast<int>(std::floor((m_max - m_min) * a / kTwoPi + 0.5));
}

QRect CTRotaryCtl::FrameRect() const
{
    const int steps = m_max - m_min;
    // The inverse of PointToPosition; an empty range takes the origin itself instead of dividing
    // by zero. With a radius of 0 the angle has no effect and the frame sits on the dial's centre.
    const double theta =
        (steps != 0 ? static_cast<double>(m_value) / steps : 0.0) * kTwoPi * m_direction + m_origin;
    const int cx = static_cast<int>(m_radius * std::cos(theta)) + m_width / 2;
    const int cy = m_height / 2 - static_cast<int>(m_radius * std::sin(theta));
    const int hw = m_frameWidth / 2;
    const int hh = m_frameHeight / 2;
    // Both corners are inclusive, hence the -1: a frame 20 pixels wide runs from cx - 10 to cx +
    // 9.
    return QRect(QPoint(cx - hw, cy - hh), QPoint(cx + hw - 1, cy + hh - 1));
}

// With a maximum of 36, value 36 gives index 0 and 35 gives 35. Maxima below 2 use frame 0, which
// also avoids a modulo by zero.
int CTRotaryCtl::FrameIndex() const
{
    // The last value is the first direction again and shows its picture.
    const int index = m_max >= 2 ? m_value % m_max : 0;
    if (m_frames.empty() || !m_background.IsLoaded() || !IsFrameLoaded(index))
        return -1;
    return index;
}

bool CTRotaryCtl::IsFrameLoaded(int index) const
{
    return index >= 0 && index < static_cast<int>(m_frames.size()) && m_frames[index]->IsLoaded();
}

QImage CTRotaryCtl::Compose() const
{
    const int index = FrameIndex();
    if (index < 0 || m_width <= 0 || m_height <= 0)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    image.fill(Qt::black);
    CDeviceContext dc(&image);
    m_background.Draw(dc, m_palette.get(), 0, 0);
    const QRect frame = FrameRect();
    m_frames[index]->Draw(dc, m_palette.get(), frame.left(), frame.top());
    if ((m_flags & CTL_FOCUSFRAME) && hasFocus())
        DrawFocusFrame(dc, m_width, m_height);
    return image;
}

void CTRotaryCtl::paintEvent(QPaintEvent*)
{
    const QImage image = Compose();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void CTRotaryCtl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (m_flags & CTL_READONLY)) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_dragging = true;
    const QPoint p = event->position().toPoint();
    // The dial jumps to the pressed point at once. The value is set before the parent is told, so
    // a handler already reads the new one.
    SetPosition(PointToPosition(p.x(), p.y()), true);
    NotifyParent(this, CN_PRESSED);
    setFocus(Qt::MouseFocusReason);
}

void CTRotaryCtl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    SetPosition(PointToPosition(p.x(), p.y()), true);
    // Sent for each move of a drag, even when the value stays the same.
    NotifyParent(this, CN_CHANGED);
}

void CTRotaryCtl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    NotifyParent(this, CN_RELEASED);
}

void CTRotaryCtl::keyPressEvent(QKeyEvent* event)
{
    // A page is a fifth of the number of values: 37 / 5 = 7 for 0 to 36. SetPosition wraps the
    // result, so a step up from 36 goes to 1, because 36 and 0 are the same direction.
    const int n = m_max - m_min + 1;
    int value = m_value;
    switch (event->key()) {
    case Qt::Key_PageUp: value -= n / 5; break;
    case Qt::Key_PageDown: value += n / 5; break;
    case Qt::Key_Home: value = m_max; break;
    case Qt::Key_End: value = m_min; break;
    case Qt::Key_Left:
    case Qt::Key_Down: value -= 1; break;
    case Qt::Key_Up:
    case Qt::Key_Right: value += 1; break;
    default: QWidget::keyPressEvent(event); return;
    }
    SetPosition(value, true);
    NotifyParent(this, CN_CHANGED);
}

void CTRotaryCtl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus frame is part of the composed picture, so a change of focus needs a repaint.
    update();
}

void CTRotaryCtl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}
