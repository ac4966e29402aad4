/*
 * Feeds widgets made-up mouse and key input and records the notifications that controls send back.
 * The input helpers build an event on the stack and hand it to QApplication::sendEvent, which
 * returns after the widget has handled it, so a test can check its state on the next line without
 * an event loop. CNotifyRecorder holds the (id, code) pairs in order of arrival.
 */
#pragma once

#include "desktop/app/window_helpers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <utility>
#include <vector>

#include "desktop/test_app.h"

// The first member of a fixture that makes widgets in its members.
struct CAppFirst
{
    CAppFirst() { TestApp(); }
};

// A parent that keeps every notification its controls send, as (id, code).
class CNotifyRecorder : public QWidget
{
public:
    std::vector<std::pair<int, int>> received;
    std::vector<int> Codes() const
    {
        std::vector<int> codes;
        for (const auto& [id, code] : received)
            codes.push_back(code);
        return codes;
    }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == CControlNotifyEvent::EventType()) {
            const auto* notify = static_cast<CControlNotifyEvent*>(event);
            received.emplace_back(notify->Id(), notify->Code());
            return true;
        }
        return QWidget::event(event);
    }
};

inline void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button = Qt::LeftButton)
{
    // A release reports no button held and a move reports the left one, as Qt does during a real
    // drag; without it a move would look like plain hovering.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void Press(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseButtonPress, at); }
inline void Drag(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseMove, at); }
inline void Release(QWidget* w, QPoint at) { SendMouse(w, QEvent::MouseButtonRelease, at); }

inline void SendKey(QWidget* widget, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}
