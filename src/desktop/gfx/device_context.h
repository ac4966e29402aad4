#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSize>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/toolkit/geometry.h"
#include "core/toolkit/helpers.h"
#include "desktop/gfx/gfx_objects.h"
#include "desktop/gfx/touched_tiles.h"

// Mapping modes.
inline constexpr int MM_TEXT = 1;
inline constexpr int MM_ANISOTROPIC = 8;

// Block transfer raster operations.
inline constexpr std::uint32_t SRCCOPY = 0x00CC0020;
inline constexpr std::uint32_t SRCPAINT = 0x00EE0086;
inline constexpr std::uint32_t SRCAND = 0x008800C6;
inline constexpr std::uint32_t SRCINVERT = 0x00660046;
inline constexpr std::uint32_t DSTINVERT = 0x00550009;
inline constexpr std::uint32_t PATCOPY = 0x00F00021;
inline constexpr std::uint32_t PATINVERT = 0x005A0049;
inline constexpr std::uint32_t BLACKNESS = 0x00000042;
inline constexpr std::uint32_t WHITENESS = 0x00FF0062;
// Destination AND pattern, destination OR pattern: the two halves of a dotted overlay.
inline constexpr std::uint32_t ROP_DPa = 0x00A000C9;
inline constexpr std::uint32_t ROP_DPo = 0x00FA0089;

// Mix modes of pens and brushes.
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_COPYPEN = 13;

// Background modes; 3 leaves out pixels of the background colour in a copy.
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr int NEWTRANSPARENT = 3;

// Stretch modes.
inline constexpr int COLORONCOLOR = 3;
inline constexpr int HALFTONE = 4;

// Polygon fill modes.
inline constexpr int ALTERNATE = 1;
inline constexpr int WINDING = 2;

// Text alignment of TextOut.
inline constexpr unsigned TA_LEFT = 0;
inline constexpr unsigned TA_RIGHT = 2;
inline constexpr unsigned TA_CENTER = 6;
inline constexpr unsigned TA_TOP = 0;
inline constexpr unsigned TA_BOTTOM = 8;
inline constexpr unsigned TA_BASELINE = 24;

// DrawText layout.
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_EXPANDTABS = 0x0040;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;

struct TextMetrics
{
    int height = 0;  // ascent + descent
    int ascent = 0;
    int descent = 0;
    int aveCharWidth = 0;
    int externalLeading = 0;
};

// A drawing surface with the state the game's drawing code expects: a mapping from logical to
// device units, a selected pen, brush and font, colours, mix and background modes, a brush origin
// and a clipping region. It draws either into an image (a memory context, which can also be the
// source of block transfers) or through a painter it is lent (a window being painted).
//
// Everything is converted to device pixels here and painted without a painter transform, so that
// pattern brushes stay in device pixels, one-pixel pens stay one pixel and rounding follows the
// mapping exactly.
class CPixelRuns;

class CDeviceContext
{
public:
    // A memory context with no picture selected: it draws nothing until one is.
    CDeviceContext();
    // A memory context drawing into image (which must outlive the selection).
    explicit CDeviceContext(QImage* image);
    // A context drawing through painter, whose device is bounds large; clip is the part to paint.
    CDeviceContext(QPainter* painter, QSize bounds, const QRegion& clip = QRegion());
    ~CDeviceContext();
    CDeviceContext(const CDeviceContext&) = delete;
    CDeviceContext& operator=(const CDeviceContext&) = delete;

    // Selects another picture into a memory context; returns the previous one.
    QImage* SelectBitmap(QImage* image);
    QImage* GetBitmap() const { return m_image; }
    QSize GetDeviceSize() const { return m_bounds; }

