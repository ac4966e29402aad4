#pragma once

#include "brvtool/data_table.h"
#include "brvtool/order_of_battle.h"
#include "core/board/land.h"
#include "core/toolkit/calendar.h"

#include <string>
#include <vector>

namespace brvtool {

// Where every brigade stands, or when and where it will come, at the start of a scenario,
// with its strength and losses so far, as authored in data/scenarios.

enum class BrigadeState { Board, Pending, Gone };

struct BrigadePlacement
{
    int brigade = 0;
    BrigadeState state = BrigadeState::Board;
    land::Point position;     // board points: the cell's centre, or its place in the column on its road
    CellRef cell;
    int aim = 0;
    CBattleTime arrival;      // pending brigades; the scenario's time for the others
    std::string entry;        // the road a pending brigade comes by
    std::vector<land::Point> path;   // a pending brigade's march from its place in the column
    int men = 0;
    int dead = 0;
    int wounded = 0;
    int missing = 0;
    int morale = 0;
    int entrenchment = 0;
    int engagement = 0;       // the morning's standing orders: the brigade's own unless the table gives one
    int disengagement = 0;
    int line = 0;
};

struct ScenarioData
{
    std::string file;
    CBattleTime time;
    std::vector<BrigadePlacement> brigades;   // 118, by index
};

// Reads a scenario table; throws DataError naming the file and line of any mistake.
ScenarioData ParseScenario(std::string_view text, const std::string& file, const OrderOfBattle& oob,
                           const land::Land& land, const land::LandRaster& raster);

}  // namespace brvtool
