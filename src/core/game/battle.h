#pragma once

#include "core/archive/object.h"
#include "core/board/war_game_board.h"
#include "core/game/battle_orders.h"
#include "core/game/alert_watch.h"
#include "core/game/battle_record.h"
#include "core/game/hard_commander.h"
#include "core/game/history_list.h"
#include "core/game/order_log.h"
#include "core/game/road_names.h"
#include "core/game/zone_notes.h"
#include "core/sim/battle_mgr.h"
#include "core/sim/clock_owner.h"
#include "core/sim/computer_commander.h"
#include "core/sim/historical_script.h"
#include "core/sim/standing.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/random.h"
#include "core/units/army.h"
#include "core/units/battle_events.h"
#include "core/units/battle_params.h"
#include "core/units/brigade_list.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "core/units/field_notes.h"
#include "core/units/unit_rules.h"

#include <array>
#include <cstdint>
#include <vector>

namespace host {
class IBattleHost;
}

// Who commands a side the computer plays: the classic commander, or the Hard one that plans
// by army and division.
enum class Opponent : std::uint8_t { classic = 0, hard = 1 };

// One battle: everything that decides its course (the clock, the board, the order of
// battle, the battle manager, the battle parameters and play options, the battle
// generator, the computer commander's memory) and what it keeps of itself (field notes,
// zone notes, history, record). The rules reach the battle they are fought in only
// through the interfaces it implements; nothing of a battle is process-wide, so a
// process may hold as many as it likes.
class CBattle : public CObject, public IUnitRules, public IClockOwner, public IBattleEvents
{
    BRV_DECLARE_DYNAMIC(CBattle)
public:
    // A battle with nothing on the board, its parameters, play options and clock speed as
    // the installed settings store holds them, shown through the installed services.
    CBattle();
    ~CBattle() override;

    // A copy of the battle with everything that decides its future, played out of sight:
    // its clock, board, order of battle, battle manager, parameters, play options,
    // generator and commander's memory are the original's as they stand; its field notes,
    // history and record start empty, nobody listens to its events, it is shown through the
    // silent host and answers the fire question as the original last did. Stepping it never
    // touches the original.
    CBattle(const CBattle& other);
    CBattle& operator=(const CBattle&) = delete;

    // The whole game file: clock, battle manager, board, armies, corps, divisions,
    // brigades, each in place.
    void Serialize(CArchive& ar) override;
    // Empties the board and the four lists; clock and battle manager stay.
    void DeleteContents();
    // The game as the bytes of a game file; throws CArchiveException.
    std::vector<std::uint8_t> StoreGame();

    // --- What the battle is played with.

    const BattleParams& Params() const override { return m_params; }
    BattleParams& Params() { return m_params; }
    void SetParams(const BattleParams& params) { m_params = params; }
    const PlayOptions& GetPlayOptions() const { return m_options; }
    void SetPlayOptions(const PlayOptions& options) { m_options = options; }
    // Headless runs may let the computer command both sides in free play.
    void SetComputerCommandsBoth(bool both) { m_computerBoth = both; }
    bool IsComputerCommandingBoth() const { return m_computerBoth; }
    // The commander of a side the computer plays; a change starts the Hard commander afresh.
    // In free play with one side the play options' opponent is the computer side's commander
    // from the next phase 0 on; with the computer on both sides each side keeps its own.
    void SetOpponent(int side, Opponent opponent);
    Opponent GetOpponent(int side) const { return m_opponents[side == SIDE_UNION ? 0 : 1]; }
    // The Hard commander of a side keeps this plan and looks no further ahead (a rollout's).
    void SetHardPlan(int side, int plan);
    const CHardCommander& GetHardCommander(int side) const { return m_hard[side == SIDE_UNION ? 0 : 1]; }
    // The Hard commanders' look-ahead, on by default (off to measure what it is worth).
    void SetHardLookAhead(bool on);
    // Where the Hard commanders' rollouts run: at once by default (null puts that back); the
    // planner must outlive its use by the battle. A copy plans at once.
    void SetPlanner(IPlanner* planner) { m_planner = planner ? planner : &ImmediatePlanner(); }
    IPlanner& Planner() { return *m_planner; }
    // Before anything that needs the battle at rest (a save, undo): the plans in the making are
    // waited for and become the Hard commanders' pending plans.
    void SettlePlanning();
    // The battle generator: the rules draw every chance from it.
    CRandom& Random() override { return m_random; }
    const CRandom& Random() const { return m_random; }
    // Who follows the battle's events besides its record (a headless run's event log), or
    // nobody.
    void SetEventListener(IBattleEvents* listener) { m_listener = listener; }
    IBattleEvents* GetEventListener() const { return m_listener; }
    host::IBattleHost& Host() override { return *m_host; }
    bool IsOnScreen() const;

