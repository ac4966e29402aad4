/*
 * Stores a zone's casualty records, adds losses to them and lays them out as text.
 */
#include "core/board/war_zone.h"

#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"

#include <cstdio>

BRV_IMPLEMENT_SERIAL(CWarZone, CZone, 3)

void CWarZone::Serialize(CArchive& ar)
{
    CZone::Serialize(ar);
    for (CasualtyRecord& record : m_casualties) {
        // Unlike a cell, a zone stores the whole record, and this field order is the file layout.
        ar.Io(record.m_spare);
        ar.Io(record.m_dead);
        ar.Io(record.m_wounded);
        ar.Io(record.m_missing);
        ar.Io(record.m_total);
    }
}

void CWarZone::ClearCasualties()
{
    for (CasualtyRecord& record : m_casualties) {
        record.m_dead = 0;
        record.m_wounded = 0;
        record.m_missing = 0;
        record.m_total = 0;
    }
}

void CWarZone::TallyCasualties(int side, const CasualtyRecord& record)
{
    CasualtyRecord& mine = m_casualties[side];
    mine.m_dead = static_cast<std::uint16_t>(mine.m_dead + record.m_dead);
    mine.m_wounded = static_cast<std::uint16_t>(mine.m_wounded + record.m_wounded);
    mine.m_missing = static_cast<std::uint16_t>(mine.m_missing + record.m_missing);
    // The total grows by the new losses alone: 5 dead, 20 wounded and 3 missing add 28 to what it
    // held.
    mine.m_total += static_cast<std::uint32_t>(record.m_dead) + record.m_wounded + record.m_missing;
}

std::string CWarZone::GetSummaryText(int flag) const
{
    if (flag != 0)
        return {};
    // Counts of men carry their thousands separators, as everywhere in the game.
    auto n = [](int count) { return FormatThousands(count); };
    // Side 0 fills the left column and side 1 the right. The strings from n live until the whole
    // call ends, so their c_str pointers hold while StrFormat reads them.
    return StrFormat("Dead:\t\t%4s\t%4s\nWounded:\t%4s\t%4s\nMissing:\t\t%4s\t%4s\n",
                     n(m_casualties[0].m_dead).c_str(), n(m_casualties[1].m_dead).c_str(),
                     n(m_casualties[0].m_wounded).c_str(), n(m_casualties[1].m_wounded).c_str(),
                     n(m_casualties[0].m_missing).c_str(), n(m_casualties[1].m_missing).c_str());
}
