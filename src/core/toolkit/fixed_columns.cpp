/*
 * Reads fixed-column tables from bounded pieces of a stream down to numbers and battle times.
 * ReadBoundedLines hands pieces to a callback, which can use IsTableEntryLine to skip comments.
 * TableTime takes the day through ColumnInt and LeadingInt, then applies the clock text to that
 * date. Unreadable fields fall back to defaults instead of raising errors.
 */
#include "core/toolkit/fixed_columns.h"

#include <algorithm>
#include <cctype>
#include <limits>

void ReadBoundedLines(std::istream& in, std::size_t maxChars, const std::function<void(std::string&)>& onLine)
{
    std::string piece;
    piece.reserve(maxChars);
    bool any = false;
    std::streambuf* buf = in.rdbuf();
    if (!buf || maxChars == 0) {
        return;
    }
    auto flush = [&]() {
        std::erase_if(piece, [](char c) { return c == '\r' || c == '\n'; });
        onLine(piece);
        piece.clear();
        any = false;
    };
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            break;
        }
        piece.push_back(static_cast<char>(c));
        any = true;
        // The line feed counts towards the limit. With maxChars 5, "abcde\n" is handed on as
        // "abcde" and then as an empty piece.
        if (c == '\n' || piece.size() >= maxChars) {
            flush();
        }
    }
    if (any) {
        flush();
    }
}

bool IsTableEntryLine(std::string_view line)
{
    return !line.empty() && line[0] != '#';
}

std::int32_t LeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    }
    std::int64_t value = 0;
    const std::int64_t limit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        // Holding the value at 2147483648 on each digit keeps the 64-bit product from overflowing.
        // The limit is one above the largest positive value so that -2147483648 can still be read;
        // the clamp below brings the positive case down to 2147483647.
        value = std::min(limit, value * 10 + (text[i] - '0'));
        ++i;
    }
    if (negative) {
        value = -value;
    }
    value = std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max());
    return static_cast<std::int32_t>(value);
}

std::optional<std::int32_t> ColumnInt(std::string_view line, std::size_t column)
{
    if (column >= line.size()) {
        return std::nullopt;
    }
    return LeadingInt(line.substr(column));
}

CBattleTime TableTime(std::string_view line, std::size_t dayColumn, std::size_t timeColumn)
{
    // A line too short for the day column reads as day 0.
    const std::int32_t day = ColumnInt(line, dayColumn).value_or(0);
    // A day so far off that it leaves the calendar counts as the first day.
    const CBattleTime date = CBattleTime::FromFields(2000, 7, day).value_or(*CBattleTime::FromFields(2000, 7, 1));
    if (timeColumn >= line.size()) {
        return date;
    }
    return ApplyTimeText(date, line.substr(timeColumn)).value_or(date);
}
