#include "core/board/cell_grid.h"

#include <utility>

void CCellGrid::LayOut()
{
    m_cells = std::vector<CWarCell>(kCellCount);
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            At(r, c).Init(r, c, CELL_SIZE);
}

void CCellGrid::Adopt(std::vector<CWarCell> cells)
{
    m_cells = std::move(cells);
}

void CCellGrid::Clear()
{
    m_cells.clear();
}

void CCellGrid::CommitOccupancy()
{
    for (CWarCell& cell : m_cells)
        cell.CommitOccupants();
}

void CCellGrid::ClearCombatActivity()
{
    for (CWarCell& cell : m_cells)
        cell.SetCombatActivity(0);
}
