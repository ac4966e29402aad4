#pragma once

#include "core/toolkit/calendar.h"
#include "core/toolkit/data_text.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brvtool {

// A table of authored data: lines of cells separated by '|', the first such line naming the
// columns. Blank lines and lines starting with '#' are comments. Lines before the header that
// hold no '|' are settings, "key value...", for files that need a few (a scenario's time).
class DataTable
{
public:
    struct Row
    {
        int line = 0;
        std::vector<std::string> cells;
    };
    struct Setting
    {
        int line = 0;
        std::string key;
        std::string value;
    };

    // Throws DataError when a row has more or fewer cells than the header, or when a
    // required column is missing or a column is unknown.
    DataTable(std::string_view text, std::string file, const std::vector<std::string>& required,
              const std::vector<std::string>& optional = {});

    const std::string& File() const { return m_file; }
    const std::vector<Row>& Rows() const { return m_rows; }
    const std::vector<Setting>& Settings() const { return m_settings; }

    // The cell of a column ("" when the column is optional and absent).
    const std::string& Cell(const Row& row, const std::string& column) const;

    // Cell readers that throw DataError naming the row's line.
    [[noreturn]] void Fail(const Row& row, const std::string& message) const;
    long Int(const Row& row, const std::string& column, long lo, long hi) const;
    std::optional<long> OptionalInt(const Row& row, const std::string& column, long lo, long hi) const;
    std::string Text(const Row& row, const std::string& column) const;

private:
    std::string m_file;
    std::map<std::string, std::size_t> m_columns;
    std::vector<Row> m_rows;
    std::vector<Setting> m_settings;
    std::string m_empty;
};

// A battle time written as day of July and clock time: "1 8:00 AM", "2 12:30 PM".
// Nothing for anything else (the day must be 1 to 4, the clock time h:mm with AM or PM).
std::optional<CBattleTime> ParseBattleTime(std::string_view text);

// A cell written "row,column", on the board.
struct CellRef
{
    int row = 0;
    int column = 0;
    friend bool operator==(const CellRef&, const CellRef&) = default;
};
// Nothing when the text is not two whole numbers; the cell may still lie off the board.
std::optional<CellRef> ParseCell(std::string_view text);
bool IsOnBoard(CellRef cell);
// Why a text does not name a cell of the board; empty when it does.
std::string CellFault(std::string_view text);

}  // namespace brvtool
