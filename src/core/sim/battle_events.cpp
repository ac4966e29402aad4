#include "core/sim/battle_events.h"

namespace {

IBattleEvents g_silent;
IBattleEvents* g_events = &g_silent;

}  // namespace

IBattleEvents& BattleEvents()
{
    return *g_events;
}

void SetBattleEvents(IBattleEvents* events)
{
    g_events = events ? events : &g_silent;
}
