#include "core/game/hard_commander.h"

#include "core/game/battle.h"
#include "core/game/routes.h"
#include "core/sim/assessment_rules.h"
#include "core/sim/computer_commander.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"
#include "core/units/art_brigade.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace {

using Cell = BoardCell;

Cell CellOf(Point p)
{
    return CellOfPoint(p);
}

Point Centre(Cell c)
{
    return CellCentre(c);
}

// Cells apart, the longer of the two ways.
int Apart(Cell a, Cell b)
{
    return std::max(std::abs(a.row - b.row), std::abs(a.col - b.col));
}

bool Same(Cell a, Cell b)
{
    return SameCell(a, b);
}

bool IsFoot(const CBrigade& b)
{
    return b.GetArm() != ARM_ARTILLERY;
}

bool IsShattered(const CBrigade& b)
{
    return std::uint64_t{b.GetStrength()} * 100 < std::uint64_t{b.GetInitialStrength()} * CHardCommander::kShatteredPercent;
}

bool IsFresh(const CBrigade& b)
{
    return std::uint64_t{b.GetStrength()} * 100 >= std::uint64_t{b.GetInitialStrength()} * 40;
}

// In or next to the objective area: what the defender strikes at.
bool ThreatensObjective(Cell c)
{
    return c.col >= 51 && c.row <= 28;
}

struct Enemy
{
    int index;
    Cell cell;
};

std::vector<Enemy> EnemiesOnBoard(const CBattle& battle, int side)
{
    std::vector<Enemy> enemies;
    const CBrigadeList& brigades = battle.GetBrigades();
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        if (b.IsOnBoard() && b.GetSide() != side && IsOnMap(b.GetPoint(0)))
            enemies.push_back({static_cast<int>(i), CellOf(b.GetPoint(0))});
    }
    return enemies;
}

// The nearest enemy to c, or null.
const Enemy* Nearest(const std::vector<Enemy>& enemies, Cell c)
{
    const Enemy* best = nullptr;
    int bestApart = INT_MAX;
    for (const Enemy& e : enemies) {
        const int d = Apart(e.cell, c);
        if (d < bestApart) {
            bestApart = d;
            best = &e;
        }
    }
    return best;
}

int EnemiesWithin(const std::vector<Enemy>& enemies, Cell c, int cells)
{
    int n = 0;
    for (const Enemy& e : enemies)
        if (Apart(e.cell, c) <= cells)
            ++n;
    return n;
}

// The cells of the objective area the brigades can stand in.
std::vector<Cell> ObjectiveCells(const CBattle& battle)
{
    std::vector<Cell> cells;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            if (InObjectiveArea(r, c) && Enterable(battle.GetBoard(), Cell{r, c}))
                cells.push_back({r, c});
    return cells;
}

}  // namespace

void CHardCommander::Forget()
{
    m_brigades.clear();
    m_divisions.clear();
    m_cycles = 0;
}

void CHardCommander::Command(CBattle& battle)
{
    // The first look at once, then one every few cycles, as a player looks up from the map.
    if (m_cycles++ % kCyclesPerLook != 0)
        return;
    m_brigades.resize(battle.GetBrigades().GetSize());
    m_nearEnemy.clear();
    m_divisions.resize(battle.GetDivisions().GetSize());
    if (m_side == SIDE_UNION)
        CommandUnion(battle);
    else
        CommandConfederates(battle);
}

void CHardCommander::March(CBattle& battle, int index, Point p)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    BrigadeMemory& m = m_brigades[static_cast<std::size_t>(index)];
    if (Same(CellOf(b.GetPoint(0)), CellOf(p)))
        return;
    // On its way there already.
    if (b.HasPath() && m.goingTo == p)
        return;
    if (m_nearEnemy.empty())
        m_nearEnemy = CellsNextToEnemy(battle.GetBrigades(), m_side);
    const std::vector<Point> way = Route(battle.GetBoard(), CellOf(b.GetPoint(0)), CellOf(p), m_nearEnemy);
    if (way.empty())
        return;
    const int one[] = {index};
    if (battle.OrderPath(OrderGiver{OrderGiverKind::computer, m_side}, one,
                         PathOrder{way, FORMATION_CONVERGE, way[0], Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT}, false}))
        m.goingTo = p;
}

void CHardCommander::Engage(CBattle& battle, int index, int order)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    if (b.GetEngagementOrder() == order)
        return;
    const int one[] = {index};
    (void)battle.OrderEngagement(OrderGiver{OrderGiverKind::computer, m_side}, one, order);
}

void CHardCommander::Disengage(CBattle& battle, int index, int order)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    if (b.GetDisengagementOrder() == order)
        return;
    const int one[] = {index};
    (void)battle.OrderDisengagement(OrderGiver{OrderGiverKind::computer, m_side}, one, order);
}

