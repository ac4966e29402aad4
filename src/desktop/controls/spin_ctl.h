#pragma once

#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstdint>
#include <string>

// Scroll codes a spin control reports to its buddy.
inline constexpr int SB_LINEUP = 0;
inline constexpr int SB_LINEDOWN = 1;
inline constexpr int SB_THUMBTRACK = 5;

// Style bits of a spin control.
inline constexpr std::uint16_t SPIN_VERTICAL = 0x01;
inline constexpr std::uint16_t SPIN_HORIZONTAL = 0x02;
inline constexpr std::uint16_t SPIN_STOP_AT_LIMITS = 0x04;
inline constexpr std::uint16_t SPIN_RANGE_FROM_TEXT = 0x08;
inline constexpr std::uint16_t SPIN_REVERSE = 0x10;

// What a spin control tells its buddy after a step or a change of its value.
class CSpinScrollEvent final : public QEvent
{
public:
    CSpinScrollEvent(bool vertical, int code, int value, QWidget* control)
        : QEvent(EventType()), m_vertical(vertical), m_code(code), m_value(value), m_control(control)
    {
    }
    static QEvent::Type EventType();

    bool Vertical() const { return m_vertical; }
    int Code() const { return m_code; }
    int Value() const { return m_value; }
    QWidget* Control() const { return m_control; }

private:
    bool m_vertical;
    int m_code;
    int m_value;
    QWidget* m_control;
};

// A pair of arrow buttons that step a value between limits and report each step to a buddy
// window (the parent at creation). Holding a button down repeats the step.
class CTSpinCtl : public QWidget
{
    Q_OBJECT
public:
    // text is the template's window text: "min,max,value" when style asks for it.
    explicit CTSpinCtl(QWidget* parent = nullptr, std::uint16_t style = 0, const std::string& text = "");

    static constexpr int kFirstTimer = 500;  // 400 ms before repeating
    static constexpr int kRepeatTimer = 501; // then every 50 ms

    // The old buddy is told with code 2, the new one with code 1.
    void SetBuddy(QWidget* buddy);
    QWidget* GetBuddy() const { return m_buddy; }
    // The buddy is told with code 3; a value outside the new range moves to its middle.
    void SetRange(int lo, int hi);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    // Refused outside the range; reported to the buddy as a thumb track.
    bool SetValue(int value);
    int GetValue() const { return m_value; }
    void SetStopAtLimits(bool stop);
    bool StopsAtLimits() const { return (m_style & SPIN_STOP_AT_LIMITS) != 0; }
    void SetReverse(bool reverse);
    bool IsReverse() const { return (m_style & SPIN_REVERSE) != 0; }
    // Colours 0 face, 1 arrow, 2 shadow, 3 highlight, 4 frame; -1 is the system's colour.
    void SetColour(int index, std::int32_t colour);
    std::int32_t GetColour(int index) const;
    std::uint16_t GetStyle() const { return m_style; }
    bool IsVertical() const { return (m_style & SPIN_VERTICAL) != 0; }

    // One step from the upper (or left) half when first is true, else from the lower (or right) half.
    void Step(bool first);
    // Which half holds point: 1 the upper or left, 2 the lower or right.
    int HalfAt(QPoint point) const;
    int PressedHalf() const { return m_pressed; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void Report(int code);
    void OnFirstTimer();
    void OnRepeatTimer();
    void StopPressing();
    QRect Half(int half) const;

    QWidget* m_buddy;
    std::uint16_t m_style;
    int m_min = 0;
    int m_max = 9;
    int m_value = 5;
    int m_pressed = 0;     // the half held down, 0 for none
    bool m_outside = false;  // the pointer left the half held down
    std::array<std::int32_t, 5> m_colours{-1, -1, -1, -1, -1};
    QTimer m_first;
    QTimer m_repeat;
};
