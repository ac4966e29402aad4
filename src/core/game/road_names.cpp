/*
 * Loads a text table of roads into a grid of one-byte cell values and answers which road crosses a
 * given board point. Read checks each row, adds its name to the list once and stores the name's
 * position plus one in the cell. NameAt turns a point into the same cell index and follows that
 * number back to the name.
 */
#include "core/game/road_names.h"

#include "core/toolkit/fixed_columns.h"
#include "core/toolkit/helpers.h"

#include <algorithm>
#include <fstream>

namespace {

constexpr std::size_t kRow = 0;
constexpr std::size_t kColumn = 4;
constexpr std::size_t kName = 8;

}  // namespace

void CRoadNames::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (in) {
        Read(in);
    }
}

void CRoadNames::Read(std::istream& in)
{
    ReadBoundedLines(in, kLineChars, [&](std::string& line) {
        if (!IsTableEntryLine(line) || line.size() <= kName) {
            return;
        }
        // A missing number becomes -1, so the range check below also drops rows that have no
        // usable position.
        const std::int32_t row = ColumnInt(line, kRow).value_or(-1);
        const std::int32_t column = ColumnInt(line, kColumn).value_or(-1);
        if (row < 0 || row >= BOARD_ROWS || column < 0 || column >= BOARD_COLUMNS) {
            return;
        }
        std::string name = line.substr(kName);
        TrimSpaces(name);
        if (name.empty()) {
            return;
        }
        auto it = std::find(m_names.begin(), m_names.end(), name);
        if (it == m_names.end()) {
            if (m_names.size() >= kMaxRoads) {
                return;
            }
            it = m_names.insert(m_names.end(), std::move(name));
        }
        // Zero means unclaimed, so the first road stays; with at most 64 names, 1 + index fits the
        // byte.
        std::uint8_t& cell = m_cells[static_cast<std::size_t>(row * BOARD_COLUMNS + column)];
        if (cell == 0) {
            cell = static_cast<std::uint8_t>(1 + (it - m_names.begin()));
        }
    });
}

const std::string& CRoadNames::NameAt(Point p) const
{
    if (!IsOnMap(p)) {
        return m_none;
    }
    const std::uint8_t cell = m_cells[static_cast<std::size_t>((p.y / CELL_SIZE) * BOARD_COLUMNS + p.x / CELL_SIZE)];
    return cell == 0 ? m_none : m_names[cell - 1u];
}
