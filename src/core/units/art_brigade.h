#pragma once

#include "core/units/battle_params.h"
#include "core/units/brigade.h"

// An artillery brigade: fires shells of the chosen ammunition instead of rifles.
class CArtBrigade : public CBrigade
{
    BRV_DECLARE_SERIAL(CArtBrigade)
public:
    void Serialize(CArchive& ar) override;
    int GetArm() const override { return ARM_ARTILLERY; }
    std::unique_ptr<CBrigade> Clone() const override { return std::make_unique<CArtBrigade>(*this); }
    void BeginEntrenching() override;
    int Fire(IUnitRules& rules, CWarGameBoard& board, Point& muzzle, Point& impact) override;
    // As any unit's, but the guns get no ammunition back.
    void EndStep(IUnitRules& rules, const CWarGameBoard& board, int moved, int fired) override;
    // Where the muzzle flash shows, beside the battery on the side it aims at.
    Point GetMuzzlePoint() const;

    std::uint8_t GetAmmunitionType() const { return m_ammunitionType; }
    void SetAmmunitionType(std::uint8_t type) { m_ammunitionType = type; }

protected:
    // The munition table's row for the loaded ammunition.
    const MunitionRow& Weapon(const BattleParams& params) const;

    std::uint8_t m_ammunitionType = AMMO_SOLID_SHOT;
};
