#pragma once

#include "brvtool/data_table.h"
#include "brvtool/order_of_battle.h"
#include "brvtool/scenario_data.h"
#include "core/board/land.h"

#include <optional>
#include <string>
#include <vector>

namespace brvtool {

// How the divisions that come later march onto the field, as authored in
// data/scenarios/marches.txt, one division a row:
//
//   division | route       | assembly
//   3        | 19,72 21,66 | 20,60 24,66
//
// The route is up to seven cells the division marches through after coming onto the map by
// its road; the assembly area, two corner cells, is where it gathers behind its own lines.
// Each brigade of the division has a place of its own in the area, two cells from the next.
struct DivisionMarch
{
    int division = 0;
    std::vector<CellRef> route;
    CellRef areaFrom;              // the north-west corner
    CellRef areaTo;                // the south-east corner
    std::vector<CellRef> places;   // one for each brigade of the division, in the division's order
    int line = 0;
    std::string file;

    bool InArea(CellRef cell) const
    {
        return cell.row >= areaFrom.row && cell.row <= areaTo.row && cell.column >= areaFrom.column &&
               cell.column <= areaTo.column;
    }
};

// A piece's path holds eight waypoints: the route and the place in the assembly area.
inline constexpr int kMaxRouteCells = 7;

// Reads and checks the marches: divisions known and given once, cells on the map and not in
// water, at most seven route cells, an assembly area with room for every brigade of the
// division, and no brigade's place on or beside another's of its side (two cells apart in row
// or column at least). Indexed by division; nothing for a division without a march. Throws
// DataError.
std::vector<std::optional<DivisionMarch>> ParseMarches(std::string_view text, const std::string& file,
                                                       const OrderOfBattle& oob, const land::LandRaster& raster);

// Lays out the scenario's arrivals: brigades that come by the same road at the same time form
// one column on the road, in the order of their rows with the first at the head and the last
// where the road leaves the map (land::Land::ColumnOnRoad), and each of them is given its
// division's march: the route, then its place in the assembly area. Throws DataError when a
// column does not fit on its road, when a division that comes later has no march, when a
// march would lead a brigade back toward the edge it came in by, or when a march runs straight
// into water.
void PlaceArrivals(ScenarioData& scenario, const std::vector<std::optional<DivisionMarch>>& marches,
                   const OrderOfBattle& oob, const land::Land& land, const land::LandRaster& raster);

// The roads cell by cell, as the game reads them ("roads.txt"): row, column and name in fixed
// columns, so that the field notes can name the road a column came by.
std::string RoadTable(const land::Land& land);

}  // namespace brvtool
