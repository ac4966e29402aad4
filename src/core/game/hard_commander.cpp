#include "core/game/hard_commander.h"

#include "core/game/battle.h"
#include "core/game/order_log.h"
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

bool UnderPercent(const CBrigade& b, int percent)
{
    return std::uint64_t{b.GetStrength()} * 100 < std::uint64_t{b.GetInitialStrength()} * static_cast<unsigned>(percent);
}

bool IsFresh(const CBrigade& b)
{
    return std::uint64_t{b.GetStrength()} * 100 >= std::uint64_t{b.GetInitialStrength()} * 40;
}

// What the defender strikes at: the enemy in the objective area, and, farOff, coming up to it
// (within CHardCommander::kStrikeMargin cells of the cells next to it, column 51 and row 28)
// and his guns a little farther off, before they wear the line down.
bool WorthStriking(const CBrigade& t, bool farOff)
{
    const Cell c = CellOf(t.GetPoint(0));
    const int reach =
        farOff ? CHardCommander::kStrikeMargin + (t.GetArm() == ARM_ARTILLERY ? CHardCommander::kGunStrikeMargin : 0) : -3;
    return c.col >= 51 - reach && c.row <= 28 + reach;
}

}  // namespace

struct CHardCommander::Enemy
{
    int index;
    BoardCell cell;
};

