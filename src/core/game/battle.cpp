/*
 * Builds a battle from settings and text files, or as an off-screen copy of another, and carries
 * it through ticks, saving, loading and modal scenes. The battle owns its clock: a tick opens in
 * BeginTick, works through the cases of RunPhase and closes in EndTick, which also asks whether
 * the battle is decided. Phase 0 brings in arrivals, gives computer or scripted orders and steps
 * the brigades; phases 1 to 4 update notes and stage the picture; phase 5 commits the moves and
 * presents them. Events raised on the way pass through the On... methods to the record and to an
 * optional listener. Board cells, attacker lists, notes and the map selection point at brigades
 * the brigade list owns, so copying, emptying and loading must follow the order given here.
 */
#include "core/game/battle.h"

#include "core/archive/archive.h"
#include "core/game/game_classes.h"
#include "core/game/app_options.h"
#include "core/game/arrival_notes.h"
#include "core/game/settings.h"
#include "core/host/battle_host.h"
#include "core/host/battle_sounds.h"
#include "core/host/map_view.h"
#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"
#include "core/units/combat_support.h"

#include <unordered_map>

BRV_IMPLEMENT_DYNAMIC(CBattle, CObject, 3)

CBattle::CBattle() : m_host(&host::ScreenHost())
{
    AppSettings app;
    LoadSettings(host::Settings(), app, m_params);
    // Any stored opponent other than 1 becomes 0, the classic commander, so later code need only
    // test for 1.
    m_options = PlayOptions{app.PlayType, app.Side, app.HistoricalNotes, app.CombatZones,
                            static_cast<std::uint8_t>(app.Opponent == 1 ? 1 : 0)};
    m_clock.SetInitialSpeed(LoadSpeedSetting(host::Settings()));
    m_clock.SetOwner(this);
    m_script.ReadFile(DataFilePath(DATA_TEXT, "script.txt"));
    m_roads.ReadFile(DataFilePath(DATA_TEXT, "roads.txt"));
}

// Members left out of this list take their defaults from the class: no listener, no order route,
// the immediate planner, and empty notes, history, record and alerts. The board and the four unit
// lists also start empty and are filled in the body, because their pointers need translating. A
// new member that affects the course of the battle must be added here, or copies will drift from
// the original.
CBattle::CBattle(const CBattle& other)
    : CObject(other),
      m_clock(other.m_clock),
      m_battleMgr(other.m_battleMgr),
      m_commander(other.m_commander),
      m_script(other.m_script),
      m_roads(other.m_roads),
      m_keepsRecord(false),
      m_params(other.m_params),
      m_options(other.m_options),
      m_random(other.m_random),
      m_computerBoth(other.m_computerBoth),
      m_opponents(other.m_opponents),
      m_hard(other.m_hard),
      m_hardActive(other.m_hardActive),
      m_hardLookAhead(other.m_hardLookAhead),
      m_lastFireAnswer(other.m_lastFireAnswer),
      m_host(&host::SilentHost()),
      m_wasState(other.m_wasState),
      m_tsWasVisible(other.m_tsWasVisible),
      m_fnWasVisible(other.m_fnWasVisible),
      m_corpsCursor(other.m_corpsCursor),
      m_corpsDivision(other.m_corpsDivision)
{
    // The copied clock must call back into this battle; with the original as its owner, stepping
    // the copy would run the original's phases.
    m_clock.SetOwner(this);

    // The order of battle, piece for piece; a piece of the original stands for the copy's
    // piece of the same index wherever the board or an attacker list names it.
    for (const auto& a : other.m_armies) {
        m_armies.Add(std::make_unique<CArmy>(*a));
    }
    for (const auto& c : other.m_corps) {
        m_corps.Add(std::make_unique<CCorps>(*c));
    }
    for (const auto& d : other.m_divisions) {
        m_divisions.Add(std::make_unique<CDivision>(*d));
    }
    // Maps each original brigade to its clone by address. A pointer that is not in the original's
    // brigade list, null included, is looked up without being followed and translates to null.
    std::unordered_map<const CPlayingPiece*, CBrigade*> same;
    same.reserve(other.m_brigades.GetSize());
    for (const auto& b : other.m_brigades) {
        CBrigade* copy = m_brigades.Add(b->Clone());
        same.emplace(b.get(), copy);
    }
    auto piece = [&](CPlayingPiece* p) -> CPlayingPiece* {
        const auto it = same.find(p);
        return it != same.end() ? it->second : nullptr;
    };
    auto unit = [&](CUnit* u) -> CUnit* {
        const auto it = same.find(u);
        return it != same.end() ? it->second : nullptr;
    };
    // This waits until all brigades are cloned, since an attacker may stand later in the list than
    // its target: brigade 0 attacked by brigade 5 could not be translated while 5 had no clone.
    for (const auto& b : m_brigades) {
        b->RemapAttackers(unit);
    }

    // The board: the cells with all they hold, then the zones as a file holds them (the
    // grid is laid out afresh first, which empties the zones; storing only reads them).
    if (other.m_board.HasCells()) {
        m_board.CreateGrid();
        for (int r = 0; r < BOARD_ROWS; ++r) {
            for (int c = 0; c < BOARD_COLUMNS; ++c) {
                CWarCell& cell = *m_board.GetCell(r, c);
                // The assignment brings over the original's occupants, so the remap must follow at
                // once for the copy's cell to name the copy's own brigades.
                cell = *other.m_board.GetCell(r, c);
                cell.RemapOccupants(piece);
            }
        }
    }
    {
        // The zones go through an archive in memory: the first archive stores the original's, the
        // second reads those bytes back into this board as new objects.
        CArchive out;
        const_cast<CTypedObArray<CZone>&>(other.m_board.GetZones()).SerializeElements(out);
        CArchive in(out.GetBytes(), GameClassRegistry());
        m_board.Zones().SerializeElements(in);
    }

    host::IMapWindow* view = &m_host->MapWindow();
    // The notes are built from this board's zones, so they come after the zones are read; only
    // then is there something for the original's note states to be copied onto.
    m_zoneNotes.BuildZoneNotes(m_board, &m_fieldNotes, view);
    m_zoneNotes.CopyStateFrom(other.m_zoneNotes);
    m_brigades.SetLinksAll(&m_fieldNotes, view, m_host);
}

