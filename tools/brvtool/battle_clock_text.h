#pragma once

#include "core/toolkit/calendar.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace brvtool {

// How brvtool's users write a moment of the battle (--until, order scripts): "M/D/YY H:MM AM"
// or PM, the month, day and hour in one or two digits, the year and the minutes in two, one
// blank before the hour and one before AM or PM, nothing before or after. Only the battle's own
// calendar reads: July 1, 2000, 12:00 AM to July 4, 2000, 8:00 AM.
//
// The designer's Set Date/Time dialog reads its entries its own, more forgiving way
// (ApplyDateText, ApplyTimeText); this reader is for texts a tool is handed.
inline constexpr const char* kBattleClockForm = "M/D/YY H:MM AM or PM, like \"7/1/00 9:30 AM\"";
inline constexpr const char* kBattleClockRange = "7/1/00 12:00 AM to 7/4/00 8:00 AM";

struct BattleClockReading
{
    std::optional<CBattleTime> time;
    // What is wrong (empty when it read), and where: the offset into the text.
    std::string fault;
    std::size_t offset = 0;
};

BattleClockReading ReadBattleClock(std::string_view text);

// Why a text did not read, where (its character from 1), and the form that would read.
std::string ClockFaultText(std::string_view text, const BattleClockReading& reading);

// The first and last moments a battle time may name.
CBattleTime FirstBattleClock();
CBattleTime LastBattleClock();

}  // namespace brvtool
