#include "brvtool/policies.h"

#include "brvtool/battle_report.h"
#include "brvtool/headless_run.h"

#include "core/game/battle.h"
#include "core/game/routes.h"
#include "core/sim/assessment_rules.h"
#include "core/sim/computer_commander.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/units/art_brigade.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <functional>
#include <map>
#include <set>
#include <tuple>

namespace brvtool {

namespace {

using Cell = BoardCell;

constexpr Cell kNoCell{-1, -1};

bool IsCell(Cell c)
{
    return c.row >= 0;
}

// Cells apart, the longer of the two ways.
int Apart(Cell a, Cell b)
{
    return std::max(std::abs(a.row - b.row), std::abs(a.col - b.col));
}

int Squared(Cell a, Cell b)
{
    return (a.row - b.row) * (a.row - b.row) + (a.col - b.col) * (a.col - b.col);
}

Cell CellOf(const CBrigade& b)
{
    return CellOfPoint(b.GetPoint(0));
}

bool IsBattery(const CBrigade& b)
{
    return b.GetArm() == ARM_ARTILLERY;
}

// Foot is every brigade but the batteries, horse among it.
bool IsFoot(const CBrigade& b)
{
    return !IsBattery(b);
}

// At least this share of its initial strength.
bool AtLeast(const CBrigade& b, int percent)
{
    return std::uint64_t{b.GetStrength()} * 100 >= std::uint64_t{b.GetInitialStrength()} * percent;
}

// On the board, without a path, not firing, not retreating.
bool IsIdle(const CBrigade& b)
{
    return b.IsOnBoard() && !b.HasPath() && !b.GetFiring() && !b.GetRetreating();
}

// In or next to the objective area: what the defender strikes at.
bool ThreatensObjective(Cell c)
{
    return c.col >= 51 && c.row <= 28;
}

// From July 3, 2 PM the Confederates throw every brigade into the objective area.
bool LastAssault(const CBattle& battle)
{
    static const std::int32_t at = CBattleTime::FromFields(2000, 7, 3, 14)->GetTime();
    return battle.GetClock().GetTime() >= at;
}

struct Enemy
{
    int index;
    Cell cell;
};

// What a plan sees when it looks up from the map: its side's brigades and the enemy's.
class CLook
{
public:
    CLook(CBattle& battle, OrderGiver giver, int side) : battle(battle), giver(giver), side(side)
    {
        const CBrigadeList& brigades = battle.GetBrigades();
        for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
            const CBrigade& b = *brigades[i];
            if (!b.IsOnBoard() || !IsOnMap(b.GetPoint(0)))
                continue;
            if (b.GetSide() == side)
                own.push_back(static_cast<int>(i));
            else
                enemies.push_back({static_cast<int>(i), CellOf(b)});
        }
    }

    const CBrigade& Brigade(int i) const { return *battle.GetBrigades()[static_cast<std::size_t>(i)]; }

    // The nearest enemy to c, or null.
    const Enemy* NearestEnemy(Cell c) const
    {
        const Enemy* best = nullptr;
        int bestSquared = INT_MAX;
        for (const Enemy& e : enemies) {
            const int d = Squared(e.cell, c);
            if (d < bestSquared) {
                bestSquared = d;
                best = &e;
            }
        }
        return best;
    }

    int EnemiesWithin(Cell c, int cells) const
    {
        int n = 0;
        for (const Enemy& e : enemies)
            if (Apart(e.cell, c) <= cells)
                ++n;
        return n;
    }

    // The cells next to an enemy, for marches that keep away from him.
    const std::vector<std::uint8_t>& NearEnemy()
    {
        if (m_nearEnemy.empty())
            m_nearEnemy = CellsNextToEnemy(battle.GetBrigades(), side);
        return m_nearEnemy;
    }

    CBattle& battle;
    OrderGiver giver;
    int side;
    std::vector<int> own;
    std::vector<Enemy> enemies;

private:
    std::vector<std::uint8_t> m_nearEnemy;
};

// The cells of the board in a region a brigade can stand in, row by row.
std::vector<Cell> CellsWhere(const CBattle& battle, const std::function<bool(Cell)>& keep)
{
    std::vector<Cell> cells;
    for (int r = 0; r < BOARD_ROWS; ++r)
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            if (keep(Cell{r, c}) && Enterable(battle.GetBoard(), Cell{r, c}))
                cells.push_back({r, c});
    return cells;
}

std::size_t Slot(Cell c)
{
    return static_cast<std::size_t>(c.row * BOARD_COLUMNS + c.col);
}

}  // namespace

// One side's plan: its memory of each brigade and the orders of one look.
class CSidePlan
{
public:
    CSidePlan(int side, bool firm) : m_side(side), m_firm(firm) {}
    virtual ~CSidePlan() = default;

