#pragma once

#include "core/board/board_geometry.h"
#include "core/toolkit/geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The land of the battlefield as its designer describes it, and the board cells it gives.
//
// A land description (data/land/brellhaven.txt) draws the field in board points, x from 0 at
// the west edge to 640 at the east edge, y from 0 at the north edge to 424 at the south edge:
// an elevation model of named heights, roads and waters as polylines, fords and bridges as
// points on the waters, woods and the town as polygons, place names with their label points,
// the named zones as polygons, and the rules that turn terrain into movement cost and defense.
//
// Two things are made from it: the board of the scenarios (Rasterise gives every one of the
// 80 x 53 cells its terrain flags, height level, movement cost, defense and zone), and the two
// map pictures, which draw the same roads, waters, woods, town and heights. ReadLand checks the
// description itself; Rasterise checks what the board needs (every cell in exactly one zone,
// every zone connected, no road meeting water without a crossing, the whole board reachable).
// Both report mistakes as DataError with the file and line of the feature at fault.

namespace land {

inline constexpr int kCellSize = CELL_SIZE;
inline constexpr int kColumns = BOARD_COLUMNS;
inline constexpr int kRows = BOARD_ROWS;
inline constexpr int kWidth = BOARD_WIDTH;
inline constexpr int kHeight = BOARD_HEIGHT;

// Terrain flags of a cell, as the board stores them.
inline constexpr std::uint8_t kTrees = TERRAIN_TREES;
inline constexpr std::uint8_t kRiver = TERRAIN_RIVER;
inline constexpr std::uint8_t kRoad = TERRAIN_ROAD;
inline constexpr std::uint8_t kHill1 = TERRAIN_HILL1;
inline constexpr std::uint8_t kHill2 = TERRAIN_HILL2;
inline constexpr std::uint8_t kHill3 = TERRAIN_HILL3;

using ::Point;

enum class RoadKind : std::uint8_t { Pike, Road, Lane };
enum class CrossingKind : std::uint8_t { Ford, Bridge };
// The zone kinds, numbered as the zone information window reads them.
enum class ZoneKind : std::uint8_t { Open = 0, Hill = 1, WoodedHill = 2, Forest = 3, Town = 4 };

// A hill or ridge: full height within `crest` points of its spine, falling smoothly to the
// plain at `radius` points. A one-point spine is a knob.
struct Height
{
    std::string name;
    int peak = 0;     // feet above the plain
    int crest = 0;    // points
    int radius = 0;   // points
    std::vector<Point> spine;
    std::optional<Point> label;
    int line = 0;
};

struct Road
{
    std::string name;
    RoadKind kind = RoadKind::Road;
    int width = 0;    // points, as drawn on the map
    std::vector<Point> points;
    int line = 0;
};

struct Water
{
    std::string name;
    int width = 0;    // points; every cell the band of this width touches is water
    std::vector<Point> points;
    int line = 0;
};

// A ford or bridge: the water cells whose centres lie within `radius` points of `at`.
struct Crossing
{
    std::string name;
    CrossingKind kind = CrossingKind::Ford;
    Point at;
    int radius = 0;
    std::string water;   // the water it crosses, found when the land is read
    std::string road;    // the road a bridge carries (empty for a ford off the roads)
    int line = 0;
};

// Woods and the town: polygons; a cell belongs to one when its centre lies inside.
struct Area
{
    std::string name;
    std::vector<Point> outline;
    std::optional<Point> label;
    int line = 0;
};

// A name on the map with nothing else behind it (farms, churches, orchards).
struct Place
{
    std::string name;
    Point at;
    int line = 0;
};

// A zone as drawn by the designer. Cells go to the first zone in file order whose polygon
// holds their centre, so zones may overlap and the later ones fill what is left.
struct ZoneArea
{
    int number = 0;
    std::string name;
    ZoneKind kind = ZoneKind::Open;
    Point label;
    std::vector<Point> outline;
    int line = 0;
};

// How terrain becomes movement cost and defense (see the rules in the land file).
struct Rules
{
    std::array<int, 3> levelFeet{};   // elevation where high ground levels 1, 2, 3 begin
    int moveBase = 0;
    int moveHill = 0;       // high ground of level 1
    int moveHillStep = 0;   // each level above the first
    int moveMost = 0;       // no passable cell costs more
    int moveForest = 0;
    int moveRiver = 0;      // on a ford
    int moveRoad = 0;
    int moveTown = 0;
    int roadOnHill = 0;     // percent of the hill cost a road still pays
    int defenseBase = 0;
    std::array<int, 3> defenseHill{};   // added on high ground of level 1, 2, 3
    int defenseForest = 0;
    int defenseTown = 0;
    int defenseCrossing = 0;
};

struct Land
{
    std::string file;   // the name errors are reported under
    Rules rules;
    std::vector<Height> heights;
    std::vector<Road> roads;
    std::vector<Water> waters;
    std::vector<Crossing> crossings;
    std::vector<Area> woods;
    std::vector<Area> towns;
    std::vector<Place> places;
    std::vector<ZoneArea> zones;

    // Feet above the plain at a board point (fractions allowed, for smooth map shading).
    double ElevationAt(double x, double y) const;
    // The level of high ground there: 0 for the plain, 1 to 3.
    int LevelAt(double x, double y) const;

    const Road* FindRoad(std::string_view name) const;
    // Where troops come onto the board by a road: the centre of the cell where the road
    // leaves the map. Nothing when there is no such road or it does not reach an edge.
    std::optional<Point> EntryPoint(std::string_view roadName) const;
    // Where a column of `count` brigades coming by a road stands as it arrives: on cells of
    // the road from the edge inward, the head first and the last at the entry point, each
    // cell at least two cells from every other in row or column, so that no two pieces
    // overlap at any zoom. Fewer points when the road is too short to hold the column.
    std::vector<Point> ColumnOnRoad(std::string_view roadName, int count) const;
};

// Reads a land description; throws DataError naming `file` and the line.
Land ReadLand(std::string_view text, const std::string& file);
// Reads the file at `path`, reporting errors under its file name.
Land LoadLand(const std::string& path);

struct CellLand
{
    std::uint8_t terrain = 0;      // the flags above
    std::uint8_t level = 0;        // 0..3
    std::uint16_t moveCost = 0;    // 0: impassable
    std::uint8_t defense = 0;      // 0..100
    std::uint16_t zone = 0;        // 1..zone count
    bool ford = false;
    bool bridge = false;
    bool town = false;
};

class LandRaster
{
public:
    const CellLand& At(int row, int column) const { return m_cells[row * kColumns + column]; }
    CellLand& At(int row, int column) { return m_cells[row * kColumns + column]; }
    int ZoneCount() const { return m_zoneCount; }

    // The outer edge of the zone's cells, clockwise, as cell corners in board points; the
    // east and south edges of the board are drawn at 639 and 423 so they stay on the map.
    std::vector<Point> ZoneOutline(int zone) const;

private:
    friend LandRaster Rasterise(const Land& land);
    std::array<CellLand, kRows * kColumns> m_cells{};
    int m_zoneCount = 0;
};

// The board cells of a land; throws DataError when the board would be unplayable.
LandRaster Rasterise(const Land& land);

// True when the road runs through the cell (the cell's centre lies within half a cell, or
// within half the road's width, of its line); such cells carry the road flag.
bool RoadCovers(const Road& road, int row, int column);

// True when the point lies inside the polygon (even-odd rule).
bool PolygonContains(const std::vector<Point>& polygon, double x, double y);

}  // namespace land
