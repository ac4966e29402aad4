/*
 * Cuts one line of the script into orders by fixed column, falling back to a default wherever a
 * field yields no value.
 */
#include "core/sim/script_line.h"

#include "core/board/board_geometry.h"
#include "core/toolkit/fixed_columns.h"

ScriptLine ParseScriptLine(std::string_view line)
{
    using namespace script_columns;
    ScriptLine s;
    s.when = TableTime(line, kDay, kTime);
    if (kCommand < line.size()) {
        s.command = line[kCommand];
    }
    s.brigade = ColumnInt(line, kBrigade).value_or(-1);
    // Four slots fit before the aim column: the last one's column field starts at 28 + 24 + 4 = 56
    // and aim at 60. The remaining array slots keep -1.
    for (std::size_t k = 0; k < 4; ++k) {
        const auto row = ColumnInt(line, kFirstWaypoint + 8 * k);
        const auto column = ColumnInt(line, kFirstWaypoint + 8 * k + 4);
        if (!row || !column || *row < 0 || *row >= BOARD_ROWS || *column < 0 || *column >= BOARD_COLUMNS) {
            break;
        }
        s.waypoints[k] = {*column * CELL_SIZE + CELL_SIZE / 2, *row * CELL_SIZE + CELL_SIZE / 2};
    }
    s.aimDirection = ColumnInt(line, kAim).value_or(-1);
    s.inclination = ColumnInt(line, kInclination).value_or(-1);
    s.ammoOrder = ColumnInt(line, kAmmo).value_or(-1);
    s.engagement = ColumnInt(line, kEngagement).value_or(-1);
    s.entrench = ColumnInt(line, kEntrench).value_or(0);
    s.retreat = ColumnInt(line, kRetreat).value_or(0);
    return s;
}
