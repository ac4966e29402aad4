#pragma once

#include "core/toolkit/helpers.h"
#include "core/toolkit/palette.h"
#include "desktop/controls/custom_controls.h"
#include "desktop/gfx/masked_bitmap.h"

#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

// A picture slider: a track picture with a thumb picture moving along it, horizontal (values
// grow to the right) or vertical (values grow upward). Without a thumb picture a coloured bar
// runs from the start of the track to the value.
class CTSliderCtl : public QWidget
{
    Q_OBJECT
public:
    // A control as a template creates it: placed in templateRect (parent's coordinates), flags
    // from the template's style, range 0..100, the built-in slider pictures.
    explicit CTSliderCtl(QWidget* parent = nullptr, const QRect& templateRect = QRect(), std::uint16_t flags = 0);
    ~CTSliderCtl() override;

    // The built-in pictures name_B (track), name_BD, name_T (thumb), name_TD and name_F; the
    // others are tried only when the track loaded. True when the last four loaded.
    bool LoadResourceBitmaps(const std::string& name);
    // Pictures from files, each a full path or empty for none. A track that fails to load
    // changes nothing and gives false; otherwise true when every given picture loaded.
    bool LoadBitmaps(const std::string& base, const std::string& basePressed, const std::string& thumb,
                     const std::string& thumbPressed, const std::string& extra);
    void SetFlags(std::uint16_t flags) { m_flags = flags; }
    std::uint16_t GetFlags() const { return m_flags; }
    void SetColour(RgbColour colour) { m_barColour = colour; }
    RgbColour GetColour() const { return m_barColour; }
    // Taken as given, in whatever order.
    void SetRange(int lo, int hi, bool redraw = false);
    void SetMargins(int start, int end);
    // Clamped into the range; returns the value it replaced.
    int SetPosition(int value, bool redraw = true);
    int GetPosition() const { return m_value; }
    int GetPreviousPosition() const { return m_previous; }
    int GetMin() const { return m_min; }
    int GetMax() const { return m_max; }
    void SetTickSpacing(int spacing) { m_tickSpacing = spacing; }

    // Geometry of the current value.
    QRect ThumbRect() const;  // left, top, width tW, height tH
    QPoint BarEnd() const;
    // The value the control takes for a pointer at (x, y), the drag offset applied while dragging.
    int ValueAt(int x, int y) const;
    QSize ThumbSize() const { return {m_thumbWidth, m_thumbHeight}; }
    QRect TemplateRect() const { return m_templateRect; }
    bool IsDragging() const { return m_dragging; }
    bool HasThumbPicture() const { return m_thumb && m_thumb->IsLoaded(); }

    // What the control shows, composed as it paints it (empty when nothing can be shown).
    virtual QImage Compose() const;

protected:
    bool IsVertical() const { return (m_flags & CTL_VERTICAL) != 0; }
    int Steps() const { return m_max - m_min + 1; }
    // Track size and thumb size from the pictures, then the window centred in its template rectangle.
    void Layout();
    // The bar from the start of the track to the value, outlined with the current (black) pen.
    void DrawBar(CDeviceContext& dc) const;

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

    QRect m_templateRect;
    std::unique_ptr<CMaskedBitmap> m_base;
    std::unique_ptr<CMaskedBitmap> m_basePressed;
    std::unique_ptr<CMaskedBitmap> m_thumb;
    std::unique_ptr<CMaskedBitmap> m_thumbPressed;
    std::unique_ptr<CMaskedBitmap> m_extra;
    std::unique_ptr<CPalette> m_palette;
    RgbColour m_barColour;
    std::uint16_t m_flags = 0;
    bool m_dragging = false;
    int m_dragOffset = 0;
    int m_width = 0;
    int m_height = 0;
    int m_thumbWidth = 0;
    int m_thumbHeight = 0;
    int m_min = 0;
    int m_max = 100;
    int m_startMargin = 2;
    int m_endMargin = 2;
    int m_value = 0;
    int m_previous = 0;
    int m_tickSpacing = 0;  // 0: every eighth of the range
};

// A bar gauge: the track picture with a coloured bar from its start to the value. It takes input
// as the slider does; its thumb picture only sets the bar's thickness. Without a track picture it
// draws a tick scale.
class CTProgressCtl : public CTSliderCtl
{
    Q_OBJECT
public:
    explicit CTProgressCtl(QWidget* parent = nullptr, const QRect& templateRect = QRect(), std::uint16_t flags = 0);

    QImage Compose() const override;
};