CBattle::~CBattle() = default;

bool CBattle::IsOnScreen() const
{
    return m_host->IsOnScreen();
}

// One sequence serves both storing and loading, so changing the order or adding a part makes
// existing games unreadable. Play options, parameters, the random generator and the Hard
// commanders' memory are not written here.
void CBattle::Serialize(CArchive& ar)
{
    m_clock.Serialize(ar);
    m_battleMgr.Serialize(ar);
    m_board.Serialize(ar);
    m_armies.Serialize(ar);
    m_corps.Serialize(ar);
    m_divisions.Serialize(ar);
    m_brigades.Serialize(ar);
}

void CBattle::DeleteContents()
{
    // The map's selection and a drag under way hold the brigades about to go; they let
    // go first, and the map is repainted for the game as it will stand.
    m_host->Selection().ClearSelection();
    // The board is emptied before the brigade list, as its cells refer to brigades that the list
    // owns and is about to destroy.
    m_board.DeleteContents();
    m_armies.RemoveAll();
    m_corps.RemoveAll();
    m_divisions.RemoveAll();
    m_brigades.RemoveAll();
    m_commander.Forget();
    LetHardCommandersGo();
    m_zoneNotes.DeleteAll();
    // Notes point at the brigades that have just gone; none may outlive them, even
    // when the load that follows fails.
    m_fieldNotes.Clear();
    // The brigade list is empty by now, so the watch starts again knowing no brigade of the old
    // game.
    m_alerts.Reset(m_brigades);
}

std::vector<std::uint8_t> CBattle::StoreGame()
{
    // Plans still in the making are brought in first, so that the bytes describe a battle at rest.
    SettlePlanning();
    CArchive ar;
    Serialize(ar);
    return ar.TakeBytes();
}

