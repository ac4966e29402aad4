#pragma once

#include <cstdint>

// Standing engagement orders (m_engagementOrder).
enum EngagementOrder : std::uint8_t {
    ENGAGE_HOLD = 0,         // hold position; fire when fired upon
    ENGAGE_CLOSE_RANGE = 1,  // seek enemy at close range
    ENGAGE_LONG_RANGE = 2,   // seek enemy at long range
    ENGAGE_ASK = 3,          // inform commander before firing
};
inline constexpr int kEngagementOrderCount = 4;

// Standing disengagement orders (m_disengagementOrder).
enum DisengagementOrder : std::uint8_t {
    DISENGAGE_IMMEDIATELY = 0,
    DISENGAGE_WHEN_FORCED = 1,
    DISENGAGE_WHEN_ORDERED = 2,
};
inline constexpr int kDisengagementOrderCount = 3;

// Artillery ammunition (m_ammunitionType).
enum AmmunitionType : std::uint8_t {
    AMMO_SOLID_SHOT = 0,
    AMMO_SHELL = 1,
    AMMO_CASE_SHOT = 2,
    AMMO_CANISTER = 3,
};
inline constexpr int kAmmunitionTypeCount = 4;

// The arm of a brigade (GetArm).
enum Arm : int {
    ARM_INFANTRY = 0,
    ARM_CAVALRY = 1,
    ARM_ARTILLERY = 2,
};

// Sides are 0 Union and 1 Confederate; the army index equals the side.
// Brigades 0..65 are the Union's, 66..117 the Confederacy's.
inline constexpr int kBrigadeCount = 118;
inline constexpr int kFirstConfederateBrigade = 66;
inline constexpr int kArmyCount = 2;

// The side that the brigade with this index belongs to.
inline int SideOfBrigadeIndex(int index)
{
    return index < kFirstConfederateBrigade ? 0 : 1;
}
