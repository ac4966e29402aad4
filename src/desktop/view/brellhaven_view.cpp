#include "desktop/view/brellhaven_view.h"

#include "core/board/board_geometry.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/map_note.h"
#include "core/toolkit/data_paths.h"
#include "desktop/gfx/cursor_resource.h"
#include "desktop/view/piece_pictures.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr RgbColour kUnionPath{0, 0, 255};
constexpr RgbColour kConfederatePath{0, 0, 0};
// Behind the map when the background tile is missing.
const QColor kPlainBackground(128, 128, 128);

const char* MapFileOf(int command)
{
    return command == ID_MAP_ANTIQUE ? "sepia.bmp" : "terrain.bmp";
}

QRect ToQRect(const Rect& r)
{
    return QRect(r.left, r.top, r.Width(), r.Height());
}

Rect ToRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

Rect Enlarged(Rect r, int by)
{
    return {r.left - by, r.top - by, r.right + by, r.bottom + by};
}

bool Meets(const Rect& a, const Rect& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

// ---- The window's map as a drawing surface

CMappedClientDC::CMappedClientDC(CBrellhavenView* view, QImage* surface, CTouchedTiles* touched)
    : CDeviceContext(surface), m_view(view)
{
    view->GetScroller().ApplyMapping(*this);
    RecordTouches(touched);
}

CMappedClientDC::~CMappedClientDC()
{
    SelectBitmap(nullptr);
    m_view->FlushScreen(m_view->rect());
}

void CMappedClientDC::Flush()
{
    m_view->FlushScreen(m_view->rect());
}

// ---- The view

CBrellhavenView::CBrellhavenView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_scroller = std::make_unique<CMapScroller>(this, DataFilePath(DATA_BITMAP, MapFileOf(m_mapCommand)), 0, 0, 3,
                                                1, true);
    m_scroller->SetMode(MODE_SELECT);
    m_scroller->ApplyCursor();
    EnsureScreen();
}

CBrellhavenView::~CBrellhavenView()
{
    if (&host::MapComposer() == static_cast<host::IMapComposer*>(this))
        host::SetMapComposer(nullptr);
    if (&host::Sprites() == static_cast<host::ISpriteList*>(this))
        host::SetSprites(nullptr);
    if (&host::Shots() == static_cast<host::IShotDisplay*>(this))
        host::SetShots(nullptr);
    if (&host::MapWindow() == static_cast<host::IMapWindow*>(this))
        host::SetMapWindow(nullptr);
    m_scroller.reset();
}

void CBrellhavenView::InstallAsHost()
{
    host::SetMapComposer(this);
    host::SetSprites(this);
    host::SetShots(this);
    host::SetMapWindow(this);
    InstallPiecePictures();
}

CBrellhavenDoc* CBrellhavenView::Doc() const
{
    return m_doc;
}

// ---- Layers

bool CBrellhavenView::ZonesWithTheMap() const
{
    // Under the designer's overlays the zones are drawn over them, with the other overlays.
    return m_app->CombatZones && Doc() && !m_showGrid && !m_showTerrain && !m_showDefense && !m_showMoveCost;
}

bool CBrellhavenView::IsShowingObjective() const
{
    const CBrellhavenDoc* doc = Doc();
    if (!doc)
        return false;
    return doc->GetPlayOptions().playType == PLAY_FREE ? m_app->ObjectiveInFreePlay : m_app->ObjectiveInHistoricalPlay;
}

bool CBrellhavenView::ObjectiveWithTheMap() const
{
    // Like the zones: under the designer's overlays it is drawn over them.
    return IsShowingObjective() && !m_showGrid && !m_showTerrain && !m_showDefense && !m_showMoveCost;
}

MapDrawing CBrellhavenView::DrawingOn(const CDeviceContext& dc) const
{
    MapDrawing drawing = m_scroller->DrawingOn(dc);
    if (ZonesWithTheMap())
        drawing.zones = CZoneLayer::Key(Doc()->GetBoard());
    drawing.objective = ObjectiveWithTheMap();
    return drawing;
}

void CBrellhavenView::DrawMapLayer(CDeviceContext& dc, const Rect* boardRect)
{
    m_scroller->DrawMap(dc, boardRect);
    // The zones and the objective never change in a frame: drawn with the map, they are put
    // back with it and count as what lies on it rather than as drawn over it.
    const bool zones = ZonesWithTheMap();
    const bool objective = ObjectiveWithTheMap();
    if (!zones && !objective)
        return;
    const int saved = dc.SaveDC();
    if (boardRect)
        dc.IntersectClipRect(boardRect->left, boardRect->top, boardRect->right, boardRect->bottom);
    if (zones)
        m_zoneLayer.Draw(dc, Doc()->GetBoard());
    if (objective)
        DrawObjective(dc);
    dc.RestoreDC(saved);
}

void CBrellhavenView::DrawOverlayLayer(CDeviceContext& dc)
{
    CBrellhavenDoc* doc = Doc();
    if (!doc)
        return;
    const CWarGameBoard& board = doc->GetBoard();
    if (m_showGrid)
        DrawGrid(dc, board);
    if (m_showTerrain)
        DrawTerrain(dc, board);
    if (m_showDefense)
        DrawDefense(dc, board);
    if (m_showMoveCost)
        DrawMoveCost(dc, board);
    if (m_app->CombatZones && !ZonesWithTheMap())
        m_zoneLayer.Draw(dc, board);
    if (IsShowingObjective() && !ObjectiveWithTheMap())
        DrawObjective(dc);
    if (m_showCasualties)
        DrawCasualties(dc, board, m_pictures);
    if (m_showCombatAction)
        DrawSmoke(dc, doc->GetBrigades(), board, m_scroller->GetVisibleRect(), m_pictures);
}

