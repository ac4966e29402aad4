#pragma once

#include "core/units/playing_piece.h"
#include "core/units/unit_codes.h"

#include <cstdint>
#include <string>
#include <vector>

class CFieldNotesList;
class CWarGameBoard;
class IUnitRules;
struct CasualtyRecord;

namespace host {
class IBattleHost;
class IMapWindow;
}

// Strength and casualty counters of a unit, as the statistics read them.
struct StrengthRecord
{
    std::uint16_t m_strength = 0;
    std::uint16_t m_dead = 0;
    std::uint16_t m_wounded = 0;
    std::uint16_t m_missing = 0;
    std::uint32_t m_initialStrength = 0;
};

// A fighting formation on the board: name, strength and casualties, morale,
// fatigue, entrenchment, ammunition, the player's standing orders and the
// combat state of the current step.
class CUnit : public CPlayingPiece
{
    BRV_DECLARE_DYNAMIC(CUnit)
public:
    static constexpr std::uint16_t kFullAmmunition = 600;

    CUnit() = default;
    ~CUnit() override = default;

    void Serialize(CArchive& ar) override;

    virtual void SetEngagementOrder(std::uint8_t order) { m_engagementOrder = order; }
    virtual void SetDisengagementOrder(std::uint8_t order) { m_disengagementOrder = order; }
    virtual void SetAim(std::uint16_t direction, std::uint8_t inclination);
    virtual void ClearAttackers() { m_attackers.clear(); }
    virtual void AddAttacker(CUnit* unit) { m_attackers.push_back(unit); }

    // Coming on board clears the combat state and resupplies.
    void SetOnBoard(std::uint8_t flag) override;
    // The pincer test, then the piece's movement; a retreat ends in the first step
    // without an advance, and any advance gives up the entrenchment.
    int Move(CWarGameBoard& board, int stepFactor) override;

    virtual void Resupply();
    virtual void BeginEntrenching();
    virtual void Entrench(const IUnitRules& rules);
    virtual void UpdateRating(const IUnitRules& rules, const CWarGameBoard& board);
    // Fires for one step; nonzero while the unit is firing. Only guns fill the
    // muzzle and impact points.
    virtual int Fire(IUnitRules& rules, CWarGameBoard& board, Point& muzzle, Point& impact);
    // Ammunition, fatigue, rating and warnings after the step.
    virtual void EndStep(IUnitRules& rules, const CWarGameBoard& board, int moved, int fired);
    // Automatic disengagement; nonzero when the unit is retreating after the call.
    virtual int CheckRetreat(IUnitRules& rules, const CWarGameBoard& board);
    virtual void OnStartFiring() {}
    virtual void OnStopFiring() {}
    virtual void OnRetreatStart() {}
    virtual void OnRetreatEnd() {}

    void SetRetreating(std::uint8_t flag);
    // Takes the casualties; 1 when they eliminate the unit.
    int ApplyCasualties(const CasualtyRecord& record);
    // The enemies to engage from the cells around the unit, by its aim and orders.
    int FindTargets(IUnitRules& rules, const CWarGameBoard& board, std::vector<CUnit*>& targets);
    bool RetreatTest(IUnitRules& rules);
    void Retreat(IUnitRules& rules, const CWarGameBoard& board, int ax, int ay);
    int IsBlocked(const CWarGameBoard& board, int r0, int c0, int r1, int c1) const;
    int EnemyInRect(const CWarGameBoard& board, int r1, int c1, int r2, int c2) const;
    // Casualties from firer: to this unit, its cell and its zone; an eliminated
    // unit leaves the board and is reported with the zone of eliminationZonePoint.
    void TakeHit(IUnitRules& rules, CWarGameBoard& board, CUnit& firer, const CasualtyRecord& record,
                 Point eliminationZonePoint);
    // Stops the unit where it stands.
    void Stop();

