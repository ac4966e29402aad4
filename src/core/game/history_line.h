#pragma once

#include "core/toolkit/calendar.h"

#include <cstdint>
#include <string>
#include <string_view>

// One line of "history.txt", read from its fixed columns. A short line leaves its
// later fields empty (no sound, no text).
struct HistoryLine
{
    CBattleTime when;
    int icon = 0;                  // 0 Union flag, 1 Confederate flag
    std::int32_t row = 0;          // cell, held on the board
    std::int32_t column = 0;
    std::string wave;              // file name, blanks trimmed
    std::string text;
};

HistoryLine ParseHistoryLine(std::string_view line);
