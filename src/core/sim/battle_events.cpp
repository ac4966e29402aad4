/*
 * Passes each battle event to two listeners in turn: the record of the current document, if there
 * is one, and then the installed listener. Code that reports events goes through BattleEvents;
 * SetBattleEvents replaces only the second listener.
 */
#include "core/sim/battle_events.h"

#include "core/game/brellhaven_doc.h"
#include "core/host/service_slot.h"

namespace {

// Nobody listens: the interface's own handlers do nothing.
constinit host::ServiceSlot<IBattleEvents, IBattleEvents> g_events;

// The game's battle record hears everything, and so does whoever is installed.
class CBothListeners final : public IBattleEvents
{
public:
    void OnArrival(const CBrigade& b) override
    {
        // The document is looked up at each event, so one that is created or replaced later is
        // picked up without registering. The record comes first, so it has handled the event
        // before the installed listener hears of it.
        if (g_pDoc) {
            g_pDoc->GetRecord().OnArrival(b);
        }
        g_events.Get().OnArrival(b);
    }
    void OnRetreat(const CUnit& u) override
    {
        if (g_pDoc) {
            g_pDoc->GetRecord().OnRetreat(u);
        }
        g_events.Get().OnRetreat(u);
    }
    void OnEliminated(const CUnit& u) override
    {
        if (g_pDoc) {
            g_pDoc->GetRecord().OnEliminated(u);
        }
        g_events.Get().OnEliminated(u);
    }
    void OnCasualties(const CWarCell& cell, int side, const CasualtyRecord& record) override
    {
        if (g_pDoc) {
            g_pDoc->GetRecord().OnCasualties(cell, side, record);
        }
        g_events.Get().OnCasualties(cell, side, record);
    }
    void OnNight(int day, const SideStats& u, const SideStats& c) override
    {
        if (g_pDoc) {
            g_pDoc->GetRecord().OnNight(day, u, c);
        }
        g_events.Get().OnNight(day, u, c);
    }
    void OnDecision(int winner, int basis, const SideStats& u, const SideStats& c) override
    {
        if (g_pDoc) {
            g_pDoc->GetRecord().OnDecision(winner, basis, u, c);
        }
        g_events.Get().OnDecision(winner, basis, u, c);
    }
};

CBothListeners g_both;

}  // namespace

// The reference stays the same whatever is installed, so callers may keep it.
IBattleEvents& BattleEvents()
{
    return g_both;
}

// Events sent straight to this one bypass the record.
IBattleEvents& InstalledBattleEvents()
{
    return g_events.Get();
}

// Do not install the object BattleEvents returns: it would forward each event to itself without
// end.
void SetBattleEvents(IBattleEvents* events)
{
    g_events.Set(events);
}
