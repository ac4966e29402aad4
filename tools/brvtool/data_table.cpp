/*
 * Parses '|'-separated tables of authored data and the small texts found in them, such as whole
 * numbers, battle times and board cells. The DataTable constructor does all the structural
 * checking in one pass and keeps the line number of each row, so the readers called later can name
 * the line in a DataError. The free functions report a bad text through an empty optional or a
 * message string instead, leaving it to the caller to decide what to do.
 */
#include "brvtool/data_table.h"

#include "core/board/board_geometry.h"

#include <cctype>

namespace brvtool {

DataTable::DataTable(std::string_view text, std::string file, const std::vector<std::string>& required,
                     const std::vector<std::string>& optional)
    : m_file(std::move(file))
{
    bool header = false;
    std::size_t width = 0;
    for (const DataLine& line : SplitDataLines(text)) {
        std::string_view t = TrimBlanks(line.text);
        if (t.empty() || t.front() == '#')
            continue;
        // The first line holding a '|' is the header, so a header must contain one. After it, a
        // line without '|' is no longer a setting but a row, and must match the header's width.
        if (!header && t.find('|') == std::string_view::npos) {
            std::size_t blank = t.find_first_of(" \t");
            std::string key(t.substr(0, blank));
            // Only the first blank separates key and value: "time 1 8:00 AM" gives "time" and "1
            // 8:00 AM". A key standing alone gets an empty value.
            std::string value(blank == std::string_view::npos ? "" : TrimBlanks(t.substr(blank)));
            m_settings.push_back({line.number, key, value});
            continue;
        }
        std::vector<std::string> cells = SplitCells(t);
        if (!header) {
            header = true;
            width = cells.size();
            for (std::size_t i = 0; i < cells.size(); ++i) {
                const std::string& name = cells[i];
                bool known = false;
                for (const auto& list : {required, optional})
                    for (const auto& n : list)
                        known = known || n == name;
                if (!known)
                    throw DataError(m_file, line.number, "unknown column \"" + name + "\"");
                // emplace leaves an existing entry alone and returns false, which is how a
                // repeated name is noticed.
                if (!m_columns.emplace(name, i).second)
                    throw DataError(m_file, line.number, "the column \"" + name + "\" is given twice");
            }
            for (const auto& name : required)
                if (!m_columns.count(name))
                    throw DataError(m_file, line.number, "missing the column \"" + name + "\"");
            continue;
        }
        // Cell indexes a row by the header's positions without a bounds check, and relies on this
        // test for it.
        if (cells.size() != width)
            throw DataError(m_file, line.number,
                            "this row has " + std::to_string(cells.size()) + " cells but the header names " +
                                std::to_string(width) + " columns");
        m_rows.push_back({line.number, std::move(cells)});
    }
    if (!header)
        throw DataError(m_file, 0, "the table has no header line");
}

// The row must come from this table. An unknown column name is not an error here: it reads as
// empty, just like an optional column the file leaves out. The result refers into the row or the
// table, so it must not outlive them.
const std::string& DataTable::Cell(const Row& row, const std::string& column) const
{
    auto it = m_columns.find(column);
    return it == m_columns.end() ? m_empty : row.cells[it->second];
}

void DataTable::Fail(const Row& row, const std::string& message) const
{
    throw DataError(m_file, row.line, message);
}

long DataTable::Int(const Row& row, const std::string& column, long lo, long hi) const
{
    auto value = OptionalInt(row, column, lo, hi);
    // Fail does not return, so the dereference below is reached only with a value.
    if (!value)
        Fail(row, "the " + column + " is missing");
    return *value;
}

// An empty cell and an absent column both give nothing; text that is not a number, or a number
// outside lo to hi (both ends allowed), throws.
std::optional<long> DataTable::OptionalInt(const Row& row, const std::string& column, long lo, long hi) const
{
    const std::string& cell = Cell(row, column);
    if (cell.empty())
        return std::nullopt;
    auto value = ParseWholeInt(cell);
    if (!value)
        Fail(row, "the " + column + " \"" + cell + "\" is not a whole number");
    if (*value < lo || *value > hi)
        Fail(row, "the " + column + " " + cell + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
    return value;
}

std::string DataTable::Text(const Row& row, const std::string& column) const
{
    const std::string& cell = Cell(row, column);
    if (cell.empty())
        Fail(row, "the " + column + " is missing");
    return cell;
}

std::optional<CBattleTime> ParseBattleTime(std::string_view text)
{
    text = TrimBlanks(text);
    std::size_t blank = text.find(' ');
    if (blank == std::string_view::npos)
        return std::nullopt;
    auto day = ParseWholeInt(text.substr(0, blank));
    std::string_view clock = TrimBlanks(text.substr(blank));
    std::size_t colon = clock.find(':');
    std::size_t space = clock.find(' ');
    // The colon and the first blank after the clock must be three apart, which forces two minute
    // digits: in "8:00 AM" they stand at 1 and 4. Testing space < colon first keeps the unsigned
    // subtraction from wrapping.
    if (!day || *day < 1 || *day > 4 || colon == std::string_view::npos || space == std::string_view::npos ||
        space < colon || space - colon != 3)
        return std::nullopt;
    auto hour = ParseWholeInt(clock.substr(0, colon));
    auto minute = ParseWholeInt(clock.substr(colon + 1, 2));
    std::string_view half = TrimBlanks(clock.substr(space));
    if (!hour || !minute || *hour < 1 || *hour > 12 || *minute < 0 || *minute > 59 || (half != "AM" && half != "PM"))
        return std::nullopt;
    // 12 % 12 is 0, so 12:30 AM becomes hour 0 and 12:30 PM hour 12, while 8 PM becomes 8 + 12 =
    // 20.
    int h = static_cast<int>(*hour % 12) + (half == "PM" ? 12 : 0);
    return CBattleTime::FromFields(2000, 7, static_cast<int>(*day), h, static_cast<int>(*minute));
}

std::optional<CellRef> ParseCell(std::string_view text)
{
    text = TrimBlanks(text);
    std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    auto row = ParseWholeInt(TrimBlanks(text.substr(0, comma)));
    auto column = ParseWholeInt(TrimBlanks(text.substr(comma + 1)));
    if (!row || !column)
        return std::nullopt;
    return CellRef{static_cast<int>(*row), static_cast<int>(*column)};
}

bool IsOnBoard(CellRef cell)
{
    return cell.row >= 0 && cell.row < BOARD_ROWS && cell.column >= 0 && cell.column < BOARD_COLUMNS;
}

// The form is tested before the range, because the range test needs the two parsed numbers.
std::string CellFault(std::string_view text)
{
    const auto cell = ParseCell(text);
    if (!cell)
        return "\"" + std::string(text) + "\" is not a cell \"row,column\"";
    if (!IsOnBoard(*cell))
        return "the cell " + std::string(text) + " lies off the map (rows 0 to " + std::to_string(BOARD_ROWS - 1) +
               ", columns 0 to " + std::to_string(BOARD_COLUMNS - 1) + ")";
    return {};
}

}  // namespace brvtool
