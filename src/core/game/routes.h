#pragma once

#include "core/board/board_geometry.h"

#include <cstdint>
#include <span>
#include <vector>

class CBrigadeList;
class CWarGameBoard;

// A cell of the board by row and column.
struct BoardCell
{
    int row = 0;
    int col = 0;
};

inline BoardCell CellOfPoint(Point p)
{
    return {p.y / CELL_SIZE, p.x / CELL_SIZE};
}

inline Point CellCentre(BoardCell c)
{
    return {c.col * CELL_SIZE + CELL_SIZE / 2, c.row * CELL_SIZE + CELL_SIZE / 2};
}

inline bool SameCell(BoardCell a, BoardCell b)
{
    return a.row == b.row && a.col == b.col;
}

// A cell of the board that a brigade can enter (its move cost is not 0).
bool Enterable(const CWarGameBoard& board, BoardCell c);
// The enterable cell nearest to c (c kept on the board first), ring by ring.
BoardCell NearestEnterable(const CWarGameBoard& board, BoardCell c);
// Whether a march in a straight line from a to b crosses only ground it can enter.
bool ClearLine(const CWarGameBoard& board, BoardCell a, BoardCell b);

// One flag a cell, row by row: the cells next to (or under) a brigade of the other side than
// side, on the board.
std::vector<std::uint8_t> CellsNextToEnemy(const CBrigadeList& brigades, int side);

// The way from one cell to another over the ground, cheapest first (each cell its move cost,
// a diagonal step half as dear again, a cell flagged in dearer 400 more; dearer may be empty),
// as up to eight waypoints in straight legs a brigade can walk; empty when there is no way or
// the cells are the same. A straight march that crosses water stalls: this goes round it.
std::vector<Point> Route(const CWarGameBoard& board, BoardCell from, BoardCell to,
                         std::span<const std::uint8_t> dearer = {});
