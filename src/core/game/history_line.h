#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// One line of "history.txt", read from its fixed columns. A short line leaves its
// later fields empty (no sound, no text).
struct HistoryLine
{
    std::int32_t day = 0;          // day of July
    std::int32_t secondsOfDay = 0; // 0 when the time does not parse
    int icon = 0;                  // 0 Union flag, 1 Confederate flag
    std::int32_t row = 0;          // cell, held on the board
    std::int32_t column = 0;
    std::string wave;              // file name, blanks trimmed
    std::string text;
};

HistoryLine ParseHistoryLine(std::string_view line);

bool IsHistoryEntryLine(std::string_view line);
