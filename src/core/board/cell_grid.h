#pragma once

#include "core/board/board_geometry.h"
#include "core/board/war_cell.h"

#include <cstddef>
#include <span>
#include <vector>

// The cells of a board in one block, row by row: cell (r, c) is element
// r * BOARD_COLUMNS + c. A grid is empty or whole (BOARD_ROWS x BOARD_COLUMNS).
class CCellGrid
{
public:
    static constexpr std::size_t kCellCount = static_cast<std::size_t>(BOARD_ROWS) * BOARD_COLUMNS;

    bool IsEmpty() const { return m_cells.empty(); }
    // Row 0..52, column 0..79, of a whole grid.
    CWarCell& At(int row, int column) const
    {
        return m_cells[static_cast<std::size_t>(row) * BOARD_COLUMNS + static_cast<std::size_t>(column)];
    }
    // Every cell, row by row and in column order; none for an empty grid.
    std::span<CWarCell> Cells() const { return m_cells; }

    // Fresh cells, each initialised at its place.
    void LayOut();
    // Takes the kCellCount cells in row order, as a file gave them.
    void Adopt(std::vector<CWarCell> cells);
    void Clear();

    // Moves the occupants of this step into the last occupants.
    void CommitOccupancy();
    // Sets the combat activity of every cell to 0.
    void ClearCombatActivity();

private:
    // The board hands out its cells from const accessors, as it always has.
    mutable std::vector<CWarCell> m_cells;
};
