#pragma once

#include "core/board/game_board.h"
#include "core/board/war_cell.h"
#include "core/board/war_zone.h"

#include <memory>

// The battle board: every cell a CWarCell, every zone a CWarZone. A loaded
// game has been checked to be so before anything uses it.
class CWarGameBoard : public CGameBoard
{
    BRV_DECLARE_DYNAMIC(CWarGameBoard)
public:
    CWarGameBoard() = default;
    ~CWarGameBoard() override = default;

    void Serialize(CArchive& ar) override { CGameBoard::Serialize(ar); }
    // Clears every cell's casualties, combat activity and occupancy.
    void ResetCells() override;
    virtual void ClearCombatActivity();

    CWarCell* GetCell(int row, int column) const { return &m_grid.At(row, column); }
    CWarCell* GetCellAt(Point p) const { return GetCell(p.y / CELL_SIZE, p.x / CELL_SIZE); }
    CWarZone* GetZone(int number) const { return static_cast<CWarZone*>(CGameBoard::GetZone(number)); }
    CWarZone* GetZoneAt(int x, int y) const { return static_cast<CWarZone*>(CGameBoard::GetZoneAt(x, y)); }

    // Lays out the empty grid of 53 rows of 80 cells, each initialised at its
    // place; for building scenarios and test games.
    void CreateGrid();
    CWarZone* AddZone(std::unique_ptr<CWarZone> zone) { return static_cast<CWarZone*>(m_zones.Add(std::move(zone))); }

    // Calls f on every cell, row by row and in column order.
    template <class F>
    void ForEachWarCell(F&& f) const
    {
        for (CWarCell& cell : m_grid.Cells())
            f(cell);
    }
};
