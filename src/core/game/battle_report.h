#pragma once

#include "core/game/battle_record.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// What the after-action report shows, worked out from a battle record alone, so that
// the game's window and brvtool's page tell the same figures.

// One line of the table of formations: an army, one of its corps or one of their divisions.
// Brigades count from the moment they reach the field, as in the side statistics.
struct FormationRow
{
    enum Level { kArmy, kCorps, kDivision };
    Level level = kArmy;
    int side = 0;
    std::string name;
    std::uint32_t initialStrength = 0;
    std::uint32_t dead = 0;
    std::uint32_t wounded = 0;
    std::uint32_t missing = 0;
    std::uint32_t brigades = 0;
    std::uint32_t eliminated = 0;

    std::uint32_t Casualties() const { return dead + wounded + missing; }
    // Casualties per hundred men at the start, rounded down (0 for none at the start).
    std::uint32_t PercentLost() const;
};

// Per army: its row, then each corps followed by its divisions. Corps and divisions
// without a brigade on the field yet are left out.
std::vector<FormationRow> FormationTable(const CBattleRecord& record);

// The side's totals over its brigades as the record last saw them.
FormationRow SideTotals(const CBattleRecord& record, int side);

struct ZoneLoss
{
    std::string name;
    std::uint32_t number = 0;
    std::array<std::uint32_t, 2> losses{};
};
// Each zone's losses at the record's last sample, in the zones' order.
std::vector<ZoneLoss> ZoneLosses(const CBattleRecord& record);

// How the zones' losses stand against the armies'. A zone counts the men struck down in it,
// where they fell (the map's cells, as the Map tab shows them), from the record's first sample
// to its last. An army counts what its brigades lost up to the record's latest state (the
// Formations tab, the Battle Summary): the losses before the zones began counting too (the
// earlier days of a later morning), and of a volley that destroys a brigade only the men the
// brigade had left, where the zone takes the whole volley. For each side
//   army = zones + before + since - beyond.
struct ZoneAccount
{
    std::int32_t from = 0;  // the first and the last sample's time
    std::int32_t to = 0;
    std::array<std::uint32_t, 2> zones{};
    std::array<std::uint32_t, 2> army{};
    // Lost before the first sample and not in any zone then.
    std::array<std::uint32_t, 2> before{};
    // Lost after the last sample.
    std::array<std::uint32_t, 2> since{};
    // Struck in the zones beyond the men the brigades had left; below 0, men lost where no
    // zone counts them.
    std::array<std::int64_t, 2> beyond{};
};
ZoneAccount AccountForZones(const CBattleRecord& record);
// The note under the zones: what they count, from when to when, and where the armies'
// totals differ, by how much and why.
std::string ZoneAccountText(const ZoneAccount& account);
// The zones' tip: what they count and why their sum may differ from the armies' losses.
std::string ZoneCountTip();

// The time axis of the report's charts: daylight runs at one unit per ten minutes, and a
// night (or any gap of more than an hour between samples) takes a fixed narrow band.
struct ChartAxis
{
    static constexpr double kNightWidth = 6.0;
    struct Mark
    {
        double x = 0;
        std::string label;
        bool dayStart = false;
    };
    struct Band
    {
        double from = 0;
        double to = 0;
    };
    std::vector<std::int32_t> times;
    std::vector<double> sampleX;
    std::vector<Mark> marks;
    std::vector<Band> nights;
    double width = 0;
    // When the record ends in a night: the last moment it knows (0 otherwise).
    std::int32_t endTime = 0;

    // Where a battle time stands on the axis.
    double XOf(std::int32_t time) const;
};
ChartAxis BattleAxis(const CBattleRecord& record);

// A sentence about an event for the player ("Arrival: Iron Brigade (Union)").
std::string DescribeEvent(const CBattleRecord& record, const RecordEvent& event);
// The winner's name and the basis of a decision.
std::string DecisionText(int winner, int basis);
// "Union" / "Confederate".
const char* SideName(int side);

// The samples as comma-separated values with a heading line. The zones' columns are headed by
// their names in quotes (a comma or quote in a name becomes a blank); a name that begins with
// =, +, -, @, a tab or a carriage return, which a spreadsheet would run as a formula, is
// headed with an apostrophe before it.
std::string SamplesCsv(const CBattleRecord& record);