    // --- Play control: the clock commands, and the freeze around modal scenes.

    virtual void OnStart();
    virtual void OnStop();
    void SuspendPlay();
    void ResumePlay();
    // The victory scene with the game suspended, and what its end asks for: Continue
    // resumes play, Quit asks the main window to close (drawing back on), Restart is
    // File New; any other end leaves the game suspended. Returns the end code.
    virtual int ShowVictory(int winner, int basis);
    // "Should we fire?" for a brigade under engagement order 3, the clock stopped while
    // the player answers. A battle nobody watches answers as it was last answered.
    virtual bool AnswerFireQuestion(const CUnit& unit);
    // The last answer the battle had to the question (yes at first).
    bool GetLastFireAnswer() const { return m_lastFireAnswer; }

    // Both sides' figures as the battle manager counts them.
    SideStats GetSideStats(int side) const;
    // Who is winning, from what the latest assessment looked at (before the first one
    // after a load, from the battle as it stands).
    Standing GetStanding() const;
    // The battle manager's look at the battle, once every tick: when the battle is decided,
    // the decision is reported and the victory shown.
    void Assess();
    // One step of every brigade (move, entrench, fire, take stock, disengage), counted by
    // the battle manager.
    void StepBrigades(const StepOptions& options);
    // The computer's orders for the side, from the commander it plays with.
    void CommandComputerSide(int side);

    // The next brigade of a division (cursor from -1), null at the end.
    CBrigade* NextBrigadeOfDivision(int division, int& cursor);
    // The next brigade of a corps, division by division; a cursor of -2 starts over.
    // One corps traversal at a time.
    CBrigade* NextBrigadeOfCorps(int corps, int& cursor);
    // The brigade's index in the list, or -1.
    int IndexOfBrigade(const CPlayingPiece* piece) const;

    CBattleRecord& GetRecord() { return m_record; }
    const CBattleRecord& GetRecord() const { return m_record; }
    CFieldNotesList& GetFieldNotes() { return m_fieldNotes; }
    CComputerCommander& GetCommander() { return m_commander; }
    CHistoricalScript& GetScript() { return m_script; }
    CHistoryList& GetHistory() { return m_history; }
    CZoneNoteList& GetZoneNotes() { return m_zoneNotes; }
    // The roads by name, read with the script; tests may fill them from a table of their own.
    CRoadNames& GetRoads() { return m_roads; }
    const CRoadNames& GetRoads() const { return m_roads; }
    const CFieldNotesList& GetFieldNotes() const { return m_fieldNotes; }
    const CHistoricalScript& GetScript() const { return m_script; }
    const CHistoryList& GetHistory() const { return m_history; }
    const CZoneNoteList& GetZoneNotes() const { return m_zoneNotes; }

