#pragma once

#include "core/units/unit.h"

#include <cstdint>
#include <memory>
#include <string>

// The one kind of unit on the board: a unit with its place in the command
// hierarchy, its commander and a description. The arm decides the pictures
// and, for artillery, how it fires.
class CBrigade : public CUnit
{
    BRV_DECLARE_DYNAMIC(CBrigade)
public:
    CBrigade() = default;
    ~CBrigade() override = default;

    void Serialize(CArchive& ar) override;
    virtual int GetArm() const { return ARM_INFANTRY; }
    // A copy of the same arm (a copied battle's brigade); its links are the copy's to set.
    virtual std::unique_ptr<CBrigade> Clone() const { return std::make_unique<CBrigade>(*this); }
    // The units that fired at this one, as the same units of another list.
    template <class Map>
    void RemapAttackers(Map&& map)
    {
        for (CUnit*& a : m_attackers) {
            a = map(a);
        }
    }
    // The arm's picture for display mode, alternate, side, state (0 idle, 1 moving,
    // 2 firing) and facing (0 west, 1 east).
    virtual CMaskedBitmap* GetPicture(int mode, int alternate, int side, int state, int facing) const;

    void OnPathSet() override;
    void OnPathCleared() override;
    void OnStartFiring() override;
    void OnStopFiring() override;
    // Pictures by state and facing.
    void ChoosePictures();
    // Slot of the normal picture last chosen (the alternate one is 12 further).
    int GetPictureSlot() const { return m_pictureSlot; }

    std::uint16_t GetCorpsIndex() const { return m_corpsIndex; }
    std::uint16_t GetDivisionIndex() const { return m_divisionIndex; }
    const std::string& GetCommander() const { return m_commander; }
    const std::string& GetDescription() const { return m_description; }

    // For building scenarios and test games.
    void SetCorpsIndex(std::uint16_t index) { m_corpsIndex = index; }
    void SetDivisionIndex(std::uint16_t index) { m_divisionIndex = index; }
    void SetCommander(std::string name) { m_commander = std::move(name); }
    void SetDescription(std::string text) { m_description = std::move(text); }

protected:
    void ShowPictures(int state, int facing);
    int FacingByAim() const;
    int FacingByPath() const;

    std::uint16_t m_corpsIndex = 0;
    std::uint16_t m_divisionIndex = 0;
    std::string m_commander;
    std::string m_description;
    // Not archived: chosen again after every load.
    std::uint8_t m_pictureSlot = 0;
};

class CInfBrigade : public CBrigade
{
    BRV_DECLARE_SERIAL(CInfBrigade)
public:
    int GetArm() const override { return ARM_INFANTRY; }
    std::unique_ptr<CBrigade> Clone() const override { return std::make_unique<CInfBrigade>(*this); }
};

class CCavBrigade : public CBrigade
{
    BRV_DECLARE_SERIAL(CCavBrigade)
public:
    int GetArm() const override { return ARM_CAVALRY; }
    std::unique_ptr<CBrigade> Clone() const override { return std::make_unique<CCavBrigade>(*this); }
};
