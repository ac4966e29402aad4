#pragma once

#include "core/toolkit/calendar.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <string_view>

// Readers for the game's fixed-column text tables (the historical script and the
// historical notes).

// Reads the stream in pieces of at most maxChars characters, as a line buffer of
// maxChars + 1 bytes would: a longer line goes on as a line of its own. Carriage
// returns and line feeds are removed from each piece before it is handed on.
void ReadBoundedLines(std::istream& in, std::size_t maxChars, const std::function<void(std::string&)>& onLine);

// Whether a line read from a table is one of its entries: empty lines and lines
// starting with '#' are not.
bool IsTableEntryLine(std::string_view line);

// The decimal integer starting at a column, as the C library's atoi reads it: leading
// white space skipped, an optional sign, digits up to the first non-digit; 0 when there
// is no number. nullopt when the line ends before the column. Values beyond 32 bits are
// held at the limit.
std::optional<std::int32_t> ColumnInt(std::string_view line, std::size_t column);

// The same reading from the start of a text (the calendar's entries read their numbers so).
std::int32_t LeadingInt(std::string_view text);

// The battle time of a table's day-of-July column and clock-time column ("9:30 AM",
// read as the designer's time entry). A time that does not read is 00:00 of that day.
CBattleTime TableTime(std::string_view line, std::size_t dayColumn, std::size_t timeColumn);
