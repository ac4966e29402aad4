#pragma once

#include "core/toolkit/helpers.h"
#include "desktop/gfx/masked_bitmap.h"

#include <QWidget>
#include <string>

// Control flags the information windows give their gauges.
inline constexpr unsigned GAUGE_READONLY = 0x02;
inline constexpr unsigned GAUGE_OWNPALETTE_OFF = 0x10;

// A read-only bar gauge of the information windows: a track picture with a bar in the gauge's
// colour from the start of the track to the value. The thumb picture is never drawn; its height
// is the bar's thickness. Without a track picture a tick scale is drawn instead.
class CInfoGauge : public QWidget
{
public:
    CInfoGauge(QWidget* parent, int id, const QRect& templateRect);

    void SetFlags(unsigned flags) { m_flags = flags & 0xFFFFu; }
    unsigned GetFlags() const { return m_flags; }
    // Full paths; an empty thumb path keeps the previous thumb. False when a given picture
    // did not load (a track that does not load leaves the layout as it was).
    bool LoadBitmaps(const std::string& base, const std::string& thumb);
    void SetColour(RgbColour colour) { m_colour = colour; }
    RgbColour GetColour() const { return m_colour; }
    void SetRange(int lo, int hi, bool redraw = false);
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    // Clamps v into the range; returns the previous value.
    int SetPosition(int v, bool redraw = false);
    int GetPosition() const { return m_value; }

    // Where the bar ends, in the control's own pixels.
    int BarEnd() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Layout();
    int Steps() const { return m_max - m_min + 1; }
    int ThumbHeight() const;

    QRect m_template;
    CMaskedBitmap m_base;
    CMaskedBitmap m_thumb;
    unsigned m_flags = GAUGE_READONLY;
    RgbColour m_colour = ColourByIndex(2);
    int m_min = 0;
    int m_max = 100;
    int m_value = 0;
    int m_startMargin = 2;
    int m_endMargin = 2;
};
