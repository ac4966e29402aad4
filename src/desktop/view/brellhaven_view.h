#pragma once

#include <QImage>
#include <QRegion>
#include <QWidget>
#include <map>
#include <memory>
#include <optional>

#include "core/game/app_options.h"
#include "core/host/map_view.h"
#include "desktop/app/command_ids.h"
#include "desktop/gfx/anim_sprite.h"
#include "desktop/view/map_layers.h"
#include "desktop/view/map_scroller.h"

class CBrellhavenDoc;
class CBrellhavenView;
class CMapNote;
class CPlayingPiece;


// Which pieces are selected, as the pieces layer draws them (their alternate picture and the
// bright line of battle).
class IPieceSelection
{
public:
    virtual ~IPieceSelection() = default;
    virtual bool IsSelected(const CPlayingPiece& piece) const = 0;
};

// Map notes to draw instead of the document's own lists (a tool or test may show others).
class IMapNoteSource
{
public:
    virtual ~IMapNoteSource() = default;
    virtual int GetNoteCount() const = 0;
    virtual const CMapNote* GetNoteAt(int index) const = 0;
    // Takes every note off the map.
    virtual void DeactivateAll() = 0;
};

// A context drawing straight onto the window's map, with the board mapping: what is drawn
// shows when the context goes (or at Flush), and the next composed frame covers it again.
// What it draws is counted into touched, the surface's record.
class CMappedClientDC : public CDeviceContext
{
public:
    CMappedClientDC(CBrellhavenView* view, QImage* surface, CTouchedTiles* touched);
    ~CMappedClientDC();
    CMappedClientDC(const CMappedClientDC&) = delete;
    CMappedClientDC& operator=(const CMappedClientDC&) = delete;
    // Shows what has been drawn so far at once.
    void Flush();

private:
    CBrellhavenView* m_view;
};

