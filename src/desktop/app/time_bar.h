#pragma once

#include <QImage>
#include <QWidget>

// The thin bar at the bottom of the main window: the five days' time scale with a
// marker at the current battle time.
class CTimeBar : public QWidget
{
    Q_OBJECT
public:
    explicit CTimeBar(QWidget* parent = nullptr);

    // Battle minutes since July 1, 08:00.
    void SetMinutes(int minutes);
    int GetMinutes() const { return m_minutes; }

    // Where the marker's left edge stands for those minutes: each day is 780 scale
    // units, the twelve hours of daylight a unit a minute and the night a unit per
    // twelve minutes, and 3780 units span the 1064 pixels of the drawn scale.
    static int MarkerX(int minutes);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_scale;
    QImage m_marker;
    int m_minutes = 0;
};