namespace {

// Window pixels on a context of the view's buffers, deviceScale device pixels to each: what keeps
// its own size on the screen whatever the zoom.
void ApplyWindowMapping(CDeviceContext& dc, int deviceScale)
{
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(1, 1);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(deviceScale, deviceScale);
}

}  // namespace

int CBrellhavenView::PictureScale() const
{
    return m_scroller->GetDeviceScale() * (m_app->LargeTroopIcons ? m_scroller->GetZoom() : 1);
}

void CBrellhavenView::DrawPiecesLayer(CDeviceContext& dc, int which)
{
    CBrellhavenDoc* doc = Doc();
    if (!doc)
        return;
    const CBrigadeList& brigades = doc->GetBrigades();
    const int count = static_cast<int>(brigades.GetSize());
    // Large Troop Icons: pieces and their lines are drawn in board points and grow with the zoom.
    // Otherwise both keep their size on the screen: pictures, and lines of battle, in window pixels
    // round the piece's place in the window.
    const bool large = m_app->LargeTroopIcons;
    const int deviceScale = m_scroller->GetDeviceScale();
    // What lies wholly off the window is not drawn; the margins hold a line of battle and the
    // arrowhead of a path.
    const Rect visible = m_scroller->GetVisibleRect();
    for (int i = count - 1; i >= 0; --i) {
        const CBrigade* brigade = brigades.GetAt(static_cast<std::size_t>(i));
        if (!brigade || !brigade->IsOnBoard())
            continue;
        const Point at = brigade->GetPoint(which);
        if (m_showMovement && brigade->HasPath()) {
            Rect extent{at.x, at.y, at.x, at.y};
            for (const Point& p : brigade->GetPathSlots())
                if (p.x != -1)
                    extent = {std::min(extent.left, p.x), std::min(extent.top, p.y), std::max(extent.right, p.x),
                              std::max(extent.bottom, p.y)};
            if (Meets(Enlarged(extent, 8), visible))
                DrawPath(dc, *brigade, brigade->GetSide() == 0 ? kUnionPath : kConfederatePath, which);
        }
        if (m_showLines && Meets(Enlarged(Rect{at.x, at.y, at.x, at.y}, 14), visible)) {
            if (large) {
                DrawFront(dc, *brigade, IsSelected(*brigade), which);
            } else {
                ApplyWindowMapping(dc, deviceScale);
                DrawFrontAt(dc, *brigade, IsSelected(*brigade), m_scroller->BoardToWindow(at));
                m_scroller->ApplyMapping(dc);
            }
        }
    }
    if (m_showIcons) {
        if (!large)
            ApplyWindowMapping(dc, deviceScale);
        const Rect window{0, 0, m_scroller->GetBufferSize().width(), m_scroller->GetBufferSize().height()};
        for (int i = count - 1; i >= 0; --i) {
            const CBrigade* brigade = brigades.GetAt(static_cast<std::size_t>(i));
            if (!brigade || !brigade->IsOnBoard())
                continue;
            const bool selected = IsSelected(*brigade);
            const CMaskedBitmap* picture = brigade->GetShownPicture(selected ? 1 : 0);
            if (!picture || !picture->IsLoaded())
                picture = &m_pictures.DefaultPiece(brigade->GetSide(), selected);
            // Centred on the piece's place, in board points or in window pixels.
            const Point at = large ? brigade->GetPoint(which) : m_scroller->BoardToWindow(brigade->GetPoint(which));
            const int left = at.x - picture->GetWidth() / 2, top = at.y - picture->GetHeight() / 2;
            const Rect shape = dc.LPtoDP(Rect{left, top, left + picture->GetWidth(), top + picture->GetHeight()});
            if (Meets(shape, window))
                picture->DrawGreenKeyed(dc, nullptr, left, top);
        }
        m_scroller->ApplyMapping(dc);
    }
    const int noteScale = PictureScale();
    if (m_app->PlayType == PLAY_HISTORICAL) {
        if (m_historyNotes) {
            DrawNotes(dc, *m_historyNotes);
        } else {
            const CHistoryList& history = doc->GetHistory();
            for (std::size_t i = 0; i < history.GetCount(); ++i)
                DrawNoteOnMap(dc, history.GetNote(i), m_pictures, noteScale);
        }
    }
    if (m_app->CombatZones) {
        if (m_zoneNotes) {
            DrawNotes(dc, *m_zoneNotes);
        } else {
            const CZoneNoteList& zones = doc->GetZoneNotes();
            for (int n = 1; n <= static_cast<int>(zones.GetCount()); ++n)
                if (const CZoneNote* note = zones.GetNote(n))
                    DrawNoteOnMap(dc, *note, m_pictures, noteScale);
        }
    }
}

void CBrellhavenView::DrawNotes(CDeviceContext& dc, const IMapNoteSource& notes)
{
    const int count = notes.GetNoteCount();
    for (int i = 0; i < count; ++i)
        if (const CMapNote* note = notes.GetNoteAt(i))
            DrawNoteOnMap(dc, *note, m_pictures, PictureScale());
}

