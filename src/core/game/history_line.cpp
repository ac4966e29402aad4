#include "core/game/history_line.h"

#include "core/board/board_geometry.h"
#include "core/toolkit/fixed_columns.h"
#include "core/toolkit/helpers.h"

#include <algorithm>

namespace {

constexpr std::size_t kDay = 0;
constexpr std::size_t kTime = 4;
constexpr std::size_t kIcon = 12;
constexpr std::size_t kRow = 16;
constexpr std::size_t kColumn = 20;
constexpr std::size_t kWave = 24;
constexpr std::size_t kWaveWidth = 12;
constexpr std::size_t kText = 36;

}  // namespace

HistoryLine ParseHistoryLine(std::string_view line)
{
    HistoryLine h;
    h.when = TableTime(line, kDay, kTime);
    // Only the two flags exist; anything else shows the first.
    h.icon = ColumnInt(line, kIcon).value_or(0) == 1 ? 1 : 0;
    // The button stands on the map, so a cell beyond the board is taken as its edge.
    h.row = std::clamp(ColumnInt(line, kRow).value_or(0), 0, BOARD_ROWS - 1);
    h.column = std::clamp(ColumnInt(line, kColumn).value_or(0), 0, BOARD_COLUMNS - 1);
    if (kWave < line.size()) {
        h.wave = std::string(line.substr(kWave, kWaveWidth));
        TrimSpaces(h.wave);
    }
    if (kText < line.size()) {
        h.text = std::string(line.substr(kText));
    }
    return h;
}
