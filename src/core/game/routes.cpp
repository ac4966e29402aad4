/*
 * Finds ways over the board's cells that a brigade can walk in straight legs. Route tries the
 * direct line first, then searches for the cheapest chain of neighbouring cells and shortens it to
 * a few waypoints, with Enterable and ClearLine as its tests of the ground. The flags from
 * CellsNextToEnemy can be handed to it to steer the search away from enemy brigades.
 */
#include "core/game/routes.h"

#include "core/board/war_game_board.h"
#include "core/game/battle_orders.h"
#include "core/units/brigade_list.h"
#include "core/units/line_walk.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <queue>

bool Enterable(const CWarGameBoard& board, BoardCell c)
{
    return c.row >= 0 && c.row < BOARD_ROWS && c.col >= 0 && c.col < BOARD_COLUMNS &&
           board.GetCell(c.row, c.col)->GetMoveCost() != 0;
}

BoardCell NearestEnterable(const CWarGameBoard& board, BoardCell c)
{
    c.row = std::clamp(c.row, 0, BOARD_ROWS - 1);
    c.col = std::clamp(c.col, 0, BOARD_COLUMNS - 1);
    // Ring 0 is the cell itself, ring 2 the border of a 5 by 5 square. Within a ring the lowest
    // row, then the lowest column, wins. If nothing is found, the clamped cell comes back although
    // it cannot be entered.
    for (int ring = 0; ring < BOARD_COLUMNS; ++ring) {
        for (int dr = -ring; dr <= ring; ++dr) {
            for (int dc = -ring; dc <= ring; ++dc) {
                if (std::max(std::abs(dr), std::abs(dc)) != ring)
                    continue;
                const BoardCell n{c.row + dr, c.col + dc};
                if (Enterable(board, n))
                    return n;
            }
        }
    }
    return c;
}

bool ClearLine(const CWarGameBoard& board, BoardCell a, BoardCell b)
{
    bool clear = true;
    WalkLineCells(a.row, a.col, b.row, b.col, [&](int r, int c) {
        if (!Enterable(board, BoardCell{r, c})) {
            clear = false;
            return false;
        }
        return true;
    });
    // b is tested by itself, so the answer holds whether or not the walk visits the end cell.
    return clear && Enterable(board, b);
}

std::vector<std::uint8_t> CellsNextToEnemy(const CBrigadeList& brigades, int side)
{
    std::vector<std::uint8_t> near(static_cast<std::size_t>(BOARD_ROWS * BOARD_COLUMNS), 0);
    for (const auto& other : brigades) {
        // The map test comes before CellOfPoint, whose division would round a slightly negative
        // coordinate to cell 0.
        if (!other->IsOnBoard() || other->GetSide() == side || !IsOnMap(other->GetPoint(0)))
            continue;
        const BoardCell e = CellOfPoint(other->GetPoint(0));
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc)
                if (e.row + dr >= 0 && e.row + dr < BOARD_ROWS && e.col + dc >= 0 && e.col + dc < BOARD_COLUMNS)
                    near[static_cast<std::size_t>((e.row + dr) * BOARD_COLUMNS + e.col + dc)] = 1;
    }
    return near;
}

std::vector<Point> Route(const CWarGameBoard& board, BoardCell from, BoardCell to, std::span<const std::uint8_t> dearer)
{
    constexpr int kCells = BOARD_ROWS * BOARD_COLUMNS;
    auto id = [](BoardCell c) { return c.row * BOARD_COLUMNS + c.col; };
    auto isDear = [&](int cell) { return !dearer.empty() && dearer[static_cast<std::size_t>(cell)] != 0; };
    if (!Enterable(board, to) || SameCell(from, to))
        return {};
    if (ClearLine(board, from, to) && !isDear(id(to)))
        return {CellCentre(to)};
    std::vector<int> cost(kCells, INT_MAX);
    std::vector<int> previous(kCells, -1);
    using Item = std::pair<int, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<>> open;
    cost[static_cast<std::size_t>(id(from))] = 0;
    open.push({0, id(from)});
    const int goal = id(to);
    while (!open.empty()) {
        const auto [c, at] = open.top();
        open.pop();
        // The queue cannot lower an entry's cost, so a cell found again more cheaply is pushed
        // twice; the older, dearer entry is dropped here.
        if (c != cost[static_cast<std::size_t>(at)])
            continue;
        if (at == goal)
            break;
        const BoardCell here{at / BOARD_COLUMNS, at % BOARD_COLUMNS};
        for (int dr = -1; dr <= 1; ++dr) {
            for (int dc = -1; dc <= 1; ++dc) {
                if (dr == 0 && dc == 0)
                    continue;
                const BoardCell next{here.row + dr, here.col + dc};
                if (!Enterable(board, next))
                    continue;
                const int n = id(next);
                int step = board.GetCell(next.row, next.col)->GetMoveCost();
                // Whole numbers: a cost of 5 becomes 15 / 2 = 7 on the diagonal, and 407 if the
                // cell is flagged as well.
                if (dr != 0 && dc != 0)
                    step = step * 3 / 2;
                if (isDear(n))
                    step += 400;
                if (c + step < cost[static_cast<std::size_t>(n)]) {
                    cost[static_cast<std::size_t>(n)] = c + step;
                    previous[static_cast<std::size_t>(n)] = at;
                    open.push({c + step, n});
                }
            }
        }
    }
    // from and to differ by now, so the goal lacks a predecessor only when the search never
    // reached it.
    if (previous[static_cast<std::size_t>(goal)] < 0)
        return {};
    std::vector<BoardCell> cells;
    for (int at = goal; at != id(from); at = previous[static_cast<std::size_t>(at)])
        cells.push_back({at / BOARD_COLUMNS, at % BOARD_COLUMNS});
    std::reverse(cells.begin(), cells.end());
    // Straight legs: each waypoint the farthest cell of the way still in a clear line.
    std::vector<Point> waypoints;
    BoardCell leg = from;
    std::size_t k = 0;
    while (k < cells.size() && waypoints.size() < static_cast<std::size_t>(kMaxWaypoints)) {
        // Starting at k makes each leg advance by at least one cell. The scan goes on past a cell
        // out of clear line, since a later one may be in line again: if cell 5 fails and 9 is the
        // last to pass, the next leg looks from k = 10.
        std::size_t reach = k;
        for (std::size_t j = k; j < cells.size() && j < k + 24; ++j)
            if (ClearLine(board, leg, cells[j]))
                reach = j;
        waypoints.push_back(CellCentre(cells[reach]));
        leg = cells[reach];
        k = reach + 1;
    }
    return waypoints;
}