Rect CBrellhavenView::NoteWindowRect(const CMapNote& note)
{
    const CMaskedBitmap& icon = m_pictures.Resource(note.GetIcon(false));
    const int unit = m_app->LargeTroopIcons ? m_scroller->GetZoom() : 1;
    const int w = icon.GetWidth() * unit, h = icon.GetHeight() * unit;
    const Point p = m_scroller->BoardToWindow({note.GetMapX(), note.GetMapY()});
    return {p.x - w / 2, p.y - h / 2, p.x + w / 2, p.y + h / 2};
}

// ---- Composition

namespace {

constexpr unsigned kStagedMap = 1, kStagedOverlays = 2, kStagedPieces = 4;
constexpr unsigned kStagedAll = kStagedMap | kStagedOverlays | kStagedPieces;

}  // namespace

void CBrellhavenView::StageMap(const Rect* rect)
{
    CDeviceContext* dc = m_scroller->GetStagedDC();
    if (!dc)
        return;
    // A part of the map leaves the rest of the buffer as it was.
    m_stagedSince = rect ? m_stagedSince : kStagedMap;
    // The map itself is not counted as drawn over: the record holds what lies on it.
    CTouchedTiles* counting = dc->RecordTouches(nullptr);
    MapSurfaceRecord& record = m_scroller->StagedRecord();
    const MapDrawing drawing = DrawingOn(*dc);
    if (rect) {
        // A part of the map again; what was drawn elsewhere stays and stays counted.
        DrawMapLayer(*dc, rect);
        if (!record.Holds(drawing))
            record.Forget();
    } else {
        // Where the buffer holds the same map, only the tiles drawn on since are put back.
        const bool restore = record.Holds(drawing) && !record.touched.IsAll();
        if (!restore) {
            DrawMapLayer(*dc, nullptr);
        } else if (!record.touched.IsEmpty()) {
            dc->LimitTo(record.touched.Region());
            DrawMapLayer(*dc, nullptr);
            dc->Unlimit();
        }
        record.drawing = drawing;
        record.touched.Reset(m_scroller->GetBufferSize());
    }
    dc->RecordTouches(counting);
}

void CBrellhavenView::StageOverlays(const Rect*)
{
    if (CDeviceContext* dc = m_scroller->GetStagedDC()) {
        DrawOverlayLayer(*dc);
        m_stagedSince |= kStagedOverlays;
    }
}

void CBrellhavenView::StagePieces(const Rect*, int which)
{
    if (CDeviceContext* dc = m_scroller->GetStagedDC()) {
        DrawPiecesLayer(*dc, which);
        m_stagedPending = true;
        m_stagedSince |= kStagedPieces;
    }
}

void CBrellhavenView::Present()
{
    if (m_stagedSince != kStagedAll) {
        StageMap(nullptr);
        StageOverlays(nullptr);
        StagePieces(nullptr);
    }
    Present(nullptr);
}

void CBrellhavenView::Present(const Rect* rect)
{
    m_stagedPending = false;
    if (!rect)
        m_stagedSince = 0;
    CDeviceContext* staged = m_scroller->GetStagedDC();
    if (m_suspended || !staged)
        return;
    EnsureScreen();
    const QRect all(QPoint(0, 0), m_screen.size());
    QRect shown = all;
    if (rect) {
        shown = ToQRect(staged->LPtoDP(Enlarged(*rect, 1))).normalized().intersected(all);
        if (shown.isEmpty())
            return;
    }
    const QRect window = DeviceToWindow(shown);
    MapSurfaceRecord& frame = m_scroller->StagedRecord();
    // What differs from the frame on the screen: where either frame has anything on its map,
    // when both show the same map, and whatever was waiting to be composed; everything otherwise.
    const bool sameMap = m_screenRecord.Holds(frame.drawing);
    QRegion changed(window);
    if (!rect && sameMap) {
        CTouchedTiles both = m_screenRecord.touched;
        both.Add(frame.touched);
        // The changed tiles in a few dozen blocks, bands of 128 rows: one rectangle round them all
        // copies the whole map at zoom 3 in most frames, and a region of many small parts costs
        // the painter more to cut every row to than the copy it saves.
        const QList<QRect> blocks = both.Blocks(8, 4);
        QRegion parts;
        for (const QRect& block : blocks)
            parts += DeviceToWindow(block);
        changed = m_invalid.intersected(window).united(parts);
    }
    // A whole frame changes hands; a part of one is copied.
    if (rect || !m_scroller->SwapStaged(m_screen, m_screenRecord)) {
        QPainter painter(&m_screen);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(shown.topLeft(), m_scroller->GetStagedImage(), shown);
        if (sameMap && shown == all)
            m_screenRecord = frame;
        else if (sameMap)
            m_screenRecord.touched.Add(frame.touched);
        else
            m_screenRecord.Forget();
    }
    m_invalid -= window;
    if (!changed.isEmpty())
        repaint(changed);
}

void CBrellhavenView::RedrawAll(const Rect* rect)
{
    StageMap(rect);
    StageOverlays(rect);
    StagePieces(rect, 0);
    Present(rect);
}

void CBrellhavenView::SuspendDrawing(bool on)
{
    m_suspended = on;
    m_invalid = QRegion(rect());
    repaint();
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        child->setVisible(!on);
}