    CTimeMgr& GetClock() { return m_clock; }
    CWarGameBoard& GetBoard() { return m_board; }
    CArmyList& GetArmies() { return m_armies; }
    CCorpsList& GetCorpsList() { return m_corps; }
    CDivisionList& GetDivisions() { return m_divisions; }
    CBrigadeList& GetBrigades() { return m_brigades; }
    CBattleMgr& GetBattleMgr() { return m_battleMgr; }
    const CTimeMgr& GetClock() const { return m_clock; }
    const CWarGameBoard& GetBoard() const { return m_board; }
    const CArmyList& GetArmies() const { return m_armies; }
    const CCorpsList& GetCorpsList() const { return m_corps; }
    const CDivisionList& GetDivisions() const { return m_divisions; }
    const CBrigadeList& GetBrigades() const { return m_brigades; }
    const CBattleMgr& GetBattleMgr() const { return m_battleMgr; }

    // --- Orders (battle_orders.cpp). Each checks all it is given first and changes nothing
    // when it refuses.

    // The player of this battle: the side the play mode gives him (none while the computer
    // commands both sides), or in a network battle the side he commands there.
    OrderGiver PlayerGiver() const;
    // A network battle's route for the player's orders, or none (they are given at once).
    void SetPlayerOrderRoute(IPlayerOrderRoute* route) { m_route = route; }
    IPlayerOrderRoute* GetPlayerOrderRoute() const { return m_route; }
    // Whether the giver may order these brigades: each exists, stands on the field and is of
    // a side the giver commands; at least one.
    OrderResult CheckOrderable(const OrderGiver& giver, std::span<const int> brigades) const;
    OrderResult OrderPath(const OrderGiver& giver, std::span<const int> brigades, const PathOrder& order);
    OrderResult OrderAim(const OrderGiver& giver, std::span<const int> brigades, const AimOrder& order);
    OrderResult OrderEngagement(const OrderGiver& giver, std::span<const int> brigades, int order);
    OrderResult OrderDisengagement(const OrderGiver& giver, std::span<const int> brigades, int order);
    OrderResult OrderEntrench(const OrderGiver& giver, std::span<const int> brigades);
    // The brigades stand where they are: their paths end.
    OrderResult OrderHalt(const OrderGiver& giver, std::span<const int> brigades);
    // What one order did to one brigade, as replays and peers hand it on: its standing orders
    // and path become to. Checked like any other order: the brigade may be ordered by the giver
    // (a replay names brigades off the field too), and the orders are what a game file may
    // hold (the path's points on the map and without gaps, the orders in their ranges).
    OrderResult SetStandingOrders(const OrderGiver& giver, int brigade, const StandingOrders& to);
    // Why the standing orders cannot stand on a brigade (batteries alone take ammunition), or
    // empty when they can.
    static std::string StandingOrdersFault(const StandingOrders& orders, bool battery);

    // --- The rules' view of the battle.

    std::uint16_t StepFactor() const override { return m_clock.GetStepFactor(); }
    IBattleEvents& Events() override { return *this; }
    bool AskToFire(const CUnit& unit) override { return AnswerFireQuestion(unit); }
    // With the Combat Zones display on, a zone whose note is quiet starts counting afresh,
    // and the note stays active for 30 battle minutes after the latest fire.
    void OnZoneHit(CWarZone& zone) override;

    bool OnTickStarting() override { return true; }
    void BeginTick() override;
    void EndTick(bool commits) override;
    void RunPhase(int phase) override;
    void PostTimeStamp(const std::string& time) override;
    void OnNightfall(int dayOfMonth) override;
    void AfterNightfall() override;
    void OnDawn() override;