    // Mapping.
    int SetMapMode(int mode);
    int GetMapMode() const { return m_state.mapMode; }
    Point SetWindowOrg(int x, int y);
    Point SetViewportOrg(int x, int y);
    // Extents apply only in the anisotropic mode; elsewhere they are refused (returns false).
    bool SetWindowExt(int cx, int cy);
    bool SetViewportExt(int cx, int cy);
    Point GetWindowOrg() const { return m_state.windowOrg; }
    Point GetViewportOrg() const { return m_state.viewportOrg; }
    QSize GetWindowExt() const { return m_state.windowExt; }
    QSize GetViewportExt() const { return m_state.viewportExt; }
    Point LPtoDP(Point p) const;
    Point DPtoLP(Point p) const;
    Rect LPtoDP(const Rect& r) const;
    Rect DPtoLP(const Rect& r) const;
    void LPtoDP(Point* points, int count) const;
    void DPtoLP(Point* points, int count) const;

    // Saved state: mapping, objects, colours, modes, clip. RestoreDC(-1) restores the last.
    int SaveDC();
    bool RestoreDC(int saved);

    // Objects and attributes.
    CPen SelectObject(const CPen& pen);
    CBrush SelectObject(const CBrush& brush);
    CFont SelectObject(const CFont& font);
    const CPen& GetCurrentPen() const { return m_state.pen; }
    const CBrush& GetCurrentBrush() const { return m_state.brush; }
    const CFont& GetCurrentFont() const { return m_state.font; }
    RgbColour SetTextColor(RgbColour colour);
    RgbColour SetBkColor(RgbColour colour);
    RgbColour GetTextColor() const { return m_state.textColour; }
    RgbColour GetBkColor() const { return m_state.bkColour; }
    int SetBkMode(int mode);
    int GetBkMode() const { return m_state.bkMode; }
    int SetROP2(int mode);
    int SetStretchBltMode(int mode);
    int SetPolyFillMode(int mode);
    unsigned SetTextAlign(unsigned align);
    // In device pixels, as pattern brushes are.
    Point SetBrushOrg(int x, int y);

    // Lines and shapes, in logical units.
    Point MoveTo(int x, int y);
    bool LineTo(int x, int y);
    bool Polyline(const Point* points, int count);
    bool Polygon(const Point* points, int count);
    // The outline with the pen, the inside with the brush; right and bottom edges lie outside.
    // Without a pen the filled area is one pixel narrower and lower.
    bool Rectangle(int left, int top, int right, int bottom);
    bool Ellipse(int left, int top, int right, int bottom);
    void FillRect(const Rect& rect, const CBrush& brush);
    void FillSolidRect(const Rect& rect, RgbColour colour);
    // The selected brush combined with the destination by rop.
    bool PatBlt(int x, int y, int width, int height, std::uint32_t rop);
    // A masked pattern: the destination by AND with mask's pattern, then by OR with dots'
    // (as two PatBlt calls with those brushes, in one pass over the pixels).
    bool MaskAndDots(int x, int y, int width, int height, const CBrush& mask, const CBrush& dots);