void CBattle::AfterLoad()
{
    const std::int32_t now = m_clock.GetTime();
    m_script.Resync(now);
    m_history.Resync(now);
    m_battleMgr.ResetAfterLoad();
    m_brigades.ChoosePicturesAll();
    host::IMapWindow* view = &m_host->MapWindow();
    m_zoneNotes.BuildZoneNotes(m_board, &m_fieldNotes, view);
    // Clearing comes after the zone notes are built and before the saved notes are restored; done
    // any later, it would wipe what the record has just put back.
    m_fieldNotes.Clear();
    m_fieldNotes.SetTime(now);
    if (m_recordRestored) {
        // The notes the player had when the game was saved.
        m_record.RestoreNotes(*this, m_fieldNotes, view);
    }
    m_alerts.Reset(m_brigades);
    m_host->Selection().ClearSelection();
    m_clock.ShowTime();
    m_brigades.SetLinksAll(&m_fieldNotes, view, m_host);
    if (m_recordRestored) {
        m_record.Resume(*this);
    } else {
        m_record.Start(*this);
    }
    // The flag serves one load. Left set, it would make the next game, loaded without a record,
    // resume the previous one's instead of starting its own.
    m_recordRestored = false;
    m_host->TimeDisplay().ShowStanding();
    // Last, so that whatever the clock starts for the loaded time finds the
    // whole game in place.
    m_clock.AfterLoad();
}

// ---- Play control

void CBattle::OnStart()
{
    m_clock.SetState(CLOCK_RUNNING);
}

void CBattle::OnStop()
{
    m_clock.SetState(CLOCK_STOPPED);
}

void CBattle::SuspendPlay()
{
    // The state is read before OnStop overwrites it. Only one level is remembered: a second
    // suspension before ResumePlay would save a stopped clock and hidden windows, and play would
    // not come back. Each call needs its own ResumePlay, or an end that means to stay suspended.
    m_wasState = m_clock.GetRunState();
    OnStop();
    m_host->MapComposer().SuspendDrawing(true);
    host::IToolWindows& windows = m_host->ToolWindows();
    m_tsWasVisible = windows.IsVisible(host::ToolWindow::TroopStats);
    m_fnWasVisible = windows.IsVisible(host::ToolWindow::FieldNotes);
    windows.SetVisible(host::ToolWindow::TroopStats, false);
    windows.SetVisible(host::ToolWindow::FieldNotes, false);
}

void CBattle::ResumePlay()
{
    // A battle that was already stopped when suspended matches neither branch and stays stopped;
    // only the drawing and the windows come back.
    if (m_wasState == CLOCK_RUNNING) {
        OnStart();
    } else if (m_wasState == CLOCK_STEP) {
        // The step under way goes on (not a new Step of the player's).
        m_clock.SetState(CLOCK_STEP);
    }
    m_host->MapComposer().SuspendDrawing(false);
    host::IToolWindows& windows = m_host->ToolWindows();
    if (m_tsWasVisible) {
        windows.SetVisible(host::ToolWindow::TroopStats, true);
    }
    if (m_fnWasVisible) {
        windows.SetVisible(host::ToolWindow::FieldNotes, true);
    }
}

int CBattle::ShowVictory(int winner, int basis)
{
    SuspendPlay();
    const SideStats u = GetSideStats(SIDE_UNION);
    const SideStats c = GetSideStats(SIDE_CONFEDERATE);
    const int end = m_host->Scenes().RunVictory(winner, basis, u, c);
    // Overrides hear of the choice while the old battle is still in place, before a restart can
    // replace it.
    OnVictoryChosen(end, winner, basis);
    switch (end) {
    case host::kVictoryContinue:
        ResumePlay();
        break;
    // The clock stays stopped and the tool windows stay hidden here. Only drawing is switched back
    // on, since the close is a posted request and the window lives on until it is handled.
    case host::kVictoryQuit:
        m_host->AppCommands().PostCloseRequest();
        m_host->MapComposer().SuspendDrawing(false);
        break;
    case host::kVictoryRestart:
        m_host->AppCommands().NewGame();
        ResumePlay();
        break;
    default:
        break;
    }
    return end;
}

bool CBattle::AnswerFireQuestion(const CUnit& unit)
{
    if (!IsOnScreen()) {
        return m_lastFireAnswer;
    }
    const std::string question = StrFormat(LoadResString(IDS_FIRE_QUESTION), unit.GetName());
    // Anything but Yes counts as a refusal. The answer is kept because copies made from this
    // battle reply with it instead of asking.
    m_lastFireAnswer = host::MessageBox().Show(question, host::MsgButtons::YesNo, host::MsgIcon::Question) ==
                       host::MsgAnswer::Yes;
    return m_lastFireAnswer;
}

