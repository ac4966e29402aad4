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
    for (QWidget* child : children)
        if (ControlId(child) == id)
            return child;
    return nullptr;
}

void SetDlgItemNumber(QWidget* dialog, int id, long value)
{
    if (QWidget* control = GetControl(dialog, id))
        control->setProperty("text", QString::number(value));
}

QEvent::Type CControlNotifyEvent::EventType()
{
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool NotifyParent(QWidget* control, int code)
{
    if (!control || !control->parentWidget())
        return false;
    CControlNotifyEvent event(ControlId(control), code, control);
    return QCoreApplication::sendEvent(control->parentWidget(), &event);
}

int CaptionRoom(const QWidget* window, const QString& caption)
{
    QFont title = window->font();
    title.setBold(true);
    title.setPixelSize(std::max(13, title.pixelSize()));
    return QFontMetrics(title).horizontalAdvance(caption) * 5 / 4 + 110;
}
