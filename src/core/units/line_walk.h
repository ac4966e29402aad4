#pragma once

#include <cstdlib>

// The cells a digital line passes from one cell to another: the start cell and
// every cell between, not the end cell (Bresenham's walk in whole cells). The
// visitor returns false to stop.
template <class Visit>
void WalkLineCells(int row0, int col0, int row1, int col1, Visit&& visit)
{
    const int dc = std::abs(col1 - col0);
    const int dr = -std::abs(row1 - row0);
    const int sc = col0 < col1 ? 1 : -1;
    const int sr = row0 < row1 ? 1 : -1;
    int err = dc + dr;
    int r = row0;
    int c = col0;
    while (r != row1 || c != col1) {
        if (!visit(r, c)) {
            return;
        }
        const int e2 = 2 * err;
        if (e2 >= dr) {
            err += dr;
            c += sc;
        }
        if (e2 <= dc) {
            err += dc;
            r += sr;
        }
    }
}
