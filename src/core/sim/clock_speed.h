#pragma once

#include <cstdint>

// The clock's speed table by speed (0 night, 1 Turbo .. 5 Gradual). A speed
// outside 0..5 has no row: no timer, no battle time, no steps.
std::uint32_t TimerIntervalFor(std::int32_t speed);
std::int32_t SecondsPerTickFor(std::int32_t speed);
std::uint16_t StepFactorFor(std::int32_t speed);