namespace {

using Enemy = CHardCommander::Enemy;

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

bool CHardCommander::Spent(const CBrigade& b) const
{
    // An army that has lost much keeps what it has left: the worn brigades go back too.
    return UnderPercent(b, m_preserving ? kWornPercent : kShatteredPercent);
}

void CHardCommander::Forget()
{
    // Afresh from the moment it next commands; whether it looks ahead stays.
    const bool lookAhead = m_lookAhead;
    *this = CHardCommander(m_side);
    m_lookAhead = lookAhead;
}

void CHardCommander::Command(CBattle& battle)
{
    if (!m_streamStarted) {
        // The army's chances start from the battle's state when it takes command, so the
        // same game and seed give the same plans.
        std::uint8_t bytes[5];
        const std::uint32_t state = battle.Random().State();
        for (int i = 0; i < 4; ++i)
            bytes[i] = static_cast<std::uint8_t>(state >> (8 * i));
        bytes[4] = static_cast<std::uint8_t>(m_side);
        m_stream.Reset(static_cast<std::uint32_t>(GameHash(bytes)));
        m_streamStarted = true;
    }
    // The plan of the last planning moment takes effect now.
    if (m_planning)
        TakePlan(battle, PlanNeed::orders);
    if (m_pendingPlan >= 0) {
        m_plan = m_pendingPlan;
        m_pendingPlan = -1;
    }
    if (battle.GetClock().GetTime() >= m_nextSample) {
        m_nextSample = battle.GetClock().GetTime() + kPlanInterval;
        SampleDivisions(battle);
    }
    if (m_lookAhead) {
        const std::int32_t now = battle.GetClock().GetTime();
        const bool regular = now >= m_nextPlanning;
        // A moment the battle calls for, between the half hours, at most one in ten minutes; the
        // next half hour counts from it.
        const bool called =
            !regular && m_lastPlanning != 0 && now - m_lastPlanning >= kExtraPlanGap && Turned(battle, false);
        if (regular || called) {
            m_nextPlanning = now + kPlanInterval;
            m_lastPlanning = now;
            Turned(battle, true);
            StartPlanning(battle);
        }
    }
    // The first look at once, then one every few cycles, as a player looks up from the map.
    if (m_cycles++ % kCyclesPerLook != 0)
        return;
    m_brigades.resize(battle.GetBrigades().GetSize());
    m_nearEnemy.clear();
    m_preserving = battle.GetSideStats(m_side).m_casualtyPercent >= kPreservePercent;
    m_divisions.resize(battle.GetDivisions().GetSize());
    if (m_side == SIDE_UNION)
        CommandUnion(battle);
    else
        CommandConfederates(battle);
}

bool CHardCommander::Turned(const CBattle& battle, bool mark)
{
    const CBrigadeList& brigades = battle.GetBrigades();
    bool turned = false;
    if (m_side == SIDE_UNION) {
        int inArea = 0;
        for (const auto& b : brigades) {
            if (b->GetSide() != SIDE_CONFEDERATE || !b->IsOnBoard() || !IsOnMap(b->GetPoint(0)))
                continue;
            const Cell c = CellOf(b->GetPoint(0));
            inArea += InObjectiveArea(c.row, c.col) ? 1 : 0;
        }
        turned = inArea > m_inAreaAtPlanning;
        if (mark)
            m_inAreaAtPlanning = inArea;
    }
    const std::size_t divisions = battle.GetDivisions().GetSize();
    if (m_divisions.size() < divisions)
        m_divisions.resize(divisions);
    // Each division's men and brigades, in one pass over the brigades.
    struct Count
    {
        std::uint64_t strength = 0;
        std::uint64_t initial = 0;
        int onField = 0;
        int retreating = 0;
    };
    std::vector<Count> counts(divisions);
    for (const auto& b : brigades) {
        if (b->GetSide() != m_side || b->GetDivisionIndex() >= divisions)
            continue;
        Count& n = counts[b->GetDivisionIndex()];
        n.strength += b->GetStrength();
        n.initial += b->GetInitialStrength();
        if (b->IsOnBoard()) {
            ++n.onField;
            n.retreating += b->GetRetreating() ? 1 : 0;
        }
    }
    for (std::size_t d = 0; d < divisions; ++d) {
        const Count& n = counts[d];
        if (n.initial == 0)
            continue;
        const bool troubled = n.strength * 2 < n.initial || (n.onField > 0 && n.retreating * 2 >= n.onField);
        turned = turned || (troubled && !m_divisions[d].troubled);
        if (mark)
            m_divisions[d].troubled = troubled;
    }
    return turned;
}

void CHardCommander::SampleDivisions(CBattle& battle) const
{
    const CBrigadeList& brigades = battle.GetBrigades();
    for (std::size_t d = 0; d < battle.GetDivisions().GetSize(); ++d) {
        std::vector<Cell> cells;
        for (const auto& b : brigades)
            if (b->GetSide() == m_side && b->IsOnBoard() && !b->GetRetreating() && b->GetDivisionIndex() == d &&
                IsOnMap(b->GetPoint(0)))
                cells.push_back(CellOf(b->GetPoint(0)));
        if (cells.empty())
            continue;
        long long rows = 0;
        long long cols = 0;
        for (const Cell c : cells) {
            rows += c.row;
            cols += c.col;
        }
        const Cell mean{static_cast<int>(rows / static_cast<long long>(cells.size())),
                        static_cast<int>(cols / static_cast<long long>(cells.size()))};
        int spread = 0;
        for (const Cell c : cells)
            spread = std::max(spread, Apart(c, mean));
        const Task task = d < m_divisions.size() ? m_divisions[d].task : Task::none;
        const char* name = m_side == SIDE_UNION ? "hold"
                           : task == Task::attack ? (m_plan == kStandOff ? "stand-off" : "attack")
                           : task == Task::assemble ? "assemble"
                                                    : "none";
        battle.OnDivisionSample(static_cast<int>(d), name, spread);
    }
}

long long CHardCommander::Score(const CBattle& battle) const
{
    int inArea = 0;
    int inInner = 0;
    for (const auto& b : battle.GetBrigades()) {
        if (b->GetSide() != SIDE_CONFEDERATE || !b->IsOnBoard() || !IsOnMap(b->GetPoint(0)))
            continue;
        const Cell c = CellOf(b->GetPoint(0));
        if (InObjectiveArea(c.row, c.col)) {
            ++inArea;
            inInner += InInnerObjective(c.row, c.col) ? 1 : 0;
        }
    }
    const SideStats u = battle.GetSideStats(SIDE_UNION);
    const SideStats c = battle.GetSideStats(SIDE_CONFEDERATE);
    // The Confederates' view: the area taken, and the armies' losses as the rules weigh them.
    long long score = 100LL * std::min(inArea, 20) + 10LL * inInner;
    if (inArea >= 20)
        score += 100000;
    score += 40LL * (static_cast<long long>(u.m_casualtyPercent) - c.m_casualtyPercent);
    // Past a third of an army lost, every further loss weighs far more.
    auto dear = [](int percent) { return 400LL * std::max(0, percent - 33); };
    score += dear(u.m_casualtyPercent) - dear(c.m_casualtyPercent);
    if (c.m_casualtyPercent > 50 && c.m_casualties > 2000)
        score -= 100000;
    if (u.m_casualtyPercent > 50 && u.m_casualties > 2000)
        score += 100000;
    return m_side == SIDE_CONFEDERATE ? score : -score;
}

struct CHardCommander::Rollouts
{
    // The army as it planned: it scores the rollouts.
    CHardCommander army;
    int ticks = 0;
    // The plans in the order they are tried, each with its copy of the battle.
    std::vector<std::pair<int, std::unique_ptr<CBattle>>> tries;
};

std::unique_ptr<CHardCommander::Rollouts> CHardCommander::PrepareRollouts(const CBattle& battle)
{
    const int other = m_side == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION;
    const std::uint16_t stepFactor = std::max<std::uint16_t>(1, battle.StepFactor());
    auto rollouts = std::make_unique<Rollouts>(Rollouts{*this, 0, {}});
    rollouts->army.m_planning.reset();
    rollouts->ticks = kLookAheadSeconds / std::max(1, static_cast<int>(stepFactor) * 10);
    const std::uint32_t dice = static_cast<std::uint32_t>(m_stream.Next()) << 16 | static_cast<std::uint32_t>(m_stream.Next());
    // Ties go to the plan in hand, then to the lower number.
    for (int k = 0; k < kPlanCount; ++k) {
        const int plan = (m_plan + k) % kPlanCount;
        auto copy = std::make_unique<CBattle>(battle);
        // The other side plays as the classic commander would from its present orders.
        copy->SetComputerCommandsBoth(true);
        copy->SetOpponent(other, Opponent::classic);
        copy->GetCommander().Forget();
        copy->SetHardPlan(m_side, plan);
        copy->Random().Reset(dice);
        // A Step of the player's stops after its tick; the rollout plays its hour through.
        if (copy->GetClock().GetRunState() == CLOCK_STEP)
            copy->GetClock().SetState(CLOCK_RUNNING);
        rollouts->tries.emplace_back(plan, std::move(copy));
    }
    return rollouts;
}

int CHardCommander::PlayRollouts(Rollouts& rollouts, const std::atomic<bool>& cancelled)
{
    int best = rollouts.army.m_plan;
    long long bestScore = LLONG_MIN;
    for (auto& [plan, copy] : rollouts.tries) {
        CTimeMgr& clock = copy->GetClock();
        for (int i = 0; i < rollouts.ticks && clock.IsRunning(); ++i) {
            if (cancelled.load(std::memory_order_relaxed))
                return best;
            clock.OnTimer(clock.GetTimerId());
        }
        const long long score = rollouts.army.Score(*copy);
        copy.reset();
        if (score > bestScore) {
            bestScore = score;
            best = plan;
        }
    }
    return best;
}

int CHardCommander::ChoosePlan(const CBattle& battle)
{
    const std::atomic<bool> never{false};
    return PlayRollouts(*PrepareRollouts(battle), never);
}

void CHardCommander::StartPlanning(CBattle& battle)
{
    std::shared_ptr<Rollouts> rollouts = PrepareRollouts(battle);
    auto work = std::make_shared<CPlanWork>(
        [rollouts](const std::atomic<bool>& cancelled) { return PlayRollouts(*rollouts, cancelled); });
    m_planning = std::make_shared<CPlanHold>(work);
    battle.Planner().Start(std::move(work));
}

void CHardCommander::TakePlan(CBattle& battle, PlanNeed need)
{
    const std::shared_ptr<CPlanHold> hold = std::move(m_planning);
    m_planning.reset();
    const int plan = battle.Planner().Finish(hold->Work(), PlanRequest{m_side, battle.GetClock().GetTime(), need});
    if (plan >= 0)
        m_pendingPlan = plan;
}

void CHardCommander::SettlePlanning(CBattle& battle)
{
    if (m_planning)
        TakePlan(battle, PlanNeed::atRest);
}

void CHardCommander::SetPlan(int plan)
{
    m_plan = plan;
    m_pendingPlan = -1;
    m_planning.reset();
}

void CHardCommander::March(CBattle& battle, int index, Point p, bool roundEnemy)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    BrigadeMemory& m = m_brigades[static_cast<std::size_t>(index)];
    if (Same(CellOf(b.GetPoint(0)), CellOf(p)))
        return;
    // On its way there already.
    if (b.HasPath() && m.goingTo == p)
        return;
    if (roundEnemy && m_nearEnemy.empty())
        m_nearEnemy = CellsNextToEnemy(battle.GetBrigades(), m_side);
    const std::vector<Point> way = Route(battle.GetBoard(), CellOf(b.GetPoint(0)), CellOf(p),
                                         roundEnemy ? std::span<const std::uint8_t>(m_nearEnemy) : std::span<const std::uint8_t>());
    if (way.empty())
        return;
    const int one[] = {index};
    if (battle.OrderPath(OrderGiver{OrderGiverKind::computer, m_side}, one,
                         PathOrder{way, FORMATION_CONVERGE, way[0], Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT}, false})) {
        m.goingTo = p;
        Tell(battle, index, "path");
    }
}

