#pragma once

#include <QImage>
#include <QSize>
#include <memory>
#include <string>

#include "core/toolkit/geometry.h"
#include "core/toolkit/palette.h"
#include "desktop/gfx/device_context.h"
#include "desktop/gfx/masked_bitmap.h"
#include "desktop/gfx/touched_tiles.h"

// Pointer modes of the map.
enum MapPointerMode : int {
    MODE_PAN = 0,
    MODE_ZOOM = 1,
    MODE_SELECT = 2,
};

// Pan directions; PAN_CURRENT is the one the pointer last pointed at.
enum PanDirection : int {
    PAN_UP = 0,
    PAN_DOWN = 1,
    PAN_RIGHT = 2,
    PAN_LEFT = 3,
    PAN_CURRENT = 4,
};

// Cursor resources of the map's pointer modes.
inline constexpr int IDC_PAN_UP = 5208;
inline constexpr int IDC_PAN_DOWN = 5209;
inline constexpr int IDC_PAN_RIGHT = 5210;
inline constexpr int IDC_PAN_LEFT = 5211;
inline constexpr int IDC_ZOOM_IN = 5212;
inline constexpr int IDC_ZOOM_OUT = 5213;
inline constexpr int IDC_SELECT = 5214;

// What the scroller needs of the window it scrolls.
class IMapScrollerWindow
{
public:
    virtual ~IMapScrollerWindow() = default;
    virtual QSize ClientSize() const = 0;
    // Repaint the whole window soon; with erase the background outside the map too.
    virtual void InvalidateMap(bool erase) = 0;
    // The pointer over the window becomes cursor resource id; 0 gives back the window's own.
    virtual void SetPointerCursor(int id) = 0;
    // The frame around the window lays itself out again (the map no longer fills the height).
    virtual void RelayoutFrame() = 0;
};

// How a surface of the map was drawn: the map picture, the zoom and device scale, the mapping
// and the surface's size. Two surfaces drawn alike hold the same pixels wherever nothing else
// has been drawn on them.
struct MapDrawing
{
    std::uint64_t picture = 0;  // 0: nothing known
    int zoom = 0;
    int deviceScale = 0;
    Point windowOrg, viewportOrg;
    QSize windowExt, viewportExt;
    QSize size;
    std::uint64_t zones = 0;  // the zones drawn with the map (their layer's key), 0 none
    bool objective = false;   // the objective drawn with the map
    bool operator==(const MapDrawing&) const = default;
};

// A surface the map is composed on: how its map was drawn, and the tiles drawn on since.
struct MapSurfaceRecord
{
    MapDrawing drawing;
    CTouchedTiles touched;
    bool Holds(const MapDrawing& d) const { return drawing.picture != 0 && drawing == d; }
    // The surface's pixels are unknown (a new buffer, a map drawn at another place over a part).
    void Forget() { drawing = {}; }
};

// The map picture, the buffer every frame is staged in, the zoom and the scroll origin,
// and the pan / zoom / select pointer modes.
//
// Board points map to window pixels through ApplyMapping: one board point is zoom x zoom pixels,
// the window's top-left corner shows the origin. The buffer is never larger than the window
// or the zoomed map, whichever is smaller.
//
// On a high-density screen every window pixel is several device pixels (the device scale). The
// buffer then holds device pixels and the board mapping gives zoom x device scale of them to the
// board point, while the window's own coordinates (client size, WindowToBoard, BoardToWindow,
// the map's window rectangle) stay in window pixels.
//
// The map picture may have several pixels to the board point (its width is a whole multiple of
// the board's: the game's own maps are 1920 x 1272, three to the point). The scroller still
// counts in board points; it draws a zoom equal to the picture's scale pixel for pixel from it,
// a lower zoom from a copy filtered down once per zoom, and a higher zoom by repeating pixels,
// which is how a picture of one pixel to the point is shown at every zoom. (With a device scale
// the same holds for zoom x device scale; a multiple the picture's scale does not divide is
// drawn from a copy filtered to it.)
class CMapScroller
{
public:
    CMapScroller(IMapScrollerWindow* window, const std::string& mapPath, int originX, int originY, int maxZoom,
                 int zoom, bool withSelectMode);
    ~CMapScroller();
    CMapScroller(const CMapScroller&) = delete;
    CMapScroller& operator=(const CMapScroller&) = delete;

    // Replaces the map picture; false (and no picture) when the file cannot be read.
    bool LoadMap(const std::string& path);
    // A new staging buffer for the window's size and the zoom; false, keeping the old one, when
    // the window has no client area.
    bool CreateBuffers();
    // The board mapping on any context that draws in board points (in the buffer's device pixels).
    void ApplyMapping(CDeviceContext& dc) const;
    // Device pixels to the window pixel (1 to 4); a new buffer when it changes.
    void SetDeviceScale(int scale);
    int GetDeviceScale() const { return m_deviceScale; }
    // Device pixels to the board point: zoom x device scale.
    int GetPixelScale() const { return m_zoom * m_deviceScale; }
    // The visible part of the map (limited to boardRect when one is given) stretched into dc.
    void DrawMap(CDeviceContext& dc, const Rect* boardRect = nullptr) const;

