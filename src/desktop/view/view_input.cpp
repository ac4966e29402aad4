/*
 * Handles the mouse, the keys and the tips of the battle map. A press is matched against notes,
 * then pieces, then bare ground; a piece normally starts a path drag and bare ground a band drag.
 * While either runs, m_track says which, the mouse and keyboard are grabbed, and an overlay widget
 * draws from the state the handlers update. The end of a path drag turns its waypoints into an
 * order for the document; the end of a band adds pieces to the selection. Changes go out through
 * m_hooks, whose entries may be unset.
 */
#include "desktop/view/view_input.h"

#include "core/host/message_box.h"

#include "core/board/board_geometry.h"
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/history_list.h"
#include "core/game/zone_notes.h"
#include "core/board/cell.h"
#include "core/units/brigade.h"
#include "core/units/unit_codes.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/window_helpers.h"
#include "desktop/view/map_layers.h"
#include "desktop/view/map_tips.h"

#include <QCoreApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QToolTip>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

namespace {

constexpr int kFirstZoneInfoId = 32201;
constexpr int kZoneInfoIds = 11;
constexpr int kZoneInfoCode = 5;

Point PointOf(const QMouseEvent* event)
{
    return {static_cast<int>(event->position().x()), static_cast<int>(event->position().y())};
}

// Puts the corners in order, so a band dragged up or to the left still has a positive size: (10,
// 5) and (4, 9) give 4, 5, 10, 9.
Rect Normalised(Point a, Point b)
{
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

constexpr RgbColour kUnionPaths{0, 0, 255};
constexpr RgbColour kConfederatePaths{0, 0, 0};

}  // namespace

// The rubber lines and the rubber band, drawn inverting over whatever the map shows,
// so they read on light and dark ground alike and vanish with the drag.
class CBattleMapView::Overlay : public QWidget
{
public:
    explicit Overlay(CBattleMapView* view) : QWidget(view), m_view(view)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own, the overlay leaves the map visible for the inverting to
        // work on.
        setAttribute(Qt::WA_NoSystemBackground);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Each pixel drawn becomes the inverse of what is there, so the black given to pen and
        // brush does not matter.
        painter.setCompositionMode(QPainter::RasterOp_NotDestination);
        painter.setPen(QPen(Qt::black, 0));
        const CMapScroller& scroller = m_view->GetScroller();
        for (const BoardLine& line : m_view->TrackedLines()) {
            const Point a = scroller.BoardToWindow(line.from);
            const Point b = scroller.BoardToWindow(line.to);
            painter.drawLine(a.x, a.y, b.x, b.y);
        }
        const Rect band = m_view->TrackedBand();
        if (band.Width() > 0 && band.Height() > 0) {
            const Point tl = scroller.BoardToWindow({band.left, band.top});
            const Point br = scroller.BoardToWindow({band.right, band.bottom});
            const int unit = scroller.GetZoom();
            const int w = br.x - tl.x;
            const int h = br.y - tl.y;
            painter.fillRect(tl.x, tl.y, w, unit, Qt::black);
            painter.fillRect(tl.x, tl.y, unit, h, Qt::black);
            painter.fillRect(br.x - unit, tl.y, unit, h, Qt::black);
            painter.fillRect(tl.x, br.y - unit, w, unit, Qt::black);
        }
    }

private:
    CBattleMapView* m_view;
};

class CBattleMapView::HistorySource : public IMapNoteSource
{
public:
    // Holds a reference, so the list must outlive this source; SetGame makes a new one for each
    // document.
    explicit HistorySource(CHistoryList& list) : m_list(list) {}
    int GetNoteCount() const override { return static_cast<int>(m_list.GetCount()); }
    const CMapNote* GetNoteAt(int index) const override { return &m_list.GetNote(static_cast<std::size_t>(index)); }
    void DeactivateAll() override
    {
        for (std::size_t i = 0; i < m_list.GetCount(); ++i)
            if (m_list.GetNote(i).IsActive())
                m_list.GetNote(i).Deactivate();
    }

private:
    CHistoryList& m_list;
};

class CBattleMapView::ZoneSource : public IMapNoteSource
{
public:
    explicit ZoneSource(CZoneNoteList& list) : m_list(list) {}
    int GetNoteCount() const override { return static_cast<int>(m_list.GetCount()); }
    // Sources count from 0, zones from 1.
    const CMapNote* GetNoteAt(int index) const override { return m_list.GetNote(index + 1); }
    void DeactivateAll() override { m_list.DeactivateAll(); }

private:
    CZoneNoteList& m_list;
};

