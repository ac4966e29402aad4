#pragma once

#include "core/host/map_view.h"
#include "desktop/view/brellhaven_view.h"
#include "desktop/view/selection.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CHistoryList;
class CMapNote;
class CZoneNoteList;
struct AppSettings;

// The map view as the player commands with it: clicks select brigades, divisions or
// corps, drags give the selection its path or draw a rubber band, and clicks on the
// map's notes post them into the field notes.
class CBattleMapView : public CBrellhavenView, public host::ISelectionHooks
{
    Q_OBJECT
public:
    explicit CBattleMapView(QWidget* parent = nullptr);
    ~CBattleMapView() override;

    // The game and the options the view works with; also wires the map's notes.
    void SetGame(CBrellhavenDoc* doc, AppSettings* app);
    // Makes the view the core's map hosts, its selection included.
    void InstallAsGameHost();

    CSelection& GetSelection() { return m_selection; }
    const CSelection& GetSelection() const { return m_selection; }
    int GetSelectLevel() const { return m_selectLevel; }
    void SetSelectLevel(int level) { m_selectLevel = static_cast<std::uint16_t>(level); }
    int GetHitIndex() const { return m_hitIndex; }
    bool WasNoteHit() const { return m_noteHit; }
    bool WasZoneNoteHit() const { return m_zoneNoteHit; }

    // Empties the selection first when asked, adds the piece (if any), repaints and
    // refreshes the troop statistics.
    void SelectPiece(CPlayingPiece* piece, bool clearFirst);
    // Repaints the places of the selected pieces.
    void InvalidateSelection();
    void OnEntrench();

    // host::ISelectionHooks.
    void RefreshTroopStats() override;
    void ClearSelection() override;

    // What the view asks of the windows around it.
    struct Hooks
    {
        // A path or a rubber band is being dragged: the battle must stand still.
        std::function<void(bool)> tracking;
        std::function<void()> showFieldNotes;
        std::function<void(const CSelection&, int level)> troopStats;
        // A double click on a piece: brigade index, terrain under the pointer, level.
        std::function<void(int, int, int)> unitInfo;
        // A zone's information was asked for (zone 1..11).
        std::function<void(int)> zoneInfo;
        // The map's size in the window changed (a zoom).
        std::function<void()> mapResized;
        // A line for the status bar (the designer's pointer readout); empty clears it.
        std::function<void(const QString&)> statusText;
    };
    void SetHooks(Hooks hooks) { m_hooks = std::move(hooks); }
    Hooks& GetHooks() { return m_hooks; }

    // The designer's pointer readout: while one of the three coordinate commands
    // (main window client, view client, screen) is on, every pointer move over the map
    // shows the pointer in those coordinates and on the board. 0 is off.
    void SetPointerReadout(int command);
    int GetPointerReadout() const { return m_readout; }
    // The readout's line for a pointer at that point of the view.
    QString PointerReadoutText(QPoint viewPoint) const;

    // The tool tip for a window point: a note's button, a piece or a zone's number; empty over
    // anything else.
    std::string TipAt(Point windowPoint);

    // While dragging: what is drawn over the map, in board points.
    bool IsTracking() const { return m_track != Track::None; }
    std::vector<BoardLine> TrackedLines() const;
    Rect TrackedBand() const { return m_band; }

protected:
    void OnSelectButtonDown(Point windowPoint, Qt::KeyboardModifiers modifiers) override;
    void OnSelectDoubleClick(Point windowPoint, Qt::KeyboardModifiers modifiers) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void OnZoomChanged() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class Track { None, Path, Band };
    class Overlay;
    class HistorySource;
    class ZoneSource;

    void BeginPathTrack(CPlayingPiece* piece, Point start, int tolerance, Point pointer);
    void BeginBandTrack(Point start);
    void OnTrackPoint(Point windowPoint);
    // Left button up or right button down during a path drag.
    void OnPathButton(bool leftUp);
    void EndPathTrack(bool keep);
    void EndBandTrack();
    void StartTracking(Track track);
    void StopTracking();
    void DrawPaths(RgbColour colour);

    // The selection as the pieces an order goes to.
    // The selected brigades on the field, by index, and the message of an order refused.
    std::vector<int> SelectedBrigades() const;
    static void GiveOrder(const OrderResult& result);

    CBrellhavenDoc* m_game = nullptr;
    AppSettings* m_options = nullptr;
    CSelection m_selection;
    std::uint16_t m_selectLevel = SELECT_BRIGADE;
    int m_hitIndex = -1;
    bool m_noteHit = false;
    bool m_zoneNoteHit = false;
    Hooks m_hooks;
    std::unique_ptr<HistorySource> m_historySource;
    std::unique_ptr<ZoneSource> m_zoneSource;
    Overlay* m_overlay;

    // The drag in progress.
    Track m_track = Track::None;
    Point m_start;
    Point m_pointer;
    Point m_anchor;
    bool m_first = true;
    int m_tolerance = 0;
    int m_clickedSide = 0;
    int m_count = 0;
    std::array<Point, kMaxWaypoints> m_waypoints{};
    std::vector<BoardLine> m_kept;
    Rect m_band;
    int m_readout = 0;
};
