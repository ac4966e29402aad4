#pragma once

#include "core/toolkit/palette.h"
#include "desktop/controls/custom_controls.h"
#include "desktop/gfx/masked_bitmap.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A dial: a face picture with one of a numbered series of pictures on it for the value. The
// player turns it by pressing and dragging round its centre, or with the keys.
class CTRotaryCtl : public QWidget
{
    Q_OBJECT
public:
    explicit CTRotaryCtl(QWidget* parent = nullptr, std::uint16_t flags = 0);
    ~CTRotaryCtl() override;

    void SetFlags(std::uint16_t flags) { m_flags = flags; }
    std::uint16_t GetFlags() const { return m_flags; }
    // The face; the control takes its size (keeping its top-left corner). An empty path keeps
    // the face and only takes its size again.
    bool LoadBitmaps(const std::string& backgroundPath);
    // Full path prefix of the frame pictures; they are loaded by the next SetRange.
    void SetFramePrefix(const std::string& prefix) { m_framePrefix = prefix; }
    // lo is raised to hi when it is not below it; frames prefix0.BMP .. prefix<k-1>.BMP are
    // loaded for k = hi - lo steps, up to the first missing one; the value is clamped.
    bool SetRange(int lo, int hi);
    // Value 0 points at (x, y) seen from the centre; direction -1 turns clockwise.
    bool SetOrigin(int x, int y, int direction);
    // Values below min gain max, above max lose it (a full turn), then are clamped.
    int SetPosition(int value, bool redraw = true);
    int GetPosition() const { return m_value; }
    int GetPreviousPosition() const { return m_previous; }
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }

    // The value the dial takes for a point of the control (before wrapping and clamping).
    int PointToPosition(int x, int y) const;
    // Angle of a point seen from the centre, counter-clockwise from the right, in [0, 2pi).
    double AngleOf(int x, int y) const;
    double GetOrigin() const { return m_origin; }
    // Where the value's frame picture goes.
    QRect FrameRect() const;
    // The frame shown for the value, -1 when none can be.
    int FrameIndex() const;
    int FrameCount() const { return static_cast<int>(m_frames.size()); }
    bool IsFrameLoaded(int index) const;
    bool IsDragging() const { return m_dragging; }

    // What the control shows, composed as it paints it (empty when nothing can be shown).
    QImage Compose() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void LoadFrames();

    CMaskedBitmap m_background;
    std::vector<std::unique_ptr<CMaskedBitmap>> m_frames;
    std::unique_ptr<CPalette> m_palette;
    std::string m_framePrefix;
    int m_width = 0;
    int m_height = 0;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    double m_origin = 0.0;
    int m_direction = -1;
    int m_radius = 0;
    bool m_dragging = false;
    int m_min = 0;
    int m_max = 0;
    int m_value = 0;
    int m_previous = 0;
    std::uint16_t m_flags = 0;
};
