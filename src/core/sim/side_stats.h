#pragma once

#include <cstdint>

// One side's figures, read by the assessment, the night and victory scenes and the
// battle summary.
struct SideStats
{
    std::uint32_t troops = 0;
    std::uint32_t dead = 0;
    std::uint32_t wounded = 0;
    std::uint32_t missing = 0;
    std::uint32_t casualties = 0;
    std::uint16_t casualtyPercent = 0;
    std::uint32_t initialStrength = 0;
    std::uint16_t activeBrigades = 0;
    std::uint16_t highGround = 0;
    std::uint16_t trees = 0;
    std::uint16_t river = 0;
    std::uint16_t retreats = 0;
};
