#pragma once

#include "core/units/battle_params.h"

#include <cstdint>

class CRandom;
class CUnit;
class CWarZone;
class IBattleEvents;

namespace host {
class IBattleHost;
}

// What the rules of the units need from the battle they are fought in: its parameters,
// the minutes of one cycle, its dice, whoever follows its events, the player's answer to
// the fire question and the screen it is shown on (or none). A battle implements it; the
// units never reach for a battle of their own.
class IUnitRules
{
public:
    virtual ~IUnitRules() = default;

    virtual const BattleParams& Params() const = 0;
    // Every per-step quantity is multiplied by this: the battle minutes of one cycle.
    virtual std::uint16_t StepFactor() const = 0;
    // The battle generator: the rules draw their chances from it alone.
    virtual CRandom& Random() = 0;
    virtual IBattleEvents& Events() = 0;
    // "Should we fire?" for a unit under engagement order 3.
    virtual bool AskToFire(const CUnit& unit) = 0;
    // Men fall in the zone: the zone's note may start its count again first.
    virtual void OnZoneHit(CWarZone& zone) = 0;

    // Where shots, flashes, sounds and the troop statistics go: the screen's services
    // for the battle on the screen, silent stand-ins for any other.
    virtual host::IBattleHost& Host() = 0;
};

// lo..hi drawn from the battle's generator.
int RandomRange(IUnitRules& rules, int lo, int hi);