void CBrellhavenView::EnsureScreen()
{
    const QSize size = m_scroller->GetBufferSize();
    if (m_screen.size() == size)
        return;
    // The old surface goes before the new one comes.
    m_screen = QImage();
    m_screen = size.isEmpty() ? QImage() : QImage(size, QImage::Format_RGB32);
    if (!m_screen.isNull())
        m_screen.fill(Qt::black);
    m_screenRecord.Forget();
    m_screenRecord.touched.Reset(m_screen.size());
    m_invalid = QRegion(rect());
}

int CBrellhavenView::DeviceScale() const
{
    if (m_fixedDeviceScale > 0)
        return m_fixedDeviceScale;
    // A fractional ratio draws at the next whole one and lets the window scale the rest down.
    return std::clamp(static_cast<int>(std::ceil(devicePixelRatioF() - 0.01)), 1, 4);
}

void CBrellhavenView::SetDeviceScale(int scale)
{
    m_fixedDeviceScale = std::clamp(scale, 0, 4);
    FollowDeviceScale();
}

void CBrellhavenView::FollowDeviceScale()
{
    const int scale = DeviceScale();
    if (scale == m_scroller->GetDeviceScale())
        return;
    m_scroller->SetDeviceScale(scale);
    EnsureScreen();
    m_invalid = QRegion(rect());
    update();
}

QRect CBrellhavenView::DeviceToWindow(const QRect& device) const
{
    const int d = m_scroller->GetDeviceScale();
    if (d == 1 || device.isEmpty())
        return device;
    const int left = device.left() / d, top = device.top() / d;
    const int right = (device.left() + device.width() + d - 1) / d;
    const int bottom = (device.top() + device.height() + d - 1) / d;
    return QRect(left, top, right - left, bottom - top);
}

QRect CBrellhavenView::WindowToDevice(const QRect& window) const
{
    const int d = m_scroller->GetDeviceScale();
    return QRect(window.topLeft() * d, window.size() * d);
}

void CBrellhavenView::ComposeOrdinary(const QRect& rect)
{
    if (!m_scroller->HasBuffers() || m_screen.isNull())
        return;
    {
        // Straight onto the surface, within the part to compose: the surface is shown only
        // once the whole part is drawn.
        CDeviceContext dc(&m_screen);
        m_scroller->ApplyMapping(dc);
        const Rect board = Enlarged(dc.DPtoLP(ToRect(WindowToDevice(rect))), 1);
        const QRect all(QPoint(0, 0), m_screen.size());
        const QRect part = ToQRect(dc.LPtoDP(board)).normalized().intersected(all);
        const MapDrawing drawing = DrawingOn(dc);
        if (part == all) {
            DrawMapLayer(dc, nullptr);
            m_screenRecord.drawing = drawing;
            m_screenRecord.touched.Reset(m_screen.size());
        } else {
            dc.LimitTo(QRegion(part));
            DrawMapLayer(dc, &board);
            if (!m_screenRecord.Holds(drawing))
                m_screenRecord.Forget();
        }
        dc.RecordTouches(&m_screenRecord.touched);
        DrawOverlayLayer(dc);
        DrawPiecesLayer(dc, 0);
    }
    // A staged frame waiting for its present is drawn again, as its buffer shares the mapping.
    if (m_stagedPending) {
        StageMap(nullptr);
        StageOverlays(nullptr);
        StagePieces(nullptr);
    }
}

QRect CBrellhavenView::ScreenMapRect() const
{
    if (m_screen.isNull())
        return {};
    const QSize shown = m_screen.size() / m_scroller->GetDeviceScale();
    return ToQRect(m_scroller->GetMapWindowRect()).normalized().intersected(QRect(QPoint(0, 0), shown));
}

void CBrellhavenView::PaintScreen(QPainter& painter, const QRegion& region)
{
    const int d = m_scroller->GetDeviceScale();
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    // Each part clipped to itself: under a clip of one rectangle the painter copies rows
    // straight, under the paint event's region of many it blends span by span (in threads).
    const bool parts = region.rectCount() > 1;
    if (d == 1 && devicePixelRatioF() == 1.0) {
        for (const QRect& r : region) {
            if (parts)
                painter.setClipRect(r);
            painter.drawImage(r.topLeft(), m_screen, r);
        }
    } else {
        // The surface's device pixels one for one onto the screen's (scaled only where the
        // screen's ratio is not a whole number).
        painter.setRenderHint(QPainter::SmoothPixmapTransform, devicePixelRatioF() != d);
        // The surface seen as a picture of d device pixels to the window pixel (sharing its
        // pixels): drawn at its own ratio the painter copies it without scaling.
        QImage surface(m_screen.constBits(), m_screen.width(), m_screen.height(), m_screen.bytesPerLine(),
                       m_screen.format());
        surface.setDevicePixelRatio(d);
        for (const QRect& r : region) {
            if (parts)
                painter.setClipRect(r);
            painter.drawImage(QPointF(r.topLeft()), surface, QRectF(WindowToDevice(r)));
        }
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    }
    if (parts)
        painter.setClipping(false);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void CBrellhavenView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRegion region = event->region();
    if (m_suspended) {
        // A scene is up: the map stays behind it as it last stood, nothing composed anew.
        const QRect frozen = ScreenMapRect();
        PaintScreen(painter, region.intersected(frozen));
        PaintBackground(painter, region.subtracted(frozen));
        return;
    }
    FollowDeviceScale();
    EnsureScreen();
    const QRect map = ScreenMapRect();
    const QRegion onMap = region.intersected(map);
    const QRegion compose = onMap.intersected(m_invalid);
    if (!compose.isEmpty())
        ComposeOrdinary(compose.boundingRect());
    m_invalid -= region;
    PaintScreen(painter, onMap);
    PaintBackground(painter, region.subtracted(map));
    PaintScrollBars(painter, region);
}