CBattleMapView::CBattleMapView(QWidget* parent) : CBrellhavenView(parent), m_overlay(new Overlay(this))
{
    SetPieceSelection(&m_selection);
}

// Stopping first gives back the mouse and keyboard if the view goes in the middle of a drag. The
// global selection hooks are cleared only when they still point here, so another view that has
// taken them over keeps them.
CBattleMapView::~CBattleMapView()
{
    StopTracking();
    if (&host::Selection() == static_cast<host::ISelectionHooks*>(this))
        host::SetSelection(nullptr);
}

void CBattleMapView::SetGame(CBrellhavenDoc* doc, AppSettings* app)
{
    m_game = doc;
    m_options = app;
    SetDocument(doc);
    SetAppSettings(app);
    // The view owns both sources and lends the base class plain pointers; without a document both
    // are null.
    m_historySource = doc ? std::make_unique<HistorySource>(doc->GetHistory()) : nullptr;
    m_zoneSource = doc ? std::make_unique<ZoneSource>(doc->GetZoneNotes()) : nullptr;
    SetHistoryNotes(m_historySource.get());
    SetZoneNotes(m_zoneSource.get());
}

void CBattleMapView::InstallAsGameHost()
{
    InstallAsHost();
    host::SetSelection(this);
}

void CBattleMapView::resizeEvent(QResizeEvent* event)
{
    CBrellhavenView::resizeEvent(event);
    // The overlay paints in the view's window coordinates, so the two must cover the same area.
    m_overlay->setGeometry(rect());
}

// ---- Selection

void CBattleMapView::SelectPiece(CPlayingPiece* piece, bool clearFirst)
{
    if (clearFirst)
        m_selection.RemoveAll();
    if (piece)
        m_selection.Add(piece);
    Invalidate();
    RefreshTroopStats();
}

void CBattleMapView::InvalidateSelection()
{
    for (int i = 0; i < m_selection.GetCount(); ++i)
        InvalidatePiece(*m_selection.GetAt(i));
}

void CBattleMapView::RefreshTroopStats()
{
    if (m_hooks.troopStats)
        m_hooks.troopStats(m_selection, m_selectLevel);
}

void CBattleMapView::ClearSelection()
{
    // A drag moves the selection; with nothing selected it has nothing to give its path to.
    StopTracking();
    SelectPiece(nullptr, true);
}

void CBattleMapView::OnEntrench()
{
    if (m_game)
        GiveOrder(m_game->OrderEntrench(m_game->PlayerGiver(), SelectedBrigades()));
}

// Orders name brigades by index in the document, so selected pieces are translated here. The
// result can be empty while the selection is not.
std::vector<int> CBattleMapView::SelectedBrigades() const
{
    std::vector<int> brigades;
    if (!m_game)
        return brigades;
    for (int i = 0; i < m_selection.GetCount(); ++i) {
        const CPlayingPiece* piece = m_selection.GetAt(i);
        const int index = m_game->IndexOfBrigade(piece);
        // A piece that has left the field since it was selected takes no order.
        if (index >= 0 && piece->IsOnBoard())
            brigades.push_back(index);
    }
    return brigades;
}

void CBattleMapView::GiveOrder(const OrderResult& result)
{
    if (!result)
        host::MessageBox().Show(result.message, host::MsgButtons::Ok, host::MsgIcon::Exclamation);
}

// ---- Clicks

bool CBattleMapView::event(QEvent* event)
{
    // While a drag runs, every key belongs to it, the menu's keys too.
    if (IsTracking() && event->type() == QEvent::ShortcutOverride) {
        // Qt offers a key as a possible shortcut before anything else; accepting the offer makes
        // it arrive as a plain key press, so Escape, Enter and Space reach keyPressEvent.
        event->accept();
        return true;
    }
    // Controls 32201..32211 ask for the information of zones 1..11 with code 5.
    if (event->type() == CControlNotifyEvent::EventType()) {
        const auto* notify = static_cast<CControlNotifyEvent*>(event);
        // Id 32203 becomes zone 3. Other codes and ids fall through to the base class.
        if (notify->Code() == kZoneInfoCode && notify->Id() >= kFirstZoneInfoId &&
            notify->Id() < kFirstZoneInfoId + kZoneInfoIds) {
            if (m_hooks.zoneInfo)
                m_hooks.zoneInfo(notify->Id() - kFirstZoneInfoId + 1);
            return true;
        }
    }
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const std::string tip = TipAt({help->pos().x(), help->pos().y()});
        // An empty tip hides the one still showing, so the old text does not linger over bare
        // ground.
        if (tip.empty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), PlainTip(QString::fromStdString(tip)), this);
        return true;
    }
    return CBrellhavenView::event(event);
}