void CHardCommander::CommandGuns(CBattle& battle, int index)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    const OrderGiver me{OrderGiverKind::computer, m_side};
    const int one[] = {index};
    const Cell own = CellOf(b.GetPoint(0));
    const std::vector<Enemy> enemies = EnemiesOnBoard(battle, m_side);
    if (b.GetAmmunition() == 0) {
        // A dry battery goes back out of the fight until the night brings it rounds.
        Engage(battle, index, ENGAGE_HOLD);
        const Cell rear = NearestEnterable(battle.GetBoard(), Cell{own.row, m_side == SIDE_UNION ? own.col + 8 : own.col - 8});
        March(battle, index, Centre(rear));
        return;
    }
    const Enemy* near = Nearest(enemies, own);
    if (!near)
        return;
    const int apart = Apart(near->cell, own);
    // Forward to good range behind the infantry: about seven cells from the enemy.
    if (apart > 10 && !b.GetFiring()) {
        const int k = apart - 7;
        const Cell toward{own.row + (near->cell.row - own.row) * k / apart, own.col + (near->cell.col - own.col) * k / apart};
        March(battle, index, Centre(NearestEnterable(battle.GetBoard(), toward)));
    }
    const int distance = apart * CComputerCommander::kUnitsPerCell;
    const GunLaying laying = CComputerCommander::LayGuns(distance);
    if (!laying.fire) {
        Engage(battle, index, ENGAGE_HOLD);
        return;
    }
    AimOrder aim;
    aim.aim = CComputerCommander::AimTowards(CommanderCell{own.row, own.col}, CommanderCell{near->cell.row, near->cell.col});
    aim.inclination = laying.inclination;
    aim.ammunition = laying.ammunition;
    aim.fire = ENGAGE_CLOSE_RANGE;
    if (b.GetAim() != aim.aim || b.GetInclination() != aim.inclination || b.GetEngagementOrder() != ENGAGE_CLOSE_RANGE)
        (void)battle.OrderAim(me, one, aim);
}