namespace {

constexpr int kScrollBarWidth = 7;

}  // namespace

QRect CBrellhavenView::ScrollTrack(Qt::Orientation orientation) const
{
    const Rect visible = m_scroller->GetVisibleRect();
    const Rect whole = m_scroller->GetMapRect();
    // Along the part of the window the map's buffers cover (at the far end of a map wider than
    // the window that is a part of a point more than the map shows).
    const QRect map = QRect(QPoint(0, 0), m_scroller->GetBufferWindowSize()).intersected(rect());
    if (map.isEmpty())
        return {};
    if (orientation == Qt::Horizontal) {
        if (visible.Width() <= 0 || visible.Width() >= whole.Width())
            return {};
        return {map.left(), map.bottom() + 1 - kScrollBarWidth, map.width(), kScrollBarWidth};
    }
    if (visible.Height() <= 0 || visible.Height() >= whole.Height())
        return {};
    return {map.right() + 1 - kScrollBarWidth, map.top(), kScrollBarWidth, map.height()};
}

QRect CBrellhavenView::ScrollThumb(Qt::Orientation orientation) const
{
    const QRect track = ScrollTrack(orientation);
    if (track.isEmpty())
        return {};
    const Rect visible = m_scroller->GetVisibleRect();
    const Rect whole = m_scroller->GetMapRect();
    if (orientation == Qt::Horizontal) {
        const int length = std::max(24, track.width() * visible.Width() / whole.Width());
        const int room = track.width() - length;
        const int span = whole.Width() - visible.Width();
        return {track.left() + (span > 0 ? room * visible.left / span : 0), track.top(), length, track.height()};
    }
    const int length = std::max(24, track.height() * visible.Height() / whole.Height());
    const int room = track.height() - length;
    const int span = whole.Height() - visible.Height();
    return {track.left(), track.top() + (span > 0 ? room * visible.top / span : 0), track.width(), length};
}

const QImage& CBrellhavenView::ThumbPicture(Qt::Orientation orientation, QSize size)
{
    ThumbCache& cache = m_thumbs[orientation == Qt::Horizontal ? 0 : 1];
    const bool dragging = m_drag != MapDrag::None;
    const qreal ratio = devicePixelRatioF();
    if (cache.picture.isNull() || cache.size != size || cache.dragging != dragging || cache.ratio != ratio) {
        cache = {QImage((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied), size, dragging, ratio};
        cache.picture.setDevicePixelRatio(ratio);
        cache.picture.fill(Qt::transparent);
        QPainter p(&cache.picture);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(250, 240, 215, 200), 1));
        p.setBrush(QColor(70, 52, 34, dragging ? 230 : 170));
        p.drawRoundedRect(QRectF(QPointF(0, 0), QSizeF(size)).adjusted(0.5, 0.5, -0.5, -0.5), 2.5, 2.5);
    }
    return cache.picture;
}

// The bars are drawn over the map, light enough to read the ground through, so that they take
// no room from it; only their thumbs answer the pointer.
void CBrellhavenView::PaintScrollBars(QPainter& painter, const QRegion& region)
{
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        const QRect track = ScrollTrack(o);
        if (track.isEmpty())
            continue;
        const QRect thumb = ScrollThumb(o).adjusted(1, 1, -1, -1);
        const QImage& picture = ThumbPicture(o, thumb.size());
        const qreal ratio = picture.devicePixelRatio();
        // In bands of a few rows of device pixels: the painter hands taller work to worker
        // threads, which costs the frame more than the bar itself; the thumb is drawn once and
        // copied.
        const int rows = std::max(1, static_cast<int>(64 / devicePixelRatioF()));
        for (int top = track.top(); top <= track.bottom(); top += rows) {
            const QRect band = QRect(track.left(), top, track.width(), rows).intersected(track);
            // Only where the window is being painted: a present repaints a few parts. Clipped to
            // the band, so that the painter cuts to one rectangle, not to the paint event's many.
            if (!region.intersects(band))
                continue;
            painter.setClipRect(band);
            painter.fillRect(band, QColor(40, 30, 20, 60));
            const QRect part = band.intersected(thumb);
            if (!part.isEmpty()) {
                const QRectF from(QPointF(part.topLeft() - thumb.topLeft()) * ratio, QSizeF(part.size()) * ratio);
                painter.drawImage(QRectF(part), picture, from);
            }
        }
    }
    painter.setClipping(false);
}

void CBrellhavenView::BeginDrag(MapDrag kind, QPoint at)
{
    m_drag = kind;
    m_dragStart = at;
    m_dragOrigin = m_scroller->GetOrigin();
    setCursor(kind == MapDrag::Map ? Qt::ClosedHandCursor : Qt::ArrowCursor);
    update();
}

