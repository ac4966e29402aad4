/*
 * Carries the options, the window places and the battle parameters between memory and a settings
 * store. Loading and saving walk the same tables, ForEachParam for the parameters and the key
 * arrays for most of the rest, so a row added there is both read and written. PlayType, Side,
 * Opponent and the speed stand outside the tables and are handled by name. Loading corrects values
 * that have a rule, while saving writes them as they stand.
 */
#include "core/game/settings.h"

#include "core/host/settings_store.h"

#include <cctype>
#include <string>
#include <type_traits>


namespace {

constexpr const char* kParams = "Params";
constexpr const char* kDisplay = "Display";
constexpr const char* kOptions = "Options";

// Every key of section "Params" with its member and the member's limits, in the record's order.
template <class Params, class F> void ForEachParam(Params& p, F&& f)
{
    // Row order must match MunitionTable, which is indexed by the same row. The store finds values
    // by these exact spellings, so changing one, even IncinCasual, would leave the value already
    // saved under it unread.
    static constexpr const char* kMunitionKeys[5][3] = {
        {"BallsRange", "BallsExplo", "BallsCasual"}, {"IncindRange", "IncindExplo", "IncinCasual"},
        {"ShrapRange", "ShrapExplo", "ShrapCasual"}, {"GrapeRange", "GrapeExplo", "GrapeCasual"},
        {"RifleRange", "RifleExplo", "RifleCasual"},
    };
    const BattleParamLimits& l = kParamLimits;
    // f is called with members of different widths, so it has to be generic. Params may be const,
    // which lets SaveSettings use the same list as LoadSettings.
    f("Walk", p.Walk, l.Walk);
    f("Run", p.Run, l.Run);
    f("Horse", p.Horse, l.Horse);
    f("CombatZone", p.CombatZone, l.CombatZone);
    for (std::size_t row = 0; row < 5; ++row) {
        f(kMunitionKeys[row][0], p.MunitionTable[row].Range, l.MunitionTable[row].Range);
        f(kMunitionKeys[row][1], p.MunitionTable[row].Explo, l.MunitionTable[row].Explo);
        f(kMunitionKeys[row][2], p.MunitionTable[row].Casual, l.MunitionTable[row].Casual);
    }
    f("Wounded", p.Wounded, l.Wounded);
    f("Missing", p.Missing, l.Missing);
    f("RetreatThreshold", p.RetreatThreshold, l.RetreatThreshold);
    f("RandomLow", p.RandomLow, l.RandomLow);
    f("RandomHi", p.RandomHi, l.RandomHi);
    f("AddEntrench", p.AddEntrench, l.AddEntrench);
    f("AmmoLoss", p.AmmoLoss, l.AmmoLoss);
    f("CombtFatAdd", p.CombtFatAdd, l.CombtFatAdd);
    f("MoveFatAdd", p.MoveFatAdd, l.MoveFatAdd);
    f("RestFatLoss", p.RestFatLoss, l.RestFatLoss);
    f("Reload", p.Reload, l.Reload);
    f("MoveBase", p.MoveBase, l.MoveBase);
    f("MoveHill", p.MoveHill, l.MoveHill);
    f("MoveForest", p.MoveForest, l.MoveForest);
    f("MoveRiver", p.MoveRiver, l.MoveRiver);
    f("MoveRoad", p.MoveRoad, l.MoveRoad);
    f("WeightHill", p.WeightHill, l.WeightHill);
    f("WeightForst", p.WeightForst, l.WeightForst);
    f("WeightExper", p.WeightExper, l.WeightExper);
    f("WeightLeadr", p.WeightLeadr, l.WeightLeadr);
    f("WeightMoral", p.WeightMoral, l.WeightMoral);
    f("WeightFatig", p.WeightFatig, l.WeightFatig);
    f("WeightEntrn", p.WeightEntrn, l.WeightEntrn);
    f("WeightAlive", p.WeightAlive, l.WeightAlive);
    f("WeightDist", p.WeightDist, l.WeightDist);
    f("WeightAgg", p.WeightAgg, l.WeightAgg);
    f("WeightDef", p.WeightDef, l.WeightDef);
    f("WeightEngag", p.WeightEngag, l.WeightEngag);
}

// A whole-number option: the member pointer tells the loops which field of AppSettings to read or
// write, and def is used only on loading.
struct IntKey
{
    const char* section;
    const char* key;
    std::int32_t AppSettings::*member;
    std::int32_t def;
};

constexpr IntKey kIntKeys[] = {
    {kDisplay, "TSLeft", &AppSettings::TSLeft, kDefaultTroopStatsRect.left},
    {kDisplay, "TSRight", &AppSettings::TSRight, kDefaultTroopStatsRect.right},
    {kDisplay, "TSTop", &AppSettings::TSTop, kDefaultTroopStatsRect.top},
    {kDisplay, "TSBottom", &AppSettings::TSBottom, kDefaultTroopStatsRect.bottom},
    {kDisplay, "FNLeft", &AppSettings::FNLeft, kDefaultFieldNotesRect.left},
    {kDisplay, "FNRight", &AppSettings::FNRight, kDefaultFieldNotesRect.right},
    {kDisplay, "FNTop", &AppSettings::FNTop, kDefaultFieldNotesRect.top},
    {kDisplay, "FNBottom", &AppSettings::FNBottom, kDefaultFieldNotesRect.bottom},
};

struct BoolKey
{
    const char* section;
    const char* key;
    bool AppSettings::*member;
    bool def;
};

// The key need not be the member's name: ObjectiveFree is stored for ObjectiveInFreePlay.
constexpr BoolKey kDisplayBools[] = {
    {kDisplay, "ShowTroopStats", &AppSettings::ShowTroopStats, false},
    {kDisplay, "ShowFieldNotes", &AppSettings::ShowFieldNotes, false},
    {kDisplay, "LargeTroopIcons", &AppSettings::LargeTroopIcons, false},
    {kDisplay, "ObjectiveFree", &AppSettings::ObjectiveInFreePlay, true},
    {kDisplay, "ObjectiveHistorical", &AppSettings::ObjectiveInHistoricalPlay, false},
    {kDisplay, "FitWholeField", &AppSettings::FitWholeField, false},
};

// These defaults can differ from the initial values in AppSettings: AutoEntr begins as true and
// CombatZones as false, but loading from a store without the keys makes them false and true.
constexpr BoolKey kOptionBools[] = {
    {kOptions, "AutoEntr", &AppSettings::AutoEntr, false},
    {kOptions, "FixedArtillery", &AppSettings::FixedArtillery, true},
    {kOptions, "Sound", &AppSettings::Sound, true},
    {kOptions, "HistoricalNotes", &AppSettings::HistoricalNotes, true},
    {kOptions, "HistoricalNotesAudio", &AppSettings::HistoricalNotesAudio, true},
    {kOptions, "CombatZones", &AppSettings::CombatZones, true},
};

} // namespace

