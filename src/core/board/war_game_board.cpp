/*
 * Resets and lays out the battle grid, clearing the grid's own notes along with the cells.
 */
#include "core/board/war_game_board.h"

BRV_IMPLEMENT_DYNAMIC(CWarGameBoard, CGameBoard, 3)

void CWarGameBoard::ResetCells()
{
    ForEachWarCell([](CWarCell& cell) {
        cell.ClearCasualties();
        cell.SetCombatActivity(0);
        cell.ClearOccupants();
    });
    m_grid.ForgetOccupancy();
    m_grid.ForgetCombatActivity();
}

void CWarGameBoard::ClearCombatActivity()
{
    m_grid.ClearCombatActivity();
}

void CWarGameBoard::CreateGrid()
{
    // Drops the zones as well as the cells, so zones must be added after this call.
    DeleteContents();
    m_grid.LayOut();
}
