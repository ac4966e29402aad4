/*
 * Carries a battle cell's defense, combat activity and both sides' casualty counters through the
 * archive, and adds new losses to the counters.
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

void CWarCell::Serialize(CArchive& ar)
{
    // The call order is the file layout, for loading and storing alike, with the base cell's part
    // first.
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

void CWarCell::AddCasualties(int side, const CasualtyRecord& record)
{
    CasualtyRecord& mine = m_casualties[side];
    // The counters are 16 bits wide and wrap: 65535 plus 2 gives 1.
    mine.m_dead = static_cast<std::uint16_t>(mine.m_dead + record.m_dead);
    mine.m_wounded = static_cast<std::uint16_t>(mine.m_wounded + record.m_wounded);
    mine.m_missing = static_cast<std::uint16_t>(mine.m_missing + record.m_missing);
}

void CWarCell::ClearCasualties()
{
    m_casualties[0] = CasualtyRecord{};
    m_casualties[1] = CasualtyRecord{};
}