void CBrellhavenView::DragTo(QPoint at)
{
    const QPoint moved = at - m_dragStart;
    const int zoom = m_scroller->GetZoom();
    Point origin = m_dragOrigin;
    if (m_drag == MapDrag::Map) {
        // The map follows the pointer.
        origin.x -= moved.x() / zoom;
        origin.y -= moved.y() / zoom;
    } else {
        // The thumb follows the pointer; the map moves by as much more as the map is larger.
        const Rect visible = m_scroller->GetVisibleRect();
        const Rect whole = m_scroller->GetMapRect();
        const bool horizontal = m_drag == MapDrag::HorizontalThumb;
        const QRect track = ScrollTrack(horizontal ? Qt::Horizontal : Qt::Vertical);
        const QRect thumb = ScrollThumb(horizontal ? Qt::Horizontal : Qt::Vertical);
        const int room = horizontal ? track.width() - thumb.width() : track.height() - thumb.height();
        const int span = horizontal ? whole.Width() - visible.Width() : whole.Height() - visible.Height();
        if (room > 0) {
            if (horizontal)
                origin.x += moved.x() * span / room;
            else
                origin.y += moved.y() * span / room;
        }
    }
    m_scroller->MoveOriginTo(origin);
    RedrawAll();
}

void CBrellhavenView::EndDrag()
{
    m_drag = MapDrag::None;
    // The pointer mode's own cursor comes back.
    m_cursorId = -1;
    m_scroller->ApplyCursor();
    update();
}

void CBrellhavenView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag != MapDrag::None &&
        (event->button() == Qt::MiddleButton || (event->button() == Qt::LeftButton && m_drag != MapDrag::Map))) {
        EndDrag();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void CBrellhavenView::wheelEvent(QWheelEvent* event)
{
    m_wheelRemainder += event->angleDelta().y();
    const int steps = m_wheelRemainder / 120;
    if (steps == 0) {
        event->accept();
        return;
    }
    m_wheelRemainder -= steps * 120;
    const Point at{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
    if (m_scroller->ZoomAbout(at, steps)) {
        RedrawAll();
        OnZoomChanged();
    }
    event->accept();
}

void CBrellhavenView::PaintBackground(QPainter& painter, const QRegion& region)
{
    if (region.isEmpty())
        return;
    painter.save();
    painter.setClipRegion(region);
    const CMaskedBitmap& tile = m_pictures.BackgroundTile();
    if (!tile.IsLoaded()) {
        painter.fillRect(region.boundingRect(), kPlainBackground);
        painter.restore();
        return;
    }
    // Rows of tiles, every other row shifted by half a tile.
    const int tw = tile.GetWidth(), th = tile.GetHeight();
    const int rows = height() / th + 1;
    for (int row = 0; row < rows; ++row) {
        const bool odd = row % 2 == 1;
        const int first = odd ? 0 : tw / 2 - tw;
        const int count = odd ? width() / tw + 1 : width() / tw + 3;
        const int y = row * th;
        if (!region.intersects(QRect(0, y, width(), th)))
            continue;
        for (int i = 0; i < count; ++i)
            painter.drawImage(QPoint(first + i * tw, y), tile.Image());
    }
    painter.restore();
}

void CBrellhavenView::FlushScreen(const QRect& rect)
{
    update(rect);
}

std::unique_ptr<CMappedClientDC> CBrellhavenView::GetMappedClientDC()
{
    EnsureScreen();
    return std::make_unique<CMappedClientDC>(this, &m_screen, &m_screenRecord.touched);
}

void CBrellhavenView::InvalidatePiece(const CPlayingPiece& piece)
{
    const CMaskedBitmap* picture = piece.GetShownPicture(0);
    if (!picture || !picture->IsLoaded())
        picture = &m_pictures.DefaultPiece(piece.GetSide(), false);
    const int zoom = m_scroller->GetZoom();
    // With Large Troop Icons the picture and its line grow with the zoom; a point more takes in
    // the line's pen.
    const bool large = m_app->LargeTroopIcons;
    const int unit = large ? zoom : 1;
    const int margin = large ? zoom : 4 * (zoom - 1);
    int halfWidth = margin + unit * picture->GetWidth() / 2;
    int halfHeight = margin + unit * picture->GetHeight() / 2;
    if (m_showLines) {
        halfWidth *= 2;
        halfHeight *= 2;
    }
    const Point at = m_scroller->BoardToWindow(piece.GetPoint(0));
    const QRect r(at.x - halfWidth, at.y - halfHeight, 2 * halfWidth, 2 * halfHeight);
    m_invalid += r;
    update(r);
}

void CBrellhavenView::Invalidate()
{
    InvalidateMap(false);
}

void CBrellhavenView::OnUpdate()
{
    Invalidate();
}

void CBrellhavenView::InvalidateMap(bool)
{
    // Every paint draws the background beside the map, so erasing needs nothing more.
    m_invalid = QRegion(rect());
    update();
}

void CBrellhavenView::SetPointerCursor(int id)
{
    if (id == m_cursorId)
        return;
    m_cursorId = id;
    if (id == 0) {
        unsetCursor();
        return;
    }
    auto it = m_cursors.find(id);
    if (it == m_cursors.end())
        it = m_cursors.emplace(id, LoadCursorResource(id)).first;
    setCursor(it->second);
}

void CBrellhavenView::RelayoutFrame()
{
    QWidget* frame = window();
    if (!frame || frame == this)
        return;
    if (frame->layout())
        frame->layout()->activate();
    frame->updateGeometry();
    frame->update();
}

void CBrellhavenView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_scroller->OnSize(width(), height());
    FollowDeviceScale();
    EnsureScreen();
    m_invalid = QRegion(rect());
    if (!m_zoomToFit)
        return;
    if (m_scroller->GetZoom() != m_fittedZoom) {
        // The player has chosen a zoom: it stays his.
        m_zoomToFit = false;
        return;
    }
    // The greatest zoom whose map is about as wide as the window, or narrower.
    int fit = std::clamp((width() + BOARD_WIDTH / 6) / BOARD_WIDTH, 1, m_scroller->GetMaxZoom());
    if (m_fitWholeField)
        fit = std::clamp(std::min(width() / BOARD_WIDTH, height() / BOARD_HEIGHT), 1, fit);
    if (fit == m_scroller->GetZoom())
        return;
    m_scroller->ZoomAbout({width() / 2, height() / 2}, fit - m_scroller->GetZoom());
    m_scroller->CenterOn({BOARD_WIDTH / 2, BOARD_HEIGHT / 2});
    m_scroller->ClampOrigin();
    m_fittedZoom = m_scroller->GetZoom();
    EnsureScreen();
    m_invalid = QRegion(rect());
    OnZoomChanged();
}

void CBrellhavenView::SetZoomToFit(bool on)
{
    m_zoomToFit = on;
    m_fittedZoom = m_scroller->GetZoom();
}

void CBrellhavenView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    FollowDeviceScale();
}