SideStats CBattle::GetSideStats(int side) const
{
    SideStats stats;
    m_battleMgr.GetSideStats(m_brigades, m_board, side, stats);
    return stats;
}

CBrigade* CBattle::NextBrigadeOfDivision(int division, int& cursor)
{
    if (division < 0 || static_cast<std::size_t>(division) >= m_divisions.GetSize()) {
        return nullptr;
    }
    const std::uint16_t index = m_divisions[static_cast<std::size_t>(division)]->NextBrigade(cursor);
    // 0xFFFF marks the end of the division. An index past the end of the brigade list also ends
    // the walk, even if the division names more brigades after it.
    if (index == 0xFFFF || index >= m_brigades.GetSize()) {
        return nullptr;
    }
    return m_brigades[index];
}

CBrigade* CBattle::NextBrigadeOfCorps(int corps, int& cursor)
{
    if (corps < 0 || static_cast<std::size_t>(corps) >= m_corps.GetSize()) {
        return nullptr;
    }
    const CCorps& c = *m_corps[static_cast<std::size_t>(corps)];
    // The caller's cursor walks the brigades of one division, while the place among divisions is
    // held in the battle itself. That is why two corps walks cannot be interleaved, and why a new
    // one must begin with -2.
    if (cursor == -2) {
        cursor = -1;
        m_corpsCursor = -1;
        const std::uint16_t first = c.NextDivision(m_corpsCursor);
        m_corpsDivision = first == 0xFFFF ? -1 : first;
    }
    // For a corps of divisions 3 and 4, the calls return the brigades of 3 until that division
    // yields null; then 4 is taken up with the cursor back at -1. When 4 runs out the division
    // becomes -1 and the result is null, as it is for further calls until a cursor of -2.
    // Divisions without brigades are passed over by the loop.
    while (m_corpsDivision >= 0) {
        if (CBrigade* b = NextBrigadeOfDivision(m_corpsDivision, cursor)) {
            return b;
        }
        const std::uint16_t next = c.NextDivision(m_corpsCursor);
        m_corpsDivision = next == 0xFFFF ? -1 : next;
        cursor = -1;
    }
    return nullptr;
}

int CBattle::IndexOfBrigade(const CPlayingPiece* piece) const
{
    // Compares addresses, so a piece belonging to a copy of this battle gives -1 even where it
    // matches one of these brigades in everything else.
    for (std::size_t i = 0; i < m_brigades.GetSize(); ++i)
        if (m_brigades[i] == piece)
            return static_cast<int>(i);
    return -1;
}

// ---- The rules' view

void CBattle::OnZoneHit(CWarZone& zone)
{
    if (!m_options.combatZones) {
        return;
    }
    // The zone's note shows the fighting of its latest half hour: fresh fire in a quiet
    // zone starts the count again.
    if (CZoneNote* note = m_zoneNotes.GetNote(zone.GetNumber())) {
        const std::int32_t now = m_clock.GetTime();
        if (!note->IsActive()) {
            zone.ClearCasualties();
            note->SetStart(now);
        }
        // Times are in seconds. A hit at 36000 on a quiet zone clears the casualties and sets the
        // end to 37800; another at 37000, with the note still active, keeps the count and moves
        // the end to 38800.
        note->SetEnd(now + 1800);
    }
}

void CBattle::BeginTick()
{
    m_fieldNotes.SetTime(m_clock.GetTime());
    if (m_keepsRecord) {
        m_record.BeginTick(*this);
    }
}

void CBattle::EndTick(bool commits)
{
    // The record closes its tick before the assessment, so a decision found in this tick reaches
    // it after its EndTick.
    if (m_keepsRecord) {
        m_record.EndTick(*this, commits);
    }
    Assess();
}

Standing CBattle::GetStanding() const
{
    // Reusing the latest look, with the time it was taken, keeps the displayed standing in step
    // with what the battle manager judged.
    if (const auto& look = m_battleMgr.GetLastLook()) {
        return JudgeStanding(look->facts, look->time);
    }
    // GatherFacts also fills in both sides' figures; they are dropped here, as only the facts are
    // judged.
    SideStats u;
    SideStats c;
    const std::int32_t now = m_clock.GetTime();
    return JudgeStanding(m_battleMgr.GatherFacts(m_brigades, m_board, now, u, c), now);
}