void CHardCommander::Tell(CBattle& battle, int index, const char* kind) const
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    HardOrderEvent e;
    e.brigade = index;
    e.kind = kind;
    e.engagement = b.GetEngagementOrder();
    e.target = m_target;
    e.task = m_task;
    e.division = b.GetDivisionIndex();
    battle.OnHardOrder(e);
}

void CHardCommander::Engage(CBattle& battle, int index, int order)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    if (b.GetEngagementOrder() == order)
        return;
    const int one[] = {index};
    if (battle.OrderEngagement(OrderGiver{OrderGiverKind::computer, m_side}, one, order))
        Tell(battle, index, "engagement");
}

void CHardCommander::Disengage(CBattle& battle, int index, int order)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    if (b.GetDisengagementOrder() == order)
        return;
    const int one[] = {index};
    if (battle.OrderDisengagement(OrderGiver{OrderGiverKind::computer, m_side}, one, order))
        Tell(battle, index, "disengagement");
}

void CHardCommander::CommandGuns(CBattle& battle, int index, Point nearestEnemy, int advanceTo)
{
    const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(index)];
    const OrderGiver me{OrderGiverKind::computer, m_side};
    const int one[] = {index};
    const Cell own = CellOf(b.GetPoint(0));
    if (b.GetAmmunition() == 0) {
        // A dry battery goes back out of the fight until the night brings it rounds.
        Engage(battle, index, ENGAGE_HOLD);
        const Cell rear = NearestEnterable(battle.GetBoard(), Cell{own.row, m_side == SIDE_UNION ? own.col + 8 : own.col - 8});
        March(battle, index, Centre(rear), true);
        return;
    }
    if (nearestEnemy.x < 0)
        return;
    const Cell enemy = CellOf(nearestEnemy);
    const int apart = Apart(enemy, own);
    const GunLaying laying = CComputerCommander::LayGuns(apart * CComputerCommander::kUnitsPerCell);
    if (laying.fire && advanceTo == 0 && b.HasPath()) {
        // A battery that holds its ground unlimbers as soon as it can fire (none fires on the march).
        if (battle.OrderHalt(me, one))
            Tell(battle, index, "path");
    }
    if (laying.fire) {
        AimOrder aim;
        aim.aim = CComputerCommander::AimTowards(CommanderCell{own.row, own.col}, CommanderCell{enemy.row, enemy.col});
        aim.inclination = laying.inclination;
        aim.ammunition = laying.ammunition;
        aim.fire = ENGAGE_CLOSE_RANGE;
        if ((b.GetAim() != aim.aim || b.GetInclination() != aim.inclination || b.GetEngagementOrder() != ENGAGE_CLOSE_RANGE) &&
            battle.OrderAim(me, one, aim))
            Tell(battle, index, "aim");
    } else {
        Engage(battle, index, ENGAGE_HOLD);
    }
    // Forward to good range behind the infantry while it has nothing to fire on; a battery
    // firing stays where it is.
    if (advanceTo == 0 || b.GetFiring() || apart <= advanceTo)
        return;
    const int k = apart - advanceTo;
    const Cell toward{own.row + (enemy.row - own.row) * k / apart, own.col + (enemy.col - own.col) * k / apart};
    March(battle, index, Centre(NearestEnterable(battle.GetBoard(), toward)));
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
        if (!t.IsOnBoard() || t.GetRetreating() || !WorthStriking(t, m_plan != kHoldFast) || !b.IsOnBoard() ||
            Spent(b)) {
            m.target = -1;
            continue;
        }
        ++strikers[static_cast<std::size_t>(m.target)];
    }
    for (const Enemy& e : enemies) {
        // Holding fast, the army strikes only at what stands in the area.
        if (!WorthStriking(*brigades[static_cast<std::size_t>(e.index)], m_plan != kHoldFast) ||
            brigades[static_cast<std::size_t>(e.index)]->GetRetreating())
            continue;
        const int wanted = m_plan == kCounterWide ? 3 : 2;
        while (strikers[static_cast<std::size_t>(e.index)] < wanted) {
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
            if (best < 0)
                break;
            m_brigades[static_cast<std::size_t>(best)].target = e.index;
            ++strikers[static_cast<std::size_t>(e.index)];
        }
    }

    // The brigade's post: the nearest free one, high ground first; a brigade already in the
    // area digs in where it stands. False when none is left.
    auto givePost = [&](std::size_t i, Cell own) {
        BrigadeMemory& m = m_brigades[i];
        if (m.post.x >= 0)
            return true;
        if (InObjectiveArea(own.row, own.col) && !taken[slot(own)]) {
            m.post = Centre(own);
        } else {
            const Cell* best = nullptr;
            int bestApart = INT_MAX;
            for (const Cell& c : posts) {
                if (taken[slot(c)])
                    continue;
                // High ground first: the rest of the area only when none is left.
                const int d =
                    Apart(c, own) + (battle.GetBoard().GetCell(c.row, c.col)->GetDefense() >= 70 ? 0 : BOARD_COLUMNS);
                if (d < bestApart) {
                    bestApart = d;
                    best = &c;
                }
            }
            if (best)
                m.post = Centre(*best);
        }
        if (m.post.x < 0)
            return false;
        taken[slot(CellOf(m.post))] = 1;
        return true;
    };

    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        const int index = static_cast<int>(i);
        if (b.GetSide() != m_side || !b.IsOnBoard() || b.GetRetreating())
            continue;
        BrigadeMemory& m = m_brigades[i];
        const Cell own = CellOf(b.GetPoint(0));
        m_task = "hold";
        m_target = -1;
        if (!IsFoot(b)) {
            m_task = "guns";
            const Enemy* near = Nearest(enemies, own);
            const int apart = near ? Apart(near->cell, own) : INT_MAX;
            const bool inRange = near && CComputerCommander::LayGuns(apart * CComputerCommander::kUnitsPerCell).fire;
            // With the enemy coming on, the guns go up behind the line to bear on him.
            const bool coming = apart <= kUnionGunReach;
            if (b.GetAmmunition() == 0 || inRange || coming || !givePost(i, own)) {
                CommandGuns(battle, index, near ? Centre(near->cell) : Point{-1, -1}, coming ? kUnionGunCells : 0);
                continue;
            }
            // Out of range: the guns keep to the high ground the army holds.
            if (!Same(CellOf(m.post), own))
                March(battle, index, m.post);
            continue;
        }
        // The foot stands until it is ordered back.
        Disengage(battle, index, m_preserving ? DISENGAGE_WHEN_FORCED : DISENGAGE_WHEN_ORDERED);
        if (Spent(b)) {
            // Falls back behind the line to rally.
            m.target = -1;
            m_task = "rally";
            Engage(battle, index, ENGAGE_HOLD);
            // To a place chosen once, six cells behind where it broke: not a point that
            // moves away with it at every look.
            if (m.rally.x < 0)
                m.rally = Centre(NearestEnterable(battle.GetBoard(), Cell{std::max(0, own.row - 6), std::min(BOARD_COLUMNS - 1, own.col + 6)}));
            March(battle, index, m.rally);
            continue;
        }
        m.rally = {-1, -1};
        if (m.target >= 0) {
            m_task = "counter";
            m_target = m.target;
            Engage(battle, index, ENGAGE_LONG_RANGE);
            if (!b.GetFiring())
                March(battle, index, brigades[static_cast<std::size_t>(m.target)]->GetPoint(0));
            continue;
        }
        Engage(battle, index, ENGAGE_CLOSE_RANGE);
        const bool posted = givePost(i, own);
        if (!posted)
            continue;
        if (posted && !Same(CellOf(m.post), own)) {
            if (!b.GetFiring())
                March(battle, index, m.post);
            continue;
        }
        if (b.GetEntrenchment() == 0 && !b.HasPath()) {
            const int one[] = {index};
            if (battle.OrderEntrench(me, one))
                Tell(battle, index, "entrench");
        }
        // Faces the nearest enemy within eight cells.
        if (const Enemy* near = Nearest(enemies, own); near && !b.GetFiring() && Apart(near->cell, own) <= 8) {
            const std::uint16_t aim =
                CComputerCommander::AimTowards(CommanderCell{own.row, own.col}, CommanderCell{near->cell.row, near->cell.col});
            if (aim != b.GetAim()) {
                const int one[] = {index};
                if (battle.OrderAim(me, one, AimOrder{aim, b.GetInclination(), {}, {}}))
                    Tell(battle, index, "aim");
            }
        }
    }
}

