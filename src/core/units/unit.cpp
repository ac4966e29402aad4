/*
 * Archives a unit's state and stores the values that are set as a group: aim, casualty counters
 * and links. The links are not archived, so SetLinks has to be called again after a load.
 */
#include "core/units/unit.h"

#include "core/archive/archive.h"

BRV_IMPLEMENT_DYNAMIC(CUnit, CPlayingPiece, 3)

void CUnit::Serialize(CArchive& ar)
{
    // The same calls serve saving and loading, so their order is the archive layout; moving one
    // makes existing records read into the wrong fields.
    CPlayingPiece::Serialize(ar);
    ar.Io(m_name);
    ar.Io(m_firing);
    ar.Io(m_retreating);
    ar.Io(m_rating);
    ar.Io(m_aggressiveness);
    ar.Io(m_morale);
    ar.Io(m_fatigue);
    ar.Io(m_entrenchment);
    ar.Io(m_ammunition);
    ar.Io(m_engagementOrder);
    ar.Io(m_disengagementOrder);
    ar.Io(m_aim);
    ar.Io(m_inclination);
    ar.Io(m_recentCasualties);
    ar.Io(m_strength);
    ar.Io(m_dead);
    ar.Io(m_wounded);
    ar.Io(m_missing);
    ar.Io(m_initialStrength);
    // The list holds plain pointers from before the load, which do not belong to the state just
    // read.
    if (ar.IsLoading())
        m_attackers.clear();
}

void CUnit::SetAim(std::uint16_t direction, std::uint8_t inclination)
{
    m_aim = direction;
    m_inclination = inclination;
}

StrengthRecord CUnit::GetStrengthRecord() const
{
    return StrengthRecord{m_strength, m_dead, m_wounded, m_missing, m_initialStrength};
}

void CUnit::SetLinks(CFieldNotesList* notesWindow, host::IMapWindow* view, host::IBattleHost* shownBy)
{
    m_notesWindow = notesWindow;
    m_view = view;
    m_shownBy = shownBy;
}

void CUnit::SetCasualtyCounters(std::uint16_t dead, std::uint16_t wounded, std::uint16_t missing)
{
    m_dead = dead;
    m_wounded = wounded;
    m_missing = missing;
}
