#pragma once

#include <array>
#include <cstdint>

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

// A weight of the ratings and the computer's scores as the rules use it: weights are read within
// +-kWeightLimit (kParamLimits), and the rules take them so again whatever a test or tool set,
// so that every product of the scores (at most about 5.3e18, the attack score at the limits)
// fits in the 64 bits they are worked out in.
inline constexpr std::int32_t kWeightLimit = 1'000'000;
constexpr std::int64_t Weight(std::int32_t stored)
{
    return stored < -kWeightLimit ? -kWeightLimit : stored > kWeightLimit ? kWeightLimit : stored;
}

// The values a battle parameter may take when it is read from outside the battle (the settings,
// a replay's context); anything beyond is taken as the nearest limit. The game's own values lie
// well inside. At the limits the largest figures the rules work out in 32 bits stay far below 2^31
// (Percent works in 64 bits):
//   a gun's casualties    Casual x step factor 36 = 360,000, then x RandomHi / 100 = 3,600,000
//   a volley's            step factor 36 x Casual x rating 255 = 91,800,000; / 100 x RandomHi / 100
//                         x 2 on the flank = 18,360,000
//   a shell's flight      Range x 8 points = 80,000, x (inclination 255 - 50) = 16,400,000
//   the retreat test      RetreatThreshold x strength 65,535 = 65,535,000, / 100 x morale 255
//                         = 167,114,250
// Wounded and Missing are each a share of the men hit; the 8-bit fields can hold no more than
// their byte, which is all they keep of what the settings hold.
struct ParamRange
{
    std::int32_t low;
    std::int32_t high;

    constexpr std::int32_t Clamp(std::int32_t v) const { return v < low ? low : v > high ? high : v; }
    constexpr bool Holds(std::int32_t v) const { return v >= low && v <= high; }
};

struct MunitionLimits
{
    ParamRange Range;
    ParamRange Explo;
    ParamRange Casual;
};

// BattleParams field by field.
struct BattleParamLimits
{
    ParamRange Walk, Run, Horse, CombatZone;
    std::array<MunitionLimits, 5> MunitionTable;
    ParamRange Wounded, Missing, RetreatThreshold, RandomLow, RandomHi;
    ParamRange AddEntrench, AmmoLoss, CombtFatAdd, MoveFatAdd, RestFatLoss, Reload;
    ParamRange MoveBase, MoveHill, MoveForest, MoveRiver, MoveRoad;
    ParamRange WeightHill, WeightForst, WeightExper, WeightLeadr, WeightMoral, WeightFatig, WeightEntrn,
        WeightAlive, WeightDist, WeightAgg, WeightDef, WeightEngag;
};

namespace param_limits {
inline constexpr ParamRange kMarch{0, 100'000};           // Walk, Run, Horse (stored only)
inline constexpr ParamRange kCells{0, 10'000};            // a munition's range, in cells
inline constexpr ParamRange kMunition{0, 10'000};         // a munition's Explo and Casual
inline constexpr ParamRange kShare{0, 100};               // percent of the men hit
inline constexpr ParamRange kPercent{0, 1'000};           // RetreatThreshold, RandomLow, RandomHi
inline constexpr ParamRange kByte{0, 255};                // the 8-bit fields
inline constexpr ParamRange kMoveCost{-100'000, 100'000}; // stored only
inline constexpr ParamRange kWeight{-kWeightLimit, kWeightLimit};
inline constexpr MunitionLimits kRow{kCells, kMunition, kMunition};
} // namespace param_limits

inline constexpr BattleParamLimits kParamLimits = [] {
    using namespace param_limits;
    BattleParamLimits l{};
    l.Walk = l.Run = l.Horse = kMarch;
    l.CombatZone = {0, 1'000};
    l.MunitionTable = {kRow, kRow, kRow, kRow, kRow};
    l.Wounded = l.Missing = kShare;
    l.RetreatThreshold = l.RandomLow = l.RandomHi = kPercent;
    l.AddEntrench = l.AmmoLoss = l.CombtFatAdd = l.MoveFatAdd = l.RestFatLoss = l.Reload = kByte;
    l.MoveBase = l.MoveHill = l.MoveForest = l.MoveRiver = l.MoveRoad = kMoveCost;
    l.WeightHill = l.WeightForst = l.WeightExper = l.WeightLeadr = l.WeightMoral = l.WeightFatig =
        l.WeightEntrn = l.WeightAlive = l.WeightDist = l.WeightAgg = l.WeightDef = l.WeightEngag = kWeight;
    return l;
}();