void CBattleMapView::mousePressEvent(QMouseEvent* event)
{
    // In a path drag a right press sets a waypoint and the drag usually goes on; the left button
    // counts on its release, so its press is ignored.
    if (m_track == Track::Path) {
        if (event->button() == Qt::RightButton)
            OnPathButton(false);
        return;
    }
    if (m_track == Track::Band)
        return;
    if (event->button() == Qt::LeftButton)
        setFocus(Qt::MouseFocusReason);
    // The base handler may zoom on this press, so the zoom is noted first and compared afterwards.
    const int zoom = GetScroller().GetZoom();
    CBrellhavenView::mousePressEvent(event);
    if (GetScroller().GetZoom() != zoom && m_hooks.mapResized)
        m_hooks.mapResized();
}

void CBattleMapView::SetPointerReadout(int command)
{
    m_readout = command;
    if (m_hooks.statusText)
        m_hooks.statusText(m_readout ? PointerReadoutText(mapFromGlobal(QCursor::pos())) : QString());
}

// The first pair of numbers depends on the chosen frame; the board point and cell are the same for
// all three, as they come from viewPoint and not from shown. Off the map the second part is left
// out.
QString CBattleMapView::PointerReadoutText(QPoint viewPoint) const
{
    QString text;
    QPoint shown = viewPoint;
    switch (m_readout) {
    case ID_DES_FRAME_COORDS: {
        // The main window's client area begins below its menu bar.
        shown = mapTo(window(), viewPoint);
        if (const auto* main = qobject_cast<const QMainWindow*>(window()); main && main->menuWidget())
            shown.ry() -= main->menuWidget()->height();
        text = QStringLiteral("Main window client");
        break;
    }
    case ID_DES_VIEW_COORDS:
        text = QStringLiteral("View client");
        break;
    case ID_DES_SCREEN_COORDS:
        shown = mapToGlobal(viewPoint);
        text = QStringLiteral("Screen");
        break;
    default:
        return QString();
    }
    text += QStringLiteral(" %1, %2").arg(shown.x()).arg(shown.y());
    const Point board = GetScroller().WindowToBoard(Point{viewPoint.x(), viewPoint.y()});
    if (IsOnMap(board)) {
        text += QStringLiteral("    board %1, %2    cell row %3, column %4")
                    .arg(board.x)
                    .arg(board.y)
                    .arg(board.y / CELL_SIZE)
                    .arg(board.x / CELL_SIZE);
    }
    return text;
}

void CBattleMapView::mouseMoveEvent(QMouseEvent* event)
{
    // This comes before the tracking branch returns, so the readout keeps up during drags.
    if (m_readout && m_hooks.statusText)
        m_hooks.statusText(PointerReadoutText(event->position().toPoint()));
    if (IsTracking()) {
        OnTrackPoint(PointOf(event));
        return;
    }
    CBrellhavenView::mouseMoveEvent(event);
}

void CBattleMapView::OnZoomChanged()
{
    if (m_hooks.mapResized)
        m_hooks.mapResized();
}

void CBattleMapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || IsDraggingMap()) {
        CBrellhavenView::mouseReleaseEvent(event);
        return;
    }
    if (m_track == Track::Path) {
        OnPathButton(true);
    } else if (m_track == Track::Band) {
        // The release point becomes the band's last corner even if no move event came before it.
        OnTrackPoint(PointOf(event));
        EndBandTrack();
    }
}

void CBattleMapView::keyPressEvent(QKeyEvent* event)
{
    if (m_track == Track::Path) {
        switch (event->key()) {
        case Qt::Key_Escape:
            // Escape drops the waypoints so far and gives no order; Enter gives the order with the
            // waypoints already set, without the pointer's present position.
            m_count = 0;
            EndPathTrack(false);
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EndPathTrack(true);
            break;
        case Qt::Key_Space:
            // The new formation applies to the whole order, since EndPathTrack reads it at the
            // end, while lines already kept stay as they were drawn.
            m_selection.NextFormation();
            m_overlay->update();
            break;
        default: break;
        }
        return;
    }
    if (m_track == Track::Band)
        return;
    CBrellhavenView::keyPressEvent(event);
}