void CBattle::Assess()
{
    const std::optional<BattleDecision> decision = m_battleMgr.Assess(m_brigades, m_board, m_clock.GetTime());
    // The counter starts again after every look.
    if (decision || m_battleMgr.GetCheckCounter() == 0) {
        m_host->TimeDisplay().ShowStanding();
    }
    if (decision) {
        OnDecision(decision->winner, decision->basis, decision->union_, decision->confederate);
        // The scene runs to its end before FinishAssessment is called, which is told true for
        // Continue and false for any other ending, a restart included.
        m_battleMgr.FinishAssessment(ShowVictory(decision->winner, decision->basis) == host::kVictoryContinue);
    }
}

void CBattle::RunPhase(int phase)
{
    const std::int32_t now = m_clock.GetTime();
    switch (phase) {
    case 0:
        // ActivateArrivals runs as an argument of this call, so brigades due now are activated
        // before any orders are given and can receive theirs in the same tick.
        PostArrivalNotes(m_brigades.ActivateArrivals(*this, now, m_board), m_options, m_computerBoth, m_divisions,
                         m_board, m_roads, m_fieldNotes);
        TakeUpHardCommand();
        // The order of the tests matters: a historical game follows the script even if the
        // computer is set to command both sides, and that setting in turn outweighs the player's
        // side. With SIDE_BOTH and no such setting, no computer orders are given.
        if (m_options.playType == PLAY_HISTORICAL) {
            m_script.Apply(now, m_options.side, m_brigades, m_divisions, m_corps);
        } else if (m_computerBoth) {
            CommandComputerSide(SIDE_UNION);
            CommandComputerSide(SIDE_CONFEDERATE);
        } else if (m_options.side != SIDE_BOTH) {
            CommandComputerSide(m_options.side == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION);
        }
        // Brigades move after the orders, so what was just commanded takes effect in this tick.
        StepBrigades({m_options.playType, m_options.side});
        break;
    case 1:
        if (m_options.playType == PLAY_HISTORICAL) {
            m_history.Update(now, m_options.historicalNotes);
        }
        m_zoneNotes.UpdateZoneNotes(now, m_options.combatZones);
        break;
    case 2:
        m_host->MapComposer().StageMap();
        break;
    case 3:
        m_host->MapComposer().StageOverlays();
        break;
    case 4:
        m_host->MapComposer().StagePieces();
        break;
    case 5:
        // Brigades commit before the board's occupancy, and both before the alerts look at the
        // result and the map is presented. A copy keeps no record, so the test stops there and it
        // raises no alerts.
        m_brigades.CommitAll();
        m_board.CommitOccupancy();
        if (m_keepsRecord && m_alerts.AfterCommit(m_brigades, m_board, m_fieldNotes, &m_host->MapWindow()) > 0) {
            m_host->BattleSounds().PlayAlert(kAlertSound);
        }
        m_host->MapComposer().Present();
        break;
    default:
        break;
    }
}

void CBattle::SetOpponent(int side, Opponent opponent)
{
    const int s = side == SIDE_UNION ? 0 : 1;
    m_opponents[s] = opponent;
    // The commander is replaced outright, taking its plan and memory with it, even when the same
    // opponent is set again. Callers that want the memory kept must test for a change first. The
    // new one has to be told the battle's look-ahead setting.
    m_hard[s] = CHardCommander(s);
    m_hard[s].SetLookAhead(m_hardLookAhead);
}

HardContext CBattle::CaptureHard() const
{
    HardContext h;
    for (std::size_t s = 0; s < 2; ++s) {
        h.opponents[s] = static_cast<std::uint8_t>(m_opponents[s]);
        h.inCommand[s] = m_hardActive[s];
        // A side whose Hard commander is not in command keeps an empty state, which
        // TakeUpHardMemory does not try to read.
        if (m_hardActive[s]) {
            h.state[s] = m_hard[s].StoreState();
        }
    }
    h.lookAhead = m_hardLookAhead;
    return h;
}

