/*
 * Builds the battle board's grid and wipes the state that fighting leaves in its cells, either
 * whole or just the combat activity.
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
}

void CWarGameBoard::ClearCombatActivity()
{
    ForEachWarCell([](CWarCell& cell) { cell.SetCombatActivity(0); });
}

void CWarGameBoard::CreateGrid()
{
    // Rows are appended, so an older grid must go first or the new one would land behind it.
    DeleteContents();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        auto row = std::make_unique<CObArray>();
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            auto cell = std::make_unique<CWarCell>();
            cell->Init(r, c, CELL_SIZE);
            row->Add(std::move(cell));
        }
        m_rows.Add(std::move(row));
    }
}
