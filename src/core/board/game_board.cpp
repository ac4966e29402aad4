/*
 * Owns the rows of cells and the zones, archives rows before zones, and applies occupancy changes
 * to the whole grid through one cell visitor.
 */
#include "core/board/game_board.h"

BRV_IMPLEMENT_DYNAMIC(CGameBoard, CObject, 3)

void CGameBoard::Serialize(CArchive& ar)
{
    m_rows.SerializeElements(ar);
    m_zones.SerializeElements(ar);
}

void CGameBoard::ResetCells()
{
    ForEachCell([](CCell& cell) { cell.ClearOccupants(); });
}

void CGameBoard::DeleteContents()
{
    m_rows.RemoveAll();
    m_zones.RemoveAll();
}

CZone* CGameBoard::GetZone(int number) const
{
    // Zone 0, which a freshly initialised cell holds, ends here as null.
    if (number < 1 || static_cast<std::size_t>(number) > m_zones.GetSize())
        return nullptr;
    return m_zones[static_cast<std::size_t>(number - 1)];
}

std::uint8_t CGameBoard::GetZoneKind(int number) const
{
    const CZone* zone = GetZone(number);
    return zone ? zone->GetKind() : 0;
}

void CGameBoard::CommitOccupancy()
{
    ForEachCell([](CCell& cell) { cell.CommitOccupants(); });
}
