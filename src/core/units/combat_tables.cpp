/*
 * Supplies the fixed geometry and number rules of combat: where a unit looks for enemies, how men
 * hit are split, and which sectors a pincer test covers. Only the front cells are written out; the
 * rear ones are derived from them once, and lookups then return references to shared constant
 * tables. Offsets are in rows and columns, with rows growing to the south and columns to the east.
 */
#include "core/units/combat_tables.h"

#include "core/toolkit/helpers.h"

namespace {

using Front = std::array<CellOffset, 13>;

// Front cells per aim direction, nearest first.
constexpr std::array<Front, 8> kFront = {{
    {{{0, -1}, {1, -1}, {-1, -1}, {0, -2}, {1, -2}, {-1, -2}, {2, -2}, {-2, -2}, {0, -3}, {1, -3}, {-1, -3},
      {2, -3}, {-2, -3}}},
    {{{0, -1}, {-1, 0}, {-1, -1}, {0, -2}, {-2, 0}, {-1, -2}, {-2, -1}, {-2, -2}, {0, -3}, {-3, 0}, {-1, -3},
      {-3, -1}, {-2, -3}}},
    {{{-1, 0}, {-1, -1}, {-1, 1}, {-2, 0}, {-2, -1}, {-2, 1}, {-2, -2}, {-2, 2}, {-3, 0}, {-3, -1}, {-3, 1},
      {-3, -2}, {-3, 2}}},
    {{{-1, 0}, {0, 1}, {-1, 1}, {-2, 0}, {0, 2}, {-2, 1}, {-1, 2}, {-2, 2}, {-3, 0}, {0, 3}, {-3, 1}, {-1, 3},
      {-3, 2}}},
    {{{0, 1}, {1, 1}, {-1, 1}, {0, 2}, {1, 2}, {-1, 2}, {2, 2}, {-2, 2}, {0, 3}, {1, 3}, {-1, 3}, {2, 3},
      {-2, 3}}},
    {{{0, 1}, {1, 0}, {1, 1}, {0, 2}, {2, 0}, {1, 2}, {2, 1}, {2, 2}, {0, 3}, {3, 0}, {1, 3}, {3, 1}, {2, 3}}},
    {{{1, 0}, {1, -1}, {1, 1}, {2, 0}, {2, -1}, {2, 1}, {2, -2}, {2, 2}, {3, 0}, {3, -1}, {3, 1}, {3, -2},
      {3, 2}}},
    {{{1, 0}, {0, -1}, {1, -1}, {2, 0}, {0, -2}, {2, -1}, {1, -2}, {2, -2}, {3, 0}, {0, -3}, {3, -1}, {1, -3},
      {3, -2}}},
}};

std::array<std::array<CellOffset, 26>, 8> BuildScan()
{
    std::array<std::array<CellOffset, 26>, 8> scan{};
    for (int d = 0; d < 8; ++d) {
        for (int k = 0; k < 13; ++k) {
            const CellOffset f = kFront[d][k];
            CellOffset rear = f;
            // Odd directions are the diagonals, even ones the straight headings. Direction 1 turns
            // {-1, 0} into {1, 0}.
            if (d % 2 == 1) {
                rear = {-f.row, -f.col};  // diagonals mirror through the unit
            } else if (d == 0 || d == 4) {
                // West and east flip only the column, so {1, -1} becomes {1, 1}; north and south
                // below flip only the row.
                rear = {f.row, -f.col};
            } else {
                rear = {-f.row, f.col};
            }
            scan[d][k] = f;
            scan[d][13 + k] = rear;
        }
    }
    return scan;
}

// Filled during static initialisation, so ScanOffsets must not be called from another source
// file's static initialiser, which may run earlier.
const std::array<std::array<CellOffset, 26>, 8> kScan = BuildScan();

}  // namespace

const std::array<CellOffset, 26>& ScanOffsets(int direction)
{
    // Out of range directions are held to the ends: -1 reads table 0 and 8 reads table 7.
    return kScan[direction < 0 ? 0 : direction > 7 ? 7 : direction];
}

CasualtySplit SplitCasualties(int count, int woundedPercent, int missingPercent)
{
    // One to four men are split by hand, as percentages of so few say little; the percentages are
    // ignored here.
    switch (count) {
    case 1:
        return {0, 1, 0};
    case 2:
        return {1, 1, 0};
    case 3:
        return {1, 2, 0};
    case 4:
        return {1, 2, 1};
    default:
        break;
    }
    CasualtySplit s;
    s.wounded = Percent(count, woundedPercent);
    s.missing = Percent(count, missingPercent);
    // The dead are the remainder, so the three parts add up to count whatever the rounding. The
    // two percentages must not exceed 100 together, or this goes negative.
    s.dead = count - s.wounded - s.missing;
    return s;
}

// Expects a heading from 0 to 359. The ranges overlap, so several bits are set at once: 90 sets
// bits 0, 4 and 5, which is 49.
unsigned PincerSectorBits(int v)
{
    unsigned bits = 0;
    if (v >= 30 && v <= 150) bits |= 1u << 0;
    if (v >= 120 && v <= 240) bits |= 1u << 1;
    if (v >= 210 && v <= 330) bits |= 1u << 2;
    if (v <= 60 || v >= 300) bits |= 1u << 3;
    if (v <= 90) bits |= 1u << 4;
    if (v >= 90 && v <= 180) bits |= 1u << 5;
    if (v >= 180 && v <= 270) bits |= 1u << 6;
    // North-west to west runs up to 360, which is written 0, hence the extra test; a heading of 0
    // sets bits 3, 4 and 7.
    if (v >= 270 || v == 0) bits |= 1u << 7;
    return bits;
}

const std::array<PincerSector, 8>& PincerSectors()
{
    // The order must match the bits of PincerSectorBits. The two rectangles of a sector share
    // cells: for north, column 0 of rows -2 and -1 lies in both, so one enemy there counts for
    // each.
    static const std::array<PincerSector, 8> sectors = {{
        {{{-2, -3}, {-1, 0}}, {{-2, 0}, {-1, 3}}},   // north
        {{{-3, 1}, {0, 2}}, {{0, 1}, {3, 2}}},       // east
        {{{1, -3}, {2, 0}}, {{1, 0}, {2, 3}}},       // south
        {{{-3, -2}, {0, -1}}, {{0, -2}, {3, -1}}},   // west
        {{{-2, -2}, {-1, 1}}, {{-2, -2}, {1, -1}}},  // north-west
        {{{-2, -1}, {-1, 2}}, {{-2, 1}, {1, 2}}},    // north-east
        {{{1, -1}, {2, 2}}, {{-1, 1}, {2, 2}}},      // south-east
        {{{-1, -2}, {2, -1}}, {{1, -2}, {2, 1}}},    // south-west
    }};
    return sectors;
}
