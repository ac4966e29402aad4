#pragma once

#include "core/archive/ob_array.h"
#include "core/board/board_geometry.h"
#include "core/board/cell.h"
#include "core/board/cell_grid.h"
#include "core/board/zone.h"

#include <cstddef>
#include <memory>

// The grid of cells over the battle map and the zones. The cells are the
// battle's CWarCells, all 53 x 80 in one grid (or none, before a game is laid
// out or loaded); files carry them as 53 object arrays of 80 cells, one per
// row in column order. Zone n is element n - 1 of m_zones. The board owns
// cells and zones.
class CGameBoard : public CObject
{
    BRV_DECLARE_DYNAMIC(CGameBoard)
public:
    CGameBoard() = default;
    ~CGameBoard() override = default;

    void Serialize(CArchive& ar) override;
    // Empties the occupancy of every cell.
    virtual void ResetCells();
    // Deletes every cell and zone.
    void DeleteContents();

    // True once the grid is laid out or loaded.
    bool HasCells() const { return !m_grid.IsEmpty(); }
    // Row 0..52, column 0..79 of a board with cells; the caller derives them
    // from points on the map.
    CCell* GetCell(int row, int column) const { return &m_grid.At(row, column); }
    CCell* GetCellAt(Point p) const { return GetCell(p.y / CELL_SIZE, p.x / CELL_SIZE); }

    std::size_t GetZoneCount() const { return m_zones.GetSize(); }
    // Zone number 1..count; null for any other number.
    CZone* GetZone(int number) const;
    CZone* GetZoneOfCell(int row, int column) const { return GetZone(GetCell(row, column)->GetZone()); }
    CZone* GetZoneAt(int x, int y) const { return GetZoneOfCell(y / CELL_SIZE, x / CELL_SIZE); }
    int GetZoneNumberAt(int x, int y) const { return GetCell(y / CELL_SIZE, x / CELL_SIZE)->GetZone(); }
    // The kind of zone n, 0 when there is no such zone.
    std::uint8_t GetZoneKind(int number) const;

    // Moves every cell's occupants of this step into its last occupants.
    void CommitOccupancy() { m_grid.CommitOccupancy(); }

    // The rows a loaded file gave when they were not 53 object arrays of 80
    // battle cells: kept as read, for the check that refuses the file, and the
    // board then has no cells. Empty otherwise.
    const CTypedObArray<CObArray>& GetMisshapenRows() const;
    const CTypedObArray<CZone>& GetZones() const { return m_zones; }
    CTypedObArray<CZone>& Zones() { return m_zones; }

protected:
    // Calls f on every cell, row by row and in column order.
    template <class F>
    void ForEachCell(F&& f) const
    {
        for (CCell& cell : m_grid.Cells())
            f(cell);
    }

    CCellGrid m_grid;
    // Never changed once read, so copies of the board may share them.
    std::shared_ptr<const CTypedObArray<CObArray>> m_misshapenRows;
    CTypedObArray<CZone> m_zones;
};
