/*
 * Pins down how the text keys of a settings store turn into the AppSettings and BattleParams
 * records and back. Most tests fill a fresh in-memory store with the few keys they are about, load
 * it through LoadFrom and compare the resulting records; others save as well and then look at the
 * store itself. Numbers, switches and choices each follow their own rule for odd input: clamp,
 * keep the low byte, or fall back to a fixed choice. The game speed has its own load and save
 * calls, and the last test uses the overloads that take no store and so depend on a ScopedSettings
 * object being alive.
 */
#include "core/game/settings.h"
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace {

// Both results of one load, held by value, so that a test can keep them after the store has
// changed.
struct Loaded
{
    AppSettings app;
    BattleParams params;
};

Loaded LoadFrom(const host::ISettingsStore& store)
{
    Loaded l;
    // Walk is 264 by default, so a loader that skipped absent keys would leave -1 here and fail
    // the comparisons with BattleParams{}.
    l.params.Walk = -1; // anything left over from before must be replaced
    LoadSettings(store, l.app, l.params);
    return l;
}

TEST(Settings, FirstRunGivesTheDefaults)
{
    host::CMemorySettingsStore empty;
    Loaded l = LoadFrom(empty);
    EXPECT_EQ(l.params, BattleParams{});

    const AppSettings& a = l.app;
    EXPECT_EQ(a.PlayType, PLAY_HISTORICAL);
    EXPECT_EQ(a.Side, SIDE_BOTH);
    EXPECT_EQ(a.Opponent, 0);
    EXPECT_FALSE(a.AutoEntr);
    EXPECT_TRUE(a.FixedArtillery);
    EXPECT_TRUE(a.Sound);
    EXPECT_TRUE(a.HistoricalNotes);
    EXPECT_TRUE(a.HistoricalNotesAudio);
    EXPECT_TRUE(a.CombatZones);
    EXPECT_FALSE(a.ShowTroopStats);
    EXPECT_FALSE(a.ShowFieldNotes);
    EXPECT_FALSE(a.LargeTroopIcons);
    EXPECT_EQ(a.TSLeft, 10);
    EXPECT_EQ(a.TSTop, 100);
    EXPECT_EQ(a.TSRight, 110);
    EXPECT_EQ(a.TSBottom, 300);
    EXPECT_EQ(a.FNLeft, 360);
    EXPECT_EQ(a.FNTop, 100);
    // The right and bottom edges are stated as a size: 360 + 260 puts the right edge at 620, and
    // 100 + 350 puts the bottom at 450.
    EXPECT_EQ(a.FNRight - a.FNLeft, 260);
    EXPECT_EQ(a.FNBottom - a.FNTop, 350);
    // Speed is read straight from the store because neither record in Loaded carries it.
    EXPECT_EQ(LoadSpeedSetting(empty), 3);
}

// Every key of section "Params" as an empty store's defaults write it back.
TEST(Settings, EveryBattleParameterKeyAndDefault)
{
    struct Case
    {
        const char* key;
        const char* value;
    };
    // The uneven spellings, such as IncinCasual beside IncindRange, or WeightForst, are the stored
    // key names. Correcting one in the loader would make it pass over values saved under the old
    // spelling.
    const Case expected[] = {
        {"Walk", "264"},       {"Run", "440"},
        {"Horse", "704"},      {"CombatZone", "3"},
        {"BallsRange", "15"},  {"BallsExplo", "2"},
        {"BallsCasual", "35"}, {"IncindRange", "13"},
        {"IncindExplo", "2"},  {"IncinCasual", "35"},
        {"ShrapRange", "5"},   {"ShrapExplo", "2"},
        {"ShrapCasual", "40"}, {"GrapeRange", "2"},
        {"GrapeExplo", "2"},   {"GrapeCasual", "60"},
        {"RifleRange", "1"},   {"RifleExplo", "0"},
        {"RifleCasual", "13"}, {"Wounded", "60"},
        {"Missing", "20"},     {"RetreatThreshold", "20"},
        {"RandomLow", "80"},   {"RandomHi", "120"},
        {"AddEntrench", "1"},  {"AmmoLoss", "2"},
        {"CombtFatAdd", "1"},  {"MoveFatAdd", "1"},
        {"RestFatLoss", "2"},  {"Reload", "60"},
        {"MoveBase", "40"},    {"MoveHill", "20"},
        {"MoveForest", "10"},  {"MoveRiver", "20"},
        {"MoveRoad", "-20"},   {"WeightHill", "8"},
        {"WeightForst", "5"},  {"WeightExper", "1"},
        {"WeightLeadr", "1"},  {"WeightMoral", "5"},
        {"WeightFatig", "5"},  {"WeightEntrn", "5"},
        {"WeightAlive", "20"}, {"WeightDist", "1"},
        {"WeightAgg", "50"},   {"WeightDef", "300"},
        {"WeightEngag", "3"},
    };
    host::CMemorySettingsStore store;
    Loaded l = LoadFrom(store);
    // Loading fills the records with defaults and saving writes them all out, so the store goes
    // from empty to complete. The "<missing>" fallback used below matches no expected value, so a
    // key that was not written shows up as a failure.
    SaveSettings(store, l.app, l.params);
    for (const Case& c : expected)
        EXPECT_EQ(store.GetString("Params", c.key, "<missing>"), c.value) << c.key;

    const std::pair<const char*, const char*> others[] = {
        {"ShowTroopStats", "OFF"},
        {"ShowFieldNotes", "OFF"},
        {"AutoEntr", "OFF"},
        {"FixedArtillery", "ON"},
        {"Sound", "ON"},
        {"HistoricalNotes", "ON"},
        {"HistoricalNotesAudio", "ON"},
        {"CombatZones", "ON"},
        {"PlayType", "0"},
        {"Side", "2"},
        {"Opponent", "0"},
    };
    for (auto [key, value] : others) {
        // The prefix rule holds for this list alone. LargeTroopIcons also lives in "Display" but
        // does not start with "Show", which is why it is checked separately below.
        std::string section = std::string(key).starts_with("Show") ? "Display" : "Options";
        EXPECT_EQ(store.GetString(section, key, "<missing>"), value) << key;
    }
    // Adding a setting means updating the total below as well: the store must hold exactly 47 + 14
    // + 9 = 70 keys, so an extra key fails just as a lost one does.
    EXPECT_EQ(store.GetString("Display", "LargeTroopIcons", "<missing>"), "OFF");
    EXPECT_EQ(store.GetString("Display", "ObjectiveFree", "<missing>"), "ON");
    EXPECT_EQ(store.GetString("Display", "ObjectiveHistorical", "<missing>"), "OFF");
    EXPECT_EQ(store.GetString("Display", "FitWholeField", "<missing>"), "OFF");
    // 47 parameters, 14 display values, 9 options; the clock's speed is not the settings' to write.
    EXPECT_EQ(store.Size(), std::size(expected) + 14 + 9);
    EXPECT_FALSE(store.Read("Params", "Speed").has_value());
}

TEST(Settings, PlayTypeAndSideAreNormalised)
{
    struct Case
    {
        const char* playType;
        const char* side;
        std::uint16_t expectedPlay;
        std::int32_t expectedSide;
    };
    // PlayType is judged after narrowing to 16 bits: 65537 is 65536 + 1, so it counts as 1 and
    // gives free play, while 5, -1 and text fall back to historical. Side keeps 0 and 1, and the
    // other values tried here, 2, 3, 7 and -1, mean both sides.
    for (Case c : {Case{"1", "0", PLAY_FREE, SIDE_UNION}, Case{"0", "1", PLAY_HISTORICAL, SIDE_CONFEDERATE},
                   Case{"5", "7", PLAY_HISTORICAL, SIDE_BOTH}, Case{"-1", "-1", PLAY_HISTORICAL, SIDE_BOTH},
                   Case{"free", "2", PLAY_HISTORICAL, SIDE_BOTH}, Case{"65537", "3", PLAY_FREE, SIDE_BOTH}}) {
        host::CMemorySettingsStore store;
        store.WriteString("Options", "PlayType", c.playType);
        store.WriteString("Options", "Side", c.side);
        Loaded l = LoadFrom(store);
        EXPECT_EQ(l.app.PlayType, c.expectedPlay) << c.playType;
        EXPECT_EQ(l.app.Side, c.expectedSide) << c.side;
    }
}

// Only 1 is the Hard commander; anything else a store may hold is the classic one.
TEST(Settings, OpponentIsClassicUnlessHard)
{
    struct Case
    {
        const char* stored;
        std::int32_t expected;
    };
    // 4294967297 is 2^32 + 1, whose low 32 bits are 1. Reading it must not cut it down to those
    // bits, or the Hard commander would be chosen; PlayType, by contrast, does accept a wrapped 1.
    for (Case c : {Case{"1", 1}, Case{"0", 0}, Case{"2", 0}, Case{"-1", 0}, Case{"hard", 0}, Case{"", 0},
                   Case{"4294967297", 0}}) {
        host::CMemorySettingsStore store;
        store.WriteString("Options", "Opponent", c.stored);
        EXPECT_EQ(LoadFrom(store).app.Opponent, c.expected) << '"' << c.stored << '"';
    }
}

TEST(Settings, OnlyOffInAnyCaseReadsFalse)
{
    struct Case
    {
        const char* text;
        bool expected;
    };
    // The whole text has to match, so "OFF " with its trailing space reads as true, and so does an
    // empty value.
    for (Case c : {Case{"OFF", false}, Case{"off", false}, Case{"oFf", false}, Case{"ON", true},
                   Case{"no", true}, Case{"0", true}, Case{"", true}, Case{"OFF ", true}}) {
        host::CMemorySettingsStore store;
        store.WriteString("Options", "Sound", c.text);
        // Sound is on by default and ShowFieldNotes is off. Using both shows that a value present
        // in the store decides by itself: "no" turns the field notes on instead of leaving them at
        // their default.
        store.WriteString("Display", "ShowFieldNotes", c.text);
        Loaded l = LoadFrom(store);
        EXPECT_EQ(l.app.Sound, c.expected) << '"' << c.text << '"';
        EXPECT_EQ(l.app.ShowFieldNotes, c.expected) << '"' << c.text << '"';
    }
}

// Whatever the settings hold, a parameter is read within the limits the rules can work with;
// values inside them are read as they are.
TEST(Settings, BattleParametersAreTakenWithinTheirLimits)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case
    {
        const char* key;
        std::int32_t stored;
        std::int32_t read;
        // A pointer to member lets each row name the field its key must land in, so one loop
        // serves them all.
        std::int32_t BattleParams::*member;
    };
    // The rows go past a limit, sit on it or stay inside it. Wounded 101 becomes 100, RandomHi
    // 1'000 stays, and Horse 5 stays although it is far from its default of 704. MoveRoad and the
    // weights may be negative, so their lower limit mirrors the upper one instead of being 0.
    const Case cases[] = {
        {"Missing", kMax, 100, &BattleParams::Missing},
        {"Missing", 77, 77, &BattleParams::Missing},
        {"Wounded", kMin, 0, &BattleParams::Wounded},
        {"Wounded", 101, 100, &BattleParams::Wounded},
        {"RetreatThreshold", kMax, 1'000, &BattleParams::RetreatThreshold},
        {"RandomLow", -1, 0, &BattleParams::RandomLow},
        {"RandomHi", kMax, 1'000, &BattleParams::RandomHi},
        {"RandomHi", 1'000, 1'000, &BattleParams::RandomHi},
        {"Horse", 5, 5, &BattleParams::Horse},
        {"Horse", kMax, 100'000, &BattleParams::Horse},
        {"CombatZone", kMin, 0, &BattleParams::CombatZone},
        {"MoveRoad", kMin, -100'000, &BattleParams::MoveRoad},
        {"MoveBase", kMax, 100'000, &BattleParams::MoveBase},
        {"WeightDef", kMax, kWeightLimit, &BattleParams::WeightDef},
        {"WeightAgg", kMin, -kWeightLimit, &BattleParams::WeightAgg},
        {"WeightEngag", -kWeightLimit, -kWeightLimit, &BattleParams::WeightEngag},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        host::CMemorySettingsStore store;
        store.WriteInt("Params", c.key, c.stored);
        const Loaded l = LoadFrom(store);
        EXPECT_EQ(l.params.*c.member, c.read);
        // Nothing else changes.
        BattleParams expected;
        // The rest of the expected record holds defaults, so comparing whole records also catches
        // a key that is read into a second field.
        expected.*c.member = c.read;
        EXPECT_EQ(l.params, expected);
    }

    // The munition table, row by row.
    const struct
    {
        // These parameters sit in an array of rows, so a case needs a row index as well as a
        // column. Their range is 0 to 10'000: 999 passes unchanged and -35 becomes 0.
        const char* key;
        std::int32_t stored;
        std::size_t row;
        std::int32_t MunitionRow::*member;
        std::int32_t read;
    } munitions[] = {
        {"RifleCasual", 999, MUNITION_RIFLE, &MunitionRow::Casual, 999},
        {"RifleCasual", kMax, MUNITION_RIFLE, &MunitionRow::Casual, 10'000},
        {"BallsRange", kMax, MUNITION_BALLS, &MunitionRow::Range, 10'000},
        {"GrapeRange", kMin, MUNITION_GRAPE, &MunitionRow::Range, 0},
        {"ShrapExplo", kMax, MUNITION_SHRAP, &MunitionRow::Explo, 10'000},
        {"IncinCasual", -35, MUNITION_INCIND, &MunitionRow::Casual, 0},
    };
    for (const auto& c : munitions) {
        SCOPED_TRACE(std::string(c.key) + " = " + std::to_string(c.stored));
        host::CMemorySettingsStore store;
        store.WriteInt("Params", c.key, c.stored);
        const Loaded l = LoadFrom(store);
        EXPECT_EQ(l.params.MunitionTable[c.row].*c.member, c.read);
    }
}

TEST(Settings, EightBitParametersKeepTheirLowByte)
{
    host::CMemorySettingsStore store;
    // The byte-sized parameters wrap where the others clamp. 258 is 256 + 2 and leaves 2; -1 has
    // every bit set and leaves 255. Text that is no number gives the default, here 1.
    store.WriteInt("Params", "AmmoLoss", 258);
    store.WriteInt("Params", "Reload", -1);
    store.WriteString("Params", "AddEntrench", "lots");
    Loaded l = LoadFrom(store);
    EXPECT_EQ(l.params.AmmoLoss, 2);
    EXPECT_EQ(l.params.Reload, 255);
    EXPECT_EQ(l.params.AddEntrench, 1);
    // Saving writes what was loaded, not what was stored, so 258 and "lots" are replaced in the
    // store by "2" and "1".
    SaveSettings(store, l.app, l.params);
    EXPECT_EQ(store.GetString("Params", "AmmoLoss", ""), "2");
    EXPECT_EQ(store.GetString("Params", "Reload", ""), "255");
    EXPECT_EQ(store.GetString("Params", "AddEntrench", ""), "1");
}

TEST(Settings, SaveAndLoadRoundTrip)
{
    // Each field gets a value other than its default. One that was left out of either saving or
    // loading would come back as the default and break the comparison.
    AppSettings app;
    app.PlayType = PLAY_FREE;
    app.Side = SIDE_CONFEDERATE;
    app.Opponent = 1;
    app.AutoEntr = true;
    app.FixedArtillery = false;
    app.Sound = false;
    app.HistoricalNotes = false;
    app.HistoricalNotesAudio = false;
    app.CombatZones = false;
    app.ShowTroopStats = true;
    app.ShowFieldNotes = true;
    app.LargeTroopIcons = true;
    app.ObjectiveInFreePlay = false;
    app.ObjectiveInHistoricalPlay = true;
    app.FitWholeField = true;
    app.TSLeft = -5;
    app.TSTop = 7;
    app.TSRight = 205;
    app.TSBottom = 407;
    app.FNLeft = 1000;
    app.FNTop = 20;
    app.FNRight = 1300;
    app.FNBottom = 700;

    BattleParams params;
    // Counting up gives each parameter set from n its own size, so swapped keys show: Walk is
    // 1001, MoveRoad -1002, and the first munition row 1003, 1004, 1005. The table's values stay
    // below its limit of 10'000, so clamping does not alter them.
    std::int32_t n = 1000;
    params.Walk = ++n;
    params.MoveRoad = -(++n);
    for (auto& row : params.MunitionTable)
        row = {++n, ++n, ++n};
    params.WeightEngag = ++n;
    // Both values fit an unsigned byte and survive unchanged; 200 would come back negative from a
    // signed one.
    params.AddEntrench = 200;
    params.Reload = 0;

    host::CMemorySettingsStore store;
    store.WriteString("Install", "Sound_Path", "/opt/sounds");
    SaveSettings(store, app, params);
    // SaveSettings leaves the speed alone, so it has to be saved by its own call.
    SaveSpeedSetting(store, 5);

    Loaded l = LoadFrom(store);
    EXPECT_EQ(l.app, app);
    EXPECT_EQ(l.params, params);
    EXPECT_EQ(LoadSpeedSetting(store), 5);
    EXPECT_EQ(store.GetString("Install", "Sound_Path", ""), "/opt/sounds"); // never written by the game
}

TEST(Settings, GlobalRecordThroughTheInstalledStore)
{
    host::CMemorySettingsStore store;
    store.WriteInt("Params", "RandomHi", 150);
    // While this object lives, the calls without a store argument work on this store. It is
    // declared after the store and is therefore destroyed first.
    host::ScopedSettings scope(store);
    AppSettings app;
    BattleParams params;
    LoadSettings(app, params);
    EXPECT_EQ(params.RandomHi, 150);
    params.RandomHi = 170;
    SaveSettings(app, params);
    // Reading the store directly shows that the save reached it, not merely the record.
    EXPECT_EQ(store.GetInt("Params", "RandomHi", 0), 170);
}

} // namespace
