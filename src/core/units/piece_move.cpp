/*
 * Advances pieces along their waypoints one step at a time, halts a unit caught between enemies,
 * and tracks entrenchment. Movement starts from m_position but writes only m_movePosition and
 * registers the piece in a cell; CommitPosition then makes that the position, so it has to follow
 * Move. CUnit::Move runs the pincer test before the base movement, whose result settles the
 * retreat flag and the entrenchment.
 */
#include "core/board/war_game_board.h"
#include "core/units/combat_tables.h"
#include "core/units/line_walk.h"
#include "core/toolkit/helpers.h"
#include "core/units/unit.h"
#include "core/units/unit_rules.h"

#include <algorithm>

namespace {

bool IsCellOnBoard(int row, int col)
{
    return row >= 0 && row < BOARD_ROWS && col >= 0 && col < BOARD_COLUMNS;
}

// The cell of a point of the map, null for a point off it.
CWarCell* CellAt(const CWarGameBoard& board, Point p)
{
    return IsOnMap(p) ? board.GetCellAt(p) : nullptr;
}

}  // namespace

void CPlayingPiece::StayPut(CWarGameBoard& board)
{
    m_movePosition = m_position;
    if (CWarCell* cell = CellAt(board, m_movePosition)) {
        cell->AddOccupant(this);
    }
}

void CPlayingPiece::DropFirstWaypoint()
{
    // The shifted path is built in a local array because SetPath rewrites the slots it is read
    // from. Dropping the last waypoint leaves kNoPoint in slot 0, so HasPath turns false.
    Point rest[kPathSlots];
    for (int i = 0; i + 1 < kPathSlots; ++i) {
        rest[i] = m_path[static_cast<std::size_t>(i + 1)];
    }
    rest[kPathSlots - 1] = kNoPoint;
    SetPath(rest, kPathSlots);
}

int CPlayingPiece::Move(CWarGameBoard& board, int stepFactor)
{
    if (!m_onBoard) {
        return 0;
    }
    if (!HasPath()) {
        StayPut(board);
        return 0;
    }
    // Budget and progress are in hundredths of a cell.
    int budget = m_speed * stepFactor;
    Point from = m_position;
    int result = 0;
    // Each round reaches a waypoint or uses up the budget, so the loop ends; leftover budget
    // carries into the next leg.
    while (budget > 0 && HasPath()) {
        const Point to = m_path[0];
        int progress = 0;
        WalkLineCells(from.y / CELL_SIZE, from.x / CELL_SIZE, to.y / CELL_SIZE, to.x / CELL_SIZE, [&](int r, int c) {
            // Cost 0 means impassable, on or off the board: this leg then gives no partial
            // advance, but waypoints already reached in the step stand.
            const int cost = IsCellOnBoard(r, c) ? board.GetCell(r, c)->GetMoveCost() : 0;
            if (cost == 0) {
                budget = 0;
                progress = 0;
                return false;
            }
            budget -= cost;
            progress += 100;
            // With budget 250 and cells of cost 200, the budget falls to 50, then -150; progress
            // becomes 200 - 75 = 125, one and a quarter cells.
            if (budget <= 0) {
                // Take back the part of the cell the budget did not pay for.
                progress += budget * 100 / cost;
                return false;
            }
            return true;
        });
        // Every cell before the waypoint's own is paid for here; that one is charged when the next
        // leg starts from it. A waypoint in the current cell costs nothing.
        if (budget > 0) {
            CWarCell* target = CellAt(board, to);
            if (target && target->GetMoveCost() != 0) {
                m_movePosition = to;
                target->AddOccupant(this);
                result = 1;
                DropFirstWaypoint();
                from = to;
            } else {
                // The impassable waypoint stays in the path, so the next step tries it again.
                budget = 0;
            }
        } else if (progress != 0) {
            const Point q = PointAlong(from.x, from.y, to.x, to.y, progress * CELL_SIZE / 100);
            CWarCell* cell = CellAt(board, Point{q.x, q.y});
            if (cell && cell->GetMoveCost() != 0) {
                m_movePosition = Point{q.x, q.y};
                cell->AddOccupant(this);
                result = 1;
            }
        }
    }
    if (!result) {
        StayPut(board);
    }
    return result;
}

int CUnit::Move(CWarGameBoard& board, int stepFactor)
{
    if (m_onBoard && HasPath()) {
        const Point to = m_path[0];
        if (IsBlocked(board, m_position.y / CELL_SIZE, m_position.x / CELL_SIZE, to.y / CELL_SIZE,
                      to.x / CELL_SIZE)) {
            Stop();
            StayPut(board);
            return 0;
        }
    }
    const int moved = CPlayingPiece::Move(board, stepFactor);
    if (m_retreating && !moved) {
        SetRetreating(0);
    }
    if (moved) {
        m_entrenchment = 0;
    }
    return moved;
}

void CUnit::Stop()
{
    SetPath(&kNoPoint, 1);
}

int CUnit::IsBlocked(const CWarGameBoard& board, int r0, int c0, int r1, int c1) const
{
    int heading = 180 - AngleDeg(c0, r1, c1, r0);
    // C++ remainders keep their sign, so -90 needs the added 360 to become 270; the result lies in
    // 0 to 359.
    heading = (heading % 360 + 360) % 360;
    const unsigned bits = PincerSectorBits(heading);
    const auto& sectors = PincerSectors();
    for (int i = 0; i < 8; ++i) {
        if (!(bits & (1u << i))) {
            continue;
        }
        const PincerSector& s = sectors[static_cast<std::size_t>(i)];
        // Enemies must stand in both rectangles of the same sector; one side alone does not block.
        if (EnemyInRect(board, r0 + s.a.from.row, c0 + s.a.from.col, r0 + s.a.to.row, c0 + s.a.to.col) &&
            EnemyInRect(board, r0 + s.b.from.row, c0 + s.b.from.col, r0 + s.b.to.row, c0 + s.b.to.col)) {
            return 1;
        }
    }
    return 0;
}

int CUnit::EnemyInRect(const CWarGameBoard& board, int r1, int c1, int r2, int c2) const
{
    // Clamping keeps GetCell on the board. Corners must come in ascending order, or the loops
    // visit nothing.
    r1 = std::clamp(r1, 0, BOARD_ROWS - 1);
    r2 = std::clamp(r2, 0, BOARD_ROWS - 1);
    c1 = std::clamp(c1, 0, BOARD_COLUMNS - 1);
    c2 = std::clamp(c2, 0, BOARD_COLUMNS - 1);
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            const CWarCell* cell = board.GetCell(r, c);
            int index = -1;
            while (const CPlayingPiece* piece = cell->NextOccupant(index, 1)) {
                if (piece->GetSide() != m_side) {
                    return 1;
                }
            }
        }
    }
    return 0;
}

void CUnit::BeginEntrenching()
{
    if (m_entrenchment == 0) {
        m_entrenchment = 1;
    }
}

void CUnit::Entrench(const IUnitRules& rules)
{
    // Level 0 never grows, so BeginEntrenching has to set 1 first, and again after an advance. The
    // cap also fits the byte: 98 plus a gain of 5 stores 100.
    if (m_entrenchment != 0 && !m_firing) {
        m_entrenchment = static_cast<std::uint8_t>(
            std::min(100, m_entrenchment + rules.Params().AddEntrench * rules.StepFactor()));
    }
}

void CPlayingPiece::CommitPosition()
{
    // A piece still waiting to arrive may have no step position yet; it keeps the
    // place it will arrive at.
    if (IsOnMap(m_movePosition)) {
        m_position = m_movePosition;
    }
}