// ---- Display commands

void CBrellhavenView::SetMapCommand(int command)
{
    m_mapCommand = command == ID_MAP_ANTIQUE ? ID_MAP_ANTIQUE : ID_MAP_TERRAIN;
    // A map that cannot be read is not reported; the style changes all the same.
    m_scroller->LoadMap(DataFilePath(DATA_BITMAP, MapFileOf(m_mapCommand)));
    Invalidate();
}

void CBrellhavenView::OnZoomIn()
{
    m_scroller->ZoomIn({width() / 2, height() / 2});
    RedrawAll();
}

void CBrellhavenView::OnZoomOut()
{
    m_scroller->ZoomOut({width() / 2, height() / 2});
    RedrawAll();
}

void CBrellhavenView::OnPan(int direction)
{
    m_scroller->Pan(direction, 20);
    RedrawAll();
}

void CBrellhavenView::ToggleTroopIcons()
{
    m_showIcons = !m_showIcons;
    if (CBrellhavenDoc* doc = Doc())
        doc->GetBrigades().ChoosePicturesAll();
    Invalidate();
}

void CBrellhavenView::ToggleLargeTroopIcons()
{
    m_app->LargeTroopIcons = !m_app->LargeTroopIcons;
    Invalidate();
}

void CBrellhavenView::ToggleTroopLines()
{
    m_showLines = !m_showLines;
    Invalidate();
}

void CBrellhavenView::ToggleTroopMovement()
{
    m_showMovement = !m_showMovement;
    Invalidate();
}

void CBrellhavenView::ToggleCasualties()
{
    m_showCasualties = !m_showCasualties;
    RedrawAll();
}

void CBrellhavenView::ToggleCombatAction()
{
    m_showCombatAction = !m_showCombatAction;
    RedrawAll();
}

void CBrellhavenView::ToggleCombatZones()
{
    m_app->CombatZones = !m_app->CombatZones;
    if (CBrellhavenDoc* doc = Doc()) {
        PlayOptions play = doc->GetPlayOptions();
        play.combatZones = m_app->CombatZones;
        doc->SetPlayOptions(play);
    }
    if (!m_app->CombatZones) {
        if (m_zoneNotes)
            m_zoneNotes->DeactivateAll();
        else if (CBrellhavenDoc* doc = Doc())
            doc->GetZoneNotes().DeactivateAll();
    }
    RedrawAll();
}

void CBrellhavenView::ToggleObjective()
{
    const CBrellhavenDoc* doc = Doc();
    if (!doc)
        return;
    bool& shown = doc->GetPlayOptions().playType == PLAY_FREE ? m_app->ObjectiveInFreePlay
                                                               : m_app->ObjectiveInHistoricalPlay;
    shown = !shown;
    RedrawAll();
}

void CBrellhavenView::ToggleGrid()
{
    m_showGrid = !m_showGrid;
    Invalidate();
}

void CBrellhavenView::ToggleTerrainOverlay()
{
    m_showTerrain = !m_showTerrain;
    Invalidate();
}

void CBrellhavenView::ToggleDefense()
{
    m_showDefense = !m_showDefense;
    Invalidate();
}

void CBrellhavenView::ToggleMoveCost()
{
    m_showMoveCost = !m_showMoveCost;
    Invalidate();
}