    void Look(CBattle& battle, OrderGiver giver)
    {
        m_memory.resize(battle.GetBrigades().GetSize());
        CLook look(battle, giver, m_side);
        // A brigade that has left the field is forgotten.
        for (std::size_t i = 0; i < m_memory.size(); ++i) {
            const CBrigade& b = *battle.GetBrigades()[i];
            if (b.GetSide() == m_side && !b.IsOnBoard())
                m_memory[i] = Memory{};
        }
        Orders(look);
        if (m_firm)
            for (const int i : look.own)
                if (IsFoot(look.Brigade(i)))
                    Disengage(look, i, DISENGAGE_WHEN_ORDERED);
        for (const int i : look.own)
            m_memory[static_cast<std::size_t>(i)].seenAt = look.Brigade(i).GetPoint(0);
    }

protected:
    struct Memory
    {
        Cell post = kNoCell;     // the cell it holds or makes for
        bool posted = false;     // it has been given its cell (a plan may give one only once)
        Cell goingTo = kNoCell;  // where the path it was given leads
        Point seenAt = kNoPoint; // where it stood at the last look
        int target = -1;         // the enemy brigade it strikes
        std::int32_t since = 0;  // when the strike began
        int spent = -1;          // the enemy brigade it struck as long as a strike lasts
    };

    virtual void Orders(CLook& look) = 0;

    Memory& Of(int i) { return m_memory[static_cast<std::size_t>(i)]; }

    // A battery with rounds lays on the nearest enemy within reach as the computer lays its
    // guns and opens fire; otherwise it ceases fire.
    void Guns(CLook& look, int i)
    {
        const CBrigade& b = look.Brigade(i);
        if (!IsBattery(b) || b.GetRetreating())
            return;
        const int one[] = {i};
        const GroundChoice e = look.battle.GetCommander().FindNearestEnemy(b, look.battle.GetBrigades());
        if (b.GetAmmunition() == 0 || !e.found || e.distance >= CComputerCommander::kEngageDistance) {
            if (b.GetEngagementOrder() != ENGAGE_HOLD)
                (void)look.battle.OrderAim(look.giver, one, AimOrder{b.GetAim(), b.GetInclination(), {}, ENGAGE_HOLD});
            return;
        }
        const GunLaying laying = CComputerCommander::LayGuns(e.distance);
        const Cell own = CellOf(b);
        const int aim = CComputerCommander::AimTowards(CommanderCell{own.row, own.col}, e.cell);
        const auto& guns = static_cast<const CArtBrigade&>(b);
        if (b.GetAim() != aim || b.GetInclination() != laying.inclination ||
            guns.GetAmmunitionType() != laying.ammunition || b.GetEngagementOrder() != ENGAGE_CLOSE_RANGE)
            (void)look.battle.OrderAim(look.giver, one,
                                       AimOrder{aim, laying.inclination, laying.ammunition, ENGAGE_CLOSE_RANGE});
    }

    // A battery goes forward to about seven cells from the nearest enemy.
    void GunsForward(CLook& look, int i)
    {
        const CBrigade& b = look.Brigade(i);
        if (!IsBattery(b) || b.GetRetreating() || b.GetFiring() || b.GetAmmunition() == 0)
            return;
        const Cell own = CellOf(b);
        const Enemy* near = look.NearestEnemy(own);
        if (!near)
            return;
        const int apart = Apart(near->cell, own);
        if (apart <= kGunRange)
            return;
        const int k = apart - kGunRange;
        const Cell toward{own.row + (near->cell.row - own.row) * k / apart, own.col + (near->cell.col - own.col) * k / apart};
        March(look, i, NearestEnterable(look.battle.GetBoard(), toward), false, 2);
    }

    void Engage(CLook& look, int i, int order)
    {
        if (look.Brigade(i).GetEngagementOrder() == order)
            return;
        const int one[] = {i};
        (void)look.battle.OrderEngagement(look.giver, one, order);
    }

    void Disengage(CLook& look, int i, int order)
    {
        if (look.Brigade(i).GetDisengagementOrder() == order)
            return;
        const int one[] = {i};
        (void)look.battle.OrderDisengagement(look.giver, one, order);
    }

    // Digs in where it stands, once it stands.
    void Entrench(CLook& look, int i)
    {
        const CBrigade& b = look.Brigade(i);
        if (IsBattery(b) || b.GetEntrenchment() != 0 || b.HasPath() || b.GetRetreating())
            return;
        const int one[] = {i};
        (void)look.battle.OrderEntrench(look.giver, one);
    }

    void Face(CLook& look, int i, Cell enemy)
    {
        const CBrigade& b = look.Brigade(i);
        const Cell own = CellOf(b);
        const int aim = CComputerCommander::AimTowards(CommanderCell{own.row, own.col}, CommanderCell{enemy.row, enemy.col});
        if (aim == b.GetAim())
            return;
        const int one[] = {i};
        (void)look.battle.OrderAim(look.giver, one, AimOrder{aim, b.GetInclination(), {}, {}});
    }

