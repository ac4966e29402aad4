#pragma once

#include "core/archive/object.h"
#include "core/toolkit/geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CPlayingPiece;

// One square of the board's grid: where it is, what it costs to cross, its
// terrain and zone, and which pieces stand in it.
class CCell : public CObject
{
    BRV_DECLARE_SERIAL(CCell)
public:
    CCell() = default;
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
    void AddOccupant(CPlayingPiece* piece) { m_occupants.push_back(piece); }
    std::size_t GetOccupantCount(int which) const;
    // Advances index (start it at -1) and returns that piece, or null at the end.
    CPlayingPiece* NextOccupant(int& index, int which) const;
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
