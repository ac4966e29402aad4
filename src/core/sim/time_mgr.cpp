#include "core/sim/time_mgr.h"

#include "core/archive/archive.h"
#include "core/toolkit/calendar.h"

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
    // The stored speed is read past: the live one stays. The stored night flag
    // only tells the night check after loading that the file was saved during the
    // night's fast-forward.
    ar.ReadU16();
    m_loadedNight = ar.ReadU16() != 0;
}

void CTimeMgr::AfterLoad()
{
    // A game saved during the night's fast-forward goes on fast-forwarding; the
    // night scene and the jump to the next morning already happened before it was
    // saved. Any other loaded time gets the ordinary night check.
    const bool nightBand = IsNightHour(CBattleTime(m_time).GetHour());
    if (m_loadedNight && !m_night && nightBand) {
        m_savedSpeed = m_clockSpeed;
        m_night = 1;
        SetSpeed(SPEED_NIGHT);
    } else if (m_night && !nightBand) {
        // The night of the game left behind ends here, but the morning's resupply
        // was that game's: the loaded brigades keep the ammunition and fatigue
        // they were saved with.
        m_night = 0;
        SetSpeed(m_savedSpeed);
    } else {
        NightCheck();
    }
    m_loadedNight = false;
}

void CTimeMgr::RestoreLiveState(std::int32_t speed, bool night)
{
    m_night = night ? 1 : 0;
    SetSpeed(speed);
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