    // Sends the brigade to a cell by a way round water (and, asked, round the enemy), unless it
    // stands there or is on its way to within slack cells of it and gained ground since the
    // last look.
    void March(CLook& look, int i, Cell to, bool roundEnemy = false, int slack = 0)
    {
        const CBrigade& b = look.Brigade(i);
        Memory& m = Of(i);
        const Cell own = CellOf(b);
        if (SameCell(own, to))
            return;
        if (b.HasPath() && IsCell(m.goingTo) && Apart(m.goingTo, to) <= slack && b.GetPoint(0) != m.seenAt)
            return;
        const std::vector<Point> way =
            Route(look.battle.GetBoard(), own, to,
                  roundEnemy ? std::span<const std::uint8_t>(look.NearEnemy()) : std::span<const std::uint8_t>());
        if (way.empty())
            return;
        const int one[] = {i};
        if (look.battle.OrderPath(look.giver, one,
                                  PathOrder{way, FORMATION_CONVERGE, way[0], Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT}, false}))
            m.goingTo = to;
    }

    // Marches on the enemy brigade, unless it is firing already.
    void MarchOn(CLook& look, int i, int enemy)
    {
        if (look.Brigade(i).GetFiring())
            return;
        March(look, i, NearestEnterable(look.battle.GetBoard(), CellOf(look.Brigade(enemy))), false, 1);
    }

    // The cells given to the side's brigades, one flag a cell.
    std::vector<std::uint8_t> Taken(const CLook& look) const
    {
        std::vector<std::uint8_t> taken(static_cast<std::size_t>(BOARD_ROWS * BOARD_COLUMNS), 0);
        for (const int i : look.own)
            if (IsCell(m_memory[static_cast<std::size_t>(i)].post))
                taken[Slot(m_memory[static_cast<std::size_t>(i)].post)] = 1;
        return taken;
    }

    // Gives each brigade of wanting a free cell of cells (one no other brigade of the side was
    // given and no enemy stands in), the pair of brigade and cell with the least cost first.
    void GiveCells(CLook& look, const std::vector<int>& wanting, const std::vector<Cell>& cells,
                   const std::function<long long(int brigade, Cell cell)>& cost)
    {
        if (wanting.empty())
            return;
        std::vector<std::uint8_t> taken = Taken(look);
        for (const Enemy& e : look.enemies)
            taken[Slot(e.cell)] = 1;
        std::vector<std::tuple<long long, int, std::size_t>> pairs;
        for (const int i : wanting)
            for (std::size_t k = 0; k < cells.size(); ++k)
                if (!taken[Slot(cells[k])])
                    pairs.emplace_back(cost(i, cells[k]), i, k);
        std::sort(pairs.begin(), pairs.end());
        std::set<int> given;
        for (const auto& [c, i, k] : pairs) {
            if (given.count(i) || taken[Slot(cells[k])])
                continue;
            Of(i).post = cells[k];
            Of(i).posted = true;
            taken[Slot(cells[k])] = 1;
            given.insert(i);
            if (given.size() == wanting.size())
                break;
        }
    }

    static constexpr int kGunRange = 7;

    int m_side;
    bool m_firm;
    std::vector<Memory> m_memory;
};

namespace {

// No orders at all (the foot stands firm when asked).
class CNonePlan final : public CSidePlan
{
public:
    using CSidePlan::CSidePlan;

private:
    void Orders(CLook&) override {}
};

// The batteries lay on the nearest enemy in reach and fire.
class CGunsPlan : public CSidePlan
{
public:
    using CSidePlan::CSidePlan;

protected:
    void Orders(CLook& look) override
    {
        for (const int i : look.own)
            Guns(look, i);
    }
};

// The guns, and every idle brigade digs in.
class CDigPlan final : public CGunsPlan
{
public:
    using CGunsPlan::CGunsPlan;

private:
    void Orders(CLook& look) override
    {
        CGunsPlan::Orders(look);
        for (const int i : look.own)
            if (IsIdle(look.Brigade(i)))
                Entrench(look, i);
    }
};

// The guns; each brigade is given once a free cell of high ground on its side's part of the
// field (the Union's in the objective area, the Confederates' in columns 50 and less), the
// nearest first, marches there and digs in.
class CHighGroundPlan : public CGunsPlan
{
public:
    using CGunsPlan::CGunsPlan;

protected:
    static constexpr int kHighGround = 70;

    bool OnOurGround(Cell c) const { return m_side == SIDE_UNION ? InObjectiveArea(c.row, c.col) : c.col <= 50; }

