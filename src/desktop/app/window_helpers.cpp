/*
 * Places windows on screens and ties dialogs to their controls by numeric ids. ToolWindowPlace
 * turns stored edges into a rectangle the user can still grab, testing screens with CanTakeHold
 * and falling back through OnPrimary. An id lives on its widget as a dynamic property, which
 * GetControl, SetDlgItemNumber and NotifyParent read back through ControlId.
 */
#include "desktop/app/window_helpers.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QVariant>
#include <QWidget>

#include <algorithm>

namespace {

constexpr const char* kControlIdProperty = "brvControlId";

} // namespace

void CenterOnScreen(QWidget* window)
{
    if (!window)
        return;
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    // The frame is counted in. A window 800 wide on a screen 1920 wide gets x = (1920 - 1 - 800) /
    // 2 = 559, to which the screen's own left edge is added.
    const QSize size = window->frameGeometry().size();
    const int x = std::max(0, (area.width() - 1 - size.width()) / 2);
    const int y = std::max(0, (area.height() - 1 - size.height()) / 2);
    window->move(area.left() + x, area.top() + y);
}

void ResizeWindowTo(QWidget* window, int width, int height)
{
    if (!window)
        return;
    const QPoint corner = window->pos();
    window->resize(width == 0 ? window->width() : width, height == 0 ? window->height() : height);
    window->move(corner);
    window->update();
}

void ScreenToClientRect(const QWidget* window, QRect& rect)
{
    if (!window)
        return;
    rect = QRect(window->mapFromGlobal(rect.topLeft()), window->mapFromGlobal(rect.bottomRight()));
}

namespace {

// A window can be taken hold of where its top edge shows: this much of it on one screen.
constexpr std::int64_t kGripWidth = 40;
constexpr std::int64_t kGripHeight = 10;
constexpr std::int64_t kTopEdge = 20;

// Clips the window's top strip to the screen and measures what is left. With a screen from 0 to
// 1920, a window 800 wide at left -770 shows 30 pixels, under the 40 needed, so it fails. A window
// narrower than 40 must show its whole width.
bool CanTakeHold(std::int64_t left, std::int64_t top, std::int64_t width, const QRect& screen)
{
    const std::int64_t x0 = std::max<std::int64_t>(left, screen.left());
    const std::int64_t x1 = std::min<std::int64_t>(left + width, std::int64_t(screen.left()) + screen.width());
    const std::int64_t y0 = std::max<std::int64_t>(top, screen.top());
    const std::int64_t y1 = std::min<std::int64_t>(top + kTopEdge, std::int64_t(screen.top()) + screen.height());
    return x1 - x0 >= std::min(width, kGripWidth) && y1 - y0 >= kGripHeight;
}

// On a primary screen 1920 wide at 0, a place 400 wide at left 1700 moves to 1520.
QRect OnPrimary(const QRect& fallback, const QRect& primary)
{
    QRect place = fallback.translated(primary.topLeft());
    // Kept inside the screen where it fits, its corner on the screen where it does not.
    place.moveLeft(std::max(primary.left(), std::min(place.left(), primary.left() + primary.width() - place.width())));
    place.moveTop(std::max(primary.top(), std::min(place.top(), primary.top() + primary.height() - place.height())));
    return place;
}

}  // namespace

QRect ToolWindowPlace(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      const QRect& fallback, const QSize& minimum, const QList<QRect>& screens)
{
    if (screens.isEmpty())
        return fallback;
    std::int64_t width = right - left;
    std::int64_t height = bottom - top;
    // Edges stored in the wrong order give a negative size, which ends here too when minimum is
    // not negative.
    if (width < minimum.width() || height < minimum.height())
        return OnPrimary(fallback, screens.front());
    std::int64_t widest = 0;
    std::int64_t tallest = 0;
    for (const QRect& screen : screens) {
        widest = std::max<std::int64_t>(widest, screen.width());
        tallest = std::max<std::int64_t>(tallest, screen.height());
    }
    // Cut before the grip test, so the test sees the size really used: edges -3000 and 2000 on a
    // single screen 1920 wide become -3000 to -1080, which is out of reach.
    width = std::min(width, std::max<std::int64_t>(widest, minimum.width()));
    height = std::min(height, std::max<std::int64_t>(tallest, minimum.height()));
    // A window that passes overlaps a screen and is already cut to size, so its 64-bit values fit
    // the int casts.
    for (const QRect& screen : screens)
        if (CanTakeHold(left, top, width, screen))
            return QRect(static_cast<int>(left), static_cast<int>(top), static_cast<int>(width), static_cast<int>(height));
    return OnPrimary(fallback, screens.front());
}

QRect ToolWindowPlace(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      const QRect& fallback, const QSize& minimum)
{
    QList<QRect> screens;
    // The primary goes in first because the fallback is placed on screens.front().
    if (QScreen* primary = QGuiApplication::primaryScreen())
        screens.push_back(primary->availableGeometry());
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != QGuiApplication::primaryScreen())
            screens.push_back(screen->availableGeometry());
    return ToolWindowPlace(left, top, right, bottom, fallback, minimum, screens);
}

void SetControlId(QWidget* control, int id)
{
    if (control)
        control->setProperty(kControlIdProperty, id);
}

int ControlId(const QWidget* control)
{
    if (!control)
        return -1;
    QVariant id = control->property(kControlIdProperty);
    return id.isValid() ? id.toInt() : -1;
}

QWidget* GetControl(const QWidget* dialog, int id)
{
    if (!dialog)
        return nullptr;
    const auto children = dialog->findChildren<QWidget*>();
    // Searches all descendants, not just direct children. With duplicate ids the first found wins,
    // and asking for -1 finds a widget that has no id.
    for (QWidget* child : children)
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

QString PlainTip(const QString& text)
{
    // Each line one line, never wrapped, as a plain tip stands.
    if (text.isEmpty())
        return {};
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

void SetDlgItemNumber(QWidget* dialog, int id, long value)
{
    // Setting "text" by name serves labels, edits and buttons without a cast.
    if (QWidget* control = GetControl(dialog, id))
        control->setProperty("text", QString::number(value));
}

QEvent::Type CControlNotifyEvent::EventType()
{
    // Registered once, on the first call, so every event and every comparison in a handler uses
    // the same number.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool NotifyParent(QWidget* control, int code)
{
    if (!control || !control->parentWidget())
        return false;
    // The event lives on the stack, which works because sendEvent returns only after delivery; a
    // handler must not keep its address.
    CControlNotifyEvent event(ControlId(control), code, control);
    return QCoreApplication::sendEvent(control->parentWidget(), &event);
}

int CaptionRoom(const QWidget* window, const QString& caption)
{
    QFont title = window->font();
    title.setBold(true);
    // pixelSize() is -1 for a font sized in points, so 13 is used then. A caption measuring 200
    // pixels asks for 200 * 5 / 4 + 110 = 360.
    title.setPixelSize(std::max(13, title.pixelSize()));
    return QFontMetrics(title).horizontalAdvance(caption) * 5 / 4 + 110;
}