void CBattle::RestoreHardChoices(const HardContext& hard)
{
    for (const int side : {SIDE_UNION, SIDE_CONFEDERATE}) {
        const Opponent o = hard.opponents[static_cast<std::size_t>(side)] == 1 ? Opponent::hard : Opponent::classic;
        // SetOpponent would discard the commander's memory, so a side that already has the right
        // one is left alone.
        if (GetOpponent(side) != o) {
            SetOpponent(side, o);
        }
    }
    SetHardLookAhead(hard.lookAhead);
}

bool CBattle::TakeUpHardMemory(const HardContext& hard, std::string* why)
{
    // The states are read into copies, so m_hard changes only once both sides have been dealt
    // with. If the Union's state reads well and the Confederate's is refused, neither is used:
    // both commanders forget, both flags are cleared, and the caller gets false.
    std::array<CHardCommander, 2> taken = m_hard;
    for (std::size_t s = 0; s < 2; ++s) {
        if (!hard.inCommand[s]) {
            taken[s].Forget();
        } else if (!taken[s].ReadState(hard.state[s], m_brigades.GetSize(), m_divisions.GetSize(), why)) {
            for (CHardCommander& h : m_hard) {
                h.Forget();
            }
            m_hardActive = {false, false};
            return false;
        }
    }
    m_hard = std::move(taken);
    m_hardActive = hard.inCommand;
    return true;
}

void CBattle::TakeUpHardCommand()
{
    // In the other modes the play options name no single computer side, so each side keeps the
    // opponent it was given by SetOpponent.
    if (m_options.playType == PLAY_FREE && !m_computerBoth && m_options.side != SIDE_BOTH) {
        const int computer = m_options.side == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION;
        const Opponent chosen = m_options.opponent == 1 ? Opponent::hard : Opponent::classic;
        const std::size_t c = computer == SIDE_UNION ? 0 : 1;
        if (chosen == Opponent::hard && m_hardActive[c]) {
            // The Hard commander the option asks for is in command already, with the memory a
            // load took up, although this battle had the classic one until then (a game opened
            // at the start of a session): it goes on from there.
            m_opponents[c] = chosen;
        } else if (GetOpponent(computer) != chosen) {
            SetOpponent(computer, chosen);
        }
    }
    for (const int side : {SIDE_UNION, SIDE_CONFEDERATE}) {
        const int s = side == SIDE_UNION ? 0 : 1;
        const bool hard = IsHardSide(side);
        // Acts on the change from not commanding to commanding. The first phase 0 under the Hard
        // commander clears its memory and calls OnHardAfresh; later ones find the flag set and
        // leave it to go on. Once the side passes to someone else the flag drops, so a return
        // starts afresh again.
        if (hard && !m_hardActive[s]) {
            m_hard[s].Forget();
            OnHardAfresh(side);
        }
        m_hardActive[s] = hard;
    }
}

void CBattle::LetHardCommandersGo()
{
    for (CHardCommander& hard : m_hard) {
        hard.Forget();
    }
    m_hardActive = {false, false};
}

void CBattle::SetHardPlan(int side, int plan)
{
    CHardCommander& hard = m_hard[side == SIDE_UNION ? 0 : 1];
    // Look-ahead is switched off for this commander alone. The battle's own setting is unchanged,
    // and a later SetHardLookAhead or SetOpponent applies that one again.
    hard.SetLookAhead(false);
    hard.SetPlan(plan);
}

void CBattle::SettlePlanning()
{
    for (CHardCommander& hard : m_hard) {
        hard.SettlePlanning(*this);
    }
}

void CBattle::SetHardLookAhead(bool on)
{
    // Kept in the battle as well as in the commanders, because SetOpponent makes new ones that
    // need it.
    m_hardLookAhead = on;
    for (CHardCommander& hard : m_hard) {
        hard.SetLookAhead(on);
    }
}

void CBattle::CommandComputerSide(int side)
{
    if (GetOpponent(side) == Opponent::hard) {
        // Each side has a Hard commander of its own, while the classic one is a single object told
        // which side to command.
        m_hard[side == SIDE_UNION ? 0 : 1].Command(*this);
    } else {
        m_commander.CommandSide(*this, side, m_brigades, m_board);
    }
}

