/*
 * Gathers both sides' figures from the brigades and the board and decides at intervals whether the
 * battle is over. Assess counts its calls; when one is due, GatherFacts fills the facts from
 * GetSideStats and the objective tests, and DecideBattle judges them. A decision leaves the
 * counter as it is, so the battle must call FinishAssessment to start the next interval.
 */
#include "core/board/war_game_board.h"
#include "core/sim/assessment_rules.h"
#include "core/sim/battle_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/units/battle_params.h"
#include "core/units/brigade_list.h"

#include <algorithm>

namespace {

constexpr std::uint16_t kContinuedCheckInterval = 150;

// The last moment the Confederacy has to win: July 3, 22:00.
const std::int32_t kDeadline = CBattleTime::FromFields(2000, 7, 3, 22)->GetTime();

struct SideRange
{
    std::size_t first;
    std::size_t end;
};

// The Union's brigades come first in the list, the Confederacy's after them. Both ends are cut to
// the list's size, so a short list gives a shorter or empty range.
SideRange BrigadesOf(int side, std::size_t count)
{
    const std::size_t first = side == SIDE_UNION ? 0 : kFirstConfederateBrigade;
    const std::size_t end = side == SIDE_UNION ? kFirstConfederateBrigade : kBrigadeCount;
    return {std::min(first, count), std::min(end, count)};
}

}  // namespace

void CBattleMgr::GetSideStats(const CBrigadeList& brigades, const CWarGameBoard& board, int side,
                              SideStats& out) const
{
    out = SideStats{};
    const SideRange range = BrigadesOf(side, brigades.GetSize());
    for (std::size_t i = range.first; i < range.end; ++i) {
        const CBrigade* b = brigades.GetAt(i);
        // Brigades still to come count for nothing yet. One that is off the board and no longer
        // pending keeps its losses and initial strength in the sums.
        if (!b->IsOnBoard() && b->IsPending()) {
            continue;
        }
        out.m_troops += b->GetStrength();
        out.m_dead += b->GetDead();
        out.m_wounded += b->GetWounded();
        out.m_missing += b->GetMissing();
        out.m_casualties += static_cast<std::uint32_t>(b->GetDead() + b->GetWounded() + b->GetMissing());
        out.m_initialStrength += b->GetInitialStrength();
        if (b->IsOnBoard()) {
            ++out.m_activeBrigades;
            const Point p = b->GetPoint(0);
            // A point off the map has no cell to ask; terrain 0 then counts for no feature. The
            // features are separate bits, so one brigade may count under several.
            const std::uint8_t terrain = IsOnMap(p) ? board.GetCellAt(p)->GetTerrain() : 0;
            if (terrain & TERRAIN_HIGH_GROUND) {
                ++out.m_onHighGround;
            }
            if (terrain & TERRAIN_TREES) {
                ++out.m_inTrees;
            }
            if (terrain & TERRAIN_RIVER) {
                ++out.m_onRiver;
            }
        }
    }
    // Rounded down: 1999 casualties of 4000 give 49 percent. A side with no initial strength gets
    // 0 instead of a division by zero.
    out.m_casualtyPercent = static_cast<std::uint16_t>(
        out.m_initialStrength != 0 ? static_cast<std::uint64_t>(out.m_casualties) * 100 / out.m_initialStrength : 0);
    out.m_retreats = m_retreats[side == SIDE_UNION ? 0 : 1];
}

std::optional<BattleDecision> CBattleMgr::Assess(const CBrigadeList& brigades, const CWarGameBoard& board,
                                                 std::int32_t now)
{
    ++m_checkCounter;
    // With an interval of 20, calls 1 to 19 end here and the 20th looks.
    if (m_checkCounter < m_checkInterval) {
        return std::nullopt;
    }
    SideStats u;
    SideStats c;
    const AssessmentFacts facts = GatherFacts(brigades, board, now, u, c);
    m_lastLook = Look{facts, now};

    const AssessmentResult result = DecideBattle(facts);
    if (!result.decided) {
        m_checkCounter = 0;
        return std::nullopt;
    }
    return BattleDecision{result.winner, result.basis, u, c};
}

AssessmentFacts CBattleMgr::GatherFacts(const CBrigadeList& brigades, const CWarGameBoard& board, std::int32_t now,
                                        SideStats& u, SideStats& c) const
{
    AssessmentFacts facts;
    const SideRange confederates = BrigadesOf(SIDE_CONFEDERATE, brigades.GetSize());
    for (std::size_t i = confederates.first; i < confederates.end; ++i) {
        const CBrigade* b = brigades.GetAt(i);
        if (StandsInObjective(*b)) {
            ++facts.inObjective;
            if (StandsInInnerObjective(*b)) {
                ++facts.inInnerObjective;
            }
        }
    }
    GetSideStats(brigades, board, SIDE_UNION, u);
    GetSideStats(brigades, board, SIDE_CONFEDERATE, c);
    facts.unionCasualties = u.m_casualties;
    facts.confederateCasualties = c.m_casualties;
    facts.unionPercent = u.m_casualtyPercent;
    facts.confederatePercent = c.m_casualtyPercent;
    // 22:00 itself is still in time; only a later moment is past the deadline.
    facts.pastDeadline = now > kDeadline;
    return facts;
}

std::int32_t AssessmentDeadline()
{
    return kDeadline;
}

bool StandsInObjective(const CBrigade& b)
{
    const Point p = b.GetPoint(0);
    // IsOnMap must be asked as well: division rounds towards zero, so a point slightly left of or
    // above the map would pass for column or row 0.
    return b.IsOnBoard() && IsOnMap(p) && InObjectiveArea(p.y / CELL_SIZE, p.x / CELL_SIZE);
}

bool StandsInInnerObjective(const CBrigade& b)
{
    const Point p = b.GetPoint(0);
    return StandsInObjective(b) && InInnerObjective(p.y / CELL_SIZE, p.x / CELL_SIZE);
}

void CBattleMgr::FinishAssessment(bool continued)
{
    // A battle continued is looked at again only after a longer while.
    if (continued) {
        m_checkInterval = kContinuedCheckInterval;
    }
    m_checkCounter = 0;
}
