/*
 * Looks up the timer interval, battle seconds and step factor for a clock speed in one table.
 */
#include "core/sim/clock_speed.h"

namespace {

struct SpeedRow
{
    std::uint32_t intervalMs;
    std::int32_t secondsPerTick;
    std::uint16_t stepFactor;
};

// In each row stepFactor is secondsPerTick divided by 10, as in 360 / 10 = 36; change the two
// together.
constexpr SpeedRow kSpeeds[] = {
    {275, 360, 36},  // night
    {275, 60, 6},    // Turbo
    {275, 20, 2},    // Fast
    {275, 10, 1},    // Normal
    {550, 10, 1},    // Slow
    {1100, 10, 1},   // Gradual
};

constexpr SpeedRow kNoSpeed = {0, 0, 0};

const SpeedRow& Row(std::int32_t speed)
{
    return speed >= 0 && speed <= 5 ? kSpeeds[speed] : kNoSpeed;
}

}  // namespace

std::uint32_t TimerIntervalFor(std::int32_t speed)
{
    return Row(speed).intervalMs;
}

std::int32_t SecondsPerTickFor(std::int32_t speed)
{
    return Row(speed).secondsPerTick;
}

std::uint16_t StepFactorFor(std::int32_t speed)
{
    return Row(speed).stepFactor;
}