    std::vector<Cell> HighGround(const CBattle& battle) const
    {
        return CellsWhere(battle, [&](Cell c) {
            return OnOurGround(c) && battle.GetBoard().GetCell(c.row, c.col)->GetDefense() >= kHighGround;
        });
    }

    // Gives the brigades without a cell theirs.
    virtual void GivePosts(CLook& look)
    {
        std::vector<int> wanting;
        for (const int i : look.own)
            if (!Of(i).posted)
                wanting.push_back(i);
        if (wanting.empty())
            return;
        if (m_highGround.empty())
            m_highGround = HighGround(look.battle);
        GiveCells(look, wanting, m_highGround,
                  [&](int i, Cell c) { return static_cast<long long>(Squared(CellOf(look.Brigade(i)), c)); });
    }

    // To its cell, and dug in there.
    void KeepPost(CLook& look, int i)
    {
        const CBrigade& b = look.Brigade(i);
        const Memory& m = Of(i);
        if (!IsCell(m.post) || b.GetRetreating())
            return;
        if (!SameCell(CellOf(b), m.post)) {
            if (!b.GetFiring())
                March(look, i, m.post);
            return;
        }
        Entrench(look, i);
    }

    void Orders(CLook& look) override
    {
        CGunsPlan::Orders(look);
        GivePosts(look);
        for (const int i : look.own)
            KeepPost(look, i);
    }

    std::vector<Cell> m_highGround;
};

// The guns; the foot seeks the enemy at long range and marches on the nearest.
class CAttackPlan final : public CGunsPlan
{
public:
    using CGunsPlan::CGunsPlan;

private:
    void Orders(CLook& look) override
    {
        CGunsPlan::Orders(look);
        for (const int i : look.own) {
            const CBrigade& b = look.Brigade(i);
            if (!IsFoot(b) || b.GetRetreating())
                continue;
            Engage(look, i, ENGAGE_LONG_RANGE);
            if (const Enemy* near = look.NearestEnemy(CellOf(b)))
                MarchOn(look, i, near->index);
        }
    }
};

// The guns; every brigade marches into the objective area to the nearest free cell (the
// Confederates count the squared distance to a cell of its inner part half), keeping its
// engagement order; the Union digs in there.
class CObjectivePlan final : public CGunsPlan
{
public:
    using CGunsPlan::CGunsPlan;

private:
    void Orders(CLook& look) override
    {
        CGunsPlan::Orders(look);
        if (m_area.empty())
            m_area = CellsWhere(look.battle, [](Cell c) { return InObjectiveArea(c.row, c.col); });
        std::vector<int> wanting;
        for (const int i : look.own)
            if (!IsCell(Of(i).post))
                wanting.push_back(i);
        const bool confederate = m_side == SIDE_CONFEDERATE;
        GiveCells(look, wanting, m_area, [&](int i, Cell c) {
            const long long d = 2LL * Squared(CellOf(look.Brigade(i)), c);
            return confederate && InInnerObjective(c.row, c.col) ? d / 2 : d;
        });
        for (const int i : look.own) {
            const CBrigade& b = look.Brigade(i);
            const Memory& m = Of(i);
            if (!IsCell(m.post) || b.GetRetreating())
                continue;
            if (!SameCell(CellOf(b), m.post)) {
                if (!b.GetFiring())
                    March(look, i, m.post);
            } else if (!confederate) {
                Entrench(look, i);
            }
        }
    }

    std::vector<Cell> m_area;
};

// The Union holds the high ground of the objective area: the high-ground plan, the foot
// seeking the enemy at close range and standing until ordered back, facing the nearest enemy
// within eight cells; the two nearest fresh foot brigades counter-attack each enemy brigade in
// or next to the area and go back to their cells after; brigades already in the area dig in
// where they stand.
class CHoldPlan final : public CHighGroundPlan
{
public:
    using CHighGroundPlan::CHighGroundPlan;

    static constexpr int kFreshPercent = 40;
    static constexpr int kStrikers = 2;
    static constexpr int kFacingCells = 8;

private:
    void GivePosts(CLook& look) override
    {
        // In the area already: its own cell, when no other brigade has it.
        std::vector<std::uint8_t> taken = Taken(look);
        for (const int i : look.own) {
            Memory& m = Of(i);
            const Cell own = CellOf(look.Brigade(i));
            if (!m.posted && InObjectiveArea(own.row, own.col) && !taken[Slot(own)]) {
                m.post = own;
                m.posted = true;
                taken[Slot(own)] = 1;
            }
        }
        CHighGroundPlan::GivePosts(look);
    }

    bool Striking(CLook& look, int i)
    {
        Memory& m = Of(i);
        if (m.target < 0)
            return false;
        const CBrigade& b = look.Brigade(i);
        const CBrigade& t = look.Brigade(m.target);
        if (!t.IsOnBoard() || t.GetRetreating() || !IsOnMap(t.GetPoint(0)) || !ThreatensObjective(CellOf(t)) ||
            b.GetRetreating() || !AtLeast(b, kFreshPercent))
            m.target = -1;
        return m.target >= 0;
    }

