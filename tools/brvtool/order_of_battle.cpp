/*
 * Builds the order of battle from five text tables and refuses it at the first mistake. The levels
 * are read from the top down, because each row's parent is checked against the level already read,
 * and a brigade's corps and side are found by following those parents upwards. Each list ends up
 * sorted and without gaps, so an index is also a position in its vector. Children are linked once
 * a level is complete, and only then can a formation without any be reported.
 */
#include "brvtool/order_of_battle.h"

#include "brvtool/data_table.h"

#include <filesystem>
#include <map>

namespace brvtool {

namespace {

// Reads one level of the hierarchy; `parentColumn` is empty for the armies.
std::vector<Formation> ReadLevel(const DataTable& table, const std::string& indexColumn,
                                 const std::string& parentColumn, long parentCount)
{
    // Sorted by index, so the rows of the file may stand in any order.
    std::map<int, Formation> byIndex;
    for (const auto& row : table.Rows()) {
        Formation f;
        f.line = row.line;
        f.index = static_cast<int>(table.Int(row, indexColumn, 0, 9999));
        if (!parentColumn.empty()) {
            const std::string& cell = table.Cell(row, parentColumn);
            auto parent = ParseWholeInt(cell);
            if (!parent)
                table.Fail(row, "the " + parentColumn + " \"" + cell + "\" is not a whole number");
            // LinkChildren later uses the parent as a position without a check of its own, so it
            // has to be in range here.
            if (*parent < 0 || *parent >= parentCount)
                table.Fail(row, "unknown " + parentColumn + " " + cell);
            f.parent = static_cast<int>(*parent);
        }
        f.name = table.Text(row, "name");
        f.commander = table.Text(row, "commander");
        f.description = table.Text(row, "description");
        // The map gets a copy and keeps the first entry, so f can still be named in the message.
        if (!byIndex.emplace(f.index, f).second)
            table.Fail(row, indexColumn + " " + std::to_string(f.index) + " is given twice");
    }
    std::vector<Formation> level;
    for (auto& [index, f] : byIndex) {
        if (index != static_cast<int>(level.size()))
            throw DataError(table.File(), 0,
                            indexColumn + " " + std::to_string(level.size()) + " is missing; the " + indexColumn +
                                " indexes must run from 0 without gaps");
        level.push_back(std::move(f));
    }
    // A table without rows never enters the loop above and needs its own test.
    if (level.empty())
        throw DataError(table.File(), 0, "the table is empty");
    return level;
}

// The children come in index order, so each parent's list does too. Every child.parent must
// already be a valid position in parents.
void LinkChildren(std::vector<Formation>& parents, const std::vector<Formation>& children)
{
    for (const Formation& child : children)
        parents[static_cast<std::size_t>(child.parent)].children.push_back(child.index);
}

// Call this only after the level below has been linked; before that every formation looks
// childless.
void RequireChildren(const std::vector<Formation>& level, const std::string& file, const std::string& what,
                     const std::string& childWhat)
{
    for (const Formation& f : level)
        if (f.children.empty())
            throw DataError(file, f.line, what + " " + std::to_string(f.index) + " has no " + childWhat);
}

// The words must match exactly, in lower case. No return follows the last line, so the function
// depends on Fail not coming back.
Arm ParseArm(const DataTable& table, const DataTable::Row& row)
{
    const std::string& arm = table.Cell(row, "arm");
    if (arm == "infantry")
        return ARM_INFANTRY;
    if (arm == "cavalry")
        return ARM_CAVALRY;
    if (arm == "artillery")
        return ARM_ARTILLERY;
    table.Fail(row, "the arm \"" + arm + "\" is not infantry, cavalry or artillery");
}

}  // namespace

OrderOfBattle ParseOrderOfBattle(const OrderOfBattleTexts& texts)
{
    OrderOfBattle oob;
    const std::vector<std::string> named = {"name", "commander", "description"};
    // Puts a table's own columns in front of the three that all formations and brigades share. It
    // takes the list by value and so can extend it freely.
    auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), named.begin(), named.end());
        return first;
    };

    DataTable armies(texts.armies, "armies.txt", with({"army"}));
    oob.armies = ReadLevel(armies, "army", "", 0);
    // The corps are checked against kArmyCount and not against the size of this list, so the two
    // have to agree before going on.
    if (oob.armies.size() != kArmyCount)
        throw DataError("armies.txt", 0, "there must be exactly two armies, 0 the Union and 1 the Confederacy");

    DataTable corps(texts.corps, "corps.txt", with({"corps", "army"}));
    oob.corps = ReadLevel(corps, "corps", "army", kArmyCount);
    LinkChildren(oob.armies, oob.corps);
    RequireChildren(oob.armies, "armies.txt", "army", "corps");

    DataTable divisions(texts.divisions, "divisions.txt", with({"division", "corps"}));
    oob.divisions = ReadLevel(divisions, "division", "corps", static_cast<long>(oob.corps.size()));
    LinkChildren(oob.corps, oob.divisions);
    RequireChildren(oob.corps, "corps.txt", "corps", "divisions");

    // Marching speed and gun inclination by arm.
    DataTable arms(texts.arms, "arms.txt", {"arm", "speed", "inclination"});
    // Filled completely before the brigades are read, since they take their default speed and the
    // inclination from it.
    std::map<Arm, std::pair<int, int>> armValues;
    for (const auto& row : arms.Rows()) {
        Arm arm = ParseArm(arms, row);
        int speed = static_cast<int>(arms.Int(row, "speed", 1, 1000));
        int inclination = static_cast<int>(arms.Int(row, "inclination", 0, 100));
        if (!armValues.emplace(arm, std::make_pair(speed, inclination)).second)
            arms.Fail(row, "the arm is given twice");
    }
    // Without this the lookup by armValues[b.arm] below would quietly add a missing arm with speed
    // 0.
    for (Arm arm : {ARM_INFANTRY, ARM_CAVALRY, ARM_ARTILLERY})
        if (!armValues.count(arm))
            throw DataError("arms.txt", 0, "every arm needs a speed: infantry, cavalry and artillery");

    DataTable brigades(texts.brigades, "brigades.txt",
                       with({"brigade", "division", "arm", "men", "morale", "aggr", "aim", "engage", "disengage"}),
                       {"ammo", "speed"});
    std::map<int, BrigadeEntry> byIndex;
    for (const auto& row : brigades.Rows()) {
        BrigadeEntry b;
        b.line = row.line;
        // Together with the duplicate and the missing tests below, this range leaves exactly one
        // brigade for each index.
        b.index = static_cast<int>(brigades.Int(row, "brigade", 0, kBrigadeCount - 1));
        const std::string& division = brigades.Cell(row, "division");
        auto d = ParseWholeInt(division);
        if (!d || *d < 0 || *d >= static_cast<long>(oob.divisions.size()))
            brigades.Fail(row, "unknown division " + division);
        b.division = static_cast<int>(*d);
        // Only the division is authored. Its parent is the corps and the corps' parent the army,
        // whose index serves as the side: 0 the Union, 1 the Confederacy.
        b.corps = oob.divisions[static_cast<std::size_t>(b.division)].parent;
        b.side = oob.corps[static_cast<std::size_t>(b.corps)].parent;
        // The index alone also implies a side, so the two must agree. A brigade 70 placed in a
        // Union division is refused.
        if (b.side != SideOfBrigadeIndex(b.index))
            brigades.Fail(row, "brigade " + std::to_string(b.index) + " belongs to the " +
                                   (b.side == 0 ? "Union" : "Confederacy") + " by its division, but brigades " +
                                   (b.side == 0 ? "0 to 65 are the Union's" : "66 to 117 are the Confederacy's") +
                                   "; the index must lie in its side's range");
        b.arm = ParseArm(brigades, row);
        b.name = brigades.Text(row, "name");
        b.commander = brigades.Text(row, "commander");
        b.description = brigades.Text(row, "description");
        b.men = static_cast<int>(brigades.Int(row, "men", 1, 65535));
        b.morale = static_cast<int>(brigades.Int(row, "morale", 0, 100));
        b.aggressiveness = static_cast<int>(brigades.Int(row, "aggr", 0, 100));
        b.aim = static_cast<int>(brigades.Int(row, "aim", 0, 359));
        b.engagement = static_cast<int>(brigades.Int(row, "engage", 0, kEngagementOrderCount - 1));
        b.disengagement = static_cast<int>(brigades.Int(row, "disengage", 0, kDisengagementOrderCount - 1));
        // Kept as an optional because 0 is a valid type: a missing value and a given 0 must be
        // told apart in the two tests that follow.
        auto ammo = brigades.OptionalInt(row, "ammo", 0, kAmmunitionTypeCount - 1);
        if (b.arm == ARM_ARTILLERY && !ammo)
            brigades.Fail(row, "an artillery brigade needs its ammunition type (0 to 3)");
        if (b.arm != ARM_ARTILLERY && ammo)
            brigades.Fail(row, "only artillery has an ammunition type");
        b.ammunitionType = ammo.value_or(0);
        auto [speed, inclination] = armValues[b.arm];
        // A speed in the brigade's own row wins over that of its arm.
        b.speed = static_cast<int>(brigades.OptionalInt(row, "speed", 1, 1000).value_or(speed));
        // The arms table gives an inclination for every arm, but only artillery keeps it.
        b.inclination = b.arm == ARM_ARTILLERY ? inclination : 0;
        if (!byIndex.emplace(b.index, b).second)
            brigades.Fail(row, "brigade " + std::to_string(b.index) + " is given twice");
    }
    // Brigade(index) reads the vector by position, so one missing brigade would shift all that
    // follow.
    for (int i = 0; i < kBrigadeCount; ++i)
        if (!byIndex.count(i))
            throw DataError("brigades.txt", 0,
                            "brigade " + std::to_string(i) + " is missing; brigades 0 to 117 must all be given");
    // Walking the map in key order puts brigade i at position i and keeps each division's children
    // in index order.
    for (auto& [index, b] : byIndex) {
        oob.divisions[static_cast<std::size_t>(b.division)].children.push_back(index);
        oob.brigades.push_back(std::move(b));
    }
    // Last, because the divisions get their children only in the loop above.
    RequireChildren(oob.divisions, "divisions.txt", "division", "brigades");
    return oob;
}

OrderOfBattle ReadOrderOfBattle(const std::string& folder)
{
    // The bare file name is passed along with the full path.
    auto read = [&](const char* name) {
        return ReadDataFile((std::filesystem::path(folder) / name).string(), name);
    };
    // The texts are matched to the fields of OrderOfBattleTexts by position, so this order must
    // follow the struct. The files are also read in this order, which decides which unreadable one
    // is reported first.
    return ParseOrderOfBattle({read("armies.txt"), read("corps.txt"), read("divisions.txt"), read("brigades.txt"),
                               read("arms.txt")});
}

}  // namespace brvtool
