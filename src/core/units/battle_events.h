#pragma once

class CBrigade;
class CUnit;
class CWarCell;
struct CasualtyRecord;
struct SideStats;

// An order the Hard commander gave: to which brigade, what kind ("path", "aim", "engagement",
// "disengagement", "entrench"), the brigade's engagement order after it, the enemy brigade it
// is sent against (-1 for none), the task it serves ("attack", "hold", "counter", "rally",
// "guns", "stand-off") and the brigade's division.
struct HardOrderEvent
{
    int brigade = -1;
    const char* kind = "";
    int engagement = 0;
    int target = -1;
    const char* task = "";
    int division = -1;
};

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
    // What the Hard commander does, told only for a side it plays: its orders, each volley of
    // its batteries, and every half hour how far apart each of its divisions stands (the
    // largest distance in cells of its brigades on the field, not retreating, from their mean
    // cell).
    virtual void OnHardOrder(const HardOrderEvent&) {}
    virtual void OnBatteryFired(const CBrigade&) {}
    virtual void OnDivisionSample(int /*division*/, const char* /*task*/, int /*spread*/) {}
};