    // The events go to the battle's record and to its listener.
    void OnArrival(const CBrigade& brigade) override;
    void OnRetreat(const CUnit& unit) override;
    void OnEliminated(const CUnit& unit) override;
    void OnCasualties(const CWarCell& cell, int side, const CasualtyRecord& record) override;
    void OnNight(int dayOfMonth, const SideStats& u, const SideStats& c) override;
    void OnDecision(int winner, int basis, const SideStats& u, const SideStats& c) override;
    void OnHardOrder(const HardOrderEvent& order) override;
    void OnDivisionSample(int division, const char* task, int spread) override;
    // Whether the Hard commander plays the side now.
    bool IsHardSide(int side) const;
    // Whether the Hard commander of the side gave the side's orders at the last phase 0 (it
    // goes on from its memory; otherwise it starts afresh when it next commands).
    bool IsHardInCommand(int side) const { return m_hardActive[side == SIDE_UNION ? 0 : 1]; }
    // The Hard commanders as a replay keeps them: each side's commander, the look-ahead switch,
    // and the memory of those in command.
    HardContext CaptureHard() const;
    // Each side's commander and the look-ahead switch of a replay's context.
    void RestoreHardChoices(const HardContext& hard);
    // The commanders in command there go on from the memory kept (checked against this battle);
    // the others start afresh when they next command. Refused with the reason, every commander
    // then afresh.
    bool TakeUpHardMemory(const HardContext& hard, std::string* why);

protected:
    // What a freshly loaded game needs before play goes on.
    void AfterLoad();
    // The victory scene ended with end, before what the end asks for is done.
    virtual void OnVictoryChosen(int /*end*/, int /*winner*/, int /*basis*/) {}
    // The Hard commander of the side takes command afresh in this tick's phase 0, with no
    // memory of the battle so far; the document logs it.
    virtual void OnHardAfresh(int /*side*/) {}
    // Phase 0, before the computer's orders: the play options' opponent reaches the computer's
    // side, and a side the Hard commander now plays and did not at the last phase 0 gets it
    // afresh.
    void TakeUpHardCommand();
    // The battle moved under the Hard commanders (a load, a jump of the clock): what they
    // remember of it is stale. Each forgets it, a plan in the making is given up, and a side the
    // Hard commander plays takes it afresh at the next phase 0, in the log.
    void LetHardCommandersGo();
    // An order of the player or a peer changed brigades (what they held before and after,
    // where they stood); the document logs it.
    virtual void OnBrigadeOrder(OrderEntry /*entry*/) {}

    CFieldNotesList m_fieldNotes;
    CTimeMgr m_clock;
    CWarGameBoard m_board;
    CArmyList m_armies;
    CCorpsList m_corps;
    CDivisionList m_divisions;
    CBrigadeList m_brigades;
    CBattleMgr m_battleMgr;
    CComputerCommander m_commander;
    CHistoricalScript m_script;
    CHistoryList m_history;
    CZoneNoteList m_zoneNotes;
    CRoadNames m_roads;
    CBattleRecord m_record;
    CAlertWatch m_alerts;
    // A copy keeps no record of its own.
    bool m_keepsRecord = true;
    // The record read back with the game in hand, until AfterLoad takes it up.
    bool m_recordRestored = false;

    BattleParams m_params;
    PlayOptions m_options;
    CRandom m_random;
    bool m_computerBoth = false;
    std::array<Opponent, 2> m_opponents{Opponent::classic, Opponent::classic};
    std::array<CHardCommander, 2> m_hard{CHardCommander(SIDE_UNION), CHardCommander(SIDE_CONFEDERATE)};
    std::array<bool, 2> m_hardActive{false, false};
    bool m_hardLookAhead = true;
    bool m_lastFireAnswer = true;
    IBattleEvents* m_listener = nullptr;
    host::IBattleHost* m_host = nullptr;
    IPlayerOrderRoute* m_route = nullptr;
    IPlanner* m_planner = &ImmediatePlanner();

    // The clock's run state when play was suspended: a pending Step stays a Step.
    std::int32_t m_wasState = CLOCK_STOPPED;
    std::int32_t m_tsWasVisible = 0;
    std::int32_t m_fnWasVisible = 0;

    // The corps traversal in progress.
    int m_corpsCursor = -1;
    int m_corpsDivision = -1;
};
