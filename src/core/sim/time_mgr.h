#pragma once

#include "core/archive/object.h"

#include <cstdint>
#include <string>

class IClockOwner;

namespace host {
class IBattleHost;
}

// Run states of the clock (m_runState).
enum ClockState : std::int32_t {
    CLOCK_RUNNING = 0,
    CLOCK_STOPPED = 1,
    CLOCK_STEP = 2,  // run one tick, then stop
};
inline constexpr int kClockStateCount = 3;

// Clock speeds (m_clockSpeed).
enum ClockSpeed : std::int32_t {
    SPEED_NIGHT = 0,
    SPEED_TURBO = 1,
    SPEED_FAST = 2,
    SPEED_NORMAL = 3,
    SPEED_SLOW = 4,
    SPEED_GRADUAL = 5,
};

// The six phases of the simulation cycle, one per tick.
inline constexpr int kPhaseCount = 6;

// The battle rests from 8:00 PM to 8:00 AM.
inline constexpr bool IsNightHour(int hour)
{
    return hour >= 20 || hour < 8;
}

// The battle clock: battle time, the window timer, the six-phase cycle and night.
// It is the first thing in every game file.
class CTimeMgr : public CObject
{
    BRV_DECLARE_SERIAL(CTimeMgr)
public:
    // At Normal speed until the battle gives it the stored one (SetInitialSpeed). The
    // player's choice is written back by the frontend when it ends.
    CTimeMgr();
    ~CTimeMgr() override = default;
    CTimeMgr(const CTimeMgr&) = default;
    CTimeMgr& operator=(const CTimeMgr&) = default;

    // The speed the settings hold, before the clock first runs: the night's speed, or one
    // the table does not know, is Normal.
    void SetInitialSpeed(std::int32_t speed);
    // The battle whose ticks this clock runs; without one a tick only moves the time.
    void SetOwner(IClockOwner* owner) { m_owner = owner; }

    // 18 bytes: timer id, time, phase, next stamp, then run state, speed and
    // night flag as 16 bits each. Loading keeps the live speed and night state.
    void Serialize(CArchive& ar) override;
    // Runs once after a whole game has been loaded and checked, so that what
    // the clock does about the loaded time sees the complete game.
    void AfterLoad();

    // July 1, 08:00, phase 0, day.
    void Reset();
    void StartTimer();
    void StopTimer();
    // Returns the previous state.
    std::int32_t SetState(std::int32_t state);
    void SetSpeed(std::int32_t speed);
    // Time and next time stamp := t, phase 0, then the night check.
    void SetTime(std::int32_t t);
    std::string FormatDate() const;
    std::string FormatTime() const;
    // One tick of the window timer with that id.
    void OnTimer(std::uint16_t id);
    // Sends the date, time and battle time to the time display.
    void ShowTime() const;

    std::uint32_t TimerInterval() const;
    std::int32_t SecondsPerTick() const;
    std::uint16_t StepFactor() const;

    std::uint16_t GetTimerId() const { return m_timerId; }
    std::int32_t GetTime() const { return m_time; }
    std::uint16_t GetPhase() const { return m_phase; }
    std::int32_t GetNextStamp() const { return m_nextStamp; }
    std::int32_t GetRunState() const { return m_runState; }
    std::int32_t GetSpeed() const { return m_clockSpeed; }
    // The speed the player chose: during the night's fast-forward, the one that
    // returns at dawn.
    std::int32_t GetChosenSpeed() const { return m_night ? m_savedSpeed : m_clockSpeed; }
    // The speed to return to when the night ends.
    std::int32_t GetSavedSpeed() const { return m_savedSpeed; }
    void SetSavedSpeed(std::int32_t speed) { m_savedSpeed = speed; }
    // Every per-step quantity is multiplied by this: the battle minutes of one cycle at
    // the speed the clock runs at.
    std::uint16_t GetStepFactor() const { return m_stepFactor; }
    bool IsNight() const { return m_night != 0; }
    bool IsRunning() const { return m_runState == CLOCK_RUNNING || m_runState == CLOCK_STEP; }

    // The speed and night state a game file does not hold, put back as a replay found
    // them (the timer restarts at the speed's interval).
    void RestoreLiveState(std::int32_t speed, bool night);

    // For building scenarios and test games: the archived fields as they are.
    void SetArchivedState(std::uint16_t timerId, std::int32_t time, std::uint16_t phase, std::int32_t nextStamp,
                          std::int32_t runState);

protected:
    host::IBattleHost& Host() const;
    // Nightfall stops the battle for the night scene and jumps to 06:00; 08:00 ends
    // the night's fast-forward.
    void NightCheck();

    std::uint16_t m_timerId = 0;
    std::int32_t m_time = 0;
    std::uint16_t m_phase = 0;
    std::int32_t m_nextStamp = 0;
    std::int32_t m_runState = CLOCK_STOPPED;
    std::int32_t m_clockSpeed = SPEED_NORMAL;
    std::int32_t m_night = 0;
    // The night flag of the file last loaded, until AfterLoad has used it.
    bool m_loadedNight = false;
    std::int32_t m_savedSpeed = SPEED_NORMAL;
    std::uint16_t m_stepFactor = 1;
    IClockOwner* m_owner = nullptr;
};