Cell CHardCommander::StandOffCell(const CBattle& battle, const std::vector<Enemy>& enemies, Cell own, Cell enemy)
{
    // Seven cells from the enemy on the way back to the brigade, or a cell near there with
    // every enemy five to nine cells off.
    const int apart = std::max(1, Apart(own, enemy));
    const Cell ideal{enemy.row + (own.row - enemy.row) * 7 / apart, enemy.col + (own.col - enemy.col) * 7 / apart};
    for (int ring = 0; ring <= 3; ++ring) {
        for (int dr = -ring; dr <= ring; ++dr) {
            for (int dc = -ring; dc <= ring; ++dc) {
                if (std::max(std::abs(dr), std::abs(dc)) != ring)
                    continue;
                const Cell c{ideal.row + dr, ideal.col + dc};
                if (c.row < 0 || c.col < 0 || c.row >= BOARD_ROWS || c.col >= BOARD_COLUMNS || !Enterable(battle.GetBoard(), c))
                    continue;
                const Enemy* near = Nearest(enemies, c);
                const int d = near ? Apart(near->cell, c) : kStandOffNearest;
                if (d >= kStandOffNearest && d <= kStandOffFarthest)
                    return c;
            }
        }
    }
    return NearestEnterable(battle.GetBoard(), ideal);
}

