#pragma once

#include "core/archive/ob_array.h"
#include "core/board/board_geometry.h"
#include "core/board/cell.h"
#include "core/board/zone.h"

#include <cstddef>

// The grid of cells over the battle map and the zones. Row r of m_rows is an
// object array of the cells of that row in column order; zone n is element n - 1
// of m_zones. The board owns rows, cells and zones.
class CGameBoard : public CObject
{
    BRV_DECLARE_DYNAMIC(CGameBoard)
public:
    CGameBoard() = default;
    ~CGameBoard() override = default;

    void Serialize(CArchive& ar) override;
    // Empties the occupancy of every cell.
    virtual void ResetCells();
    // Deletes every cell, row and zone.
    void DeleteContents();

    // Row 0..52, column 0..79; the caller derives them from points on the map.
    CCell* GetCell(int row, int column) const
    {
        auto* cells = static_cast<CObArray*>(m_rows[static_cast<std::size_t>(row)]);
        return static_cast<CCell*>(cells->GetAt(static_cast<std::size_t>(column)));
    }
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
    void CommitOccupancy();

    const CTypedObArray<CObArray>& GetRows() const { return m_rows; }
    const CTypedObArray<CZone>& GetZones() const { return m_zones; }
    CTypedObArray<CObArray>& Rows() { return m_rows; }
    CTypedObArray<CZone>& Zones() { return m_zones; }

protected:
    // Calls f on every cell, row by row and in column order.
    template <class F>
    void ForEachCell(F&& f) const
    {
        for (const auto& row : m_rows)
            if (row)
                for (const auto& cell : *row)
                    if (cell)
                        f(static_cast<CCell&>(*cell));
    }

    CTypedObArray<CObArray> m_rows;
    CTypedObArray<CZone> m_zones;
};
