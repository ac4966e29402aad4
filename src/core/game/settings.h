#pragma once

#include "core/toolkit/geometry.h"
#include "core/units/battle_params.h"

#include <array>
#include <cstdint>

namespace host {
class ISettingsStore;
}

// The application's options and the tool windows' places. The values here are those before
// settings are read; a first run's values are the store defaults that LoadSettings applies.
struct AppSettings
{
    std::uint16_t PlayType = PLAY_HISTORICAL;
    std::int32_t Side = SIDE_BOTH;
    // The commander of the computer's side in free play with one side: 0 classic, 1 Hard.
    std::int32_t Opponent = 0;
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
    // The objective outlined on the map, chosen apart for free and for historical play.
    bool ObjectiveInFreePlay = true;
    bool ObjectiveInHistoricalPlay = false;
    // The map starts at the zoom that shows the whole field, tool windows beside it (the first
    // start on a wide screen chooses it).
    bool FitWholeField = false;
    std::int32_t TSLeft = 0, TSTop = 0, TSRight = 0, TSBottom = 0;
    std::int32_t FNLeft = 0, FNTop = 0, FNRight = 0, FNBottom = 0;

    friend bool operator==(const AppSettings&, const AppSettings&) = default;
};

// The tool windows' places of a first run, as the settings keep them.
inline constexpr Rect kDefaultTroopStatsRect{10, 100, 110, 300};
inline constexpr Rect kDefaultFieldNotesRect{360, 100, 620, 450};

// Reads sections "Params" (but "Speed"), "Display" and "Options"; missing or unreadable values
// take their defaults. A PlayType other than 1 becomes 0, a Side other than 0 or 1 becomes 2,
// an Opponent other than 1 becomes 0.
// Battle parameters are taken within kParamLimits (battle_params.h), the 8-bit ones keep their
// low byte: whatever the settings or a replay hold, the rules can compute with them.
void LoadSettings(const host::ISettingsStore& store, AppSettings& app, BattleParams& params);
// Writes every key LoadSettings reads, booleans as "ON" and "OFF".
void SaveSettings(host::ISettingsStore& store, const AppSettings& app, const BattleParams& params);

// The same with the installed store.
void LoadSettings(AppSettings& app, BattleParams& params);
void SaveSettings(const AppSettings& app, const BattleParams& params);

// Whether the store holds nothing of the game yet: the player's first start.
bool IsFirstStart(const host::ISettingsStore& store);

// The clock's speed, kept with the battle parameters (default 3).
std::int32_t LoadSpeedSetting(const host::ISettingsStore& store);
void SaveSpeedSetting(host::ISettingsStore& store, std::int32_t speed);

// A stored boolean: anything but "OFF" in any letter case is on.
bool ReadOnOff(const host::ISettingsStore& store, const char* section, const char* key, bool def);
void WriteOnOff(host::ISettingsStore& store, const char* section, const char* key, bool value);