namespace {

// Announces the first active note whose button holds the window point; true when one was hit.
template <class NoteAt> bool HitTestNoteList(CBrellhavenView& view, int count, NoteAt noteAt, Point windowPoint)
{
    // The rectangles are in window pixels, so the raw point is compared. With overlapping buttons
    // the first in list order wins, and inactive or null notes are passed over.
    for (int i = 0; i < count; ++i) {
        CMapNote* note = noteAt(i);
        if (!note || !note->IsActive())
            continue;
        const Rect r = view.NoteWindowRect(*note);
        if (r.Contains(windowPoint.x, windowPoint.y)) {
            note->Announce();
            // The button now shows heard.
            view.update(QRect(r.left, r.top, r.Width(), r.Height()));
            view.Invalidate();
            return true;
        }
    }
    return false;
}

}  // namespace

// The first target hit takes the click: history notes, zone notes, pieces, then bare ground for a
// band. m_hitIndex and m_zoneNoteHit outlast the call, because OnSelectDoubleClick reads them to
// learn what the press before it struck.
void CBattleMapView::OnSelectButtonDown(Point windowPoint, Qt::KeyboardModifiers modifiers)
{
    m_hitIndex = -1;
    if (!m_game)
        return;
    const CMapScroller& scroller = GetScroller();
    const Point q = scroller.WindowToBoard(windowPoint);
    const Point size = HitBoxSize(scroller.GetZoom(), IsShowingLargeIcons());
    const bool shift = modifiers & Qt::ShiftModifier;
    m_noteHit = false;
    m_zoneNoteHit = false;

    if (m_options && m_options->PlayType == PLAY_HISTORICAL) {
        CHistoryList& history = m_game->GetHistory();
        m_noteHit = HitTestNoteList(
            *this, static_cast<int>(history.GetCount()),
            [&](int i) { return &history.GetNote(static_cast<std::size_t>(i)); }, windowPoint);
        if (m_noteHit) {
            if (m_hooks.showFieldNotes)
                m_hooks.showFieldNotes();
            return;
        }
    }
    if (m_options && m_options->CombatZones) {
        CZoneNoteList& zones = m_game->GetZoneNotes();
        m_zoneNoteHit = HitTestNoteList(
            *this, static_cast<int>(zones.GetCount()), [&](int i) { return zones.GetNote(i + 1); }, windowPoint);
        if (m_zoneNoteHit) {
            if (m_hooks.showFieldNotes)
                m_hooks.showFieldNotes();
            return;
        }
    }

    CPlayingPiece* piece = HitTestPiece(m_game->GetBrigades(), q, size.x, size.y, m_hitIndex);
    if (piece) {
        // A press on a piece already selected leaves the group alone, so that a drag can move all
        // of it.
        if (!m_selection.Contains(piece)) {
            if (!shift) {
                // Repaint requests go out before the list is emptied; afterwards there would be no
                // pieces left to ask for.
                InvalidateSelection();
                m_selection.RemoveAll();
            }
            if (m_selection.Add(piece)) {
                ExpandSelection(m_selection, *m_game, piece, m_selectLevel);
                InvalidateSelection();
            }
        }
        // A watched replay gives its own paths: a click only selects.
        if (!m_game->IsReplaying())
            BeginPathTrack(piece, piece->GetPoint(0), size.x, q);
        else
            RefreshTroopStats();
        return;
    }
    if (!shift) {
        InvalidateSelection();
        m_selection.RemoveAll();
    }
    BeginBandTrack(q);
}