void CHardCommander::CommandUnion(CBattle& battle)
{
    const CBrigadeList& brigades = battle.GetBrigades();
    const std::vector<Enemy> enemies = EnemiesOnBoard(battle, m_side);
    const std::vector<Cell> area = ObjectiveCells(battle);
    const OrderGiver me{OrderGiverKind::computer, m_side};

    // Posts: the high ground of the area first, then the rest of it.
    std::vector<Cell> posts;
    for (const Cell c : area)
        if (battle.GetBoard().GetCell(c.row, c.col)->GetDefense() >= 70)
            posts.push_back(c);
    for (const Cell c : area)
        if (battle.GetBoard().GetCell(c.row, c.col)->GetDefense() < 70)
            posts.push_back(c);
    std::vector<std::uint8_t> taken(static_cast<std::size_t>(BOARD_ROWS * BOARD_COLUMNS), 0);
    auto slot = [](Cell c) { return static_cast<std::size_t>(c.row * BOARD_COLUMNS + c.col); };
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        BrigadeMemory& m = m_brigades[i];
        if (b.GetSide() != m_side || !b.IsOnBoard()) {
            m = BrigadeMemory{};
            continue;
        }
        if (m.post.x >= 0)
            taken[slot(CellOf(m.post))] = 1;
    }

    // The counter-attacks: two fresh brigades against each enemy in or next to the area.
    std::vector<int> strikers(brigades.GetSize(), 0);
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        BrigadeMemory& m = m_brigades[i];
        if (m.target < 0)
            continue;
        const CBrigade& t = *brigades[static_cast<std::size_t>(m.target)];
        const CBrigade& b = *brigades[i];
        if (!t.IsOnBoard() || t.GetRetreating() || !ThreatensObjective(CellOf(t.GetPoint(0))) || !b.IsOnBoard() ||
            IsShattered(b)) {
            m.target = -1;
            continue;
        }
        ++strikers[static_cast<std::size_t>(m.target)];
    }
    for (const Enemy& e : enemies) {
        if (!ThreatensObjective(e.cell) || brigades[static_cast<std::size_t>(e.index)]->GetRetreating())
            continue;
        while (strikers[static_cast<std::size_t>(e.index)] < 2) {
            int best = -1;
            int bestApart = INT_MAX;
            for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
                const CBrigade& b = *brigades[i];
                if (b.GetSide() != m_side || !b.IsOnBoard() || !IsFoot(b) || b.GetRetreating() || b.GetFiring() ||
                    !IsFresh(b) || m_brigades[i].target >= 0)
                    continue;
                const int d = Apart(CellOf(b.GetPoint(0)), e.cell);
                if (d < bestApart) {
                    bestApart = d;
                    best = static_cast<int>(i);
                }
            }
            if (best < 0 || bestApart > 12)
                break;
            m_brigades[static_cast<std::size_t>(best)].target = e.index;
            ++strikers[static_cast<std::size_t>(e.index)];
        }
    }

    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        const int index = static_cast<int>(i);
        if (b.GetSide() != m_side || !b.IsOnBoard() || b.GetRetreating())
            continue;
        BrigadeMemory& m = m_brigades[i];
        const Cell own = CellOf(b.GetPoint(0));
        if (!IsFoot(b)) {
            CommandGuns(battle, index);
            continue;
        }
        // The foot stands until it is ordered back.
        Disengage(battle, index, DISENGAGE_WHEN_ORDERED);
        if (IsShattered(b)) {
            // Falls back behind the line to rally.
            m.target = -1;
            Engage(battle, index, ENGAGE_HOLD);
            const Cell rally = NearestEnterable(battle.GetBoard(), Cell{std::max(0, own.row - 6), std::min(BOARD_COLUMNS - 1, own.col + 6)});
            March(battle, index, Centre(rally));
            continue;
        }
        if (m.target >= 0) {
            Engage(battle, index, ENGAGE_LONG_RANGE);
            if (!b.GetFiring())
                March(battle, index, brigades[static_cast<std::size_t>(m.target)]->GetPoint(0));
            continue;
        }
        Engage(battle, index, ENGAGE_CLOSE_RANGE);
        if (m.post.x < 0) {
            // The nearest free post; a brigade already in the area digs in where it stands.
            if (InObjectiveArea(own.row, own.col) && !taken[slot(own)]) {
                m.post = Centre(own);
            } else {
                const Cell* best = nullptr;
                int bestApart = INT_MAX;
                for (const Cell& c : posts) {
                    if (taken[slot(c)])
                        continue;
                    // High ground first: the rest of the area only when none is left.
                    const int d = Apart(c, own) +
                                  (battle.GetBoard().GetCell(c.row, c.col)->GetDefense() >= 70 ? 0 : BOARD_COLUMNS);
                    if (d < bestApart) {
                        bestApart = d;
                        best = &c;
                    }
                }
                if (best)
                    m.post = Centre(*best);
            }
            if (m.post.x >= 0)
                taken[slot(CellOf(m.post))] = 1;
        }
        if (m.post.x < 0)
            continue;
        if (!Same(CellOf(m.post), own)) {
            if (!b.GetFiring())
                March(battle, index, m.post);
            continue;
        }
        if (b.GetEntrenchment() == 0) {
            const int one[] = {index};
            (void)battle.OrderEntrench(me, one);
        }
        // Faces the nearest enemy within eight cells.
        if (const Enemy* near = Nearest(enemies, own); near && !b.GetFiring() && Apart(near->cell, own) <= 8) {
            const std::uint16_t aim =
                CComputerCommander::AimTowards(CommanderCell{own.row, own.col}, CommanderCell{near->cell.row, near->cell.col});
            if (aim != b.GetAim()) {
                const int one[] = {index};
                (void)battle.OrderAim(me, one, AimOrder{aim, b.GetInclination(), {}, {}});
            }
        }
    }
}

