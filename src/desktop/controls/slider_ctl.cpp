/*
 * Shows a value as a thumb picture, or as a coloured bar when there is no thumb, on a base
 * picture, and lets it be dragged or moved by keys. Loading pictures ends in Layout, which sizes
 * the control from the base; ThumbRect and BarEnd turn the value into pixels, and ValueAt turns a
 * pointer position back into a value. A drag runs from press through moves to release, and the
 * parent is notified at each stage. The bar gauge shares all this but composes its own picture,
 * with a ruler when it has no base.
 */
#include "desktop/controls/slider_ctl.h"

#include "core/media/dib.h"
#include "desktop/app/window_helpers.h"
#include "desktop/gfx/bitmap_resources.h"
#include "desktop/gfx/device_context.h"

#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <sstream>

namespace {

constexpr RgbColour kBlack{0, 0, 0};

// A built-in picture addressed by name (":/bmp/<name>.bmp").
bool LoadNamedResource(CMaskedBitmap& bitmap, const std::string& name, CPalette* palette)
{
    QFile file(QStringLiteral(":/bmp/%1.bmp").arg(QString::fromStdString(name)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The decoder reads from a stream, so the whole resource is copied into one. The bitmap is
    // touched only after decoding has succeeded, so a failure leaves it as it was.
    const QByteArray bytes = file.readAll();
    std::istringstream stream(std::string(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    CTDib dib;
    RgbImage decoded;
    if (!dib.ReadFromHandle(stream, palette, 0, 0) || !dib.ToBitmap(decoded, palette))
        return false;
    const QImage image = ToQImage(decoded);
    if (image.isNull())
        return false;
    bitmap.Attach(image);
    return true;
}

}  // namespace

CTSliderCtl::CTSliderCtl(QWidget* parent, const QRect& templateRect, std::uint16_t flags)
    : QWidget(parent), m_templateRect(templateRect), m_barColour(ColourByIndex(2)), m_flags(flags)
{
    // Clicks give focus by hand: a read-only control keeps it where it was.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The template's rectangle is set first, so the control has a place even if the built-in base
    // cannot be loaded and Layout does not run.
    if (templateRect.isValid())
        setGeometry(templateRect);
    LoadResourceBitmaps("SLIDER");
}

CTSliderCtl::~CTSliderCtl() = default;

bool CTSliderCtl::LoadResourceBitmaps(const std::string& name)
{
    // The base is loaded aside and moved in only on success; without it the pictures in use stay
    // and nothing else is tried.
    auto base = std::make_unique<CMaskedBitmap>();
    if (!LoadNamedResource(*base, name + "_B", m_palette.get()))
        return false;
    m_base = std::move(base);
    auto load = [this, &name](std::unique_ptr<CMaskedBitmap>& slot, const char* suffix) {
        slot = std::make_unique<CMaskedBitmap>();
        if (LoadNamedResource(*slot, name + suffix, m_palette.get()))
            return true;
        // An empty slot marks a picture that is not there, which is what the drawing code tests
        // for.
        slot.reset();
        return false;
    };
    // Each result is kept in its own variable so that all four loads run; joining the calls with
    // && would stop at the first failure.
    const bool basePressed = load(m_basePressed, "_BD");
    const bool thumb = load(m_thumb, "_T");
    const bool thumbPressed = load(m_thumbPressed, "_TD");
    const bool extra = load(m_extra, "_F");
    Layout();
    return basePressed && thumb && thumbPressed && extra;
}

bool CTSliderCtl::LoadBitmaps(const std::string& base, const std::string& basePressed, const std::string& thumb,
                              const std::string& thumbPressed, const std::string& extra)
{
    if (!base.empty()) {
        // A new base starts a new palette, created before the load that receives it. With an empty
        // base path the present palette stays, and the other pictures are loaded with it.
        m_palette.reset();
        if (!(m_flags & CTL_OWNPALETTE_OFF))
            m_palette = std::make_unique<CPalette>();
        auto picture = std::make_unique<CMaskedBitmap>();
        if (!picture->LoadFile(base, m_palette.get()))
            return false;
        m_base = std::move(picture);
    }
    // A picture that fails empties its slot and makes the result false, but the remaining ones are
    // still loaded. An empty path leaves its slot untouched.
    bool all = true;
    auto load = [this, &all](std::unique_ptr<CMaskedBitmap>& slot, const std::string& path) {
        if (path.empty())
            return;
        slot = std::make_unique<CMaskedBitmap>();
        if (!slot->LoadFile(path, m_palette.get())) {
            slot.reset();
            all = false;
        }
    };
    load(m_basePressed, basePressed);
    load(m_thumb, thumb);
    load(m_thumbPressed, thumbPressed);
    load(m_extra, extra);
    Layout();
    return all;
}

// Only stores the ends; the value is brought between them by the next SetPosition.
void CTSliderCtl::SetRange(int lo, int hi, bool redraw)
{
    m_min = lo;
    m_max = hi;
    if (redraw)
        update();
}

// Pixels left free at the two ends of the track: left and right, or top and bottom when vertical.
// They take effect at the next paint or drag.
void CTSliderCtl::SetMargins(int start, int end)
{
    m_startMargin = start;
    m_endMargin = end;
}

int CTSliderCtl::SetPosition(int value, bool redraw)
{
    m_previous = m_value;
    // The ends are sorted first because std::clamp needs them in order, and a range may be given
    // as 10 to 0.
    m_value = std::clamp(value, std::min(m_min, m_max), std::max(m_min, m_max));
    if (redraw)
        update();
    return m_previous;
}

// Takes the control's size from the base and the thumb's from its picture. A bar has no length
// along the track and three fifths of the control across it: a horizontal control 20 pixels high
// gets a bar 12 high. Has to run again whenever the base or the thumb changes.
void CTSliderCtl::Layout()
{
    if (m_base && m_base->IsLoaded()) {
        m_width = m_base->GetWidth();
        m_height = m_base->GetHeight();
    }
    if (HasThumbPicture()) {
        m_thumbWidth = m_thumb->GetWidth();
        m_thumbHeight = m_thumb->GetHeight();
    } else if (IsVertical()) {
        m_thumbWidth = 3 * m_width / 5;
        m_thumbHeight = 0;
    } else {
        m_thumbWidth = 0;
        m_thumbHeight = 3 * m_height / 5;
    }
    // Centred in the place the template gave it, never left of or above it.
    const QRect r = m_templateRect.isValid() ? m_templateRect : QRect(pos(), QSize(m_width, m_height));
    const int dx = r.width() > m_width ? (r.width() - m_width) / 2 : 0;
    const int dy = r.height() > m_height ? (r.height() - m_height) / 2 : 0;
    // Worked out from the template's rectangle, not from the current position, so repeated calls
    // do not make the control drift. A base 100 pixels wide in a place 120 wide moves right by 10;
    // one 140 wide starts at the left edge.
    setGeometry(r.left() + dx, r.top() + dy, m_width, m_height);
    update();
}

QRect CTSliderCtl::ThumbRect() const
{
    const int n = Steps();
    if (IsVertical()) {
        // t is the distance the thumb can travel. With a height of 100, margins of 5 and a thumb
        // of 10 it is 80; at value 5 with 10 steps the top is 80 + 5 - 40 = 45. Larger values lie
        // higher up.
        const int t = m_height - m_endMargin - m_thumbHeight - m_startMargin;
        const int top = t + m_startMargin - MulDiv(m_value, t, n);
        return QRect((m_width - m_thumbWidth) / 2, top, m_thumbWidth, m_thumbHeight);
    }
    const int left = m_startMargin + MulDiv(m_value, m_width - m_startMargin - m_endMargin - m_thumbWidth, n);
    return QRect(left, (m_height - m_thumbHeight) / 2, m_thumbWidth, m_thumbHeight);
}

// Like ThumbRect but without the thumb's length, since a bar ends at a point. With a height of
// 100, margins of 5 and 10 steps, value 5 ends at 100 - 5 - 45 = 50.
QPoint CTSliderCtl::BarEnd() const
{
    const int n = Steps();
    if (IsVertical())
        return {m_width / 2, m_height - m_endMargin - MulDiv(m_value, m_height - m_endMargin - m_startMargin, n)};
    return {m_startMargin + MulDiv(m_value, m_width - m_endMargin - m_startMargin, n), m_height / 2};
}

int CTSliderCtl::ValueAt(int x, int y) const
{
    const int n = Steps();
    if (IsVertical()) {
        // During a drag the grab offset is taken off, so the thumb keeps its place under the
        // pointer instead of jumping to it.
        int b = y - (m_dragging ? m_dragOffset : 0);
        const int lim = m_height - m_endMargin - m_thumbHeight;
        // The inner max keeps the bounds in order for std::clamp when the thumb is longer than the
        // track.
        b = std::clamp(b, m_startMargin, std::max(m_startMargin, lim));
        // Pixels count from the top but values from the bottom, so the share is subtracted. The +
        // 1 counts positions: a start of 5 and a limit of 85 make 81, so at 45 with 10 steps the
        // share is 40 * 10 / 81, rounded to 5.
        return m_max - m_min - MulDiv(b - m_startMargin, n, lim - m_startMargin + 1);
    }
    int a = x - (m_dragging ? m_dragOffset : 0);
    const int lim = m_width - m_thumbWidth - m_endMargin;
    a = std::clamp(a, m_startMargin, std::max(m_startMargin, lim));
    return m_min + MulDiv(a - m_startMargin, n, lim - m_startMargin + 1);
}

void CTSliderCtl::DrawBar(CDeviceContext& dc) const
{
    // ThumbRect gives the bar's extent across the track, BarEnd its end along it.
    const QRect thumb = ThumbRect();
    const QPoint end = BarEnd();
    const CBrush old = dc.SelectObject(CBrush(m_barColour));
    if (IsVertical())
        dc.Rectangle(thumb.left(), m_startMargin, thumb.left() + thumb.width(), end.y());
    else
        dc.Rectangle(m_startMargin, thumb.top(), end.x(), thumb.top() + thumb.height());
    dc.SelectObject(old);
}

QImage CTSliderCtl::Compose() const
{
    if (!m_base || !m_base->IsLoaded() || m_width <= 0 || m_height <= 0)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDeviceContext dc(&image);
    m_base->Draw(dc, m_palette.get(), 0, 0);
    if (HasThumbPicture()) {
        // The pressed picture is used only during a drag and only if it was loaded; otherwise the
        // normal thumb stays.
        const CMaskedBitmap& shown =
            m_dragging && m_thumbPressed && m_thumbPressed->IsLoaded() ? *m_thumbPressed : *m_thumb;
        const QRect thumb = ThumbRect();
        shown.Draw(dc, m_palette.get(), thumb.left(), thumb.top());
    } else {
        DrawBar(dc);
    }
    if ((m_flags & CTL_FOCUSFRAME) && hasFocus())
        DrawFocusFrame(dc, m_width, m_height);
    return image;
}

void CTSliderCtl::paintEvent(QPaintEvent*)
{
    const QImage image = Compose();
    if (image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

void CTSliderCtl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || (m_flags & CTL_READONLY)) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    QRect hit = ThumbRect();
    // A bar is grabbed anywhere between the start of the track and its end.
    if (!HasThumbPicture()) {
        // A bar's rectangle has no length along the track and would contain no point. Moving its
        // first edge to 0 makes it reach from the control's edge to the bar's end: a bar ending at
        // x = 45 can be grabbed from 0 to 44.
        if (IsVertical())
            hit.setTop(0);
        else
            hit.setLeft(0);
    }
    if (hit.contains(p)) {
        // Pressing a thumb at 45 on x = 52 stores 7, so a move to 62 is read as 55. For a bar the
        // offset is negative, and its end moves by the distance dragged. Unlike the dial, a press
        // alone does not change the value.
        m_dragOffset = IsVertical() ? p.y() - ThumbRect().top() : p.x() - ThumbRect().left();
        m_dragging = true;
        update();
        NotifyParent(this, CN_PRESSED);
    }
    // Focus is taken even when the press missed the thumb, so the keys work after a click anywhere
    // on the control.
    setFocus(Qt::MouseFocusReason);
}

void CTSliderCtl::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const QPoint p = event->position().toPoint();
    SetPosition(ValueAt(p.x(), p.y()), false);
    update();
    NotifyParent(this, CN_CHANGED);
}

void CTSliderCtl::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the repaint so that Compose goes back to the normal thumb.
    m_dragging = false;
    update();
    NotifyParent(this, CN_RELEASED);
}

void CTSliderCtl::keyPressEvent(QKeyEvent* event)
{
    // With fewer than five steps the page is 0 and the page keys leave the value where it is.
    const int page = Steps() / 5;
    int value = m_value;
    switch (event->key()) {
    case Qt::Key_Home: value = m_max; break;
    case Qt::Key_End: value = m_min; break;
    case Qt::Key_Up:
    case Qt::Key_Right: value += 1; break;
    case Qt::Key_Left:
    case Qt::Key_Down: value -= 1; break;
    // Page Up moves toward the top of a vertical track and toward the start of a horizontal one.
    case Qt::Key_PageUp: value += IsVertical() ? page : -page; break;
    case Qt::Key_PageDown: value += IsVertical() ? -page : page; break;
    default: QWidget::keyPressEvent(event); return;
    }
    // The ends stop the value here; it does not come round as on the dial.
    SetPosition(value, true);
    NotifyParent(this, CN_CHANGED);
}

void CTSliderCtl::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    update();
}

void CTSliderCtl::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    update();
}