    void Orders(CLook& look) override
    {
        CGunsPlan::Orders(look);
        GivePosts(look);

        // The counter-attacks: the two nearest fresh foot brigades against each enemy brigade
        // in or next to the area.
        std::map<int, int> strikers;
        for (const int i : look.own)
            if (Striking(look, i))
                ++strikers[Of(i).target];
        for (const Enemy& e : look.enemies) {
            if (!ThreatensObjective(e.cell) || look.Brigade(e.index).GetRetreating())
                continue;
            while (strikers[e.index] < kStrikers) {
                int best = -1;
                int bestSquared = INT_MAX;
                for (const int i : look.own) {
                    const CBrigade& b = look.Brigade(i);
                    if (!IsFoot(b) || b.GetRetreating() || b.GetFiring() || !AtLeast(b, kFreshPercent) || Of(i).target >= 0)
                        continue;
                    const int d = Squared(CellOf(b), e.cell);
                    if (d < bestSquared) {
                        bestSquared = d;
                        best = i;
                    }
                }
                if (best < 0)
                    break;
                Of(best).target = e.index;
                ++strikers[e.index];
            }
        }

        for (const int i : look.own) {
            const CBrigade& b = look.Brigade(i);
            if (!IsFoot(b)) {
                KeepPost(look, i);
                continue;
            }
            Disengage(look, i, DISENGAGE_WHEN_ORDERED);
            if (b.GetRetreating())
                continue;
            const Cell own = CellOf(b);
            if (const Enemy* near = look.NearestEnemy(own); near && !b.GetFiring() && Apart(near->cell, own) <= kFacingCells)
                Face(look, i, near->cell);
            if (Of(i).target >= 0) {
                Engage(look, i, ENGAGE_LONG_RANGE);
                MarchOn(look, i, Of(i).target);
                continue;
            }
            Engage(look, i, ENGAGE_CLOSE_RANGE);
            KeepPost(look, i);
        }
    }
};

// What the Confederates' plans of manoeuvre share: the guns forward to seven cells from the
// enemy, and from July 3, 2 PM every foot brigade seeking the enemy at long range and making
// for the nearest free cell of the objective area.
class CManoeuvrePlan : public CSidePlan
{
public:
    using CSidePlan::CSidePlan;

protected:
    const std::vector<Cell>& Area(const CBattle& battle)
    {
        if (m_area.empty())
            m_area = CellsWhere(battle, [](Cell c) { return InObjectiveArea(c.row, c.col); });
        return m_area;
    }

    void Batteries(CLook& look)
    {
        for (const int i : look.own) {
            GunsForward(look, i);
            Guns(look, i);
        }
    }

    // The last assault; false before it.
    bool Rush(CLook& look)
    {
        if (!LastAssault(look.battle))
            return false;
        if (!m_rushing) {
            // Every foot brigade makes for the nearest free cell now: the cells given before
            // go, but a brigade in the area keeps the cell it stands in.
            m_rushing = true;
            for (const int i : look.own) {
                Memory& m = Of(i);
                const Cell own = CellOf(look.Brigade(i));
                m.post = InObjectiveArea(own.row, own.col) && IsFoot(look.Brigade(i)) ? own : kNoCell;
                m.target = -1;
            }
        }
        std::vector<int> wanting;
        for (const int i : look.own)
            if (IsFoot(look.Brigade(i)) && !IsCell(Of(i).post))
                wanting.push_back(i);
        GiveCells(look, wanting, Area(look.battle),
                  [&](int i, Cell c) { return static_cast<long long>(Squared(CellOf(look.Brigade(i)), c)); });
        for (const int i : look.own) {
            const CBrigade& b = look.Brigade(i);
            if (!IsFoot(b) || b.GetRetreating())
                continue;
            Engage(look, i, ENGAGE_LONG_RANGE);
            if (IsCell(Of(i).post) && !b.GetFiring())
                March(look, i, Of(i).post);
        }
        return true;
    }

    std::vector<Cell> m_area;
    bool m_rushing = false;
};

// Every third foot brigade by index engages the front at long range; the rest, holding their
// fire, take distinct cells of the objective area with the fewest enemies within three cells,
// by ways round the enemy. Without the front (infiltrate) all of the foot goes for the area.
class CFlankPlan final : public CManoeuvrePlan
{
public:
    CFlankPlan(int side, bool firm, bool front) : CManoeuvrePlan(side, firm), m_front(front) {}