    // The staging buffer; its context counts what is drawn on it into StagedRecord().
    CDeviceContext* GetStagedDC() { return HasBuffers() ? &m_stagedDC : nullptr; }
    const QImage& GetStagedImage() const { return m_staged; }
    MapSurfaceRecord& StagedRecord() { return m_stagedRecord; }
    CPalette* GetPalette() { return &m_palette; }
    // Exchanges the staged buffer and its record with an image of the same size and its record
    // (a frame handed to the window without a copy); false, changing nothing, for any other size.
    bool SwapStaged(QImage& image, MapSurfaceRecord& record);
    // How the map drawn now through dc (on its surface, with its mapping) would show.
    MapDrawing DrawingOn(const CDeviceContext& dc) const;
    const CMaskedBitmap& GetMapPicture() const { return m_map; }
    // Pixels of the map picture to the board point (1 without a picture).
    int GetMapScale() const { return m_mapScale; }
    bool HasMap() const { return m_map.IsLoaded(); }
    bool HasBuffers() const { return !m_staged.isNull(); }
    // In device pixels, and the same in window pixels.
    QSize GetBufferSize() const { return m_staged.size(); }
    QSize GetBufferWindowSize() const { return m_staged.size() / m_deviceScale; }
    int GetZoom() const { return m_zoom; }
    int GetMaxZoom() const { return m_maxZoom; }
    Point GetOrigin() const { return m_origin; }
    int GetMode() const { return m_mode; }
    int GetModeCount() const { return m_modeCount; }
    int GetPanDirection() const { return m_panDirection; }
    bool IsShiftDown() const { return m_shift; }
    QSize GetMapSize() const { return m_mapSize; }

    // In board points: the part of the map the buffer shows (all zero without one), the map.
    Rect GetVisibleRect() const;
    Rect GetMapRect() const { return {0, 0, m_mapSize.width(), m_mapSize.height()}; }
    // The map's rectangle in window pixels.
    Rect GetMapWindowRect() const;
    // Window pixel to board point and back, by the board mapping.
    Point WindowToBoard(Point p) const;
    Point BoardToWindow(Point p) const;

    void SetMode(int mode);
    // Moves the view by percent of the visible extent; direction PAN_CURRENT is the pointer's.
    void Pan(int direction, int percent);
    void ZoomIn(Point windowPoint);
    void ZoomOut(Point windowPoint);
    // Zooms steps in (above 0) or out (below 0) about a window point, as a wheel does: the board
    // point under it stays under it as far as the map's edges allow. False when the zoom stays.
    bool ZoomAbout(Point windowPoint, int steps);
    // Puts the origin at a board point (a drag of the map), kept inside the map.
    void MoveOriginTo(Point boardPoint);
    void CenterOn(Point boardPoint);
    // Keeps the origin inside the map; true when the map is lower than the window.
    bool ClampOrigin();
    void OnSize(int width, int height);

    // The cursor resource the pointer shows now, by mode, Shift and pan direction.
    int CursorId() const;
    // Shows that cursor over the window.
    void ApplyCursor();
    // Shift and Space (Qt key codes); the cursor follows.
    void OnKeyDown(int key);
    void OnKeyUp(int key);
    // Next pointer mode.
    void OnRButtonDown();
    // Pan or zoom by the mode; the select mode leaves the click to the view.
    void OnLButtonDown(bool shift, Point windowPoint);
    // The pan direction by the buffer's two diagonals, from a window point.
    void UpdatePanDirection(Point windowPoint);

private:
    QSize VisibleExtent() const;
    // The picture the map is copied from at the current zoom and device scale, and its pixels to
    // the point. A filtered copy is made when first needed and let go when a scale needs none.
    const QImage& ZoomSource(int& scale) const;
    void SetBufferOrigins();

    IMapScrollerWindow* m_window;
    CMaskedBitmap m_map;
    CPalette m_palette;
    // Which map picture is loaded (a new number for every load).
    std::uint64_t m_picture = 0;
    QImage m_staged;
    CDeviceContext m_stagedDC;
    MapSurfaceRecord m_stagedRecord;
    Point m_origin;
    int m_zoom;
    int m_maxZoom;
    QSize m_mapSize;
    int m_mapScale = 1;
    int m_deviceScale = 1;
    // The map filtered to m_zoomedFor pixels to the board point (made when first drawn at that
    // scale).
    mutable QImage m_zoomed;
    mutable int m_zoomedFor = 0;
    int m_mode = MODE_PAN;
    int m_modeCount;
    int m_panDirection = PAN_UP;
    bool m_shift = false;
};
