#pragma once

#include <cstdint>

// Clock speeds: 0 is the night's fast-forward, 1 Turbo to 5 Gradual.
enum ClockSpeed : std::int32_t {
    SPEED_NIGHT = 0,
    SPEED_TURBO = 1,
    SPEED_FAST = 2,
    SPEED_NORMAL = 3,
    SPEED_SLOW = 4,
    SPEED_GRADUAL = 5,
};

// The speed table. A speed outside 0..5 has no row: no timer, no time, no steps.
std::uint32_t TimerIntervalFor(std::int32_t speed);
std::int32_t SecondsPerTickFor(std::int32_t speed);
std::uint16_t StepFactorFor(std::int32_t speed);