    static constexpr int kCrowdCells = 3;

private:
    void Orders(CLook& look) override
    {
        Batteries(look);
        if (Rush(look))
            return;
        // The foot's ranks by index, whether on the field yet or not.
        const CBrigadeList& brigades = look.battle.GetBrigades();
        std::vector<int> rank(brigades.GetSize(), -1);
        int n = 0;
        for (std::size_t i = 0; i < brigades.GetSize(); ++i)
            if (brigades[i]->GetSide() == m_side && IsFoot(*brigades[i]))
                rank[i] = n++;

        std::vector<int> wanting;
        for (const int i : look.own) {
            const CBrigade& b = look.Brigade(i);
            Memory& m = Of(i);
            if (!IsFoot(b) || (m_front && rank[static_cast<std::size_t>(i)] % 3 == 0))
                continue;
            // A cell the enemy has taken before the brigade got there is given up.
            if (IsCell(m.post) && !SameCell(CellOf(b), m.post) && look.EnemiesWithin(m.post, 0) > 0)
                m.post = kNoCell;
            if (!IsCell(m.post))
                wanting.push_back(i);
        }
        GiveCells(look, wanting, Area(look.battle), [&](int i, Cell c) {
            return 1000000LL * look.EnemiesWithin(c, kCrowdCells) + Squared(CellOf(look.Brigade(i)), c);
        });

        for (const int i : look.own) {
            const CBrigade& b = look.Brigade(i);
            if (!IsFoot(b) || b.GetRetreating())
                continue;
            if (m_front && rank[static_cast<std::size_t>(i)] % 3 == 0) {
                Engage(look, i, ENGAGE_LONG_RANGE);
                if (const Enemy* near = look.NearestEnemy(CellOf(b)))
                    MarchOn(look, i, near->index);
                continue;
            }
            Engage(look, i, ENGAGE_HOLD);
            if (IsCell(Of(i).post) && !b.GetFiring())
                March(look, i, Of(i).post, true);
        }
    }

    bool m_front;
};

// The foot holds cells five to nine from the enemy, out of his reach, while the guns,
// forward to seven cells, fire; up to three strong brigades within ten cells strike each
// enemy brigade that is weak or retreating, for an hour at most; from July 3, 2 PM the last
// assault.
class CAttritionPlan final : public CManoeuvrePlan
{
public:
    using CManoeuvrePlan::CManoeuvrePlan;

    static constexpr int kNearest = 5;
    static constexpr int kFarthest = 9;
    static constexpr int kStrikers = 3;
    static constexpr int kStrongPercent = 60;
    static constexpr int kWeakPercent = 40;
    static constexpr int kStrikeCells = 10;
    static constexpr std::int32_t kStrikeSeconds = 3600;

private:
    bool Weak(const CBrigade& t) const
    {
        return t.IsOnBoard() && IsOnMap(t.GetPoint(0)) && (t.GetRetreating() || !AtLeast(t, kWeakPercent));
    }

    bool Striking(CLook& look, int i, std::int32_t now)
    {
        Memory& m = Of(i);
        if (m.target < 0)
            return false;
        const CBrigade& b = look.Brigade(i);
        if (now - m.since >= kStrikeSeconds) {
            m.spent = m.target;
            m.target = -1;
        } else if (!Weak(look.Brigade(m.target)) || b.GetRetreating()) {
            m.target = -1;
        }
        return m.target >= 0;
    }

    // A cell five to nine cells from every enemy near the one seven cells from the nearest
    // enemy on the way to the brigade, or the nearest cell there.
    Cell Standoff(CLook& look, Cell own, Cell enemy) const
    {
        const int apart = std::max(1, Apart(own, enemy));
        const Cell ideal{enemy.row + (own.row - enemy.row) * 7 / apart, enemy.col + (own.col - enemy.col) * 7 / apart};
        for (int ring = 0; ring <= 3; ++ring) {
            for (int dr = -ring; dr <= ring; ++dr) {
                for (int dc = -ring; dc <= ring; ++dc) {
                    if (std::max(std::abs(dr), std::abs(dc)) != ring)
                        continue;
                    const Cell c{ideal.row + dr, ideal.col + dc};
                    if (!Enterable(look.battle.GetBoard(), c))
                        continue;
                    const Enemy* near = look.NearestEnemy(c);
                    const int d = near ? Apart(near->cell, c) : kNearest;
                    if (d >= kNearest && d <= kFarthest)
                        return c;
                }
            }
        }
        return NearestEnterable(look.battle.GetBoard(), ideal);
    }

