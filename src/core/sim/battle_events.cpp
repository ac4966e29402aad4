#include "core/sim/battle_events.h"

#include "core/host/service_slot.h"

namespace {

// Nobody listens: the interface's own handlers do nothing.
constinit host::ServiceSlot<IBattleEvents, IBattleEvents> g_events;

}  // namespace

IBattleEvents& BattleEvents()
{
    return g_events.Get();
}

void SetBattleEvents(IBattleEvents* events)
{
    g_events.Set(events);
}
