#pragma once

#include <cstdint>

// A point on the battle map in board points (one pixel of the map at zoom 1),
// or a size. Saved games hold it as x then y, each a signed 32-bit value.
struct CPoint
{
    std::int32_t x = 0;
    std::int32_t y = 0;

    friend bool operator==(const CPoint&, const CPoint&) = default;
};
