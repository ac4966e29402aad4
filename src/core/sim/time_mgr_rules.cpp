#include "core/host/battle_host.h"
#include "core/host/battle_sounds.h"
#include "core/host/map_view.h"
#include "core/host/shell.h"
#include "core/host/timer.h"
#include "core/sim/clock_owner.h"
#include "core/sim/clock_speed.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"

namespace {

constexpr std::uint16_t kTimerId = 1;
constexpr std::int32_t kStampInterval = 1800;
// The phase that commits the brigades' positions.
constexpr std::uint16_t kCommitPhase = 5;

}  // namespace

CTimeMgr::CTimeMgr()
{
    m_stepFactor = StepFactor();
}

void CTimeMgr::SetInitialSpeed(std::int32_t speed)
{
    // A stored speed the table does not know would stop the battle for good, and the
    // night's would race through a whole day with no speed of the menu checked.
    if (speed <= SPEED_NIGHT || speed > SPEED_GRADUAL) {
        speed = SPEED_NORMAL;
    }
    m_clockSpeed = speed;
    m_stepFactor = StepFactor();
}

host::IBattleHost& CTimeMgr::Host() const
{
    return m_owner ? m_owner->Host() : host::ScreenHost();
}

std::uint32_t CTimeMgr::TimerInterval() const
{
    return TimerIntervalFor(m_clockSpeed);
}

std::int32_t CTimeMgr::SecondsPerTick() const
{
    return SecondsPerTickFor(m_clockSpeed);
}

std::uint16_t CTimeMgr::StepFactor() const
{
    return StepFactorFor(m_clockSpeed);
}

void CTimeMgr::ShowTime() const
{
    Host().TimeDisplay().ShowTime(FormatDate(), FormatTime(), m_time);
}

void CTimeMgr::Reset()
{
    m_time = m_nextStamp = kBattleStart.GetTime();
    m_phase = 0;
    m_night = 0;
    ShowTime();
}

void CTimeMgr::StartTimer()
{
    m_timerId = Host().Timers().SetTimer(kTimerId, TimerInterval());
}

void CTimeMgr::StopTimer()
{
    if (m_timerId != 0) {
        Host().Timers().KillTimer(m_timerId);
        m_timerId = 0;
    }
}

std::int32_t CTimeMgr::SetState(std::int32_t state)
{
    const std::int32_t previous = m_runState;
    m_runState = state;
    if (!IsRunning()) {
        Host().BattleSounds().EnableBattleAmbience(false);
    }
    return previous;
}

void CTimeMgr::SetSpeed(std::int32_t speed)
{
    m_clockSpeed = speed;
    StopTimer();
    StartTimer();
    m_stepFactor = StepFactor();
}

void CTimeMgr::SetTime(std::int32_t t)
{
    m_time = m_nextStamp = t;
    m_phase = 0;
    // Called from NightCheck with 06:00, this enters NightCheck a second time; m_night is already
    // 1 by then, so the inner call returns at once.
    NightCheck();
}

std::string CTimeMgr::FormatDate() const
{
    return DateText(CBattleTime(m_time));
}

std::string CTimeMgr::FormatTime() const
{
    return TimeText(CBattleTime(m_time));
}

void CTimeMgr::OnTimer(std::uint16_t id)
{
    if (id != m_timerId) {
        return;
    }
    // The order log counts the tick, and a replay gives the orders that came before it.
    if (IsRunning() && m_owner && !m_owner->OnTickStarting()) {
        return;
    }
    // A Step ends stopped, whatever scene it ran into: the night, the fire question
    // and the victory scene all start the clock again when they close.
    const bool stepping = m_runState == CLOCK_STEP;
    if (IsRunning()) {
        m_time += SecondsPerTick();
        if (m_owner) {
            m_owner->BeginTick();
        }
        if (CBattleTime(m_time).GetMinute() % 10 == 0) {
            ShowTime();
        }
        NightCheck();
        const bool commits = !m_night && m_phase == kCommitPhase;
        if (!m_night) {
            if (m_owner) {
                m_owner->RunPhase(m_phase);
            }
            m_phase = static_cast<std::uint16_t>((m_phase + 1) % kPhaseCount);
            Host().Sprites().DrawFrame();
            if (m_time >= m_nextStamp && m_owner && Host().ToolWindows().IsVisible(host::ToolWindow::FieldNotes)) {
                m_owner->PostTimeStamp(FormatTime());
            }
        }
        if (m_time >= m_nextStamp) {
            m_nextStamp += kStampInterval;
        }
        if (m_owner) {
            m_owner->EndTick(commits);
        }
    }
    if (stepping || m_runState == CLOCK_STEP) {
        SetState(CLOCK_STOPPED);
    }
}

void CTimeMgr::NightCheck()
{
    const CBattleTime now(m_time);
    if (IsNightHour(now.GetHour())) {
        if (m_night) {
            return;
        }
        m_savedSpeed = m_clockSpeed;
        m_night = 1;
        SetSpeed(SPEED_NIGHT);
        if (m_owner) {
            m_owner->OnNightfall(now.GetDay());
        }
        const auto morning = CBattleTime::FromFields(now.GetYear(), now.GetMonth(), now.GetDay() + 1, 6);
        SetTime(morning ? morning->GetTime() : m_time);
        // The morning shows at once: a Step into the night stops here, and the
        // evening's time would otherwise stand in the status bar until 6:30.
        ShowTime();
        if (m_owner) {
            m_owner->AfterNightfall();
        }
    } else if (m_night) {
        m_night = 0;
        SetSpeed(m_savedSpeed);
        if (m_owner) {
            m_owner->OnDawn();
        }
    }
}
