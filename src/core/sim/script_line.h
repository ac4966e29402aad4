#pragma once

#include "core/toolkit/calendar.h"

#include <array>
#include <cstdint>
#include <string_view>

// One line of "script.txt", read from its fixed columns. Fields beyond the end of
// a short line are absent orders.
struct ScriptLine
{
    struct Waypoint
    {
        std::int32_t x = -1;
        std::int32_t y = -1;
    };

    CBattleTime when;
    char command = 0;
    std::int32_t brigade = -1;
    std::array<Waypoint, 8> waypoints{};
    std::int32_t aimDirection = -1;
    std::int32_t inclination = -1;
    std::int32_t ammoOrder = -1;
    std::int32_t engagement = -1;
    std::int32_t entrench = 0;
    std::int32_t retreat = 0;
};

// Columns of the script's fields.
namespace script_columns {
inline constexpr std::size_t kDay = 0;
inline constexpr std::size_t kTime = 4;
inline constexpr std::size_t kCommand = 12;
inline constexpr std::size_t kBrigade = 24;
inline constexpr std::size_t kFirstWaypoint = 28;  // row, then column 4 further; 8 per waypoint
inline constexpr std::size_t kAim = 60;
inline constexpr std::size_t kInclination = 64;
inline constexpr std::size_t kAmmo = 68;
inline constexpr std::size_t kEngagement = 72;
inline constexpr std::size_t kEntrench = 76;
inline constexpr std::size_t kRetreat = 80;
}  // namespace script_columns

// The line's fields. A waypoint given as row -1, or whose row or column lies off
// the board, is an empty slot, and the slots after an empty one stay empty, so
// a path is always a run of waypoints from the first slot.
ScriptLine ParseScriptLine(std::string_view line);
