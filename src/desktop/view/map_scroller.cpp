/*
 * Keeps the scrolled and zoomed view of the map: the board point at the window's top-left corner,
 * the zoom, the pointer mode and an off-screen buffer whose context maps board points to pixels.
 * Input handlers change the origin or zoom, ClampOrigin brings the origin back onto the map and
 * into the buffer's mapping, and the window is told to repaint. The buffer depends on client size,
 * zoom, map size and device scale, so CreateBuffers has to follow a change to any of them. Window
 * coordinates are in units of the zoom alone; buffer pixels are those times the device scale.
 */
#include "desktop/view/map_scroller.h"

#include "core/board/board_geometry.h"
#include "core/toolkit/helpers.h"

#include <QtGlobal>
#include <algorithm>

namespace {

// Shown where no map picture could be read, so that pieces and overlays stay readable.
constexpr RgbColour kNoMapColour{226, 214, 186};

}  // namespace

// The window is called from here on, so it must already be able to report its size and take a
// cursor. A maximum zoom below 1 is raised to 1, which keeps the limits of the clamp in order.
CMapScroller::CMapScroller(IMapScrollerWindow* window, const std::string& mapPath, int originX, int originY,
                           int maxZoom, int zoom, bool withSelectMode)
    : m_window(window), m_origin{originX, originY}, m_zoom(std::clamp(zoom, 1, std::max(1, maxZoom))),
      m_maxZoom(std::max(1, maxZoom)), m_modeCount(withSelectMode ? 3 : 2)
{
    // The context keeps the address of this member. SwapStaged exchanges the contents of the
    // records and not their places, so the address stays right.
    m_stagedDC.RecordTouches(&m_stagedRecord.touched);
    ApplyCursor();
    // Comes before CreateBuffers, which needs the map size. The result is not checked, as a failed
    // load still sets a usable size.
    LoadMap(mapPath);
    CreateBuffers();
}

// The window is still called here, so it must outlive the scroller.
CMapScroller::~CMapScroller()
{
    if (m_window)
        m_window->SetPointerCursor(0);
}

bool CMapScroller::LoadMap(const std::string& path)
{
    m_palette.DeleteObject();
    m_map = CMaskedBitmap();
    m_zoomed = QImage();
    // The filtered copy belongs to the old picture; without this reset ZoomSource would go on
    // using it at the same zoom.
    m_zoomedFor = 0;
    // Shared by all scrollers, so each load gets a number of its own and DrawingOn can tell two
    // pictures apart even when everything else agrees.
    static std::uint64_t pictures = 0;
    m_picture = ++pictures;
    const bool loaded = m_map.LoadFile(path, &m_palette);
    // A picture of a whole number of board sizes carries that many pixels to the point; any
    // other picture is one to the point, at its own size. Without a picture the board's own
    // size keeps the view usable.
    const QSize size = loaded ? m_map.GetSize() : QSize(BOARD_WIDTH, BOARD_HEIGHT);
    // Both sides must match: a picture twice the board's width and height gets 2, one that is only
    // twice as wide stays at 1.
    m_mapScale = 1;
    for (int scale = 2; scale <= 4; ++scale)
        if (size == QSize(BOARD_WIDTH * scale, BOARD_HEIGHT * scale))
            m_mapScale = scale;
    m_mapSize = size / m_mapScale;
    return loaded;
}

