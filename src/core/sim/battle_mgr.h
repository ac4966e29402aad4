#pragma once

#include "core/archive/object.h"
#include "core/sim/assessment_rules.h"

#include <cstdint>
#include <optional>

class CBrigade;
class CBrigadeList;
class CWarGameBoard;

// The last moment the Confederacy has to win: July 3, 22:00.
std::int32_t AssessmentDeadline();

// A brigade the assessment counts in the objective area: on the board, its committed
// position on the map and in the area; inner: in the area's inner part as well.
bool StandsInObjective(const CBrigade& brigade);
bool StandsInInnerObjective(const CBrigade& brigade);

// What the assessment, the night and victory scenes and the battle summary
// know about one side.
struct SideStats
{
    std::uint32_t m_troops = 0;
    std::uint32_t m_dead = 0;
    std::uint32_t m_wounded = 0;
    std::uint32_t m_missing = 0;
    std::uint32_t m_casualties = 0;
    std::uint16_t m_casualtyPercent = 0;
    std::uint32_t m_initialStrength = 0;
    std::uint16_t m_activeBrigades = 0;
    std::uint16_t m_onHighGround = 0;
    std::uint16_t m_inTrees = 0;
    std::uint16_t m_onRiver = 0;
    std::uint16_t m_retreats = 0;
};

// The battle is over: who won, on which basis, and both sides' figures then.
struct BattleDecision
{
    int winner = 0;
    int basis = 0;
    SideStats union_;
    SideStats confederate;
};

// The battle manager's counters: retreats per side and the assessment's rhythm.
class CBattleMgr : public CObject
{
    BRV_DECLARE_SERIAL(CBattleMgr)
public:
    static constexpr std::uint16_t kDefaultCheckInterval = 20;

    CBattleMgr() = default;
    ~CBattleMgr() override = default;

    // 12 bytes: the six counters, 16 bits each, in declaration order.
    void Serialize(CArchive& ar) override;

    // A loaded game starts its retreat count and assessment afresh.
    void ResetAfterLoad();
    void CountRetreat(int side);
    // The side's figures over the battle's brigades and board.
    void GetSideStats(const CBrigadeList& brigades, const CWarGameBoard& board, int side, SideStats& out) const;
    // Counts calls; every m_checkInterval calls decides whether the battle is over at the
    // battle time now, and says so when it is; the battle then shows the victory and
    // calls FinishAssessment with whether the player fights on (the next look then comes
    // after a longer while).
    std::optional<BattleDecision> Assess(const CBrigadeList& brigades, const CWarGameBoard& board, std::int32_t now);
    void FinishAssessment(bool continued);
    // What the assessment looks at, as it would look now (both sides' figures in u and c).
    AssessmentFacts GatherFacts(const CBrigadeList& brigades, const CWarGameBoard& board, std::int32_t now,
                                SideStats& u, SideStats& c) const;
    // What the latest assessment looked at and when; none since the battle manager was made
    // or the game loaded. Kept in memory only.
    struct Look
    {
        AssessmentFacts facts;
        std::int32_t time = 0;
    };
    const std::optional<Look>& GetLastLook() const { return m_lastLook; }
    void SetFiringCount(std::uint16_t count) { m_firingCount = count; }

    std::uint16_t GetRetreats(int side) const { return m_retreats[side]; }
    std::uint16_t GetTotalRetreats() const { return m_totalRetreats; }
    std::uint16_t GetFiringCount() const { return m_firingCount; }
    std::uint16_t GetCheckInterval() const { return m_checkInterval; }
    std::uint16_t GetCheckCounter() const { return m_checkCounter; }

protected:
    std::uint16_t m_retreats[2] = {0, 0};
    std::uint16_t m_totalRetreats = 0;
    std::uint16_t m_firingCount = 0;
    std::uint16_t m_checkInterval = kDefaultCheckInterval;
    std::uint16_t m_checkCounter = 0;
    std::optional<Look> m_lastLook;
};
