/*
 * Stores the battle manager's counters in a game file and starts the assessment afresh after a
 * load.
 */
#include "core/sim/battle_mgr.h"

#include "core/archive/archive.h"

BRV_IMPLEMENT_SERIAL(CBattleMgr, CObject, 3)

void CBattleMgr::Serialize(CArchive& ar)
{
    ar.Io(m_retreats[0]);
    ar.Io(m_retreats[1]);
    ar.Io(m_totalRetreats);
    ar.Io(m_firingCount);
    ar.Io(m_checkInterval);
    ar.Io(m_checkCounter);
}

void CBattleMgr::ResetAfterLoad()
{
    m_retreats[0] = 0;
    m_retreats[1] = 0;
    m_totalRetreats = 0;
    m_checkInterval = kDefaultCheckInterval;
    m_checkCounter = 0;
    // Otherwise GetLastLook would still give a look from before the load.
    m_lastLook.reset();
}

void CBattleMgr::CountRetreat(int side)
{
    ++m_retreats[side];
    ++m_totalRetreats;
}
