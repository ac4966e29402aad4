#pragma once

#include "core/toolkit/geometry.h"

#include <array>
#include <cstdint>

namespace host {
class ISettingsStore;
}

// Play options.
enum PlayKind : std::uint16_t { PLAY_HISTORICAL = 0, PLAY_FREE = 1 };
enum PlayerSide : std::int32_t { SIDE_UNION = 0, SIDE_CONFEDERATE = 1, SIDE_BOTH = 2 };

// Rows of the munition table.
enum MunitionKind : int {
    MUNITION_BALLS = 0,
    MUNITION_INCIND,
    MUNITION_SHRAP,
    MUNITION_GRAPE,
    MUNITION_RIFLE
};

struct MunitionRow
{
    std::int32_t Range;
    std::int32_t Explo;
    std::int32_t Casual;

    friend bool operator==(const MunitionRow&, const MunitionRow&) = default;
};

// The battle parameters of settings section "Params", named by their keys. The values here are
// the defaults of a first run; LoadSettings replaces them with the stored ones.
struct BattleParams
{
    std::int32_t Walk = 264;     // stored only
    std::int32_t Run = 440;      // stored only
    std::int32_t Horse = 704;    // stored only
    std::int32_t CombatZone = 3; // stored only
    std::array<MunitionRow, 5> MunitionTable = {{
        {15, 2, 35}, // Balls
        {13, 2, 35}, // Incind
        {5, 2, 40},  // Shrap
        {2, 2, 60},  // Grape
        {1, 0, 13},  // Rifle: only Casual is read
    }};
    std::int32_t Wounded = 60;
    std::int32_t Missing = 20;
    std::int32_t RetreatThreshold = 20;
    std::int32_t RandomLow = 80;
    std::int32_t RandomHi = 120;
    std::uint8_t AddEntrench = 1;
    std::uint8_t AmmoLoss = 2;
    std::uint8_t CombtFatAdd = 1;
    std::uint8_t MoveFatAdd = 1;
    std::uint8_t RestFatLoss = 2;
    std::uint8_t Reload = 60;     // stored only
    std::int32_t MoveBase = 40;   // stored only
    std::int32_t MoveHill = 20;   // stored only
    std::int32_t MoveForest = 10; // stored only
    std::int32_t MoveRiver = 20;  // stored only
    std::int32_t MoveRoad = -20;  // stored only
    std::int32_t WeightHill = 8;
    std::int32_t WeightForst = 5;
    std::int32_t WeightExper = 1; // stored only
    std::int32_t WeightLeadr = 1; // stored only
    std::int32_t WeightMoral = 5;
    std::int32_t WeightFatig = 5;
    std::int32_t WeightEntrn = 5;
    std::int32_t WeightAlive = 20;
    std::int32_t WeightDist = 1;
    std::int32_t WeightAgg = 50;
    std::int32_t WeightDef = 300;
    std::int32_t WeightEngag = 3;

    friend bool operator==(const BattleParams&, const BattleParams&) = default;
};

// The one record of battle parameters, read by the simulation.
extern BattleParams g_params;

// A weight of the ratings and the computer's scores as the rules use it: stored weights are kept
// as read, but the rules take them within +-kWeightLimit, so that every product of the scores
// (at most about 5.3e18, the attack score at the limits) fits in the 64 bits they are worked out in.
inline constexpr std::int32_t kWeightLimit = 1'000'000;
constexpr std::int64_t Weight(std::int32_t stored)
{
    return stored < -kWeightLimit ? -kWeightLimit : stored > kWeightLimit ? kWeightLimit : stored;
}

// The application's options and the tool windows' places. The values here are those before
// settings are read; a first run's values are the store defaults that LoadSettings applies.
struct AppSettings
{
    std::uint16_t PlayType = PLAY_HISTORICAL;
    std::int32_t Side = SIDE_BOTH;
    bool AutoEntr = true;
    bool FixedArtillery = true;
    bool Sound = true;
    bool HistoricalNotes = true;
    bool HistoricalNotesAudio = true;
    bool CombatZones = false;
    bool ShowTroopStats = false;
    bool ShowFieldNotes = false;
    // The pieces and map notes drawn at the zoom's scale instead of their own size.
    bool LargeTroopIcons = false;
    std::int32_t TSLeft = 0, TSTop = 0, TSRight = 0, TSBottom = 0;
    std::int32_t FNLeft = 0, FNTop = 0, FNRight = 0, FNBottom = 0;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The tool windows' places of a first run, as the settings keep them.
inline constexpr Rect kDefaultTroopStatsRect{10, 100, 110, 300};
inline constexpr Rect kDefaultFieldNotesRect{360, 100, 620, 450};

// Reads sections "Params" (but "Speed"), "Display" and "Options"; missing or unreadable values
// take their defaults. A PlayType other than 1 becomes 0, a Side other than 0 or 1 becomes 2.
void LoadSettings(const host::ISettingsStore& store, AppSettings& app, BattleParams& params);
// Writes every key LoadSettings reads, booleans as "ON" and "OFF".
void SaveSettings(host::ISettingsStore& store, const AppSettings& app, const BattleParams& params);

// The same with the installed store and g_params.
void LoadSettings(AppSettings& app);
void SaveSettings(const AppSettings& app);

// The clock's speed, kept with the battle parameters (default 3).
std::int32_t LoadSpeedSetting(const host::ISettingsStore& store);
void SaveSpeedSetting(host::ISettingsStore& store, std::int32_t speed);

// A stored boolean: anything but "OFF" in any letter case is on.
bool ReadOnOff(const host::ISettingsStore& store, const char* section, const char* key, bool def);
void WriteOnOff(host::ISettingsStore& store, const char* section, const char* key, bool value);