    void Orders(CLook& look) override
    {
        Batteries(look);
        if (Rush(look))
            return;
        const std::int32_t now = look.battle.GetClock().GetTime();
        std::map<int, int> strikers;
        for (const int i : look.own)
            if (Striking(look, i, now))
                ++strikers[Of(i).target];
        for (const Enemy& e : look.enemies) {
            if (!Weak(look.Brigade(e.index)))
                continue;
            while (strikers[e.index] < kStrikers) {
                int best = -1;
                int bestSquared = INT_MAX;
                for (const int i : look.own) {
                    const CBrigade& b = look.Brigade(i);
                    const Memory& m = Of(i);
                    if (!IsFoot(b) || b.GetRetreating() || !AtLeast(b, kStrongPercent) || m.target >= 0 ||
                        m.spent == e.index || Apart(CellOf(b), e.cell) > kStrikeCells)
                        continue;
                    const int d = Squared(CellOf(b), e.cell);
                    if (d < bestSquared) {
                        bestSquared = d;
                        best = i;
                    }
                }
                if (best < 0)
                    break;
                Of(best).target = e.index;
                Of(best).since = now;
                ++strikers[e.index];
            }
        }

        for (const int i : look.own) {
            const CBrigade& b = look.Brigade(i);
            if (!IsFoot(b) || b.GetRetreating())
                continue;
            if (Of(i).target >= 0) {
                Engage(look, i, ENGAGE_LONG_RANGE);
                MarchOn(look, i, Of(i).target);
                continue;
            }
            Engage(look, i, ENGAGE_HOLD);
            const Cell own = CellOf(b);
            const Enemy* near = look.NearestEnemy(own);
            if (!near || b.GetFiring())
                continue;
            const int apart = Apart(near->cell, own);
            if (apart < kNearest || apart > kFarthest)
                March(look, i, Standoff(look, own, near->cell), false, 1);
        }
    }
};

const std::vector<std::string> kUnionPlans = {"none", "guns", "dig", "high-ground", "attack", "objective", "hold"};
const std::vector<std::string> kConfederatePlans = {"none",      "guns",  "dig",        "high-ground", "attack",
                                                    "objective", "flank", "infiltrate", "attrition"};

std::unique_ptr<CSidePlan> MakePlan(const std::string& name, int side, bool firm)
{
    if (name == "none")
        return std::make_unique<CNonePlan>(side, firm);
    if (name == "guns")
        return std::make_unique<CGunsPlan>(side, firm);
    if (name == "dig")
        return std::make_unique<CDigPlan>(side, firm);
    if (name == "high-ground")
        return std::make_unique<CHighGroundPlan>(side, firm);
    if (name == "attack")
        return std::make_unique<CAttackPlan>(side, firm);
    if (name == "objective")
        return std::make_unique<CObjectivePlan>(side, firm);
    if (name == "hold")
        return std::make_unique<CHoldPlan>(side, firm);
    if (name == "flank")
        return std::make_unique<CFlankPlan>(side, firm, true);
    if (name == "infiltrate")
        return std::make_unique<CFlankPlan>(side, firm, false);
    if (name == "attrition")
        return std::make_unique<CAttritionPlan>(side, firm);
    return nullptr;
}

std::string Joined(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : ", ") + n;
    return text;
}

bool IsPlanOf(int side, const std::string& name)
{
    const std::vector<std::string>& names = PlanNames(side);
    return std::find(names.begin(), names.end(), name) != names.end();
}

const char* SideName(int side)
{
    return side == SIDE_UNION ? "the Union" : "the Confederates";
}

}  // namespace

const std::vector<std::string>& PlanNames(int side)
{
    return side == SIDE_UNION ? kUnionPlans : kConfederatePlans;
}

std::string PlanHelp()
{
    return "Plans (--policy, free play; orders through the player's commands before the first tick of phase 0\n"
           "and every fifth after it; \"idle\": on the board, without a path, not firing, not retreating;\n"
           "the foot is every brigade but the batteries):\n"
           "  none         no orders\n"
           "  guns         a battery with rounds lays on the nearest enemy within 4000 units (15 cells) as the\n"
           "               computer lays its guns and opens fire; otherwise it ceases fire\n"
           "  dig          guns, and every idle brigade entrenches\n"
           "  high-ground  guns; each brigade is given once the nearest free cell of defense 70 or more (the\n"
           "               Union's in the objective area, the Confederates' in columns 50 or less), marches\n"
           "               there and its foot entrenches on arrival\n"
           "  attack       guns; the foot at engagement 2 marches on its nearest enemy\n"
           "  objective    guns; every brigade marches to the nearest free cell of the objective area (for the\n"
           "               Confederates a cell of its inner part counts at half its squared distance), keeping\n"
           "               its engagement order; the Union's entrench there\n"
           "  hold         (Union) high-ground; the foot at engagement 1, standing until ordered back, faces\n"
           "               the nearest enemy within 8 cells when not firing; the two nearest fresh foot\n"
           "               brigades (40% or more, not firing) counter-attack at engagement 2 each enemy brigade\n"
           "               in or next to the objective area (column 51 or more, row 28 or less) and go back to\n"
           "               their cells after; a brigade already in the area digs in where it stands\n"
           "  flank        (Confederates) every third foot brigade by index engages the front at engagement 2;\n"
           "               the rest, at engagement 0, take distinct cells of the objective area with the fewest\n"
           "               enemies within 3 cells by ways round the enemy; the guns go forward to 7 cells from\n"
           "               the nearest enemy; from July 3, 2 PM all the foot, at engagement 2, marches on the\n"
           "               nearest free cell of the area\n"
           "  infiltrate   (Confederates) flank without the front\n"
           "  attrition    (Confederates) the foot holds cells 5 to 9 from the enemy while the guns, forward to\n"
           "               7 cells, fire; up to 3 brigades of 60% or more within 10 cells strike an enemy brigade\n"
           "               under 40% or retreating, for an hour at most; the July 3 assault of flank\n"
           "--firm gives the plan's foot disengagement order 2 (only when ordered). docs/player_plans.md tells more.";
}

