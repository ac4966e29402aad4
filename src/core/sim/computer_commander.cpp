/*
 * Gives the computer's side its orders, one brigade at a time. CommandSide first sorts out which
 * brigades are idle, using the march watch to catch those whose path no longer moves them. For
 * each idle one, ChooseDestination scores staying, better ground and attack, and the brigade digs
 * in or gets a path. LayGuns and AimTowards then set aim and ammunition by the distance to the
 * nearest enemy. The watch is indexed by a brigade's place in the list, and its call numbers run
 * separately for each side.
 */
#include "core/sim/computer_commander.h"

#include "core/board/war_game_board.h"
#include "core/units/unit_rules.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "core/units/art_brigade.h"
#include "core/units/brigade_list.h"

#include <algorithm>

namespace {

CommanderCell CellOf(const CBrigade& b)
{
    const Point p = b.GetPoint(0);
    return {p.y / CELL_SIZE, p.x / CELL_SIZE};
}

int CentreDistance(CommanderCell a, CommanderCell b)
{
    constexpr int k = CComputerCommander::kUnitsPerCell;
    return Distance(a.column * k + k / 2, a.row * k + k / 2, b.column * k + k / 2, b.row * k + k / 2);
}

bool OnBoard(int row, int column)
{
    return row >= 0 && row < BOARD_ROWS && column >= 0 && column < BOARD_COLUMNS;
}

int DefenseOf(const CWarGameBoard& board, CommanderCell c)
{
    return board.GetCell(c.row, c.column)->GetDefense();
}

std::size_t FirstOf(int side)
{
    return side == SIDE_UNION ? 0 : kFirstConfederateBrigade;
}

std::size_t EndOf(int side)
{
    return side == SIDE_UNION ? kFirstConfederateBrigade : kBrigadeCount;
}

bool Seeks(std::uint8_t order)
{
    return order == ENGAGE_CLOSE_RANGE || order == ENGAGE_LONG_RANGE;
}

}  // namespace