    // Block transfers. The source is a memory context (its own mapping applies) or a picture
    // (one unit per pixel). A one-bit source takes the text colour for 0 and the background
    // colour for 1; in background mode 3 a copy leaves out source pixels of the background colour.
    bool BitBlt(int x, int y, int width, int height, const CDeviceContext& source, int sx, int sy,
                std::uint32_t rop);
    bool BitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, std::uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const CDeviceContext& source, int sx, int sy, int sw,
                    int sh, std::uint32_t rop);
    bool StretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw, int sh,
                    std::uint32_t rop);
    // Sparse pixels laid over a memory context's picture, each at its place plus offset (device
    // pixels), within the clip. False where they cannot be (a lent painter, another format).
    bool BlendPixels(const CPixelRuns& pixels, QPoint offset);
    // A picture with its own transparency over the destination, stretched as StretchBlt does.
    bool AlphaBlend(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw, int sh);

    // Clipping. A region is given in logical units and turned into device pixels by the current
    // mapping; none removes the clip.
    int SelectClipRgn(const CRgn* region);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(int left, int top, int right, int bottom);
    // The smallest rectangle around the drawable area, in logical units; the region's type.
    int GetClipBox(Rect& box) const;
    bool FillRgn(const CRgn& region, const CBrush& brush);
    bool PaintRgn(const CRgn& region);

    // Text, in logical units.
    bool TextOut(int x, int y, const std::string& text);
    // Lays out text in rect by flags; returns its height. With DT_CALCRECT only measures, and
    // sets rect's right and bottom to the text's extent.
    int DrawText(const std::string& text, Rect& rect, unsigned flags);
    QSize GetTextExtent(const std::string& text) const;
    TextMetrics GetTextMetrics() const;

    // Device pixels, for tests and small effects.
    RgbColour GetPixel(int x, int y) const;

    // Keeps all drawing inside region (device pixels) whatever clip is selected, until Unlimit:
    // a part of a surface drawn again. Saved states do not carry it.
    void LimitTo(const QRegion& region);
    void Unlimit();
    // Every drawing call from now on counts the tiles it may have changed into record (none:
    // nothing is counted); returns the previous record.
    CTouchedTiles* RecordTouches(CTouchedTiles* record);

private:
    struct State
    {
        int mapMode = MM_TEXT;
        Point windowOrg, viewportOrg;
        QSize windowExt{1, 1}, viewportExt{1, 1};
        CPen pen;
        CBrush brush{RgbColour{255, 255, 255}};
        CFont font;
        RgbColour textColour{0, 0, 0};
        RgbColour bkColour{255, 255, 255};
        int bkMode = OPAQUE;
        int rop2 = R2_COPYPEN;
        int stretchMode = COLORONCOLOR;
        int polyFillMode = ALTERNATE;
        unsigned textAlign = TA_LEFT | TA_TOP;
        Point brushOrg;
        Point current;
        std::optional<QRegion> clip;  // device pixels; none: the whole surface
    };

    bool Begin();
    void ApplyClip();
    void SetPainterClip(const QRegion& region);
    // The part of the surface drawing may reach (the clip within the limit); none: all of it.
    const std::optional<QRegion>& Drawable() const;
    void ClipChanged();
    // Counts what a call drew over rect (device pixels) within the drawable part.
    void Touched(const QRect& rect);
    void TouchedArea(const QRect& rect);
    void TouchedLine(Point from, Point to);
    // Device pixels beyond a line's ends and to its sides that the pen may reach.
    int PenReach() const;
    void ApplyPen(QPainter& p) const;
    void ApplyBrush(QPainter& p, const CBrush& brush) const;
    int DevicePenWidth() const;
    QFont DeviceFont() const;
    QRect DeviceRect(int left, int top, int right, int bottom) const;
    QRegion DeviceRegion(const CRgn& region) const;
    bool Transfer(const QRect& target, const QImage& source, const QRect& sourceRect, std::uint32_t rop,
                  bool sourceAlpha = false);
    // width: the line's advance, tabs expanded.
    void DrawTextLine(const QString& line, int x, int baseline, bool expandTabs, int tabWidth, const QFont& font,
                      int width);
    int ScaleX(int logical) const;
    int ScaleY(int logical) const;

    State m_state;
    std::vector<State> m_saved;
    QImage* m_image = nullptr;
    QPainter* m_painter = nullptr;       // the painter in use: ours on the image or the one lent
    std::unique_ptr<QPainter> m_own;     // ours, begun on the image when first needed
    QSize m_bounds;
    bool m_clipDirty = true;
    std::optional<QRegion> m_limit;
    mutable std::optional<QRegion> m_drawable;
    mutable bool m_drawableDirty = true;
    CTouchedTiles* m_touched = nullptr;
    // The last region turned into device pixels: its shapes there, and the result.
    mutable std::vector<std::pair<QRect, bool>> m_lastRegionShapes;
    mutable QRegion m_lastRegion;
};
