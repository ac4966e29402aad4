/*
 * Drives the battle from window timer ticks: OnTimer advances the time, lets NightCheck decide
 * between day and night, and by day runs one phase of the cycle through RunPhase. Brigades are
 * stepped in phase 0, the drawing stages follow, and phase 5 commits the new positions. While
 * m_night is set the clock runs on but no phase does. Speed changes go through SetSpeed so that
 * the timer interval and g_stepFactor keep up with m_clockSpeed, and g_savedSpeed holds the
 * daytime speed until dawn.
 */
#include "core/game/app_options.h"
#include "core/game/arrival_notes.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/field_notes.h"
#include "core/game/settings.h"
#include "core/host/map_view.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/host/timer.h"
#include "core/host/battle_sounds.h"
#include "core/sim/battle_events.h"
#include "core/sim/clock_speed.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"

std::uint16_t g_stepFactor = 1;
std::int32_t g_savedSpeed = SPEED_NORMAL;

namespace {

constexpr std::uint16_t kTimerId = 1;
constexpr std::int32_t kStampInterval = 1800;
// The phase that commits the brigades' positions.
constexpr std::uint16_t kCommitPhase = 5;

}  // namespace

CTimeMgr::CTimeMgr()
{
    std::int32_t speed = LoadSpeedSetting(host::Settings());
    // A stored speed the table does not know would stop the battle for good, and the
    // night's would race through a whole day with no speed of the menu checked.
    if (speed <= SPEED_NIGHT || speed > SPEED_GRADUAL) {
        speed = SPEED_NORMAL;
    }
    m_clockSpeed = speed;
    g_stepFactor = StepFactor();
}

CTimeMgr::~CTimeMgr()
{
    // GetChosenSpeed rather than m_clockSpeed, so that quitting during the night does not store
    // the night's speed as the player's choice.
    SaveSpeedSetting(host::Settings(), GetChosenSpeed());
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
    host::TimeDisplay().ShowTime(FormatDate(), FormatTime(), m_time);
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
    m_timerId = host::Timers().SetTimer(kTimerId, TimerInterval());
}

void CTimeMgr::StopTimer()
{
    // An id of 0 means no timer is set, which makes a second call do nothing.
    if (m_timerId != 0) {
        host::Timers().KillTimer(m_timerId);
        m_timerId = 0;
    }
}

std::int32_t CTimeMgr::SetState(std::int32_t state)
{
    const std::int32_t previous = m_runState;
    m_runState = state;
    if (!IsRunning()) {
        host::BattleSounds().EnableBattleAmbience(false);
    }
    return previous;
}

void CTimeMgr::SetSpeed(std::int32_t speed)
{
    // The speed comes first, since both the new timer's interval and the step factor are worked
    // out from it. The timer is set even if none was running before.
    m_clockSpeed = speed;
    StopTimer();
    StartTimer();
    g_stepFactor = StepFactor();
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
    if (IsRunning() && g_pDoc && !g_pDoc->OnTickStarting()) {
        return;
    }
    // A Step ends stopped, whatever scene it ran into: the night, the fire question
    // and the victory scene all start the clock again when they close.
    const bool stepping = m_runState == CLOCK_STEP;
    if (IsRunning()) {
        m_time += SecondsPerTick();
        if (g_pDoc) {
            g_pDoc->GetRecord().BeginTick(*g_pDoc);
        }
        if (CBattleTime(m_time).GetMinute() % 10 == 0) {
            ShowTime();
        }
        NightCheck();
        // Read before m_phase moves on, since after phase 5 it would already be 0 and EndTick
        // would not be told of the commit.
        const bool commits = !m_night && m_phase == kCommitPhase;
        if (!m_night) {
            RunPhase(m_phase);
            m_phase = static_cast<std::uint16_t>((m_phase + 1) % kPhaseCount);
            host::Sprites().DrawFrame();
            if (m_time >= m_nextStamp && host::ToolWindows().IsVisible(host::ToolWindow::FieldNotes) && g_pDoc) {
                g_pDoc->GetFieldNotes().AddNote(std::make_unique<CFieldNote>(
                    NOTE_INFORMATION, 0, FormatTime(), NOTE_LEFT, ColourByIndex(15), nullptr, nullptr, 0, ""));
            }
        }
        // Outside the daytime block, so the stamp also advances through the night. It moves by at
        // most one half hour per tick: from 08:00 the next is 08:30.
        if (m_time >= m_nextStamp) {
            m_nextStamp += kStampInterval;
        }
        if (g_pDoc) {
            g_pDoc->GetRecord().EndTick(*g_pDoc, commits);
            g_pDoc->GetBattleMgr().Assess();
        }
    }
    if (stepping || m_runState == CLOCK_STEP) {
        SetState(CLOCK_STOPPED);
    }
}

