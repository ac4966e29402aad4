#pragma once

#include "core/board/casualty_record.h"
#include "core/board/cell.h"

// A cell of the battle board: adds the ground's defense value, the combat
// activity fire leaves in it and the casualties each side suffered in it.
class CWarCell : public CCell
{
    BRV_DECLARE_SERIAL(CWarCell)
public:
    CWarCell();
    CWarCell(const CWarCell&) = default;
    // Also noted by the cell's grid: combat activity above 0.
    CWarCell& operator=(const CWarCell& other);
    ~CWarCell() override = default;

    void Serialize(CArchive& ar) override;

    std::uint8_t GetDefense() const { return m_defense; }
    void SetDefense(std::uint8_t defense) { m_defense = defense; }
    std::uint8_t GetCombatActivity() const { return m_combatActivity; }
    void SetCombatActivity(std::uint8_t level)
    {
        m_combatActivity = level;
        if (level != 0 && !m_link.combatActivityNoted)
            NoteCombatActivity();
    }

    CasualtyRecord GetCasualties(int side) const { return m_casualties[side]; }
    // Adds dead, wounded and missing to the side's counters; spare and total stay.
    void AddCasualties(int side, const CasualtyRecord& record);
    void ClearCasualties();

protected:
    friend class CCellGrid;

    void NoteCombatActivity();

    std::uint8_t m_defense = 0;
    std::uint8_t m_combatActivity = 0;
    CasualtyRecord m_casualties[2];
};
