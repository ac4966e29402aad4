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

// A weight of the ratings and the computer's scores as the rules use it: stored weights are kept
// as read, but the rules take them within +-kWeightLimit, so that every product of the scores
// (at most about 5.3e18, the attack score at the limits) fits in the 64 bits they are worked out in.
inline constexpr std::int32_t kWeightLimit = 1'000'000;
constexpr std::int64_t Weight(std::int32_t stored)
{
    return stored < -kWeightLimit ? -kWeightLimit : stored > kWeightLimit ? kWeightLimit : stored;
}

