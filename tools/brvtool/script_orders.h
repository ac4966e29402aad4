#pragma once

#include "brvtool/data_table.h"
#include "brvtool/order_of_battle.h"
#include "brvtool/scenario_data.h"
#include "core/board/land.h"

#include <array>
#include <string>
#include <vector>

namespace brvtool {

// The historical orders as authored in data/script/orders.txt, one order a line:
//
//   1 9:30 AM  D 4  to 28,30 28,25  aim 0 engage 1
//
// day, time, B (the brigade), D (its division) or C (its corps), the brigade's index, then
// any of: "to" and up to four cells "row,column", "aim" degrees, "incl" gun inclination,
// "ammo" 0 to 3 (with an aim), "engage" 0 to 3, "entrench", "retreat". They become the
// fixed columns of the game's script.txt.

struct ScriptOrder
{
    CBattleTime when;
    char command = 'B';
    int brigade = 0;
    std::vector<CellRef> waypoints;
    int aim = -1;
    int inclination = -1;
    int ammunition = -1;
    int engagement = -1;
    bool entrench = false;
    bool retreat = false;
    int line = 0;
};

// The scenarios the orders are checked against: where each day's marches start.
struct ScenarioSet
{
    std::array<const ScenarioData*, 3> days{};   // July 1, 2, 3
};

// Reads and checks the orders: times in order and in daylight, brigades known, cells on the
// map, guns for ammunition orders, and no march that runs straight into water without a
// crossing (each day's marches are followed from that day's scenario). Throws DataError.
std::vector<ScriptOrder> ParseOrders(std::string_view text, const std::string& file, const OrderOfBattle& oob,
                                     const land::LandRaster& raster, const ScenarioSet& scenarios);

// The game's script.txt for the orders.
std::string ScriptText(const std::vector<ScriptOrder>& orders);

// The cells a straight march from the centre of one cell to the centre of another may touch:
// every cell the segment between the centres meets, ends included.
std::vector<CellRef> CellsAlongMarch(CellRef from, CellRef to);

}  // namespace brvtool