bool ReadOnOff(const host::ISettingsStore& store, const char* section, const char* key, bool def)
{
    std::string value = store.GetString(section, key, def ? "ON" : "OFF");
    // toupper is undefined for most negative values, which a plain char may hold, hence the step
    // through unsigned char. "off" and "Off" both read as false, while "0" or "no" reads as true.
    for (char& c : value)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return value != "OFF";
}

void WriteOnOff(host::ISettingsStore& store, const char* section, const char* key, bool value)
{
    store.WriteString(section, key, value ? "ON" : "OFF");
}

void LoadSettings(const host::ISettingsStore& store, AppSettings& app, BattleParams& params)
{
    // Reset first, because each member's present value serves as the default for its key below;
    // otherwise a missing key would keep whatever the caller had.
    params = BattleParams{};
    ForEachParam(params, [&](const char* key, auto& member, const ParamRange& limits) {
        using Member = std::remove_reference_t<decltype(member)>;
        // A stored 300 shows the two cases: an 8-bit member keeps 300 - 256 = 44, a wider one goes
        // through Clamp with its own limits.
        const std::int32_t stored = store.GetInt(kParams, key, static_cast<std::int32_t>(member));
        // The 8-bit members keep the low byte of what the store holds; the others are taken
        // within their limits, so that no rule overflows whatever the settings or a replay hold.
        if constexpr (sizeof(Member) == 1)
            member = static_cast<Member>(stored);
        else
            member = limits.Clamp(stored);
    });

    for (const IntKey& k : kIntKeys)
        app.*k.member = store.GetInt(k.section, k.key, k.def);
    for (const BoolKey& k : kDisplayBools)
        app.*k.member = ReadOnOff(store, k.section, k.key, k.def);

    app.PlayType = static_cast<std::uint16_t>(store.GetInt(kOptions, "PlayType", PLAY_HISTORICAL));
    app.Side = store.GetInt(kOptions, "Side", SIDE_BOTH);
    app.Opponent = store.GetInt(kOptions, "Opponent", 0);
    for (const BoolKey& k : kOptionBools)
        app.*k.member = ReadOnOff(store, k.section, k.key, k.def);

    // The store may hold any number, so the three choices are brought back to known values after
    // reading. The next SaveSettings then writes the corrected value over the bad one.
    if (app.PlayType != PLAY_FREE)
        app.PlayType = PLAY_HISTORICAL;
    if (app.Side != SIDE_UNION && app.Side != SIDE_CONFEDERATE)
        app.Side = SIDE_BOTH;
    if (app.Opponent != 1)
        app.Opponent = 0;
}

void SaveSettings(host::ISettingsStore& store, const AppSettings& app, const BattleParams& params)
{
    // The limits are ignored here: a wider member outside them is stored as it is and clamped on
    // the next load.
    ForEachParam(params, [&](const char* key, const auto& member, const ParamRange&) {
        store.WriteInt(kParams, key, static_cast<std::int32_t>(member));
    });
    for (const IntKey& k : kIntKeys)
        store.WriteInt(k.section, k.key, app.*k.member);
    for (const BoolKey& k : kDisplayBools)
        WriteOnOff(store, k.section, k.key, app.*k.member);
    store.WriteInt(kOptions, "PlayType", app.PlayType);
    store.WriteInt(kOptions, "Side", app.Side);
    store.WriteInt(kOptions, "Opponent", app.Opponent);
    for (const BoolKey& k : kOptionBools)
        WriteOnOff(store, k.section, k.key, app.*k.member);
    store.Flush();
}

void LoadSettings(AppSettings& app, BattleParams& params)
{
    LoadSettings(host::Settings(), app, params);
}

void SaveSettings(const AppSettings& app, const BattleParams& params)
{
    SaveSettings(host::Settings(), app, params);
}

// Has to be asked before the first SaveSettings, which writes PlayType and makes the answer false
// from then on.
bool IsFirstStart(const host::ISettingsStore& store)
{
    // Every run writes its play type at exit.
    return !store.Read(kOptions, "PlayType").has_value();
}

// Speed shares section "Params" but is not in ForEachParam, so LoadSettings and SaveSettings leave
// it alone. The number comes back as stored, with no limits applied.
std::int32_t LoadSpeedSetting(const host::ISettingsStore& store)
{
    return store.GetInt(kParams, "Speed", 3);
}

void SaveSpeedSetting(host::ISettingsStore& store, std::int32_t speed)
{
    store.WriteInt(kParams, "Speed", speed);
    store.Flush();
}
