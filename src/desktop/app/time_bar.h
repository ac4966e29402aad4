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
    // The scale units of those minutes (0 at July 1, 08:00; 780 a day).
    static int ScaleUnits(int minutes);

    // The bar lays the scale out over its whole width: wider than the picture, the hours
    // spread out (marks, numbers and day names keep their own pixels); narrower, the picture
    // is shrunk. Where the marker's left edge stands, and the scale as painted, for a bar
    // `width` pixels wide.
    static int MarkerXAt(int minutes, int width);
    QImage ScaleAt(int width) const;

    // From this width on the bar is lettered in a real font, taller, instead of shown from the
    // picture's five-pixel digits, which are too small to read on a wide frame.
    static constexpr int kLetteredWidth = 1400;
    static constexpr int kLetteredHeight = 34;
    // The row of its ruler, where the marker's tip points.
    static constexpr int kLetteredRuler = 18;
    // The lettered scale for a bar that wide: ticks where ScaleAt has them, each hour's number
    // under its tick and each day's name over its noon.
    static QImage LetteredScale(int width);
    bool IsLettered() const { return width() >= kLetteredWidth; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QImage m_scale;
    mutable QImage m_fitted;  // the scale at the bar's width, made when the width changes
    QImage m_marker;
    int m_minutes = 0;
    bool m_lettered = false;
};
