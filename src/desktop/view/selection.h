#pragma once

#include "core/game/battle_orders.h"
#include "core/toolkit/geometry.h"
#include "desktop/view/brellhaven_view.h"

#include <array>
#include <cstdint>
#include <vector>

class CBrellhavenDoc;
class CBrigadeList;
class CPlayingPiece;

// Selection levels: what a click on one brigade selects.
enum SelectLevel : std::uint16_t {
    SELECT_ARMY = 0,
    SELECT_CORPS = 1,
    SELECT_DIVISION = 2,
    SELECT_BRIGADE = 3,
};


// A line on the map, in board points.
struct BoardLine
{
    Point from;
    Point to;
    friend bool operator==(const BoardLine&, const BoardLine&) = default;
};

// The pieces of one side chosen on the map, in the order they were added, and the
// formation their next path is shared in.
class CSelection : public IPieceSelection
{
public:
    bool RemoveAll();
    int GetCount() const { return static_cast<int>(m_pieces.size()); }
    CPlayingPiece* GetAt(int index) const;
    bool Contains(const CPlayingPiece* piece) const;
    // Refuses a piece already selected and one of the other side.
    bool Add(CPlayingPiece* piece);
    // Adds every on-board piece whose hit box (clamped into mapRect) meets rect.
    int SelectInRect(const CBrigadeList& brigades, int w, int h, const Rect& rect, const Rect& mapRect);

    int GetFormation() const { return m_formation; }
    void SetFormation(int formation) { m_formation = formation; }
    void NextFormation() { m_formation = (m_formation + 1) % kFormationCount; }

    // The rubber lines of a drag from start to the pointer: first is on until the
    // first waypoint, anchor is the last waypoint.
    std::vector<BoardLine> RubberLines(Point start, Point pointer, bool first, Point anchor) const;

    bool IsSelected(const CPlayingPiece& piece) const override { return Contains(&piece); }

private:

    std::vector<CPlayingPiece*> m_pieces;
    int m_formation = FORMATION_KEEP;
};

// The hit box size of a piece at a zoom: 16 x 16, 10 x 9 or 8 x 7 board points for pieces at
// their own size; with large icons, which cover 16 x 16 board points at every zoom, 16 x 16.
Point HitBoxSize(int zoom, bool largeIcons = false);
// The hit box of a piece at p.
Rect HitBox(Point p, int w, int h);
// The first on-board piece in list order whose hit box at its committed position
// holds point; its index goes to hitIndex (-1 for none).
CPlayingPiece* HitTestPiece(const CBrigadeList& brigades, Point point, int w, int h, int& hitIndex);
// Adds the piece's division (level 2) or corps (level 1) to the selection; with no
// piece, does so for every selected piece, including those added on the way.
void ExpandSelection(CSelection& selection, CBrellhavenDoc& doc, CPlayingPiece* piece, int level);