std::string CBattleMapView::TipAt(Point windowPoint)
{
    if (!m_game || IsTracking())
        return {};
    const Point q = GetScroller().WindowToBoard(windowPoint);
    // In the order a click finds them: the notes' buttons, the pieces, the zones' numbers.
    auto noteUnder = [&](int count, auto noteAt) -> int {
        // Finds a note as a click would but does not announce it, since resting the pointer must
        // not mark it heard.
        for (int i = 0; i < count; ++i) {
            const CMapNote* note = noteAt(i);
            if (note && note->IsActive() && NoteWindowRect(*note).Contains(windowPoint.x, windowPoint.y))
                return i;
        }
        return -1;
    };
    if (m_options && m_options->PlayType == PLAY_HISTORICAL) {
        CHistoryList& history = m_game->GetHistory();
        const int i = noteUnder(static_cast<int>(history.GetCount()),
                                [&](int n) { return &history.GetNote(static_cast<std::size_t>(n)); });
        if (i >= 0) {
            // A note with an empty first line gives way to whatever lies under it.
            const std::string tip = NoteTip(history.GetNote(static_cast<std::size_t>(i)));
            if (!tip.empty())
                return tip;
        }
    }
    if (m_options && m_options->CombatZones) {
        CZoneNoteList& zones = m_game->GetZoneNotes();
        // A zone's note holds the zone's losses (its own text is a table for the field notes,
        // and nothing before its first click): the tip gives them as the zone's number does.
        const int i = noteUnder(static_cast<int>(zones.GetCount()), [&](int n) { return zones.GetNote(n + 1); });
        if (i >= 0) {
            const std::string tip = ZoneTip(*m_game, i + 1);
            if (!tip.empty())
                return tip;
        }
    }
    const Point size = HitBoxSize(GetScroller().GetZoom(), IsShowingLargeIcons());
    int index = -1;
    if (HitTestPiece(m_game->GetBrigades(), q, size.x, size.y, index) && index >= 0 &&
        static_cast<std::size_t>(index) < m_game->GetBrigades().GetSize())
        return BrigadeTip(*m_game, *m_game->GetBrigades()[static_cast<std::size_t>(index)]);
    if (m_options && m_options->CombatZones) {
        auto dc = GetMappedClientDC();
        const int zone = ZoneLabelAt(*dc, m_game->GetBoard(), q);
        if (zone >= 1)
            return ZoneTip(*m_game, zone);
    }
    return {};
}

// Works on the result of the press that came before: a zone note hit then ends here, and a piece's
// index opens its information.
void CBattleMapView::OnSelectDoubleClick(Point windowPoint, Qt::KeyboardModifiers)
{
    if (m_zoneNoteHit || !m_game)
        return;
    // A zone's number on the map is its button for the zone's information; a piece standing
    // on it takes the click.
    if (m_hitIndex == -1 && m_options && m_options->CombatZones) {
        int zone = 0;
        {
            // The braces let go of the device context before the event is sent, as sendEvent runs
            // the handler at once.
            auto dc = GetMappedClientDC();
            zone = ZoneLabelAt(*dc, m_game->GetBoard(), GetScroller().WindowToBoard(windowPoint));
        }
        if (zone >= 1 && zone <= kZoneInfoIds) {
            // Zone 3 becomes id 32203, which event() turns back into 3. The send is synchronous,
            // so an event on the stack will do.
            CControlNotifyEvent notify(kFirstZoneInfoId + zone - 1, kZoneInfoCode, this);
            QCoreApplication::sendEvent(this, &notify);
        }
        return;
    }
    if (m_hitIndex == -1 || !m_hooks.unitInfo)
        return;
    const Point q = GetScroller().WindowToBoard(windowPoint);
    // Stays 0 off the map or where the board has no cell.
    int terrain = 0;
    if (IsOnMap(q)) {
        if (const CCell* cell = m_game->GetBoard().GetCell(q.y / CELL_SIZE, q.x / CELL_SIZE))
            terrain = cell->GetTerrain();
    }
    m_game->SuspendPlay();
    m_hooks.unitInfo(m_hitIndex, terrain, m_selectLevel);
    m_game->ResumePlay();
}

// ---- Drags

void CBattleMapView::StartTracking(Track track)
{
    m_track = track;
    // With both grabbed, moves, the release and keys come here even when the pointer leaves the
    // view; StopTracking must release them on every way out.
    grabMouse();
    grabKeyboard();
    if (m_hooks.tracking)
        m_hooks.tracking(true);
    m_overlay->setGeometry(rect());
    m_overlay->raise();
    m_overlay->show();
    m_overlay->update();
}

// Without a drag this does nothing, so callers need not check first. It wipes m_kept and m_band
// but leaves m_count, the waypoints and m_start, which EndPathTrack still needs afterwards.
void CBattleMapView::StopTracking()
{
    if (m_track == Track::None)
        return;
    m_track = Track::None;
    releaseKeyboard();
    releaseMouse();
    m_kept.clear();
    m_band = {};
    m_overlay->hide();
    if (m_hooks.tracking)
        m_hooks.tracking(false);
}

std::vector<BoardLine> CBattleMapView::TrackedLines() const
{
    if (m_track != Track::Path)
        return {};
    std::vector<BoardLine> lines = m_kept;
    const std::vector<BoardLine> rubber = m_selection.RubberLines(m_start, m_pointer, m_first, m_anchor);
    lines.insert(lines.end(), rubber.begin(), rubber.end());
    return lines;
}