void CHardCommander::CommandConfederates(CBattle& battle)
{
    const CBrigadeList& brigades = battle.GetBrigades();
    const std::vector<Enemy> enemies = EnemiesOnBoard(battle, m_side);
    const std::vector<Cell> area = ObjectiveCells(battle);
    // From July 3, 2 PM every brigade that can is thrown into the area.
    static const std::int32_t lastAssault = CBattleTime::FromFields(2000, 7, 3, 14)->GetTime();
    const bool rush = battle.GetClock().GetTime() >= lastAssault;

    std::vector<std::uint8_t> taken(static_cast<std::size_t>(BOARD_ROWS * BOARD_COLUMNS), 0);
    auto slot = [](Cell c) { return static_cast<std::size_t>(c.row * BOARD_COLUMNS + c.col); };
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        BrigadeMemory& m = m_brigades[i];
        if (b.GetSide() != m_side || !b.IsOnBoard() || IsShattered(b)) {
            m.post = {-1, -1};
            continue;
        }
        if (m.post.x >= 0)
            taken[slot(CellOf(m.post))] = 1;
    }

    // Each division's ground: the part of the area with the fewest enemies near it, not far
    // from where the division stands, and apart from the other divisions' ground.
    std::vector<Cell> anchors;
    for (std::size_t d = 0; d < m_divisions.size(); ++d) {
        DivisionMemory& division = m_divisions[d];
        int count = 0;
        long long sumRow = 0;
        long long sumCol = 0;
        bool marching = false;
        for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
            const CBrigade& b = *brigades[i];
            if (b.GetSide() != m_side || !b.IsOnBoard() || b.GetDivisionIndex() != d || !IsFoot(b) || IsShattered(b))
                continue;
            const Cell c = CellOf(b.GetPoint(0));
            sumRow += c.row;
            sumCol += c.col;
            ++count;
            marching = marching || (b.HasPath() && m_brigades[i].post.x < 0);
        }
        if (count == 0) {
            division.task = Task::none;
            continue;
        }
        // A division still coming up its road gathers before it goes in.
        if (division.task == Task::none)
            division.task = Task::assemble;
        if (division.task == Task::assemble && (!marching || rush))
            division.task = Task::attack;
        if (division.task != Task::attack)
            continue;
        const Cell centre{static_cast<int>(sumRow / count), static_cast<int>(sumCol / count)};
        if (division.aim.x < 0 || EnemiesWithin(enemies, CellOf(division.aim), 3) > 4) {
            const Cell* best = nullptr;
            long long bestScore = LLONG_MAX;
            for (const Cell& c : area) {
                bool crowded = false;
                for (const Cell a : anchors)
                    crowded = crowded || Apart(a, c) < 4;
                if (crowded)
                    continue;
                const long long score = 40LL * EnemiesWithin(enemies, c, 3) + Apart(c, centre);
                if (score < bestScore) {
                    bestScore = score;
                    best = &c;
                }
            }
            if (best)
                division.aim = Centre(*best);
        }
        if (division.aim.x >= 0)
            anchors.push_back(CellOf(division.aim));
    }

    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        const int index = static_cast<int>(i);
        if (b.GetSide() != m_side || !b.IsOnBoard() || b.GetRetreating())
            continue;
        BrigadeMemory& m = m_brigades[i];
        const Cell own = CellOf(b.GetPoint(0));
        if (!IsFoot(b)) {
            CommandGuns(battle, index);
            continue;
        }
        if (IsShattered(b)) {
            // Back out of the fight to rally; not sent in again.
            Engage(battle, index, ENGAGE_HOLD);
            Disengage(battle, index, DISENGAGE_WHEN_FORCED);
            const Cell rally = NearestEnterable(battle.GetBoard(), Cell{own.row + 4, std::max(0, own.col - 8)});
            March(battle, index, Centre(rally));
            continue;
        }
        // The attackers hold on to what they take.
        Disengage(battle, index, DISENGAGE_WHEN_ORDERED);
        const DivisionMemory& division = m_divisions[b.GetDivisionIndex() < m_divisions.size() ? b.GetDivisionIndex() : 0];
        if (division.task != Task::attack)
            continue;
        if (InObjectiveArea(own.row, own.col) && (m.post.x < 0 || Same(CellOf(m.post), own))) {
            // In the area: it stays, digs in and fires on whoever comes.
            if (m.post.x < 0 && !taken[slot(own)]) {
                m.post = Centre(own);
                taken[slot(own)] = 1;
            }
            Engage(battle, index, ENGAGE_HOLD);
            if (b.GetEntrenchment() == 0 && !b.HasPath()) {
                const int one[] = {index};
                (void)battle.OrderEntrench(OrderGiver{OrderGiverKind::computer, m_side}, one);
            }
            continue;
        }
        // One in three of the foot engages the enemy's front; the rest make for the area.
        const bool front = !rush && index % 5 == 0;
        if (front) {
            Engage(battle, index, ENGAGE_LONG_RANGE);
            if (const Enemy* near = Nearest(enemies, own); near && !b.GetFiring())
                March(battle, index, Centre(near->cell));
            continue;
        }
        Engage(battle, index, rush ? ENGAGE_LONG_RANGE : ENGAGE_HOLD);
        if (m.post.x < 0 && division.aim.x >= 0) {
            // The free cell of the area nearest the division's ground: its brigades side by side.
            const Cell aim = CellOf(division.aim);
            const Cell* best = nullptr;
            int bestApart = INT_MAX;
            for (const Cell& c : area) {
                if (taken[slot(c)] || EnemiesWithin(enemies, c, 0) > 0)
                    continue;
                const int d = Apart(c, aim) * 4 + Apart(c, own);
                if (d < bestApart) {
                    bestApart = d;
                    best = &c;
                }
            }
            if (best) {
                m.post = Centre(*best);
                taken[slot(*best)] = 1;
            }
        }
        if (m.post.x >= 0 && !b.GetFiring())
            March(battle, index, m.post);
    }
}
