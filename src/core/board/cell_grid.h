#pragma once

#include "core/board/board_geometry.h"
#include "core/board/war_cell.h"

#include <cstddef>
#include <span>
#include <vector>

// The cells of a board in one block, row by row: cell (r, c) is element
// r * BOARD_COLUMNS + c. A grid is empty or whole (BOARD_ROWS x BOARD_COLUMNS).
//
// The grid keeps the changes its cells note as a cycle goes: a cell that gains
// an occupant, and a cell whose combat activity is set above 0. The end of the
// cycle then visits only those cells, leaving every cell as a visit to all of
// them would. Between two commits, a cell outside the occupancy list has no
// occupants of this step or the last, and a cell outside the combat activity
// list has none.
//
// A copy of a grid is a grid of its own: its cells note their changes in it.
class CCellGrid
{
public:
    static constexpr std::size_t kCellCount = static_cast<std::size_t>(BOARD_ROWS) * BOARD_COLUMNS;

    CCellGrid() = default;
    CCellGrid(const CCellGrid& other);
    CCellGrid(CCellGrid&& other) noexcept;
    CCellGrid& operator=(CCellGrid other) noexcept;
    ~CCellGrid() = default;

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

    // Moves the occupants of this step into the last occupants, in the cells
    // whose occupancy has changed since the last commit.
    void CommitOccupancy();
    // Sets the combat activity of every cell to 0.
    void ClearCombatActivity();
    // After something emptied every cell's occupancy without the grid: nothing
    // left to commit.
    void ForgetOccupancy();
    // After something set every cell's combat activity to 0 without the grid.
    void ForgetCombatActivity();

private:
    // Points every cell at this grid's changes and marks the listed ones.
    void Link();

    // The board hands out its cells from const accessors, as it always has;
    // they note their changes in the grid whatever the caller holds.
    mutable std::vector<CWarCell> m_cells;
    mutable CellChanges m_changes;
};
