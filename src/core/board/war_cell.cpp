/*
 * Sets up, copies and archives a battle cell's defense, combat activity and two casualty records.
 * Activity above 0 also puts the cell's index into the change list behind m_link, by way of the
 * setter and NoteCombatActivity.
 */
#include "core/board/war_cell.h"

#include "core/archive/archive.h"

BRV_IMPLEMENT_SERIAL(CWarCell, CCell, 3)

CWarCell::CWarCell()
{
    m_defense = 0;
    ClearCasualties();
    m_combatActivity = 0;
    ClearOccupants();
}

CWarCell& CWarCell::operator=(const CWarCell& other)
{
    CCell::operator=(other);
    m_defense = other.m_defense;
    // Goes through the setter instead of a plain copy, so that activity above 0 taken from the
    // other cell is noted too.
    SetCombatActivity(other.m_combatActivity);
    m_casualties[0] = other.m_casualties[0];
    m_casualties[1] = other.m_casualties[1];
    return *this;
}

void CWarCell::Serialize(CArchive& ar)
{
    CCell::Serialize(ar);
    ar.Io(m_defense);
    ar.Io(m_combatActivity);
    // Cells keep only dead, wounded and missing; spare word and total read back as 0.
    for (CasualtyRecord& record : m_casualties) {
        if (ar.IsLoading())
            record = CasualtyRecord{};
        ar.Io(record.m_dead);
        ar.Io(record.m_wounded);
        ar.Io(record.m_missing);
    }
}

void CWarCell::NoteCombatActivity()
{
    if (!m_link.changes)
        return;
    // While this flag is set the setter skips the call, so repeated fire does not list the cell
    // twice; without a change list the flag stays clear.
    m_link.combatActivityNoted = true;
    m_link.changes->combatActivity.push_back(m_link.index);
}

void CWarCell::AddCasualties(int side, const CasualtyRecord& record)
{
    CasualtyRecord& mine = m_casualties[side];
    mine.m_dead = static_cast<std::uint16_t>(mine.m_dead + record.m_dead);
    mine.m_wounded = static_cast<std::uint16_t>(mine.m_wounded + record.m_wounded);
    mine.m_missing = static_cast<std::uint16_t>(mine.m_missing + record.m_missing);
}

void CWarCell::ClearCasualties()
{
    m_casualties[0] = CasualtyRecord{};
    m_casualties[1] = CasualtyRecord{};
}