void CBattle::StepBrigades(const StepOptions& options)
{
    const StepResult step = m_brigades.Step(*this, m_board, options);
    m_battleMgr.SetFiringCount(step.firing);
    // The list holds a side for each retreat, so a side named twice is counted twice.
    for (const int side : step.retreats) {
        m_battleMgr.CountRetreat(side);
    }
    // Battery fire is reported to the listener alone, and just for sides the Hard commander plays.
    // The indices refer to the brigade list as it stood in this step.
    if (m_listener) {
        for (const int i : step.batteries) {
            const CBrigade& battery = *m_brigades[static_cast<std::size_t>(i)];
            if (IsHardSide(battery.GetSide())) {
                m_listener->OnBatteryFired(battery);
            }
        }
    }
}

void CBattle::PostTimeStamp(const std::string& time)
{
    m_fieldNotes.AddNote(std::make_unique<CFieldNote>(NOTE_INFORMATION, 0, time, NOTE_LEFT, ColourByIndex(15), nullptr,
                                                      nullptr, 0, ""));
}

void CBattle::OnNightfall(int dayOfMonth)
{
    SuspendPlay();
    const SideStats u = GetSideStats(SIDE_UNION);
    const SideStats c = GetSideStats(SIDE_CONFEDERATE);
    // The night is reported with the same figures the scene shows, before the scene opens. Play is
    // still suspended on return; AfterNightfall lifts that.
    OnNight(dayOfMonth, u, c);
    m_host->Scenes().RunNight(dayOfMonth, u, c);
}

void CBattle::AfterNightfall()
{
    ResumePlay();
}

void CBattle::OnDawn()
{
    m_brigades.ResupplyAll();
}

// ---- Events

void CBattle::OnArrival(const CBrigade& brigade)
{
    if (m_keepsRecord) {
        m_record.OnArrival(*this, brigade);
    }
    if (m_listener) {
        m_listener->OnArrival(brigade);
    }
}

void CBattle::OnRetreat(const CUnit& unit)
{
    if (m_keepsRecord) {
        m_record.OnRetreat(*this, unit);
    }
    if (m_listener) {
        m_listener->OnRetreat(unit);
    }
}

void CBattle::OnEliminated(const CUnit& unit)
{
    // The record hears of an event before the listener does, and alerts with their sound belong to
    // battles that keep a record, so a copy loses units silently.
    if (m_keepsRecord) {
        m_record.OnEliminated(*this, unit);
        if (m_alerts.OnEliminated(unit, m_fieldNotes)) {
            m_host->BattleSounds().PlayAlert(kAlertSound);
        }
    }
    if (m_listener) {
        m_listener->OnEliminated(unit);
    }
}

void CBattle::OnCasualties(const CWarCell& cell, int side, const CasualtyRecord& record)
{
    if (m_keepsRecord) {
        m_record.OnCasualties(cell, side, record);
    }
    if (m_listener) {
        m_listener->OnCasualties(cell, side, record);
    }
}

void CBattle::OnNight(int dayOfMonth, const SideStats& u, const SideStats& c)
{
    if (m_keepsRecord) {
        m_record.OnNight(*this, dayOfMonth);
    }
    if (m_listener) {
        m_listener->OnNight(dayOfMonth, u, c);
    }
}

bool CBattle::IsHardSide(int side) const
{
    if (m_options.playType != PLAY_FREE || GetOpponent(side) != Opponent::hard) {
        return false;
    }
    // In free play with the player as Union, a Confederate side set to hard gives true and the
    // Union gives false. If the player holds both sides neither is Hard, whatever opponents are
    // set; if the computer commands both, each side's own opponent decides.
    return m_computerBoth || (m_options.side != SIDE_BOTH && m_options.side != side);
}

void CBattle::OnHardOrder(const HardOrderEvent& order)
{
    // Orders and division samples of the Hard commander go to the listener only; the record is not
    // told of them.
    if (m_listener) {
        m_listener->OnHardOrder(order);
    }
}

void CBattle::OnDivisionSample(int division, const char* task, int spread)
{
    if (m_listener) {
        m_listener->OnDivisionSample(division, task, spread);
    }
}

void CBattle::OnDecision(int winner, int basis, const SideStats& u, const SideStats& c)
{
    if (m_keepsRecord) {
        m_record.OnDecision(*this, winner, basis);
    }
    if (m_listener) {
        m_listener->OnDecision(winner, basis, u, c);
    }
}
