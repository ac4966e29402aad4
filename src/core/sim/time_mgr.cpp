#include "core/sim/time_mgr.h"

#include "core/archive/archive.h"

BRV_IMPLEMENT_SERIAL(CTimeMgr, CObject, 3)

void CTimeMgr::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteU16(m_timerId);
        ar.WriteTime(m_time);
        ar.WriteU16(m_phase);
        ar.WriteTime(m_nextStamp);
        ar.WriteU16(static_cast<std::uint16_t>(m_runState));
        ar.WriteU16(static_cast<std::uint16_t>(m_clockSpeed));
        ar.WriteU16(static_cast<std::uint16_t>(m_night));
        return;
    }
    m_timerId = ar.ReadU16();
    m_time = ar.ReadTime();
    m_phase = ar.ReadU16();
    m_nextStamp = ar.ReadTime();
    m_runState = ar.ReadU16();
    // The stored speed and night flag are read past: the live ones stay.
    ar.ReadU16();
    ar.ReadU16();
}

void CTimeMgr::AfterLoad()
{
    // The night check of a loaded time, once the whole game is in place.
    NightCheck();
}

void CTimeMgr::SetArchivedState(std::uint16_t timerId, std::int32_t time, std::uint16_t phase,
                                std::int32_t nextStamp, std::int32_t runState)
{
    m_timerId = timerId;
    m_time = time;
    m_phase = phase;
    m_nextStamp = nextStamp;
    m_runState = runState;
}
