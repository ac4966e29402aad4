#pragma once

#include <cstdint>
#include <string>

namespace host {
class IBattleHost;
}

// What the clock's tick needs of the battle that owns it: the six phases' work, the
// order log's hooks around each tick, the night's scene and the morning's resupply,
// and the screen (or none) the battle is shown on. A battle implements it.
class IClockOwner
{
public:
    virtual host::IBattleHost& Host() = 0;
    // Before every running tick: a replay gives the orders that come before it. False
    // when the tick must not run (a replay at its end).
    virtual bool OnTickStarting() = 0;
    // Around the work of a running tick (the battle record's count of ticks and samples).
    virtual void BeginTick() = 0;
    virtual void EndTick(bool commits) = 0;
    // The work of phase 0..5 of the cycle.
    virtual void RunPhase(int phase) = 0;
    // The half-hourly time stamp of the field notes.
    virtual void PostTimeStamp(const std::string& time) = 0;
    // Nightfall of the day of the month: the battle is suspended and the night shown;
    // AfterNightfall follows once the clock stands at the next morning.
    virtual void OnNightfall(int dayOfMonth) = 0;
    virtual void AfterNightfall() = 0;
    // 8:00 AM ends the night: the brigades on the field are resupplied.
    virtual void OnDawn() = 0;

protected:
    ~IClockOwner() = default;
};
