#pragma once

#include "brvtool/arrivals.h"
#include "brvtool/history_notes.h"
#include "brvtool/order_of_battle.h"
#include "brvtool/scenario_data.h"
#include "brvtool/script_orders.h"
#include "core/board/land.h"

#include <string>
#include <vector>

class CBrellhavenDoc;

namespace brvtool {

// Everything authored under data/, read and checked.
struct BattleData
{
    land::Land land;
    land::LandRaster raster;
    OrderOfBattle oob;
    std::vector<ScenarioData> scenarios;   // july1, july2, july3
    std::vector<std::optional<DivisionMarch>> marches;   // by division
    std::vector<ScriptOrder> orders;
    std::vector<HistoryNote> notes;
    // The texts the game shows as they are (the addresses, the credits, the help): file name
    // and contents, from texts/.
    std::vector<std::pair<std::string, std::string>> texts;
};

// The scenario files, in the order of BattleData::scenarios.
inline const char* const kScenarioFiles[] = {"july1.brv", "july2.brv", "july3.brv"};

// Reads the data folder: land/brellhaven.txt, oob/*.txt, scenarios/july1.txt to july3.txt with
// scenarios/marches.txt, script/orders.txt, history/notes.txt and every file in texts/. Throws
// DataError naming the file and line.
BattleData ReadBattleData(const std::string& dataDir);

// Fills the document with one scenario: clock stopped at the scenario's time, the board's
// cells and zones from the land, the order of battle with every brigade placed.
void BuildScenario(const BattleData& data, const ScenarioData& scenario, CBrellhavenDoc& doc);

// The string table's portrait file names: 12800 + corps, 12900 + division, 13000 + brigade.
std::string PortraitTable(const OrderOfBattle& oob);

// Writes july1.brv, july2.brv and july3.brv into `outDir` and script.txt, history.txt, roads.txt
// and the texts into its INFO folder, reading each scenario back to be sure the game loads it. Throws
// DataError (line 0) when a file cannot be written or read back.
void WriteBattleFiles(const BattleData& data, const std::string& outDir);

}  // namespace brvtool