void CTimeMgr::RunPhase(int phase)
{
    CBrellhavenDoc* doc = g_pDoc;
    if (!doc) {
        return;
    }
    const AppSettings& options = g_app;
    switch (phase) {
    case 0:
        PostArrivalNotes(doc->GetBrigades().ActivateArrivals(m_time, doc->GetBoard()), options, doc->IsComputerCommandingBoth(),
                         doc->GetDivisions(), doc->GetBoard(), doc->GetRoads(), doc->GetFieldNotes());
        // Orders come from the script in historical play, otherwise from the computer for both
        // sides or for the side the player did not take. With SIDE_BOTH and no computer command,
        // none are given here. They come before Step so that they are in place when the brigades
        // are stepped in the same tick.
        if (options.PlayType == PLAY_HISTORICAL) {
            doc->GetScript().Apply(m_time, options.Side, doc->GetBrigades(), doc->GetDivisions(), doc->GetCorpsList());
        } else if (doc->IsComputerCommandingBoth()) {
            doc->GetCommander().CommandSide(SIDE_UNION, doc->GetBrigades(), doc->GetBoard());
            doc->GetCommander().CommandSide(SIDE_CONFEDERATE, doc->GetBrigades(), doc->GetBoard());
        } else if (options.Side != SIDE_BOTH) {
            doc->GetCommander().CommandSide(options.Side == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION, doc->GetBrigades(),
                                            doc->GetBoard());
        }
        doc->GetBrigades().Step(doc->GetBoard(), doc->GetBattleMgr(), {options.PlayType, options.Side});
        break;
    case 1:
        if (options.PlayType == PLAY_HISTORICAL) {
            doc->GetHistory().Update(m_time, options.HistoricalNotes);
        }
        doc->GetZoneNotes().UpdateZoneNotes(m_time, options.CombatZones);
        break;
    case 2:
        host::MapComposer().StageMap();
        break;
    case 3:
        host::MapComposer().StageOverlays();
        break;
    case 4:
        host::MapComposer().StagePieces();
        break;
    case 5:
        doc->GetBrigades().CommitAll();
        doc->GetBoard().CommitOccupancy();
        host::MapComposer().Present();
        break;
    default:
        break;
    }
}

void CTimeMgr::NightCheck()
{
    const CBattleTime now(m_time);
    if (IsNightHour(now.GetHour())) {
        // Without this return, the fast-forward would save its own speed as the one to restore and
        // run the night scene again on each tick.
        if (m_night) {
            return;
        }
        g_savedSpeed = m_clockSpeed;
        m_night = 1;
        SetSpeed(SPEED_NIGHT);
        CBrellhavenDoc* doc = g_pDoc;
        if (doc) {
            doc->SuspendPlay();
            SideStats u;
            SideStats c;
            doc->GetBattleMgr().GetSideStats(SIDE_UNION, u);
            doc->GetBattleMgr().GetSideStats(SIDE_CONFEDERATE, c);
            BattleEvents().OnNight(now.GetDay(), u, c);
            host::Scenes().RunNight(now.GetDay(), u, c);
        }
        // The day may come to 32: FromFields carries July 32 into August 1. From 20:00 on July 1
        // the clock lands at 06:00 on July 2 and fast-forwards the last two hours to 08:00.
        const auto morning = CBattleTime::FromFields(now.GetYear(), now.GetMonth(), now.GetDay() + 1, 6);
        SetTime(morning ? morning->GetTime() : m_time);
        // The morning shows at once: a Step into the night stops here, and the
        // evening's time would otherwise stand in the status bar until 6:30.
        ShowTime();
        if (doc) {
            doc->ResumePlay();
        }
    } else if (m_night) {
        // Clearing the flag makes dawn happen once: later daytime ticks skip this branch, so the
        // brigades are resupplied once per night.
        m_night = 0;
        SetSpeed(g_savedSpeed);
        if (g_pDoc) {
            g_pDoc->GetBrigades().ResupplyAll();
        }
    }
}
