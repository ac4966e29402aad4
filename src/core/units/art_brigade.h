#pragma once

#include "core/units/brigade.h"

// An artillery brigade: fires shells of the chosen ammunition instead of rifles.
class CArtBrigade : public CBrigade
{
    BRV_DECLARE_SERIAL(CArtBrigade)
public:
    void Serialize(CArchive& ar) override;
    int GetArm() const override { return ARM_ARTILLERY; }

    std::uint8_t GetAmmunitionType() const { return m_ammunitionType; }
    void SetAmmunitionType(std::uint8_t type) { m_ammunitionType = type; }

protected:
    std::uint8_t m_ammunitionType = AMMO_SOLID_SHOT;
};
