/*
 * Keeps a board's cells together with the lists of those that changed, so that ending a cycle
 * touches only the listed cells. Each cell points at its grid's m_changes and carries flags that
 * mirror the lists. Code that replaces the cells or the lists therefore relinks, and code that
 * drops a list entry also lowers that cell's flag.
 */
#include "core/board/cell_grid.h"

#include <utility>

CCellGrid::CCellGrid(const CCellGrid& other) : m_cells(other.m_cells), m_changes(other.m_changes)
{
    Link();
}

CCellGrid::CCellGrid(CCellGrid&& other) noexcept
    : m_cells(std::move(other.m_cells)), m_changes(std::move(other.m_changes))
{
    // The moved cells still point at the other grid's m_changes and must be turned to this one's.
    Link();
    other.Clear();
}

CCellGrid& CCellGrid::operator=(CCellGrid other) noexcept
{
    m_cells.swap(other.m_cells);
    std::swap(m_changes, other.m_changes);
    Link();
    return *this;
}

void CCellGrid::Link()
{
    for (std::size_t i = 0; i < m_cells.size(); ++i) {
        CCell::GridLink& link = m_cells[i].m_link;
        link.changes = &m_changes;
        // A whole grid has 53 x 80 = 4240 cells, so an index fits 16 bits; cell (2, 3) is 163.
        link.index = static_cast<std::uint16_t>(i);
        link.occupancyNoted = false;
        link.combatActivityNoted = false;
    }
    for (std::uint16_t i : m_changes.occupancy)
        m_cells[i].m_link.occupancyNoted = true;
    for (std::uint16_t i : m_changes.combatActivity)
        m_cells[i].m_link.combatActivityNoted = true;
}

void CCellGrid::LayOut()
{
    m_cells = std::vector<CWarCell>(kCellCount);
    m_changes = CellChanges{};
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            At(r, c).Init(r, c, CELL_SIZE);
    Link();
}

void CCellGrid::Adopt(std::vector<CWarCell> cells)
{
    m_cells = std::move(cells);
    m_changes = CellChanges{};
    // Linking comes first because the notes below need each cell's index and this grid's list.
    Link();
    // Files keep combat activity (never occupants): the next clear resets it.
    for (std::uint16_t i = 0; i < m_cells.size(); ++i)
        if (m_cells[i].GetCombatActivity() != 0)
            m_cells[i].NoteCombatActivity();
}

void CCellGrid::Clear()
{
    m_cells.clear();
    m_changes = CellChanges{};
}

void CCellGrid::CommitOccupancy()
{
    // A cell that had occupants of this step has them as its last ones now, and
    // the next commit empties those; the others are done with.
    std::vector<std::uint16_t>& listed = m_changes.occupancy;
    // Compacts the list in place: kept never passes the entry being read. If cell 9 of {5, 9, 12}
    // ends up empty, the list becomes {5, 12}.
    std::size_t kept = 0;
    for (std::uint16_t i : listed) {
        CWarCell& cell = m_cells[i];
        cell.CommitOccupants();
        if (cell.GetOccupantCount(0) != 0)
            listed[kept++] = i;
        else
            cell.m_link.occupancyNoted = false;
    }
    listed.resize(kept);
}

void CCellGrid::ClearCombatActivity()
{
    for (std::uint16_t i : m_changes.combatActivity) {
        CWarCell& cell = m_cells[i];
        cell.SetCombatActivity(0);
        cell.m_link.combatActivityNoted = false;
    }
    m_changes.combatActivity.clear();
}

void CCellGrid::ForgetOccupancy()
{
    // A flag left set would keep AddOccupant from listing the cell again, and later commits would
    // miss it.
    for (std::uint16_t i : m_changes.occupancy)
        m_cells[i].m_link.occupancyNoted = false;
    m_changes.occupancy.clear();
}

void CCellGrid::ForgetCombatActivity()
{
    for (std::uint16_t i : m_changes.combatActivity)
        m_cells[i].m_link.combatActivityNoted = false;
    m_changes.combatActivity.clear();
}
