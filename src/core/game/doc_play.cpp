#include "core/game/brellhaven_doc.h"
#include "core/host/map_view.h"
#include "core/host/battle_host.h"
#include "core/host/shell.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/format.h"

#include <optional>

void CBrellhavenDoc::OnStart()
{
    CBattle::OnStart();
    SetModifiedFlag();
}

void CBrellhavenDoc::OnStep()
{
    m_clock.SetState(CLOCK_STEP);
    OrderEntry e;
    e.kind = OrderKind::step;
    RecordOrder(std::move(e));
}

OrderResult CBrellhavenDoc::OnSpeed(std::int32_t speed)
{
    if (speed < SPEED_TURBO || speed > SPEED_GRADUAL)
        return OrderResult::Refused(StrFormat("A speed is 1 (Turbo) to 5 (Gradual), not %d.", speed));
    ApplySpeed(speed);
    // The player's choice, also in a battle that plays with a replay's speed.
    if (m_player)
        m_player->speed = speed;
    OrderEntry e;
    e.kind = OrderKind::speed;
    e.value = speed;
    RecordOrder(std::move(e));
    return OrderResult{};
}

void CBrellhavenDoc::ApplySpeed(std::int32_t speed)
{
    // The night keeps its own pace; a speed chosen meanwhile is the one the
    // morning brings back.
    if (m_clock.IsNight()) {
        m_clock.SetSavedSpeed(speed);
        return;
    }
    m_clock.SetSpeed(speed);
}

void CBrellhavenDoc::OnToggleToolWindow(host::ToolWindow window)
{
    host::IToolWindows& windows = m_host->ToolWindows();
    windows.SetVisible(window, !windows.IsVisible(window));
}

int CBrellhavenDoc::ShowVictory(int winner, int basis)
{
    if (m_replaying) {
        // The battle ends as it did then; the scene is not shown again and the watching
        // goes on (a Restart or Quit ended the recorded battle: its log ends there).
        SuspendPlay();
        const OrderEntry* choice = TakeReplayAnswer(OrderKind::victoryChoice, -1);
        ResumePlay();
        return choice ? choice->value : host::kVictoryCancel;
    }
    if (m_tickAnswers) {
        // A network battle is suspended at its decision in both games; Continue goes on only
        // as the players' orders to the clock.
        SuspendPlay();
        const int end = m_tickAnswers->EndVictory(winner, basis);
        OnVictoryChosen(end, winner, basis);
        ResumePlay();
        if (end != host::kVictoryContinue)
            OnStop();
        return end;
    }
    return CBattle::ShowVictory(winner, basis);
}

void CBrellhavenDoc::OnVictoryChosen(int end, int winner, int basis)
{
    OrderEntry choice;
    choice.kind = OrderKind::victoryChoice;
    choice.value = end;
    choice.winner = winner;
    choice.basis = basis;
    RecordOrder(std::move(choice));
}

void CBrellhavenDoc::ShowNightNow()
{
    m_host->MapComposer().SuspendDrawing(true);
    const SideStats u = GetSideStats(SIDE_UNION);
    const SideStats c = GetSideStats(SIDE_CONFEDERATE);
    m_host->Scenes().RunNight(CBattleTime(m_clock.GetTime()).GetDay(), u, c);
    m_host->MapComposer().SuspendDrawing(false);
}

bool CBrellhavenDoc::SetDateTime(std::string_view dateText, std::string_view timeText)
{
    const std::optional<CBattleTime> day = ApplyDateText(CBattleTime(m_clock.GetTime()), dateText);
    if (!day)
        return false;
    const std::optional<CBattleTime> when = ApplyTimeText(*day, timeText);
    // Only a moment of the battle: the clock and the record count from there, and the order
    // log's replay takes no other.
    if (!when || !InBattleCalendar(when->GetTime()))
        return false;
    OrderEntry e;
    e.kind = OrderKind::setTime;
    e.value = when->GetTime();
    RecordOrder(std::move(e));
    GoToTime(when->GetTime());
    return true;
}

void CBrellhavenDoc::GoToTime(std::int32_t t)
{
    // Only the clock moves, its night check included: an evening hour goes through the
    // night. The script and the historical notes keep their places, so a jump forward
    // hands out everything it passed over in the next step and a jump back gives
    // nothing out again. The Hard commanders' marches, posts and plans were made for a
    // moment that is gone: they start afresh at the next phase 0, as after a load.
    LetHardCommandersGo();
    m_clock.SetTime(t);
    m_clock.ShowTime();
}
