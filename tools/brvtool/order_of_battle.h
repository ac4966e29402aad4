#pragma once

#include "core/units/unit_codes.h"

#include <string>
#include <vector>

namespace brvtool {

// The order of battle as authored in data/oob: the armies, corps, divisions and brigades
// with their names, commanders, descriptions and standing values, and the marching speed
// of each arm. Indexes are those of the game's lists; the children of a formation are in
// index order.

struct Formation
{
    int index = 0;
    int parent = 0;   // army of a corps, corps of a division, division of a brigade
    std::string name;
    std::string commander;
    std::string description;
    std::vector<int> children;
    int line = 0;
};

struct BrigadeEntry
{
    int index = 0;
    int division = 0;
    int corps = 0;
    int side = 0;
    Arm arm = ARM_INFANTRY;
    std::string name;
    std::string commander;
    std::string description;
    int men = 0;
    int morale = 0;
    int aggressiveness = 50;
    int aim = 0;
    int engagement = 0;
    int disengagement = 0;
    int ammunitionType = 0;   // artillery
    int inclination = 0;      // artillery
    int speed = 0;
    int line = 0;
};

struct OrderOfBattle
{
    std::vector<Formation> armies;
    std::vector<Formation> corps;
    std::vector<Formation> divisions;
    std::vector<BrigadeEntry> brigades;   // 118, by index

    const BrigadeEntry& Brigade(int index) const { return brigades[static_cast<std::size_t>(index)]; }
};

// Reads armies.txt, corps.txt, divisions.txt, brigades.txt and arms.txt from the folder and
// checks the hierarchy; throws DataError naming the file and line of any mistake.
OrderOfBattle ReadOrderOfBattle(const std::string& folder);

// The same from texts, for tests: file name to content.
struct OrderOfBattleTexts
{
    std::string armies, corps, divisions, brigades, arms;
};
OrderOfBattle ParseOrderOfBattle(const OrderOfBattleTexts& texts);

}  // namespace brvtool