    const std::string& GetName() const { return m_name; }
    std::uint8_t GetFiring() const { return m_firing; }
    std::uint8_t GetRetreating() const { return m_retreating; }
    std::uint8_t GetRating() const { return m_rating; }
    std::uint8_t GetAggressiveness() const { return m_aggressiveness; }
    std::uint8_t GetMorale() const { return m_morale; }
    std::uint8_t GetFatigue() const { return m_fatigue; }
    std::uint8_t GetEntrenchment() const { return m_entrenchment; }
    std::uint16_t GetAmmunition() const { return m_ammunition; }
    std::uint8_t GetEngagementOrder() const { return m_engagementOrder; }
    std::uint8_t GetDisengagementOrder() const { return m_disengagementOrder; }
    std::uint16_t GetAim() const { return m_aim; }
    std::uint8_t GetInclination() const { return m_inclination; }
    std::uint16_t GetRecentCasualties() const { return m_recentCasualties; }
    std::uint16_t GetStrength() const { return m_strength; }
    std::uint16_t GetDead() const { return m_dead; }
    std::uint16_t GetWounded() const { return m_wounded; }
    std::uint16_t GetMissing() const { return m_missing; }
    std::uint32_t GetInitialStrength() const { return m_initialStrength; }
    StrengthRecord GetStrengthRecord() const;
    const std::vector<CUnit*>& GetAttackers() const { return m_attackers; }
    CFieldNotesList* GetNotesWindow() const { return m_notesWindow; }
    host::IMapWindow* GetView() const { return m_view; }
    // The host the unit is shown through, or null for the installed services.
    host::IBattleHost* GetShownBy() const { return m_shownBy; }

    void SetAmmunition(std::uint16_t rounds) { m_ammunition = rounds; }
    void SetLinks(CFieldNotesList* notesWindow, host::IMapWindow* view, host::IBattleHost* shownBy = nullptr);

    // For building scenarios and test games.
    void SetName(std::string name) { m_name = std::move(name); }
    void SetRating(std::uint8_t rating) { m_rating = rating; }
    void SetAggressiveness(std::uint8_t value) { m_aggressiveness = value; }
    void SetMorale(std::uint8_t value) { m_morale = value; }
    void SetFatigue(std::uint8_t value) { m_fatigue = value; }
    void SetEntrenchment(std::uint8_t value) { m_entrenchment = value; }
    void SetStrength(std::uint16_t men) { m_strength = men; }
    void SetInitialStrength(std::uint32_t men) { m_initialStrength = men; }
    void SetCasualtyCounters(std::uint16_t dead, std::uint16_t wounded, std::uint16_t missing);
    void SetRecentCasualties(std::uint16_t count) { m_recentCasualties = count; }
    void SetFiringFlag(std::uint8_t flag) { m_firing = flag; }
    void SetRetreatingFlag(std::uint8_t flag) { m_retreating = flag; }

protected:
    // Asks the player whether to open fire (engagement order 3), with the clock
    // stopped meanwhile.
    bool AskToFire(IUnitRules& rules);

    // Where notes are posted and which view repaints; set after every load.
    CFieldNotesList* m_notesWindow = nullptr;
    host::IMapWindow* m_view = nullptr;
    host::IBattleHost* m_shownBy = nullptr;
    std::string m_name;
    std::uint8_t m_firing = 0;
    std::uint8_t m_retreating = 0;
    std::uint8_t m_rating = 0;
    std::uint8_t m_aggressiveness = 0;
    std::uint8_t m_morale = 0;
    std::uint8_t m_fatigue = 0;
    std::uint8_t m_entrenchment = 0;
    std::uint16_t m_ammunition = 0;
    std::uint8_t m_engagementOrder = 0;
    std::uint8_t m_disengagementOrder = 0;
    std::uint16_t m_aim = 0;
    std::uint8_t m_inclination = 0;
    std::uint16_t m_recentCasualties = 0;
    std::uint16_t m_strength = 0;
    std::uint16_t m_dead = 0;
    std::uint16_t m_wounded = 0;
    std::uint16_t m_missing = 0;
    std::uint32_t m_initialStrength = 0;
    // Units that fired at this one during the current step; never archived.
    std::vector<CUnit*> m_attackers;
};