// Looks outward in eight directions, one ring at a time up to five cells, for the highest defense
// above the brigade's own. Of equal cells the first one met is kept.
GroundChoice CComputerCommander::FindBetterGround(const CBrigade& brigade, const CWarGameBoard& board) const
{
    GroundChoice answer;
    const CommanderCell own = CellOf(brigade);
    const int d0 = DefenseOf(board, own);
    if (d0 == 100) {
        return answer;
    }
    // North, east, south, west, then the diagonals clockwise from north-east.
    static constexpr int kSteps[8][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    bool open[8] = {true, true, true, true, true, true, true, true};
    int highest[8] = {};
    int best = 0;
    int openCount = 8;
    for (int k = 1; k <= 5 && openCount > 0; ++k) {
        for (int dir = 0; dir < 8; ++dir) {
            if (!open[dir]) {
                continue;
            }
            const CommanderCell cell{own.row + k * kSteps[dir][0], own.column + k * kSteps[dir][1]};
            if (!OnBoard(cell.row, cell.column)) {
                open[dir] = false;
                continue;
            }
            const int v = DefenseOf(board, cell);
            if (v > d0 && v > best) {
                best = v;
                answer.found = true;
                answer.cell = cell;
                answer.distance = CentreDistance(own, cell);
            }
            // A direction ends once its ground falls below the highest seen along it. From a cell
            // of 40, the values 50, 45, 90 give 50: the 45 closes the direction and the 90 is not
            // looked at. Lower ground on the first step closes nothing, since highest starts at 0.
            if (v < highest[dir]) {
                open[dir] = false;
                --openCount;
            } else {
                highest[dir] = v;
            }
        }
    }
    return answer;
}

GroundChoice CComputerCommander::FindNearestEnemy(const CBrigade& brigade, const CBrigadeList& brigades) const
{
    GroundChoice answer;
    const CommanderCell own = CellOf(brigade);
    const int enemySide = brigade.GetSide() == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION;
    const std::size_t end = std::min(EndOf(enemySide), brigades.GetSize());
    // An enemy 80 cells away or more counts as not found. Of equally near ones, the first in the
    // list is taken.
    int nearest = 80;
    for (std::size_t i = FirstOf(enemySide); i < end; ++i) {
        const CBrigade& enemy = *brigades.GetAt(i);
        if (!enemy.IsOnBoard()) {
            continue;
        }
        const CommanderCell cell = CellOf(enemy);
        const int cells = Distance(own.column, own.row, cell.column, cell.row);
        if (cells < nearest) {
            nearest = cells;
            answer.found = true;
            answer.cell = cell;
            answer.distance = cells * kUnitsPerCell;
        }
    }
    return answer;
}

DestinationChoice CComputerCommander::ChooseDestination(IUnitRules& rules, const CBrigade& brigade, const CBrigadeList& brigades,
                                                        const CWarGameBoard& board) const
{
    DestinationChoice choice;
    const GroundChoice g = FindBetterGround(brigade, board);
    const GroundChoice e = FindNearestEnemy(brigade, brigades);
    if (!g.found && !e.found) {
        return choice;
    }
    const BattleParams& p = rules.Params();
    const int a = brigade.GetAggressiveness();
    const CommanderCell own = CellOf(brigade);
    const std::uint8_t order = brigade.GetEngagementOrder();

    const std::int64_t aggression = Weight(p.WeightAgg), defense = Weight(p.WeightDef), distance = Weight(p.WeightDist),
                       engage = Weight(p.WeightEngag);
    // Aggressiveness 50 is neutral; 70 adds -20 times its weight to staying and to better ground,
    // and +20 times to an attack. Staying gets the full 43200 for distance, while ground two cells
    // away gets 21600 - 540 = 21060, so a move has to earn its way through defense.
    const std::int64_t stay = (50 - a) * aggression + DefenseOf(board, own) * defense + 43200 * distance;
    const std::int64_t ground =
        g.found ? (50 - a) * aggression + DefenseOf(board, g.cell) * defense + (21600 - g.distance) * distance : 0;
    std::int64_t attack = 0;
    if (Seeks(order) && e.found) {
        attack = ((a - 50) * aggression + (21600 - e.distance) * distance) * engage;
        if (order == ENGAGE_LONG_RANGE) {
            attack *= 2;
        }
    }
    // The scores are scaled by random percentages, so close choices vary. The draws are made in a
    // fixed order, the third only for orders that seek the enemy; adding or moving one shifts the
    // draws after it.
    const std::int64_t s = RandomRange(rules, 90, 110) * stay / 100;
    const std::int64_t gs = RandomRange(rules, 90, 110) * ground / 100;
    const std::int64_t k = Seeks(order) ? RandomRange(rules, 50, 120) * attack / 100 : 0;

    choice.found = true;
    choice.enemyFound = e.found;
    choice.enemy = e.cell;
    choice.enemyDistance = e.distance;
    // Artillery stays in its cell whatever the scores, but the enemy found is still returned for
    // laying the guns.
    if ((s > gs && s > k) || brigade.GetArm() == ARM_ARTILLERY) {
        choice.destination = own;
    } else if (gs > s && gs > k && g.found) {
        // Only ground that was found can be marched to, whatever the scores.
        choice.destination = g.cell;
    } else if (e.found) {
        // Ties go to the attack.
        choice.destination = e.cell;
    } else {
        // No enemy to march on: a tie between staying and better ground stays.
        choice.destination = own;
    }
    return choice;
}

// Five cells (1350) get case shot at 35. Ten cells (2700) get solid shot at (2700 - 1500) / 50 =
// 24. Fifteen cells (4050) are out of reach.
GunLaying CComputerCommander::LayGuns(int enemyDistance)
{
    if (enemyDistance >= kEngageDistance) {
        return {};
    }
    if (enemyDistance < 1500) {
        return {true, 35, AMMO_CASE_SHOT};
    }
    return {true, static_cast<std::uint8_t>((enemyDistance - 1500) / 50), AMMO_SOLID_SHOT};
}

std::uint16_t CComputerCommander::AimTowards(CommanderCell from, CommanderCell to)
{
    int heading = 180 - AngleDeg(from.column, to.row, to.column, from.row);
    // The remainder of a negative number is negative in C++, so 360 is added and the remainder
    // taken again: -90 becomes 270. Only then does rounding down to 15 degrees work alike for all
    // headings.
    heading = (heading % 360 + 360) % 360;
    return static_cast<std::uint16_t>(heading - heading % 15);
}

void CComputerCommander::Forget()
{
    m_watch.clear();
    // The call numbers restart together with the watches, because MarchHasStalled compares the
    // two.
    m_calls[0] = m_calls[1] = 0;
}

void CComputerCommander::Watch(std::size_t index, const CBrigade& brigade, unsigned call)
{
    if (m_watch.size() <= index) {
        m_watch.resize(index + 1);
    }
    m_watch[index] = MarchWatch{brigade.GetPoint(0), 0, call};
}

bool CComputerCommander::MarchHasStalled(std::size_t index, const CBrigade& brigade, unsigned call)
{
    if (m_watch.size() <= index) {
        m_watch.resize(index + 1);
    }
    // A new entry has seenAt 0, which matches a side's first call; its position kNoPoint is what
    // then makes the watch start afresh.
    MarchWatch& w = m_watch[index];
    const Point now = brigade.GetPoint(0);
    // A brigade not seen in the side's previous call (its side was the player's,
    // or the game is new) starts a fresh watch.
    if (w.seenAt + 1 != call || w.position != now) {
        w = MarchWatch{now, 0, call};
        return false;
    }
    w.seenAt = call;
    // A watch begun at call 10 reaches 4 at call 14 if the brigade has not moved in calls 11 to
    // 14.
    return ++w.stillSteps >= kStalledMarchSteps;
}

void CComputerCommander::CommandSide(IUnitRules& rules, int side, CBrigadeList& brigades, const CWarGameBoard& board)
{
    const unsigned call = ++m_calls[side == SIDE_UNION ? 0 : 1];
    const std::size_t end = std::min(EndOf(side), brigades.GetSize());
    for (std::size_t i = FirstOf(side); i < end; ++i) {
        CBrigade& b = *brigades.GetAt(i);
        if (!b.IsOnBoard() || b.GetFiring()) {
            // Brigades passed over are watched too, which sets their count of still steps back to
            // 0; time spent firing is not taken for a stalled march.
            Watch(i, b, call);
            continue;
        }
        if (b.HasPath()) {
            if (!MarchHasStalled(i, b, call)) {
                continue;
            }
            // The march leads nowhere: the brigade is idle where it stands.
            b.Stop();
        }
        // Notes the place before any new path is given, so the march ordered below is counted from
        // here.
        Watch(i, b, call);
        const DestinationChoice choice = ChooseDestination(rules, b, brigades, board);
        if (!choice.found) {
            b.BeginEntrenching();
            continue;
        }
        const CommanderCell own = CellOf(b);
        if (choice.destination.row == own.row && choice.destination.column == own.column) {
            b.BeginEntrenching();
        } else {
            // The middle of the cell in map units, not in the 270 units of the distances.
            const Point centre{choice.destination.column * CELL_SIZE + CELL_SIZE / 2,
                                choice.destination.row * CELL_SIZE + CELL_SIZE / 2};
            b.SetPath(&centre, 1);
        }
        const bool artillery = b.GetArm() == ARM_ARTILLERY;
        if (artillery && b.GetAmmunition() == 0) {
            // A dry battery stands silent where it is until the night brings it rounds.
            b.SetEngagementOrder(ENGAGE_HOLD);
            continue;
        }
        // With no enemy, kEngageDistance stands in for the distance; LayGuns answers that with no
        // fire, so choice.enemy is not used.
        const GunLaying laying = LayGuns(choice.enemyFound ? choice.enemyDistance : kEngageDistance);
        if (laying.fire) {
            const std::uint16_t aim = AimTowards(own, choice.enemy);
            if (artillery) {
                // The cast relies on each brigade of arm ARM_ARTILLERY being a CArtBrigade.
                auto& guns = static_cast<CArtBrigade&>(b);
                guns.SetAim(aim, laying.inclination);
                guns.SetAmmunitionType(laying.ammunition);
                if (guns.GetEngagementOrder() != ENGAGE_CLOSE_RANGE) {
                    guns.SetEngagementOrder(ENGAGE_CLOSE_RANGE);
                }
            } else {
                b.SetAim(aim, 0);
            }
        } else if (artillery) {
            // Guns with nothing in reach hold their fire; other arms keep the aim and order they
            // had.
            b.SetEngagementOrder(ENGAGE_HOLD);
        }
    }
}
