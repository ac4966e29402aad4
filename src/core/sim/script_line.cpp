#include "core/sim/script_line.h"

#include "core/toolkit/fixed_columns.h"

namespace {

constexpr std::int32_t kRows = 53;
constexpr std::int32_t kColumns = 80;
constexpr std::int32_t kCell = 8;

}  // namespace

bool IsScriptEntryLine(std::string_view line)
{
    return !line.empty() && line[0] != '#';
}

ScriptLine ParseScriptLine(std::string_view line)
{
    using namespace script_columns;
    ScriptLine s;
    s.when = TableTime(line, kDay, kTime);
    if (kCommand < line.size()) {
        s.command = line[kCommand];
    }
    s.brigade = ColumnInt(line, kBrigade).value_or(-1);
    for (std::size_t k = 0; k < 4; ++k) {
        const auto row = ColumnInt(line, kFirstWaypoint + 8 * k);
        const auto column = ColumnInt(line, kFirstWaypoint + 8 * k + 4);
        if (!row || !column || *row < 0 || *row >= kRows || *column < 0 || *column >= kColumns) {
            break;
        }
        s.waypoints[k] = {*column * kCell + kCell / 2, *row * kCell + kCell / 2};
    }
    s.aimDirection = ColumnInt(line, kAim).value_or(-1);
    s.inclination = ColumnInt(line, kInclination).value_or(-1);
    s.ammoOrder = ColumnInt(line, kAmmo).value_or(-1);
    s.engagement = ColumnInt(line, kEngagement).value_or(-1);
    s.entrench = ColumnInt(line, kEntrench).value_or(0);
    s.retreat = ColumnInt(line, kRetreat).value_or(0);
    return s;
}
