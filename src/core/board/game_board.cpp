#include "core/board/game_board.h"

#include <span>
#include <vector>

BRV_IMPLEMENT_DYNAMIC(CGameBoard, CObject, 3)

namespace {

// One row of the grid as files carry it: an object array (class CObArray) of
// the row's cells in column order. Only ever stored.
class CRowOfCells : public CObject
{
public:
    explicit CRowOfCells(std::span<CWarCell> cells) : m_cells(cells) {}

    const CRuntimeClass* GetRuntimeClass() const override { return &CObArray::classInfo; }
    void Serialize(CArchive& ar) override
    {
        ar.WriteCount(m_cells.size());
        for (CWarCell& cell : m_cells)
            ar.WriteObject(&cell);
    }

private:
    std::span<CWarCell> m_cells;
};

void StoreRows(CArchive& ar, const CCellGrid& grid)
{
    // The archive knows objects by their address: every row lives until all
    // are written.
    std::vector<CRowOfCells> rows;
    if (!grid.IsEmpty()) {
        rows.reserve(BOARD_ROWS);
        for (int r = 0; r < BOARD_ROWS; ++r)
            rows.emplace_back(grid.Cells().subspan(static_cast<std::size_t>(r) * BOARD_COLUMNS, BOARD_COLUMNS));
    }
    ar.WriteCount(rows.size());
    for (CRowOfCells& row : rows)
        ar.WriteObject(&row);
}

// The cells of rows in row order, when they are the grid: 53 object arrays of
// 80 battle cells. Empty for any other rows.
std::vector<CWarCell> CellsOfGrid(const CTypedObArray<CObArray>& rows)
{
    if (rows.GetSize() != static_cast<std::size_t>(BOARD_ROWS))
        return {};
    for (const auto& row : rows) {
        if (!row || row->GetRuntimeClass() != &CObArray::classInfo ||
            row->GetSize() != static_cast<std::size_t>(BOARD_COLUMNS))
            return {};
        for (const auto& object : *row)
            if (!dynamic_cast<const CWarCell*>(object.get()))
                return {};
    }
    std::vector<CWarCell> cells;
    cells.reserve(CCellGrid::kCellCount);
    for (const auto& row : rows)
        for (const auto& object : *row)
            cells.push_back(static_cast<const CWarCell&>(*object));
    return cells;
}

}  // namespace

void CGameBoard::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        // Misshapen rows never outlive the load that refuses them.
        StoreRows(ar, m_grid);
        m_zones.SerializeElements(ar);
        return;
    }
    auto rows = std::make_shared<CTypedObArray<CObArray>>();
    rows->SerializeElements(ar);
    m_zones.SerializeElements(ar);
    std::vector<CWarCell> cells = CellsOfGrid(*rows);
    if (cells.empty()) {
        m_grid.Clear();
        m_misshapenRows = rows;
    } else {
        m_grid.Adopt(std::move(cells));
        m_misshapenRows.reset();
    }
    // The rest of the file may still name the rows and cells just read.
    ar.KeepUntilDone(std::move(rows));
}

const CTypedObArray<CObArray>& CGameBoard::GetMisshapenRows() const
{
    static const CTypedObArray<CObArray> none;
    return m_misshapenRows ? *m_misshapenRows : none;
}

void CGameBoard::ResetCells()
{
    ForEachCell([](CCell& cell) { cell.ClearOccupants(); });
    m_grid.ForgetOccupancy();
}

void CGameBoard::DeleteContents()
{
    m_grid.Clear();
    m_misshapenRows.reset();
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
