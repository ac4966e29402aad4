#pragma once

#include "core/toolkit/geometry.h"

#include <cstdint>

// The battle map is 640 x 424 board points, cut into 80 x 53 cells of 8 x 8.
inline constexpr int BOARD_WIDTH = 640;
inline constexpr int BOARD_HEIGHT = 424;
inline constexpr int CELL_SIZE = 8;
inline constexpr int BOARD_COLUMNS = 80;
inline constexpr int BOARD_ROWS = 53;

// Terrain flags of a cell's m_terrain; any combination may occur.
enum TerrainFlag : std::uint8_t {
    TERRAIN_TREES = 0x02,
    TERRAIN_RIVER = 0x04,
    TERRAIN_ROAD = 0x08,
    TERRAIN_HILL1 = 0x10,
    TERRAIN_HILL2 = 0x20,
    TERRAIN_HILL3 = 0x40,
    TERRAIN_HIGH_GROUND = 0x70,
};

// True for a point of the map (0..639, 0..423).
inline bool IsOnMap(Point p)
{
    return p.x >= 0 && p.x < BOARD_WIDTH && p.y >= 0 && p.y < BOARD_HEIGHT;
}

// The "no point" of positions and empty path slots.
inline constexpr Point kNoPoint{-1, -1};