void CHardCommander::GiveStrikes(const CBattle& battle, const std::vector<Enemy>& enemies)
{
    const CBrigadeList& brigades = battle.GetBrigades();
    const std::int32_t now = battle.GetClock().GetTime();
    auto weak = [](const CBrigade& t) {
        return t.IsOnBoard() && IsOnMap(t.GetPoint(0)) && (t.GetRetreating() || UnderPercent(t, kWeakPercent));
    };
    std::vector<int> strikers(brigades.GetSize(), 0);
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        BrigadeMemory& m = m_brigades[i];
        if (m.target < 0)
            continue;
        const CBrigade& b = *brigades[i];
        if (now - m.since >= kStrikeSeconds) {
            m.struck = m.target;
            m.target = -1;
        } else if (!weak(*brigades[static_cast<std::size_t>(m.target)]) || b.GetRetreating() || !b.IsOnBoard()) {
            m.target = -1;
        } else {
            ++strikers[static_cast<std::size_t>(m.target)];
        }
    }
    for (const Enemy& e : enemies) {
        if (!weak(*brigades[static_cast<std::size_t>(e.index)]))
            continue;
        while (strikers[static_cast<std::size_t>(e.index)] < kStrikers) {
            int best = -1;
            int bestApart = INT_MAX;
            for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
                const CBrigade& b = *brigades[i];
                const BrigadeMemory& m = m_brigades[i];
                if (b.GetSide() != m_side || !b.IsOnBoard() || !IsFoot(b) || b.GetRetreating() ||
                    UnderPercent(b, kStrongPercent) || m.target >= 0 || m.struck == e.index || !IsOnMap(b.GetPoint(0)))
                    continue;
                const int d = Apart(CellOf(b.GetPoint(0)), e.cell);
                if (d <= kStrikeCells && d < bestApart) {
                    bestApart = d;
                    best = static_cast<int>(i);
                }
            }
            if (best < 0)
                break;
            m_brigades[static_cast<std::size_t>(best)].target = e.index;
            m_brigades[static_cast<std::size_t>(best)].since = now;
            ++strikers[static_cast<std::size_t>(e.index)];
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
        if (b.GetSide() != m_side || !b.IsOnBoard() || Spent(b)) {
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
            if (b.GetSide() != m_side || !b.IsOnBoard() || b.GetDivisionIndex() != d || !IsFoot(b) || Spent(b))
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

    // Wearing the enemy down: up to three strong brigades near each weak or retreating enemy
    // brigade strike it, for an hour at most.
    const bool wearing = !rush && m_plan == kStandOff;
    if (wearing)
        GiveStrikes(battle, enemies);

    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade& b = *brigades[i];
        const int index = static_cast<int>(i);
        if (b.GetSide() != m_side || !b.IsOnBoard() || b.GetRetreating())
            continue;
        BrigadeMemory& m = m_brigades[i];
        const Cell own = CellOf(b.GetPoint(0));
        m_task = "attack";
        m_target = -1;
        if (!IsFoot(b)) {
            m_task = "guns";
            const Enemy* near = Nearest(enemies, own);
            CommandGuns(battle, index, near ? Centre(near->cell) : Point{-1, -1}, kGunCells);
            continue;
        }
        if (Spent(b)) {
            // Back out of the fight to rally; not sent in again.
            m_task = "rally";
            Engage(battle, index, ENGAGE_HOLD);
            Disengage(battle, index, DISENGAGE_WHEN_FORCED);
            if (m.rally.x < 0)
                m.rally = Centre(NearestEnterable(battle.GetBoard(), Cell{std::min(BOARD_ROWS - 1, own.row + 4), std::max(0, own.col - 8)}));
            March(battle, index, m.rally, true);
            continue;
        }
        m.rally = {-1, -1};
        const bool assault = rush || m_plan == kAssault;
        // The attackers hold on to what they take; an assault fights its way forward.
        Disengage(battle, index, assault || m_preserving ? DISENGAGE_WHEN_FORCED : DISENGAGE_WHEN_ORDERED);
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
                if (battle.OrderEntrench(OrderGiver{OrderGiverKind::computer, m_side}, one))
                    Tell(battle, index, "entrench");
            }
            continue;
        }
        if (!rush && m_plan == kStandOff) {
            // The foot outside the area stands off, out of the enemy's musketry but near
            // enough for its guns to bear, and strikes whoever weakens.
            m_task = "stand-off";
            if (wearing && m.target >= 0) {
                m_task = "strike";
                m_target = m.target;
                Engage(battle, index, ENGAGE_LONG_RANGE);
                if (!b.GetFiring())
                    March(battle, index, Centre(NearestEnterable(battle.GetBoard(), CellOf(brigades[static_cast<std::size_t>(m.target)]->GetPoint(0)))));
                continue;
            }
            Engage(battle, index, ENGAGE_HOLD);
            const Enemy* near = Nearest(enemies, own);
            if (!near || b.GetFiring())
                continue;
            const int apart = Apart(near->cell, own);
            if (apart < kStandOffNearest || apart > kStandOffFarthest)
                March(battle, index, Centre(StandOffCell(battle, enemies, own, near->cell)));
            continue;
        }
        // One in five of the foot engages the enemy's front; the rest make for the area.
        const bool front = !assault && index % 5 == 0;
        if (front) {
            if (const Enemy* near = Nearest(enemies, own))
                m_target = near->index;
            Engage(battle, index, ENGAGE_LONG_RANGE);
            if (const Enemy* near = Nearest(enemies, own); near && !b.GetFiring())
                March(battle, index, Centre(near->cell));
            continue;
        }
        Engage(battle, index, assault ? ENGAGE_LONG_RANGE : ENGAGE_HOLD);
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
            March(battle, index, m.post, !assault);
    }
}
