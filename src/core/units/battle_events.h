#pragma once

class CBrigade;
class CUnit;
class CWarCell;
struct CasualtyRecord;
struct SideStats;

// What happens in a battle, for whoever wants to follow it beyond the field notes
// (a headless run's event log). Nobody listens unless one is installed.
class IBattleEvents
{
public:
    virtual ~IBattleEvents() = default;
    virtual void OnArrival(const CBrigade&) {}
    virtual void OnRetreat(const CUnit&) {}
    virtual void OnEliminated(const CUnit&) {}
    // Men of a side fell in a cell (every volley and shell that hits).
    virtual void OnCasualties(const CWarCell&, int /*side*/, const CasualtyRecord&) {}
    virtual void OnNight(int /*dayOfMonth*/, const SideStats& /*union_*/, const SideStats& /*confederate*/) {}
    virtual void OnDecision(int /*winner*/, int /*basis*/, const SideStats& /*union_*/,
                            const SideStats& /*confederate*/) {}
};

// Where the rules report: the game's battle record and the installed listener.
IBattleEvents& BattleEvents();
// The listener alone (the stand-in when none is installed).
IBattleEvents& InstalledBattleEvents();
void SetBattleEvents(IBattleEvents* events);
