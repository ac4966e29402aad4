/*
 * Controls the running of the battle clock and what interrupts it: start, stop and step, the
 * victory and night scenes, and a change of date or time. It also walks the brigades of a division
 * or corps one call at a time. SuspendPlay and ResumePlay work as a pair around a scene through
 * m_wasState and two visibility flags, so a second suspend before the resume would overwrite what
 * the first one kept.
 */
#include "core/game/brellhaven_doc.h"
#include "core/host/map_view.h"
#include "core/host/shell.h"
#include "core/toolkit/calendar.h"

#include <optional>

void CBrellhavenDoc::OnStart()
{
    m_clock.SetState(CLOCK_RUNNING);
    SetModifiedFlag();
}

void CBrellhavenDoc::OnStop()
{
    m_clock.SetState(CLOCK_STOPPED);
}

void CBrellhavenDoc::OnStep()
{
    m_clock.SetState(CLOCK_STEP);
}

void CBrellhavenDoc::OnSpeed(std::int32_t speed)
{
    // The night keeps its own pace; a speed chosen meanwhile is the one the
    // morning brings back.
    if (m_clock.IsNight()) {
        g_savedSpeed = speed;
        return;
    }
    m_clock.SetSpeed(speed);
}

void CBrellhavenDoc::SuspendPlay()
{
    // Read before OnStop, which would overwrite the state to come back to.
    m_wasState = m_clock.GetRunState();
    OnStop();
    host::MapComposer().SuspendDrawing(true);
    host::IToolWindows& windows = host::ToolWindows();
    m_tsWasVisible = windows.IsVisible(host::ToolWindow::TroopStats);
    m_fnWasVisible = windows.IsVisible(host::ToolWindow::FieldNotes);
    windows.SetVisible(host::ToolWindow::TroopStats, false);
    windows.SetVisible(host::ToolWindow::FieldNotes, false);
}

void CBrellhavenDoc::ResumePlay()
{
    // A clock that was stopped before the scene stays stopped, and likewise a window that was
    // hidden stays hidden.
    if (m_wasState == CLOCK_RUNNING) {
        OnStart();
    } else if (m_wasState == CLOCK_STEP) {
        OnStep();
    }
    host::MapComposer().SuspendDrawing(false);
    host::IToolWindows& windows = host::ToolWindows();
    if (m_tsWasVisible) {
        windows.SetVisible(host::ToolWindow::TroopStats, true);
    }
    if (m_fnWasVisible) {
        windows.SetVisible(host::ToolWindow::FieldNotes, true);
    }
}

void CBrellhavenDoc::OnToggleToolWindow(host::ToolWindow window)
{
    host::IToolWindows& windows = host::ToolWindows();
    windows.SetVisible(window, !windows.IsVisible(window));
}

int CBrellhavenDoc::ShowVictory(int winner, int basis)
{
    SuspendPlay();
    SideStats u;
    SideStats c;
    m_battleMgr.GetSideStats(0, u);
    m_battleMgr.GetSideStats(1, c);
    const int end = host::Scenes().RunVictory(winner, basis, u, c);
    // Quitting only posts the close request, so drawing is let go on while the clock stays stopped
    // and the tool windows hidden. After a restart the run state from before the scene is applied
    // to the new game.
    switch (end) {
    case host::kVictoryContinue:
        ResumePlay();
        break;
    case host::kVictoryQuit:
        host::AppCommands().PostCloseRequest();
        host::MapComposer().SuspendDrawing(false);
        break;
    case host::kVictoryRestart:
        host::AppCommands().NewGame();
        ResumePlay();
        break;
    default:
        break;
    }
    return end;
}

void CBrellhavenDoc::ShowNightNow()
{
    // Only drawing is held back here; unlike ShowVictory, the run state and tool windows are left
    // alone.
    host::MapComposer().SuspendDrawing(true);
    SideStats u;
    SideStats c;
    m_battleMgr.GetSideStats(0, u);
    m_battleMgr.GetSideStats(1, c);
    host::Scenes().RunNight(CBattleTime(m_clock.GetTime()).GetDay(), u, c);
    host::MapComposer().SuspendDrawing(false);
}

bool CBrellhavenDoc::SetDateTime(std::string_view dateText, std::string_view timeText)
{
    // Both texts are worked out before the clock is touched, so a good date with a bad time
    // changes nothing.
    const std::optional<CBattleTime> day = ApplyDateText(CBattleTime(m_clock.GetTime()), dateText);
    if (!day)
        return false;
    const std::optional<CBattleTime> when = ApplyTimeText(*day, timeText);
    if (!when)
        return false;
    // The clock's own night check runs first: an evening hour goes through the night.
    m_clock.SetTime(when->GetTime());
    // The script and the historical notes carry on from the new time, as after opening
    // a game, instead of handing out at once all that a jump forward passed over.
    m_script.Resync(m_clock.GetTime());
    m_history.Resync(m_clock.GetTime());
    m_clock.ShowTime();
    return true;
}

CBrigade* CBrellhavenDoc::NextBrigadeOfDivision(int division, int& cursor)
{
    if (division < 0 || static_cast<std::size_t>(division) >= m_divisions.GetSize()) {
        return nullptr;
    }
    const std::uint16_t index = m_divisions[static_cast<std::size_t>(division)]->NextBrigade(cursor);
    // 0xFFFF marks the end of the division; an index beyond the brigades also ends the walk.
    if (index == 0xFFFF || index >= m_brigades.GetSize()) {
        return nullptr;
    }
    return m_brigades[index];
}

CBrigade* CBrellhavenDoc::NextBrigadeOfCorps(int corps, int& cursor)
{
    if (corps < 0 || static_cast<std::size_t>(corps) >= m_corps.GetSize()) {
        return nullptr;
    }
    const CCorps& c = *m_corps[static_cast<std::size_t>(corps)];
    // A cursor of -2 begins a new walk. The place among the divisions is held in members between
    // calls, so only one corps walk can be under way at a time.
    if (cursor == -2) {
        cursor = -1;
        m_corpsCursor = -1;
        const std::uint16_t first = c.NextDivision(m_corpsCursor);
        m_corpsDivision = first == 0xFFFF ? -1 : first;
    }
    while (m_corpsDivision >= 0) {
        if (CBrigade* b = NextBrigadeOfDivision(m_corpsDivision, cursor)) {
            return b;
        }
        const std::uint16_t next = c.NextDivision(m_corpsCursor);
        m_corpsDivision = next == 0xFFFF ? -1 : next;
        // The next division starts from a fresh cursor in the same call, so divisions without
        // brigades are passed over unseen.
        cursor = -1;
    }
    return nullptr;
}
