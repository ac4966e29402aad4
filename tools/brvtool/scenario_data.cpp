/*
 * Parses one scenario table into a start time and one placement for each brigade. The time is
 * settled first, because pending arrivals are compared with it. Each row is then checked by state,
 * filled up from the order of battle where cells are left out, and tested for consistent head
 * counts. Rows may come in any order, but the result is sorted by brigade index and has no gaps or
 * repeats.
 */
#include "brvtool/scenario_data.h"

#include "core/sim/time_mgr.h"

#include <map>

namespace brvtool {

ScenarioData ParseScenario(std::string_view text, const std::string& file, const OrderOfBattle& oob,
                           const land::Land& land, const land::LandRaster& raster)
{
    DataTable table(text, file, {"brigade", "state", "at", "aim", "arrives", "entry"},
                    {"men", "dead", "wounded", "missing", "morale", "entrench", "engage", "disengage"});
    ScenarioData scenario;
    scenario.file = file;
    // A flag is needed because the time member holds a value even when no setting gave one. If the
    // setting is repeated, the last one counts.
    bool timeSeen = false;
    for (const auto& setting : table.Settings()) {
        if (setting.key != "time")
            throw DataError(file, setting.line, "unknown setting \"" + setting.key + "\"; only \"time\" is known");
        auto time = ParseBattleTime(setting.value);
        if (!time)
            throw DataError(file, setting.line, "the time \"" + setting.value + "\" is not a day and a time such as \"1 8:00 AM\"");
        if (IsNightHour(time->GetHour()))
            throw DataError(file, setting.line, "a scenario starts in daylight, 8:00 AM to 8:00 PM");
        scenario.time = *time;
        timeSeen = true;
    }
    if (!timeSeen)
        throw DataError(file, 0, "missing the setting \"time\", such as \"time 1 8:00 AM\"");

    // The map does two jobs: it exposes a brigade given twice and it puts the rows into index
    // order.
    std::map<int, BrigadePlacement> byIndex;
    for (const auto& row : table.Rows()) {
        BrigadePlacement p;
        p.line = row.line;
        const std::string& index = table.Cell(row, "brigade");
        // The value is dereferenced right after the check, here and in the checks below, which
        // relies on Fail not returning.
        auto b = ParseWholeInt(index);
        if (!b || *b < 0 || *b >= kBrigadeCount)
            table.Fail(row, "unknown brigade " + index);
        p.brigade = static_cast<int>(*b);
        const BrigadeEntry& entry = oob.Brigade(p.brigade);

        const std::string& state = table.Cell(row, "state");
        if (state == "board")
            p.state = BrigadeState::Board;
        else if (state == "pending")
            p.state = BrigadeState::Pending;
        else if (state == "gone")
            p.state = BrigadeState::Gone;
        else
            table.Fail(row, "the state \"" + state + "\" is not board, pending or gone");

        const std::string& at = table.Cell(row, "at");
        const std::string& arrives = table.Cell(row, "arrives");
        p.entry = table.Cell(row, "entry");
        if (p.state == BrigadeState::Pending) {
            if (!at.empty())
                table.Fail(row, "a pending brigade comes by its entry road; leave \"at\" empty");
            auto time = ParseBattleTime(arrives);
            if (!time)
                table.Fail(row, "a pending brigade needs its arrival, a day and a time such as \"1 10:30 AM\"");
            // An arrival equal to the start time is refused as well; such a brigade belongs on the
            // board.
            if (*time <= scenario.time)
                table.Fail(row, "the arrival " + arrives + " is not after the scenario's time");
            p.arrival = *time;
            auto point = land.EntryPoint(p.entry);
            if (p.entry.empty() || !point)
                table.Fail(row, "the entry \"" + p.entry + "\" is not a road that reaches the map's edge");
            p.position = *point;
            // Integer division turns the entry point into its cell. If cells were 10 wide, x 37
            // and y 52 would give row 5, column 3.
            p.cell = {point->y / land::kCellSize, point->x / land::kCellSize};
        } else {
            if (!arrives.empty() || !p.entry.empty())
                table.Fail(row, "only a pending brigade has an arrival and an entry");
            // Brigades that are not pending get the scenario's own time as their arrival.
            p.arrival = scenario.time;
            if (p.state == BrigadeState::Board && at.empty())
                table.Fail(row, "a brigade on the board needs its cell, \"row,column\"");
            // Only a brigade on the board must have a cell. One that is gone may name a cell,
            // which is then checked the same way, or leave it empty.
            if (!at.empty()) {
                if (std::string fault = CellFault(at); !fault.empty())
                    table.Fail(row, fault);
                // The result is used unchecked, so an empty answer from CellFault must mean that
                // ParseCell succeeds.
                auto cell = ParseCell(at);
                if (raster.At(cell->row, cell->column).moveCost == 0)
                    table.Fail(row, "the cell " + at + " is water without a crossing; no brigade can stand there");
                p.cell = *cell;
                // The brigade stands at the centre of its cell. With cells 10 wide, row 5, column
                // 3 would give x 35, y 55.
                p.position = {cell->column * land::kCellSize + land::kCellSize / 2,
                              cell->row * land::kCellSize + land::kCellSize / 2};
            } else {
                // Marks a brigade without a place on the map; a real cell never gives negative
                // coordinates.
                p.position = {-1, -1};
            }
        }
        // Cells left out fall back on the brigade's entry in the order of battle, except
        // entrenchment, which falls back on 0.
        p.aim = static_cast<int>(table.OptionalInt(row, "aim", 0, 359).value_or(entry.aim));
        p.morale = static_cast<int>(table.OptionalInt(row, "morale", 0, 100).value_or(entry.morale));
        p.entrenchment = static_cast<int>(table.OptionalInt(row, "entrench", 0, 100).value_or(0));
        if (entry.arm == ARM_ARTILLERY && p.entrenchment != 0)
            table.Fail(row, "artillery never entrenches");
        if (p.state == BrigadeState::Pending && p.entrenchment != 0)
            table.Fail(row, "a brigade that has not arrived cannot be entrenched");
        const auto engagement = table.OptionalInt(row, "engage", 0, kEngagementOrderCount - 1);
        p.engagement = static_cast<int>(engagement.value_or(entry.engagement));
        p.disengagement =
            static_cast<int>(table.OptionalInt(row, "disengage", 0, kDisengagementOrderCount - 1).value_or(entry.disengagement));
        // A battery that seeks the enemy fires at its aim whoever stands there: only the
        // script opens the guns' fire.
        if (entry.arm == ARM_ARTILLERY && engagement && *engagement != 0)
            table.Fail(row, "guns start the morning at engagement 0; the script opens their fire");

        auto men = table.OptionalInt(row, "men", 0, 65535);
        auto dead = table.OptionalInt(row, "dead", 0, 65535);
        auto wounded = table.OptionalInt(row, "wounded", 0, 65535);
        auto missing = table.OptionalInt(row, "missing", 0, 65535);
        // The four counts stand or fall together and must account for everyone. For a brigade of
        // 1400, the counts 1100, 50, 200 and 50 pass; with 40 missing they add up to 1390 and the
        // row is refused.
        if (men || dead || wounded || missing) {
            if (!men || !dead || !wounded || !missing)
                table.Fail(row, "give all four of men, dead, wounded and missing, or none");
            if (*men + *dead + *wounded + *missing != entry.men)
                table.Fail(row, "men, dead, wounded and missing add up to " +
                                    std::to_string(*men + *dead + *wounded + *missing) + ", not the brigade's " +
                                    std::to_string(entry.men));
            p.men = static_cast<int>(*men);
            p.dead = static_cast<int>(*dead);
            p.wounded = static_cast<int>(*wounded);
            p.missing = static_cast<int>(*missing);
        } else {
            p.men = entry.men;
        }
        // Without counts a brigade has its full strength, so one that is gone has to give all
        // four, with men at 0 and the losses adding up to the whole brigade. The next check is the
        // converse, so men at 0 and the state "gone" always go together.
        if (p.state == BrigadeState::Gone && p.men != 0)
            table.Fail(row, "a brigade that is gone has no men left");
        if (p.state != BrigadeState::Gone && p.men == 0)
            table.Fail(row, "a brigade without men is gone");
        if (p.state == BrigadeState::Pending && p.men != entry.men)
            table.Fail(row, "a brigade that has not arrived has lost no men");
        // emplace leaves an existing entry untouched and reports false, which is how a second row
        // for the same brigade is found.
        if (!byIndex.emplace(p.brigade, p).second)
            table.Fail(row, "brigade " + std::to_string(p.brigade) + " is given twice");
    }
    for (int i = 0; i < kBrigadeCount; ++i)
        if (!byIndex.count(i))
            throw DataError(file, 0, "brigade " + std::to_string(i) + " is missing; every brigade has a row");
    // The map is walked in ascending order, so the placement at position i is that of brigade i.
    for (auto& [index, p] : byIndex)
        scenario.brigades.push_back(std::move(p));
    return scenario;
}

}  // namespace brvtool