bool CBrellhavenView::OnDisplayCommand(int command)
{
    switch (command) {
    case ID_MAP_ANTIQUE:
    case ID_MAP_TERRAIN:
        SetMapCommand(command);
        return true;
    case ID_ZOOM_IN:
        OnZoomIn();
        return true;
    case ID_ZOOM_OUT:
        OnZoomOut();
        return true;
    case ID_PAN_LEFT:
        OnPan(PAN_LEFT);
        return true;
    case ID_PAN_UP:
        OnPan(PAN_UP);
        return true;
    case ID_PAN_RIGHT:
        OnPan(PAN_RIGHT);
        return true;
    case ID_PAN_DOWN:
        OnPan(PAN_DOWN);
        return true;
    case ID_TROOP_ICONS:
        ToggleTroopIcons();
        return true;
    case ID_LARGE_TROOP_ICONS:
        ToggleLargeTroopIcons();
        return true;
    case ID_TROOP_LINES:
        ToggleTroopLines();
        return true;
    case ID_TROOP_MOVEMENT:
        ToggleTroopMovement();
        return true;
    case ID_SHOW_CASUALTIES:
        ToggleCasualties();
        return true;
    case ID_COMBAT_ACTION:
        ToggleCombatAction();
        return true;
    case ID_COMBAT_ZONES:
        ToggleCombatZones();
        return true;
    case ID_VIEW_GRID:
        ToggleGrid();
        return true;
    case ID_VIEW_TERRAIN:
        ToggleTerrainOverlay();
        return true;
    case ID_VIEW_DEFENSE:
        ToggleDefense();
        return true;
    case ID_VIEW_MOVE_COST:
        ToggleMoveCost();
        return true;
    case ID_VIEW_OBJECTIVE:
        ToggleObjective();
        return true;
    default:
        return false;
    }
}

std::optional<bool> CBrellhavenView::IsDisplayCommandChecked(int command) const
{
    switch (command) {
    case ID_MAP_ANTIQUE:
    case ID_MAP_TERRAIN:
        return m_mapCommand == command;
    case ID_TROOP_ICONS:
        return m_showIcons;
    case ID_LARGE_TROOP_ICONS:
        return m_app->LargeTroopIcons;
    case ID_TROOP_LINES:
        return m_showLines;
    case ID_TROOP_MOVEMENT:
        return m_showMovement;
    case ID_SHOW_CASUALTIES:
        return m_showCasualties;
    case ID_COMBAT_ACTION:
        return m_showCombatAction;
    case ID_COMBAT_ZONES:
        return m_app->CombatZones;
    case ID_VIEW_GRID:
        return m_showGrid;
    case ID_VIEW_TERRAIN:
        return m_showTerrain;
    case ID_VIEW_DEFENSE:
        return m_showDefense;
    case ID_VIEW_MOVE_COST:
        return m_showMoveCost;
    case ID_VIEW_OBJECTIVE:
        return IsShowingObjective();
    default:
        return std::nullopt;
    }
}

// ---- Sprites and shots

void CBrellhavenView::DrawFrame()
{
    if (m_sprites.GetSize() == 0)
        return;
    {
        auto dc = GetMappedClientDC();
        m_sprites.DrawAll(*dc);
    }
    // Finished animations go once none is running, so the list does not grow all battle long.
    bool running = false;
    for (int i = 0; i < m_sprites.GetSize() && !running; ++i)
        running = m_sprites.GetAt(i).IsActive();
    if (!running)
        m_sprites.RemoveAll();
}

void CBrellhavenView::AddMuzzleFlash(int x, int y)
{
    m_sprites.Add(x, y, m_pictures.MuzzleFlashFrames(), 2, false);
}

void CBrellhavenView::AddBurst(int x, int y)
{
    if (IsOnMap({x, y}))
        m_sprites.Add(x, y, m_pictures.BurstFrames(), 3, false);
}

void CBrellhavenView::DrawShot(int side, int fromX, int fromY, int toX, int toY)
{
    auto dc = GetMappedClientDC();
    ::DrawShot(*dc, side, {fromX, fromY}, {toX, toY});
}

// ---- Pointer and keys

void CBrellhavenView::mousePressEvent(QMouseEvent* event)
{
    const Point p{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
    if (event->button() == Qt::MiddleButton) {
        BeginDrag(MapDrag::Map, event->position().toPoint());
        return;
    }
    if (m_drag != MapDrag::None)
        return;
    if (event->button() == Qt::RightButton) {
        m_scroller->OnRButtonDown();
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    for (const Qt::Orientation o : {Qt::Horizontal, Qt::Vertical})
        if (ScrollThumb(o).contains(event->position().toPoint())) {
            BeginDrag(o == Qt::Horizontal ? MapDrag::HorizontalThumb : MapDrag::VerticalThumb, event->position().toPoint());
            return;
        }
    if (m_scroller->GetMode() == MODE_SELECT) {
        OnSelectButtonDown(p, event->modifiers());
        return;
    }
    m_scroller->OnLButtonDown(event->modifiers() & Qt::ShiftModifier, p);
    RedrawAll();
}

void CBrellhavenView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click pans or zooms nothing more.
    if (event->button() == Qt::LeftButton && m_scroller->GetMode() == MODE_SELECT) {
        const Point p{static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
        OnSelectDoubleClick(p, event->modifiers());
    }
}

void CBrellhavenView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag != MapDrag::None) {
        DragTo(event->position().toPoint());
        return;
    }
    m_scroller->UpdatePanDirection({static_cast<int>(event->position().x()), static_cast<int>(event->position().y())});
    m_scroller->ApplyCursor();
    QWidget::mouseMoveEvent(event);
}

void CBrellhavenView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift || event->key() == Qt::Key_Space) {
        m_scroller->OnKeyDown(event->key());
        return;
    }
    QWidget::keyPressEvent(event);
}

void CBrellhavenView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift) {
        m_scroller->OnKeyUp(event->key());
        return;
    }
    QWidget::keyReleaseEvent(event);
}