// Picks what DrawMap copies from and reports its pixels per point. With a picture of 2 pixels to
// the point, 2 or 4 screen pixels use the picture itself, while 1 or 3 use a filtered copy. The
// reference holds until the next call or load, which may replace the copy.
const QImage& CMapScroller::ZoomSource(int& scale) const
{
    scale = m_mapScale;
    const int pixels = GetPixelScale();
    if (pixels % m_mapScale == 0) {
        // Drawn from the picture itself: a copy filtered for another zoom is not kept.
        m_zoomed = QImage();
        m_zoomedFor = 0;
        return m_map.Image();
    }
    if (m_zoomedFor != pixels) {
        // Area filtering: every pixel of the copy is the mean of the picture's pixels under it,
        // so lines and letters stay smooth and still when the map scrolls. The copy for the
        // previous scale goes first.
        m_zoomed = QImage();
        m_zoomed = m_map.Image().scaled(m_mapSize * pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Brought to the format of the staged buffer.
        if (m_zoomed.format() != QImage::Format_RGB32)
            m_zoomed = m_zoomed.convertToFormat(QImage::Format_RGB32);
        m_zoomedFor = pixels;
    }
    scale = pixels;
    return m_zoomed;
}

void CMapScroller::SetDeviceScale(int scale)
{
    scale = std::clamp(scale, 1, 4);
    // An unchanged scale leaves the buffer and its contents alone.
    if (scale == m_deviceScale)
        return;
    m_deviceScale = scale;
    CreateBuffers();
    m_window->InvalidateMap(false);
}

// Makes a black buffer for the current client size, zoom and device scale. A client area without
// width or height returns false and leaves the old buffer in place.
bool CMapScroller::CreateBuffers()
{
    const QSize client = m_window->ClientSize();
    if (client.width() <= 0 || client.height() <= 0)
        return false;
    // No larger than the zoomed map: with a client 1000 wide and a map of 600 points at zoom 1 the
    // buffer is 600 wide, or 1200 at device scale 2.
    const QSize size = QSize(std::min(client.width(), m_zoom * m_mapSize.width()),
                             std::min(client.height(), m_zoom * m_mapSize.height())) *
                       m_deviceScale;
    // The context must let go of the image before it is freed.
    m_stagedDC.SelectBitmap(nullptr);
    // The old buffer goes before the new one comes, so that the two are never held together.
    m_staged = QImage();
    m_staged = QImage(size, QImage::Format_RGB32);
    m_stagedRecord.Forget();
    m_stagedRecord.touched.Reset(m_staged.size());
    if (m_staged.isNull())
        return false;
    m_staged.fill(Qt::black);
    m_stagedDC.SelectBitmap(&m_staged);
    // Comes after the new image is in place, because the mapping is worked out from its size.
    ApplyMapping(m_stagedDC);
    return true;
}

// Exchanges the buffer for one of equal size and format, together with the record that describes
// its contents. The mapping belongs to the context and depends on the size alone, so it need not
// be set again.
bool CMapScroller::SwapStaged(QImage& image, MapSurfaceRecord& record)
{
    if (!HasBuffers() || image.size() != m_staged.size() || image.format() != m_staged.format())
        return false;
    // The context lets go of the old picture before the pixels change hands.
    m_stagedDC.SelectBitmap(nullptr);
    std::swap(m_staged, image);
    std::swap(m_stagedRecord, record);
    m_stagedDC.SelectBitmap(&m_staged);
    return true;
}

// Gathers what decides how the map comes out on a context: picture, zoom, device scale, mapping
// and device size.
MapDrawing CMapScroller::DrawingOn(const CDeviceContext& dc) const
{
    return {m_picture,           m_zoom,           m_deviceScale,         dc.GetWindowOrg(),
            dc.GetViewportOrg(), dc.GetWindowExt(), dc.GetViewportExt(), dc.GetDeviceSize()};
}

void CMapScroller::ApplyMapping(CDeviceContext& dc) const
{
    // Exactly zoom x device scale pixels to the point, whatever the window's size: the whole
    // points in view make the window extent; a last part of a point at the right or bottom is
    // drawn beyond it.
    const int pixels = GetPixelScale();
    const QSize buffer = m_staged.isNull() ? QSize(pixels, pixels) : m_staged.size();
    // A buffer 1001 pixels wide at 2 pixels to the point gives 500 points and a viewport of 1000.
    // At least one point is kept, so the extents do not become zero.
    const QSize points(std::max(1, buffer.width() / pixels), std::max(1, buffer.height() / pixels));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(m_origin.x, m_origin.y);
    dc.SetWindowExt(points.width(), points.height());
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(points.width() * pixels, points.height() * pixels);
}

void CMapScroller::DrawMap(CDeviceContext& dc, const Rect* boardRect) const
{
    if (!HasBuffers())
        return;
    // Every point the buffer shows a part of.
    const int pixels = GetPixelScale();
    // Rounded up, unlike the mapping: 1001 pixels at 2 to the point give 501 points, so the last
    // half point is painted too.
    Rect visible{m_origin.x, m_origin.y, m_origin.x + (m_staged.width() + pixels - 1) / pixels,
                 m_origin.y + (m_staged.height() + pixels - 1) / pixels};
    if (boardRect) {
        visible.left = std::max(visible.left, boardRect->left);
        visible.top = std::max(visible.top, boardRect->top);
        visible.right = std::min(visible.right, boardRect->right);
        visible.bottom = std::min(visible.bottom, boardRect->bottom);
    }
    if (visible.Width() <= 0 || visible.Height() <= 0)
        return;
    if (!m_map.IsLoaded()) {
        dc.FillSolidRect(visible, kNoMapColour);
        return;
    }
    int scale = 1;
    const QImage& source = ZoomSource(scale);
    // No filtering while copying: the source already fits the screen pixels a whole number of
    // times, and any averaging was done in ZoomSource.
    const int mode = dc.SetStretchBltMode(COLORONCOLOR);
    dc.StretchBlt(visible.left, visible.top, visible.Width(), visible.Height(), source, visible.left * scale,
                  visible.top * scale, visible.Width() * scale, visible.Height() * scale, SRCCOPY);
    dc.SetStretchBltMode(mode);
}

// Read back from the mapping, so it holds whole points only and can be one point short of what
// DrawMap paints.
Rect CMapScroller::GetVisibleRect() const
{
    if (!HasBuffers())
        return {};
    const Point org = m_stagedDC.GetWindowOrg();
    const QSize ext = m_stagedDC.GetWindowExt();
    return {org.x, org.y, org.x + ext.width(), org.y + ext.height()};
}

// In window pixels, hence the zoom without the device scale. Sides scrolled out of view can be
// negative.
Rect CMapScroller::GetMapWindowRect() const
{
    const Rect map = GetMapRect();
    return {(map.left - m_origin.x) * m_zoom, (map.top - m_origin.y) * m_zoom, (map.right - m_origin.x) * m_zoom,
            (map.bottom - m_origin.y) * m_zoom};
}

Point CMapScroller::WindowToBoard(Point p) const
{
    if (!HasBuffers())
        return {p.x / m_zoom + m_origin.x, p.y / m_zoom + m_origin.y};
    // The context works in buffer pixels, so the window point is scaled up first.
    return m_stagedDC.DPtoLP(Point{p.x * m_deviceScale, p.y * m_deviceScale});
}

Point CMapScroller::BoardToWindow(Point p) const
{
    return {(p.x - m_origin.x) * m_zoom, (p.y - m_origin.y) * m_zoom};
}

void CMapScroller::SetMode(int mode)
{
    // Adding the count and taking the remainder again brings negative modes into range: with three
    // modes, -1 becomes 2.
    m_mode = ((mode % m_modeCount) + m_modeCount) % m_modeCount;
}

// Whole points that fit into the client area. Unlike the buffer this is not limited to the map,
// which is how ClampOrigin finds a map smaller than the window.
QSize CMapScroller::VisibleExtent() const
{
    const QSize client = m_window->ClientSize();
    return {client.width() / m_zoom, client.height() / m_zoom};
}

// Steps are a share of the view, so they shrink in points as the zoom grows: 50 percent of 400
// visible points moves 200. The clamp afterwards stops at the map's edge.
void CMapScroller::Pan(int direction, int percent)
{
    if (direction == PAN_CURRENT)
        direction = m_panDirection;
    const QSize visible = VisibleExtent();
    switch (direction) {
    case PAN_UP:
        m_origin.y -= percent * visible.height() / 100;
        break;
    case PAN_DOWN:
        m_origin.y += percent * visible.height() / 100;
        break;
    case PAN_RIGHT:
        m_origin.x += percent * visible.width() / 100;
        break;
    case PAN_LEFT:
        m_origin.x -= percent * visible.width() / 100;
        break;
    default:
        break;
    }
    ClampOrigin();
    m_window->InvalidateMap(false);
}

void CMapScroller::ZoomIn(Point windowPoint)
{
    if (!HasBuffers())
        return;
    // Taken before the zoom changes, since the conversion uses the present mapping.
    const Point board = WindowToBoard(windowPoint);
    m_zoom = std::min(m_maxZoom, m_zoom + 1);
    CenterOn(board);
    ClampOrigin();
    // Comes last of the view changes, so that the new buffer is sized and mapped for the new zoom
    // and origin.
    CreateBuffers();
    m_window->InvalidateMap(false);
}

void CMapScroller::ZoomOut(Point windowPoint)
{
    if (!HasBuffers())
        return;
    const Point board = WindowToBoard(windowPoint);
    m_zoom = m_zoom >= 2 ? m_zoom - 1 : 1;
    CenterOn(board);
    // True when the map is now lower than the window. The frame is laid out before CreateBuffers
    // below, which asks the window for its size again.
    if (ClampOrigin()) {
        m_window->RelayoutFrame();
        m_window->InvalidateMap(true);
    } else {
        m_window->InvalidateMap(false);
    }
    CreateBuffers();
}

bool CMapScroller::ZoomAbout(Point windowPoint, int steps)
{
    if (!HasBuffers())
        return false;
    const int zoom = std::clamp(m_zoom + steps, 1, m_maxZoom);
    if (zoom == m_zoom)
        return false;
    const Point board = WindowToBoard(windowPoint);
    m_zoom = zoom;
    // Keeps the same board point under the pointer. With origin 100, zoom 2 and the pointer at 300
    // the point is 250; at zoom 3 the origin becomes 250 - 100 = 150, and 150 + 300 / 3 is 250
    // again. The clamp may still shift it near an edge.
    m_origin = {board.x - windowPoint.x / zoom, board.y - windowPoint.y / zoom};
    const bool lower = ClampOrigin();
    if (lower)
        m_window->RelayoutFrame();
    m_window->InvalidateMap(lower);
    CreateBuffers();
    return true;
}

void CMapScroller::MoveOriginTo(Point boardPoint)
{
    const Point old = m_origin;
    m_origin = boardPoint;
    ClampOrigin();
    // Compared after clamping, so pushing against the map's edge causes no repaint. Zoom and size
    // are unchanged, so the buffer stays.
    if (m_origin != old)
        m_window->InvalidateMap(false);
}

// Uses the current zoom and does not limit the result, so the zoom is set before the call and
// ClampOrigin follows it.
void CMapScroller::CenterOn(Point boardPoint)
{
    const QSize visible = VisibleExtent();
    m_origin.x = boardPoint.x - visible.width() / 2;
    m_origin.y = boardPoint.y - visible.height() / 2;
}

// Limits each axis by itself: a map of 1000 points with 400 visible allows 0 to 600, and a map
// smaller than the view is pinned to 0. It also updates the buffer's mapping, so callers need not.
// The result speaks of the height alone.
bool CMapScroller::ClampOrigin()
{
    const QSize visible = VisibleExtent();
    if (m_mapSize.width() < visible.width())
        m_origin.x = 0;
    else
        m_origin.x = Clamp(0, m_mapSize.width() - visible.width(), m_origin.x);
    if (m_mapSize.height() < visible.height())
        m_origin.y = 0;
    else
        m_origin.y = Clamp(0, m_mapSize.height() - visible.height(), m_origin.y);
    SetBufferOrigins();
    return m_mapSize.height() < visible.height();
}

void CMapScroller::SetBufferOrigins()
{
    m_stagedDC.SetWindowOrg(m_origin.x, m_origin.y);
}

void CMapScroller::OnSize(int width, int height)
{
    // Works from the size passed in. When the view grows from 400 to 500 points on a map of 1000,
    // the largest origin falls from 600 to 500, and an origin of 600 has to move.
    const int largestX = std::max(0, m_mapSize.width() - width / m_zoom);
    const int largestY = std::max(0, m_mapSize.height() - height / m_zoom);
    if (m_origin.x >= 0 && m_origin.x <= largestX && m_origin.y >= 0 && m_origin.y <= largestY) {
        CreateBuffers();
        return;
    }
    m_origin.x = std::clamp(m_origin.x, 0, largestX);
    m_origin.y = std::clamp(m_origin.y, 0, largestY);
    SetBufferOrigins();
    m_window->InvalidateMap(true);
    CreateBuffers();
}

int CMapScroller::CursorId() const
{
    switch (m_mode) {
    case MODE_PAN:
        // Relies on the pan cursor ids following each other in the order of the direction
        // constants.
        return IDC_PAN_UP + m_panDirection;
    case MODE_ZOOM:
        return m_shift ? IDC_ZOOM_OUT : IDC_ZOOM_IN;
    default:
        return IDC_SELECT;
    }
}

void CMapScroller::ApplyCursor()
{
    m_window->SetPointerCursor(CursorId());
}

// Shift changes only which zoom cursor shows; space goes to the next mode and wraps round. Other
// keys leave the cursor alone.
void CMapScroller::OnKeyDown(int key)
{
    if (key == Qt::Key_Shift)
        m_shift = true;
    else if (key == Qt::Key_Space)
        m_mode = (m_mode + 1) % m_modeCount;
    else
        return;
    ApplyCursor();
}

void CMapScroller::OnKeyUp(int key)
{
    if (key != Qt::Key_Shift)
        return;
    m_shift = false;
    ApplyCursor();
}

void CMapScroller::OnRButtonDown()
{
    m_mode = (m_mode + 1) % m_modeCount;
    ApplyCursor();
}

void CMapScroller::OnLButtonDown(bool shift, Point windowPoint)
{
    switch (m_mode) {
    case MODE_PAN:
        Pan(PAN_CURRENT, 50);
        break;
    case MODE_ZOOM:
        // Goes by the shift state sent with the click, not by m_shift, which serves the cursor.
        if (shift)
            ZoomOut(windowPoint);
        else
            ZoomIn(windowPoint);
        break;
    default:
        break;
    }
}

// The two diagonals cut the view into four triangles, one for each direction; a negative side
// means above the line. In a view of 400 by 200, the point 200,20 lies above both and pans up,
// while 20,100 lies below the first and above the second and pans left. Only the direction is set
// here, so the cursor follows at the next ApplyCursor.
void CMapScroller::UpdatePanDirection(Point windowPoint)
{
    if (!HasBuffers())
        return;
    const QSize buffer = GetBufferWindowSize();
    const double slope = double(buffer.height()) / double(buffer.width());
    const int a = SideOfLine(windowPoint.x, windowPoint.y, slope, 0, 0);
    const int b = SideOfLine(windowPoint.x, windowPoint.y, -slope, buffer.height(), 0);
    if (b < 0 && a < 0)
        m_panDirection = PAN_UP;
    else if (b < 0)
        m_panDirection = PAN_LEFT;
    else if (a < 0)
        m_panDirection = PAN_RIGHT;
    else
        m_panDirection = PAN_DOWN;
}