// The map view: the battle map at zoom 1 to 3 with its overlays, the pieces and the map notes.
//
// Every frame is composed off-screen. The clock stages the map, the overlays and the pieces in
// three ticks in the scroller's buffer and presents the result in the next, when the buffer
// changes places with the window's surface; ordinary repaints compose on the surface before it
// is shown, so a half-built frame never shows. Outside the map the window shows the tiled
// background.
//
// Both surfaces carry a record of how their map was drawn and which tiles have been drawn on
// since. A frame staged over the same map puts the map back only on those tiles, and a present
// repaints only the part of the window round the tiles where either frame has something on it.
class CBrellhavenView : public QWidget,
                        public IMapScrollerWindow,
                        public host::IMapComposer,
                        public host::ISpriteList,
                        public host::IShotDisplay,
                        public host::IMapWindow
{
    Q_OBJECT
public:
    explicit CBrellhavenView(QWidget* parent = nullptr);
    ~CBrellhavenView() override;

    // The game the view shows (none until one is set).
    void SetDocument(CBrellhavenDoc* doc) { m_doc = doc; }
    // The options the view follows (play type, Combat Zones): g_app unless others are given.
    void SetAppSettings(AppSettings* app) { m_app = app ? app : &g_app; }
    void SetPieceSelection(const IPieceSelection* selection) { m_selection = selection; }
    // The historical notes and zone notes drawn on the map: the document's unless others are given.
    void SetHistoryNotes(const IMapNoteSource* notes) { m_historyNotes = notes; }
    void SetZoneNotes(IMapNoteSource* notes) { m_zoneNotes = notes; }
    // Makes this view the core's map composer, sprite list, shot display and map window, and the
    // game's piece pictures the ones brigades choose from.
    void InstallAsHost();

    CMapScroller& GetScroller() { return *m_scroller; }
    const CMapScroller& GetScroller() const { return *m_scroller; }
    CMapPictures& GetPictures() { return m_pictures; }

    // Frame composition. With a rectangle (board points) only that part of the map is redrawn.
    // The clock's phases 2 to 4 stage the pieces at the step under way, which phase 5 commits
    // before it presents the frame. Every frame drawn otherwise (RedrawAll: pans, zooms, display
    // commands, clicks in the zoom modes) shows the committed positions, as ordinary repaints,
    // hit tests, tips and paths do: the place a piece stands on until its step is committed.
    void StageMap(const Rect* rect);
    void StageOverlays(const Rect* rect);
    void StagePieces(const Rect* rect, int which = 1);
    void Present(const Rect* rect);
    void RedrawAll(const Rect* rect = nullptr);
    void StageMap() override { StageMap(nullptr); }
    void StageOverlays() override { StageOverlays(nullptr); }
    void StagePieces() override { StagePieces(nullptr); }
    // The clock's present: a whole frame shown since its phases began composing took the buffer
    // they composed into, so its frame is composed again first.
    void Present() override;
    void SuspendDrawing(bool on) override;
    bool IsDrawingSuspended() const { return m_suspended; }
    bool IsStagedPending() const { return m_stagedPending; }

    // The layers, drawn into any context with the board mapping. which: 0 committed positions,
    // 1 the positions of the step under way. The map layer carries the zones while no designer
    // overlay is shown (they lie under the casualties and the smoke either way).
    void DrawMapLayer(CDeviceContext& dc, const Rect* boardRect);
    void DrawOverlayLayer(CDeviceContext& dc);
    void DrawPiecesLayer(CDeviceContext& dc, int which);

    // A context onto the window's map with the board mapping (sprites, shots, rubber bands).
    std::unique_ptr<CMappedClientDC> GetMappedClientDC();
    // Repaints the piece's place on the map (both its pictures and its line of battle).
    void InvalidatePiece(const CPlayingPiece& piece);
    // Repaints the window from the committed positions, without the background.
    void Invalidate() override;
    // After the document changed: repaint.
    void OnUpdate();

    // What the window shows of the map right now (device pixels from the top-left corner: window
    // pixels times the device scale).
    const QImage& GetScreenImage() const { return m_screen; }

    // Device pixels to the window pixel the view draws with: the screen's (rounded to a whole
    // number), or the one set (0 follows the screen again).
    int DeviceScale() const;
    void SetDeviceScale(int scale);
    // Device pixels to each pixel of a piece's or a note's picture: the device scale, times the
    // zoom with Large Troop Icons.
    int PictureScale() const;
    // A map note's button in window pixels.
    Rect NoteWindowRect(const CMapNote& note);

    // Display commands, by their command ids.
    void OnMapAntique() { SetMapCommand(ID_MAP_ANTIQUE); }
    void OnMapTerrain() { SetMapCommand(ID_MAP_TERRAIN); }
    void SetMapCommand(int command);
    int GetMapCommand() const { return m_mapCommand; }
    void OnZoomIn();
    void OnZoomOut();
    // While on, the zoom follows the window's width, so the map fills it (a large desktop shows
    // the map at zoom 3, a small window at zoom 1), until the player chooses a zoom himself.
    void SetZoomToFit(bool on);
    // The fitted zoom also shows the whole field from top to bottom (a first start on a wide
    // screen, where the tool windows stand beside the map).
    void SetFitWholeField(bool on) { m_fitWholeField = on; }
    bool IsZoomToFit() const { return m_zoomToFit; }
    // direction: PAN_UP, PAN_DOWN, PAN_RIGHT or PAN_LEFT, by a fifth of the window.
    void OnPan(int direction);
    void ToggleTroopIcons();
    void ToggleLargeTroopIcons();
    void ToggleTroopLines();
    void ToggleTroopMovement();
    void ToggleCasualties();
    void ToggleCombatAction();
    void ToggleCombatZones();
    void ToggleGrid();
    void ToggleTerrainOverlay();
    void ToggleDefense();
    void ToggleMoveCost();
    // The objective's outline, for the play type in hand (free and historical play each keep
    // their own choice).
    void ToggleObjective();
    // Runs a display command; false for an id that is not one.
    bool OnDisplayCommand(int command);
    // Whether a display command's menu item carries its check mark; nothing for other ids.
    std::optional<bool> IsDisplayCommandChecked(int command) const;

    bool IsShowingIcons() const { return m_showIcons; }
    bool IsShowingLargeIcons() const { return m_app->LargeTroopIcons; }
    bool IsShowingLines() const { return m_showLines; }
    bool IsShowingMovement() const { return m_showMovement; }
    bool IsShowingCasualties() const { return m_showCasualties; }
    bool IsShowingCombatAction() const { return m_showCombatAction; }
    bool IsShowingCombatZones() const { return m_app->CombatZones; }
    bool IsShowingGrid() const { return m_showGrid; }
    bool IsShowingTerrain() const { return m_showTerrain; }
    bool IsShowingDefense() const { return m_showDefense; }
    bool IsShowingMoveCost() const { return m_showMoveCost; }
    bool IsShowingObjective() const;

    // host::ISpriteList and host::IShotDisplay.
    void DrawFrame() override;
    void AddMuzzleFlash(int x, int y) override;
    void AddBurst(int x, int y) override;
    void DrawShot(int side, int fromX, int fromY, int toX, int toY) override;
    const CAnimSpriteList& GetSprites() const { return m_sprites; }

    // IMapScrollerWindow.
    QSize ClientSize() const override { return size(); }
    void InvalidateMap(bool erase) override;
    void SetPointerCursor(int id) override;
    void RelayoutFrame() override;

    // Shows what the window's map surface holds over rect (window pixels), without composing.
    void FlushScreen(const QRect& rect);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

    // After the zoom changed by the wheel.
    virtual void OnZoomChanged() {}

    // A left click in select mode, and a double click; the selection handles them.
    virtual void OnSelectButtonDown(Point /*windowPoint*/, Qt::KeyboardModifiers /*modifiers*/) {}
    virtual void OnSelectDoubleClick(Point /*windowPoint*/, Qt::KeyboardModifiers /*modifiers*/) {}

private:
    CBrellhavenDoc* Doc() const;
    bool ZonesWithTheMap() const;
    bool ObjectiveWithTheMap() const;
    // How the map layer is drawn on a context: the scroller's record, and the zones with it.
    MapDrawing DrawingOn(const CDeviceContext& dc) const;
    bool IsSelected(const CPlayingPiece& piece) const { return m_selection && m_selection->IsSelected(piece); }
    void DrawNotes(CDeviceContext& dc, const IMapNoteSource& notes);
    // The window's map surface, sized as the buffers.
    void EnsureScreen();
    // New buffers when the screen's device scale is no longer the one drawn at.
    void FollowDeviceScale();
    // A rectangle of the surface's device pixels in window pixels, and back.
    QRect DeviceToWindow(const QRect& device) const;
    QRect WindowToDevice(const QRect& window) const;
    // Composes the surface over rect (window pixels).
    void ComposeOrdinary(const QRect& rect);
    void PaintBackground(QPainter& painter, const QRegion& region);
    // The part of the window the surface holds the map for, and the surface painted over region.
    QRect ScreenMapRect() const;
    void PaintScreen(QPainter& painter, const QRegion& region);

public:
    // The thin bars along the map's bottom and right edges that show where the window stands on
    // a map larger than it (empty when the map fits that way). Window pixels.
    QRect ScrollTrack(Qt::Orientation orientation) const;
    QRect ScrollThumb(Qt::Orientation orientation) const;
    bool IsDraggingMap() const { return m_drag != MapDrag::None; }

private:
    // The bars over the part of the window being painted.
    void PaintScrollBars(QPainter& painter, const QRegion& region);
    // A bar's thumb, drawn once for its size and state.
    const QImage& ThumbPicture(Qt::Orientation orientation, QSize size);
    struct ThumbCache
    {
        QImage picture;
        QSize size;
        bool dragging = false;
        qreal ratio = 1;
    };
    ThumbCache m_thumbs[2];
    // Starts dragging the map (middle button) or a bar's thumb (left button on it).
    enum class MapDrag { None, Map, HorizontalThumb, VerticalThumb };
    void BeginDrag(MapDrag kind, QPoint at);
    void DragTo(QPoint at);
    void EndDrag();

    std::unique_ptr<CMapScroller> m_scroller;
    CMapPictures m_pictures;
    CZoneLayer m_zoneLayer;
    CAnimSpriteList m_sprites;
    CBrellhavenDoc* m_doc = nullptr;
    AppSettings* m_app = &g_app;
    const IPieceSelection* m_selection = nullptr;
    const IMapNoteSource* m_historyNotes = nullptr;
    IMapNoteSource* m_zoneNotes = nullptr;

    int m_mapCommand = ID_MAP_TERRAIN;
    bool m_showIcons = true;
    bool m_showLines = true;
    bool m_showMovement = true;
    bool m_showCasualties = false;
    bool m_showCombatAction = true;
    bool m_showGrid = false;
    bool m_showTerrain = false;
    bool m_showDefense = false;
    bool m_showMoveCost = false;
    bool m_suspended = false;
    bool m_stagedPending = false;
    // The stages composed into the staged buffer since the last whole present (kStaged...).
    unsigned m_stagedSince = 0;
    int m_fixedDeviceScale = 0;

    // What the window shows of the map, its record, and the part of it that must be composed
    // again.
    QImage m_screen;
    MapSurfaceRecord m_screenRecord;
    QRegion m_invalid;
    int m_cursorId = -1;
    std::map<int, QCursor> m_cursors;

    bool m_zoomToFit = false;
    bool m_fitWholeField = false;
    int m_fittedZoom = 0;
    MapDrag m_drag = MapDrag::None;
    QPoint m_dragStart;
    Point m_dragOrigin;
    // Whole wheel steps are 120; a fine wheel or touch pad adds up until one is complete.
    int m_wheelRemainder = 0;
};
