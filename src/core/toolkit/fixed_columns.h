#pragma once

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

// The decimal integer starting at a column: leading blanks skipped, an optional
// sign, digits up to the first non-digit; 0 when there is no number. nullopt when
// the line ends before the column. Values beyond 32 bits are held at the limit.
std::optional<std::int32_t> ColumnInt(std::string_view line, std::size_t column);

// The same reading from the start of a text.
std::int32_t LeadingInt(std::string_view text);

// A clock time as written in the tables and the set-time dialog ("9:30 AM",
// "12:00:30 PM"): at most the first 11 characters, upper-cased; the hour at the
// start, "PM" adds 12 to hours other than 12, 12 with "AM" is hour 0; minutes after
// the first ':', seconds after the second. Seconds of the day, or nullopt when the
// hour is outside 0..23 or minutes or seconds outside 0..59.
std::optional<std::int32_t> ParseClockTime(std::string_view text);
