#pragma once

#include <QEvent>
#include <QList>
#include <QRect>
#include <QSize>

#include <cstdint>

class QWidget;

// Placement of windows and the plumbing between dialogs and their controls.

// Centres window on its screen: x = (W - 1 - w) / 2, y = (H - 1 - h) / 2, neither below 0.
void CenterOnScreen(QWidget* window);
// New size with the top-left corner kept; 0 keeps that dimension. Repaints.
void ResizeWindowTo(QWidget* window, int width, int height);
// rect from screen coordinates to window's own.
void ScreenToClientRect(const QWidget* window, QRect& rect);

// A tool window's place from the edges the settings keep, worked out in 64 bits so that no
// stored value wraps. A window smaller than minimum, or one of which no screen shows enough of
// its top edge to take hold of, goes back to the fallback: its default place, counted from the
// primary screen's corner and kept on that screen. A window larger than every screen is cut to
// the largest. screens are the screens' available areas, the primary first; without any the
// fallback is taken as it is.
QRect ToolWindowPlace(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      const QRect& fallback, const QSize& minimum, const QList<QRect>& screens);
// The same over the application's screens.
QRect ToolWindowPlace(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
                      const QRect& fallback, const QSize& minimum);

// Dialog controls are addressed by numeric ids, as the game's dialogs name them.
void SetControlId(QWidget* control, int id);
int ControlId(const QWidget* control); // -1 without one
// The first descendant of dialog with that id, or null.
QWidget* GetControl(const QWidget* dialog, int id);

// The least width a window needs so that a window manager's title bar shows its whole caption
// beside the bar's buttons (the caption measured in the window's font, with room to spare for
// a larger title font).
int CaptionRoom(const QWidget* window, const QString& caption);
// A tool tip that shows text as it is written. Qt takes a tip that looks like markup for rich
// text ("<b>Iron</b> Brigade" would show in bold), so the text goes into one escaped, its lines
// and spaces kept; empty stays empty (no tip).
QString PlainTip(const QString& text);
// Shows value in decimal in the control (a label, an edit, a button).
void SetDlgItemNumber(QWidget* dialog, int id, long value);

// What a control tells its parent: its id, a code and itself. Delivered at once, before
// NotifyParent returns; the parent handles it in event().
class CControlNotifyEvent final : public QEvent
{
public:
    CControlNotifyEvent(int id, int code, QWidget* control)
        : QEvent(EventType()), m_id(id), m_code(code), m_control(control)
    {
    }
    static QEvent::Type EventType();

    int Id() const { return m_id; }
    int Code() const { return m_code; }
    QWidget* Control() const { return m_control; }

private:
    int m_id;
    int m_code;
    QWidget* m_control;
};

// Sends control's parent a CControlNotifyEvent with control's id and code; true when handled.
bool NotifyParent(QWidget* control, int code);
