#pragma once

#include <array>
#include <cstdint>

// Fixed tables and small rules of fire and movement.

struct CellOffset
{
    int row;
    int col;
};

// For each of the eight aim directions (aim / 45, at most 7): 13 front cells, then
// the 13 rear cells that mirror them, in the order they are searched for enemies.
const std::array<CellOffset, 26>& ScanOffsets(int direction);

// A count of men hit, split into dead, wounded and missing.
struct CasualtySplit
{
    int dead = 0;
    int wounded = 0;
    int missing = 0;
};
CasualtySplit SplitCasualties(int count, int woundedPercent, int missingPercent);

// The sectors of the pincer test for heading v (0 west, 90 north, 180 east, 270
// south): bit i set when sector i faces the way ahead.
unsigned PincerSectorBits(int heading);

// The two rectangles (row and column offsets, corners inclusive) that must both
// hold an enemy for sector i to be closed.
struct OffsetRect
{
    CellOffset from;
    CellOffset to;
};
struct PincerSector
{
    OffsetRect a;
    OffsetRect b;
};
const std::array<PincerSector, 8>& PincerSectors();