namespace {

std::string ValidPlans()
{
    return "; the Union's plans: " + Joined(kUnionPlans) + "; the Confederates' plans: " + Joined(kConfederatePlans);
}

}  // namespace

std::string EmptyPlanFault()
{
    return "there is no plan \"\"" + ValidPlans();
}

PlanChoice ReadPlans(const RunOptions& options, bool ordersGiven)
{
    PlanChoice choice;
    choice.firm = options.firm;
    auto fault = [&](const std::string& why) {
        choice = PlanChoice{};
        choice.fault = why + ValidPlans();
        return choice;
    };
    if (options.policy.empty()) {
        if (options.firm)
            return fault("--firm stands a plan's foot firm: it needs --policy");
        return choice;
    }
    if (options.play != "free")
        return fault("--policy plays the player's side by a plan in free play (--play free), not in historical play");
    if (options.computerBoth)
        return fault("--policy plays the player's side by a plan, and with --computer-both there is no player");
    if (ordersGiven)
        return fault("--policy and --orders both give the player's orders: choose one");

    const std::size_t comma = options.policy.find(',');
    std::array<std::string, 2> named;
    if (options.side == "both") {
        named[0] = options.policy.substr(0, comma);
        named[1] = comma == std::string::npos ? named[0] : options.policy.substr(comma + 1);
    } else if (comma != std::string::npos) {
        return fault("--policy UNION,CONFEDERATE is for --side both; for one side give one plan");
    } else {
        named[options.side == "union" ? 0 : 1] = options.policy;
    }
    for (int side = 0; side < 2; ++side) {
        const std::string& name = named[static_cast<std::size_t>(side)];
        if (name.empty() && options.side != "both")
            continue;
        if (IsPlanOf(side, name))
            continue;
        if (IsPlanOf(1 - side, name))
            return fault("\"" + name + "\" is a plan of " + SideName(1 - side) + ", not of " + SideName(side));
        return fault("there is no plan \"" + name + "\"");
    }
    choice.plans = named;
    return choice;
}

std::array<SideCommand, 2> OutcomeCommands(const RunOptions& options, const PlanChoice& plans)
{
    std::array<SideCommand, 2> commands;
    for (std::size_t side = 0; side < 2; ++side) {
        commands[side].policy = plans.plans[side];
        commands[side].firm = plans.firm && !plans.plans[side].empty();
    }
    if (!options.opponent.empty() && options.play == "free") {
        const std::size_t comma = options.opponent.find(',');
        const std::string unionOpponent = options.opponent.substr(0, comma);
        const std::string confederateOpponent =
            comma == std::string::npos ? options.opponent : options.opponent.substr(comma + 1);
        if (options.computerBoth || options.side == "confederate")
            commands[0].opponent = unionOpponent;
        if (options.computerBoth || options.side == "union")
            commands[1].opponent = confederateOpponent;
    }
    return commands;
}

CPlayerPlans::CPlayerPlans(const PlanChoice& choice)
{
    for (int side = 0; side < 2; ++side)
        if (!choice.plans[static_cast<std::size_t>(side)].empty())
            m_sides[static_cast<std::size_t>(side)] = MakePlan(choice.plans[static_cast<std::size_t>(side)], side, choice.firm);
}

CPlayerPlans::~CPlayerPlans() = default;

bool CPlayerPlans::BeforeTick(CBattle& battle)
{
    if (!m_sides[0] && !m_sides[1])
        return false;
    const CTimeMgr& clock = battle.GetClock();
    // The tick runs phase 0 unless it falls into the night.
    if (!clock.IsRunning() || clock.GetPhase() != 0 ||
        IsNightHour(CBattleTime(clock.GetTime() + clock.SecondsPerTick()).GetHour()))
        return false;
    if (m_phaseZeroTicks++ % kTicksPerLook != 0)
        return false;
    const OrderGiver giver = battle.PlayerGiver();
    for (const auto& plan : m_sides)
        if (plan)
            plan->Look(battle, giver);
    return true;
}

}  // namespace brvtool
