/*
 * Holds one square's geometry, terrain and two occupant lists, and reports changes in occupancy to
 * the grid that holds it. Pieces gather in the current list during a step, and a commit turns that
 * list into the last step's. The first change puts the cell's index on the grid's list, and a flag
 * in the link keeps it from being listed twice.
 */
#include "core/board/cell.h"

#include "core/archive/archive.h"

BRV_IMPLEMENT_SERIAL(CCell, CObject, 3)

void CCell::Init(int row, int column, int size)
{
    m_row = static_cast<std::uint16_t>(row);
    m_column = static_cast<std::uint16_t>(column);
    m_size = static_cast<std::uint16_t>(size);
    // With size 8, row 2 and column 3 give left 24, top 16 and centre (28, 20).
    m_left = static_cast<std::uint16_t>(column * size);
    m_top = static_cast<std::uint16_t>(row * size);
    m_center = Point{m_left + size / 2, m_top + size / 2};
    m_zone = 0;
    m_moveCost = 0;
    m_terrain = 0;
}

CCell& CCell::operator=(const CCell& other)
{
    CObject::operator=(other);
    m_row = other.m_row;
    m_column = other.m_column;
    m_left = other.m_left;
    m_top = other.m_top;
    m_center = other.m_center;
    m_size = other.m_size;
    m_zone = other.m_zone;
    m_moveCost = other.m_moveCost;
    m_terrain = other.m_terrain;
    m_lastOccupants = other.m_lastOccupants;
    m_occupants = other.m_occupants;
    // Copied occupants bypass AddOccupant, so unless the cell is listed here the next commit would
    // pass it by.
    if ((!m_occupants.empty() || !m_lastOccupants.empty()) && !m_link.occupancyNoted)
        NoteOccupancy();
    return *this;
}

void CCell::Serialize(CArchive& ar)
{
    ar.Io(m_row);
    ar.Io(m_column);
    ar.Io(m_left);
    ar.Io(m_top);
    ar.Io(m_center);
    ar.Io(m_size);
    // The zone number is kept as 16 bits in files.
    std::uint16_t zone = static_cast<std::uint16_t>(m_zone);
    ar.Io(zone);
    m_zone = zone;
    ar.Io(m_moveCost);
    ar.Io(m_terrain);
}

std::size_t CCell::GetOccupantCount(int which) const
{
    return which == 1 ? m_occupants.size() : m_lastOccupants.size();
}

void CCell::NoteOccupancy()
{
    if (!m_link.changes)
        return;
    m_link.occupancyNoted = true;
    m_link.changes->occupancy.push_back(m_link.index);
}

void CCell::CommitOccupants()
{
    // A second commit with no new occupants copies an empty list, which leaves both lists empty.
    m_lastOccupants = m_occupants;
    m_occupants.clear();
}

void CCell::ClearOccupants()
{
    m_lastOccupants.clear();
    m_occupants.clear();
}
