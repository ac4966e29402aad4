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
        if (c == '\n' || piece.size() >= maxChars) {
            flush();
        }
    }
    if (any) {
        flush();
    }
}

std::int32_t LeadingInt(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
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

std::optional<std::int32_t> ParseClockTime(std::string_view text)
{
    std::string t(text.substr(0, std::min<std::size_t>(text.size(), 11)));
    for (char& c : t) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::int32_t hour = LeadingInt(t);
    if (t.find("PM") != std::string::npos && hour != 12) {
        hour += 12;
    }
    if (hour == 12 && t.find("AM") != std::string::npos) {
        hour = 0;
    }
    std::int32_t minutes = 0;
    std::int32_t seconds = 0;
    const std::size_t colon = t.find(':');
    if (colon != std::string::npos) {
        minutes = LeadingInt(std::string_view(t).substr(colon + 1));
        const std::size_t second = t.find(':', colon + 1);
        if (second != std::string::npos) {
            seconds = LeadingInt(std::string_view(t).substr(second + 1));
        }
    }
    if (hour < 0 || hour > 23 || minutes < 0 || minutes > 59 || seconds < 0 || seconds > 59) {
        return std::nullopt;
    }
    return hour * 3600 + minutes * 60 + seconds;
}