// --- the bar gauge -------------------------------------------------------------------------

CTProgressCtl::CTProgressCtl(QWidget* parent, const QRect& templateRect, std::uint16_t flags)
    : CTSliderCtl(parent, templateRect, flags)
{
}

// Draws a bar even when a thumb picture is loaded, and unlike the slider it does not need a base,
// only a size above 0.
QImage CTProgressCtl::Compose() const
{
    if (m_width <= 0 || m_height <= 0)
        return {};
    QImage image(m_width, m_height, QImage::Format_RGB32);
    image.fill(Qt::white);
    CDeviceContext dc(&image);
    if (m_base && m_base->IsLoaded()) {
        m_base->Draw(dc, m_palette.get(), 0, 0);
    } else {
        // A ruler: long marks at both ends, short ones at every tick, a line along the foot.
        dc.FillSolidRect(Rect{0, 0, m_width, m_height}, dc.GetBkColor());
        const CPen old = dc.SelectObject(CPen(PS_SOLID, 1, kBlack));
        const int n = Steps();
        // Without a set spacing about eight intervals are marked: 40 steps give a mark every 5. At
        // least 1, since the loop takes a remainder by it.
        const int spacing = std::max(1, m_tickSpacing != 0 ? m_tickSpacing : n / 8);
        // n is tested before the body runs, which keeps the division by it from meeting 0.
        for (int i = m_min; i <= m_max && n > 0; ++i) {
            const int x = (i - m_min + 1) * m_width / n;
            if (i == m_min || i == m_max) {
                dc.MoveTo(x, 0);
                dc.LineTo(x, m_height);
            } else if ((i - m_min) % spacing == 0) {
                dc.MoveTo(x, m_height / 4);
                dc.LineTo(x, m_height);
            }
        }
        dc.MoveTo(0, m_height);
        dc.LineTo(m_width, m_height);
        dc.SelectObject(old);
    }
    // Comes after the base or ruler so that the bar lies on top, with the focus frame last over
    // both.
    DrawBar(dc);
    if ((m_flags & CTL_FOCUSFRAME) && hasFocus())
        DrawFocusFrame(dc, m_width, m_height);
    return image;
}