void CBattleMapView::BeginPathTrack(CPlayingPiece* piece, Point start, int tolerance, Point pointer)
{
    if (m_selection.GetCount() == 0) {
        RefreshTroopStats();
        return;
    }
    // Distances and offsets are measured from the piece's own position, not from where in its box
    // the button went down.
    m_start = start;
    m_pointer = pointer;
    m_anchor = start;
    m_first = true;
    m_count = 0;
    m_tolerance = tolerance;
    m_clickedSide = piece->GetSide();
    m_kept.clear();
    StartTracking(Track::Path);
}

void CBattleMapView::BeginBandTrack(Point start)
{
    m_start = start;
    m_pointer = start;
    m_band = Normalised(start, start);
    StartTracking(Track::Band);
}

void CBattleMapView::OnTrackPoint(Point windowPoint)
{
    m_pointer = GetScroller().WindowToBoard(windowPoint);
    if (m_track == Track::Band)
        m_band = Normalised(m_start, m_pointer);
    m_overlay->update();
}

void CBattleMapView::OnPathButton(bool leftUp)
{
    // Sums the distances along both axes. With a tolerance of 16, a pointer 10 across and 6 down
    // from start makes 16 and sets no waypoint, while 10 and 7 does. A plain click thus ends with
    // no waypoints and gives no order. After the first waypoint the test is waived.
    const int distance = std::abs(m_pointer.x - m_start.x) + std::abs(m_pointer.y - m_start.y);
    if (!m_first || distance > m_tolerance) {
        // The lines drawn up to this waypoint stay until the drag ends.
        const std::vector<BoardLine> rubber = m_selection.RubberLines(m_start, m_pointer, m_first, m_anchor);
        m_kept.insert(m_kept.end(), rubber.begin(), rubber.end());
        m_waypoints[static_cast<std::size_t>(m_count++)] = m_pointer;
        // The anchor and m_first change after the rubber lines are taken, since those lines still
        // run from the old anchor.
        m_anchor = m_pointer;
        m_first = false;
    }
    // A spread path has a single leg, so either button finishes it; other formations go on with
    // right presses until the left release or the limit.
    const bool finished = leftUp || m_selection.GetFormation() == FORMATION_SPREAD || m_count >= kMaxWaypoints;
    if (finished)
        EndPathTrack(true);
    else
        m_overlay->update();
}

void CBattleMapView::EndPathTrack(bool keep)
{
    // With a count of 0, as after Escape or a plain click, the drag ends without an order.
    const int count = keep ? m_count : 0;
    // The grabs go before the order is given, because a refusal opens a message box that needs
    // mouse and keyboard.
    StopTracking();
    const std::vector<int> brigades = SelectedBrigades();
    if (count > 0 && m_game && !brigades.empty()) {
        PathOrder order;
        // The span borrows m_waypoints, so the array must stay as it is until OrderPath returns.
        order.waypoints = std::span<const Point>(m_waypoints.data(), static_cast<std::size_t>(count));
        order.formation = m_selection.GetFormation();
        order.start = m_start;
        order.bounds = GetScroller().GetVisibleRect();
        order.fixedArtillery = m_options && m_options->FixedArtillery;
        GiveOrder(m_game->OrderPath(m_game->PlayerGiver(), brigades, order));
        DrawPaths(m_clickedSide == 0 ? kUnionPaths : kConfederatePaths);
        Invalidate();
    }
    RefreshTroopStats();
}

void CBattleMapView::EndBandTrack()
{
    // Copied because StopTracking empties m_band.
    const Rect band = m_band;
    StopTracking();
    if (m_game) {
        const Point size = HitBoxSize(GetScroller().GetZoom(), IsShowingLargeIcons());
        const Rect map = GetScroller().GetMapRect();
        // Expansion runs only if the band added something new; the null piece makes it cover the
        // whole selection, earlier pieces included.
        if (m_selection.SelectInRect(m_game->GetBrigades(), size.x, size.y, band, map) > 0) {
            ExpandSelection(m_selection, *m_game, nullptr, m_selectLevel);
            InvalidateSelection();
        }
    }
    RefreshTroopStats();
}

void CBattleMapView::DrawPaths(RgbColour colour)
{
    auto dc = GetMappedClientDC();
    for (int i = 0; i < m_selection.GetCount(); ++i) {
        const CPlayingPiece* piece = m_selection.GetAt(i);
        // The selection may still hold pieces that have left the board.
        if (piece->IsOnBoard())
            DrawPath(*dc, *piece, colour, 0);
    }
}
