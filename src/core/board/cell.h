#pragma once

#include "core/archive/object.h"
#include "core/toolkit/geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPlayingPiece;
class CCellGrid;

// What a board's grid notes of the cells a cycle changes, by each cell's index
// in the grid (row * BOARD_COLUMNS + column), so that the end of the cycle
// visits only those: the cells whose occupancy the next commit moves on, and
// the cells whose combat activity the next clear resets. A cell is listed at
// most once in each.
struct CellChanges
{
    std::vector<std::uint16_t> occupancy;
    std::vector<std::uint16_t> combatActivity;
};

// One square of the board's grid: where it is, what it costs to cross, its
// terrain and zone, and which pieces stand in it.
class CCell : public CObject
{
    BRV_DECLARE_SERIAL(CCell)
public:
    CCell() = default;
    // A copy belongs to no grid until a grid links it. A cell assigned to stays
    // in its grid, which notes the occupants the cell now holds.
    CCell(const CCell&) = default;
    CCell& operator=(const CCell& other);
    ~CCell() override = default;

    void Serialize(CArchive& ar) override;
    virtual void Init(int row, int column, int size);

    std::uint16_t GetRow() const { return m_row; }
    std::uint16_t GetColumn() const { return m_column; }
    std::uint16_t GetLeft() const { return m_left; }
    std::uint16_t GetTop() const { return m_top; }
    Point GetCenter() const { return m_center; }
    std::uint16_t GetSize() const { return m_size; }
    std::int32_t GetZone() const { return m_zone; }
    std::uint16_t GetMoveCost() const { return m_moveCost; }
    std::uint8_t GetTerrain() const { return m_terrain; }

    void SetZone(std::int32_t zone) { m_zone = zone; }
    void SetMoveCost(std::uint16_t cost) { m_moveCost = cost; }
    void SetTerrain(std::uint8_t terrain) { m_terrain = terrain; }

    // Occupancy: which = 1 is the current step's list, otherwise the last step's.
    void AddOccupant(CPlayingPiece* piece)
    {
        m_occupants.push_back(piece);
        if (!m_link.occupancyNoted)
            NoteOccupancy();
    }
    std::size_t GetOccupantCount(int which) const;
    // Advances index (start it at -1) and returns that piece, or null at the end.
    CPlayingPiece* NextOccupant(int& index, int which) const
    {
        const auto& list = which == 1 ? m_occupants : m_lastOccupants;
        if (index < static_cast<int>(list.size()))
            ++index;
        return index < static_cast<int>(list.size()) ? list[static_cast<std::size_t>(index)] : nullptr;
    }
    void CommitOccupants();
    void ClearOccupants();
    // Both occupancy lists as the same pieces of another battle.
    template <class Map>
    void RemapOccupants(Map&& map)
    {
        for (CPlayingPiece*& p : m_lastOccupants) {
            p = map(p);
        }
        for (CPlayingPiece*& p : m_occupants) {
            p = map(p);
        }
    }

protected:
    friend class CCellGrid;

    // The cell's place in the changes of the grid that holds it; a cell of no
    // grid (a copy, or one being read from a file) notes nothing. Assignments
    // of cells leave it alone.
    struct GridLink
    {
        CellChanges* changes = nullptr;
        std::uint16_t index = 0;
        bool occupancyNoted = false;
        bool combatActivityNoted = false;

        GridLink() = default;
        GridLink(const GridLink&) {}
        GridLink& operator=(const GridLink&) = delete;
    };

    void NoteOccupancy();

    GridLink m_link;
    std::uint16_t m_row = 0;
    std::uint16_t m_column = 0;
    std::uint16_t m_left = 0;
    std::uint16_t m_top = 0;
    Point m_center;
    std::uint16_t m_size = 0;
    std::int32_t m_zone = 0;
    std::uint16_t m_moveCost = 0;
    std::uint8_t m_terrain = 0;
    // Links to pieces the brigade list owns; never archived.
    std::vector<CPlayingPiece*> m_lastOccupants;
    std::vector<CPlayingPiece*> m_occupants;
};
