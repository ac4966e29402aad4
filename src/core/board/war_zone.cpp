#include "core/board/war_zone.h"

#include <cstdio>

BRV_IMPLEMENT_SERIAL(CWarZone, CZone, 3)

void CWarZone::Serialize(CArchive& ar)
{
    CZone::Serialize(ar);
    for (CasualtyRecord& record : m_casualties) {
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
    mine.m_total += static_cast<std::uint32_t>(record.m_dead) + record.m_wounded + record.m_missing;
}

std::string CWarZone::GetSummaryText(int flag) const
{
    if (flag != 0)
        return {};
    char text[81];
    std::snprintf(text, sizeof text, "Dead:\t\t%4d\t%4d\nWounded:\t%4d\t%4d\nMissing:\t\t%4d\t%4d\n",
                  m_casualties[0].m_dead, m_casualties[1].m_dead, m_casualties[0].m_wounded,
                  m_casualties[1].m_wounded, m_casualties[0].m_missing, m_casualties[1].m_missing);
    return text;
}
