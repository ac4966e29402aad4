#pragma once

#include "core/archive/object.h"

#include <cstdint>
#include <string>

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

// Every per-step quantity is multiplied by this: the battle minutes of one cycle.
extern std::uint16_t g_stepFactor;
// The speed to return to when the night ends.
extern std::int32_t g_savedSpeed;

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
    // Takes the speed from the settings (the night's speed, or one the table does not
    // know, is Normal).
    CTimeMgr();
    // Writes the speed the player chose back to the settings.
    ~CTimeMgr() override;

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
    std::int32_t GetChosenSpeed() const { return m_night ? g_savedSpeed : m_clockSpeed; }
    bool IsNight() const { return m_night != 0; }
    bool IsRunning() const { return m_runState == CLOCK_RUNNING || m_runState == CLOCK_STEP; }

    // For building scenarios and test games: the archived fields as they are.
    void SetArchivedState(std::uint16_t timerId, std::int32_t time, std::uint16_t phase, std::int32_t nextStamp,
                          std::int32_t runState);

protected:
    void RunPhase(int phase);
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
};

