#pragma once

#include "core/game/planner.h"
#include "core/toolkit/geometry.h"
#include "core/toolkit/random.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

class CBattle;
class CBrigade;
struct BoardCell;

// The version of the Hard commander's play. A replay of a battle it played holds it and plays
// back only with the same; raise it whenever the commander plays otherwise from the same battle.
inline constexpr std::uint32_t kHardVersion = 3;

// The Hard computer opponent of one side: an army that knows the day's aim (the Confederates
// to bring twenty brigades into the objective area, the Union to keep them out), gives each
// division a task, and orders the brigades as a player would, through the battle's commands
// and with no bonuses. It draws nothing from the battle generator, so a battle with it plays
// the same way every time from the same game and seed.
//
// Its memory (tasks, the posts it gave, the counter-attacks under way) lives in the battle and
// is copied with it; a game file does not hold it, so it starts afresh after a load.
//
// Its look-ahead is made in two halves: at the planning moment, on the battle's thread, the
// battle is copied once per plan and the copies' dice are drawn; the battle's planner then plays
// the copies forward, at once or on a thread of its own, and the commander takes the chosen plan
// at the next cycle, when it takes effect. The plan is the same either way.
class CHardCommander
{
public:
    explicit CHardCommander(int side = 0) : m_side(side) {}

    int GetSide() const { return m_side; }
    // Phase 0 of every cycle, before the brigades step: orders for the side's brigades.
    void Command(CBattle& battle);
    // Without look-ahead the army keeps the plan it has (inside a rollout, or to measure what
    // the look-ahead is worth).
    void SetLookAhead(bool on) { m_lookAhead = on; }
    bool GetLookAhead() const { return m_lookAhead; }
    int GetPlan() const { return m_plan; }
    // The battle time of the last planning moment (0 before the first).
    std::int32_t GetLastPlanning() const { return m_lastPlanning; }
    // The army keeps this plan: nothing chosen or in the making replaces it.
    void SetPlan(int plan);
    // The plan chosen to take effect at the next cycle, or -1.
    int GetPendingPlan() const { return m_pendingPlan; }
    // Whether the rollouts of a planning moment are still to be taken up.
    bool IsPlanning() const { return m_planning != nullptr; }
    // The battle is to stand still (a save, undo): a plan in the making is waited for and
    // becomes the pending plan.
    void SettlePlanning(CBattle& battle);

    // The army's plans. The Confederates: take the area with the foot holding its fire
    // (one in five engaging the front), or in an assault that fights its way in, or standing
    // off out of the enemy's musketry while the guns wear him down and strong brigades strike
    // whoever weakens. The Union: hold the area and counter-attack with two brigades, hold fast
    // striking only at what stands in the area, or counter-attack with three brigades instead
    // of two.
    static constexpr int kInfiltrate = 0;
    static constexpr int kAssault = 1;
    static constexpr int kStandOff = 2;
    static constexpr int kHoldAndCounter = 0;
    static constexpr int kHoldFast = 1;
    static constexpr int kCounterWide = 2;
    static constexpr int kPlanCount = 3;
    // The army plans every half hour of battle time, looking this far ahead.
    static constexpr std::int32_t kPlanInterval = 1800;
    static constexpr std::int32_t kLookAheadSeconds = 3600;
    // A planning moment the battle calls for comes at most this often.
    static constexpr std::int32_t kExtraPlanGap = 600;
    // The battle moved under it (a load, a jump of the clock): every task is decided afresh.
    void Forget();

    // What a division is doing.
    enum class Task : std::uint8_t { none, assemble, attack, hold, rally };

    // Brigades under this share of their initial strength fall back and are not sent in.
    static constexpr int kShatteredPercent = 35;
    // An army that has lost this share of its men keeps the rest: brigades under kWornPercent
    // fall back too, and the foot gives ground when forced.
    static constexpr int kPreservePercent = 36;
    static constexpr int kWornPercent = 60;
    // Orders are looked at every this many cycles, as a player looks up from the map: a march
    // ordered afresh every cycle after a moving enemy never settles into a fire fight.
    static constexpr unsigned kCyclesPerLook = 5;
    // The defender strikes at the enemy this many cells short of the area's neighbouring cells,
    // and at his guns this many farther again.
    static constexpr int kStrikeMargin = 10;
    static constexpr int kGunStrikeMargin = 5;

    // Plays a copy of the battle forward under each plan and returns the best.
    int ChoosePlan(const CBattle& battle);

    // Its whole memory (plans, schedule, stream, tasks, each brigade's and division's), for the
    // replay beside a saved game (hard_commander_state.cpp). Whether it looks ahead is the
    // battle's switch and not part of it.
    std::vector<std::uint8_t> StoreState() const;
    // Takes up a memory StoreState wrote, for a battle of this many brigades and divisions.
    // Anything else (damaged, too long, naming a brigade or a point the battle has not) is
    // refused with the reason, and the commander is left as it was.
    bool ReadState(std::span<const std::uint8_t> bytes, std::size_t brigades, std::size_t divisions,
                   std::string* why = nullptr);
    // The longest memory a battle of the game's size can have.
    static constexpr std::size_t kMaxStateBytes = 1u << 20;

    // An enemy brigade on the field, and its cell.
    struct Enemy;

    // Standing off: the foot keeps this many cells from the nearest enemy, out of his musketry.
    static constexpr int kStandOffNearest = 5;
    static constexpr int kStandOffFarthest = 9;
    // Up to kStrikers brigades of at least kStrongPercent within kStrikeCells strike an enemy
    // brigade under kWeakPercent or retreating, for kStrikeSeconds at most.
    static constexpr int kStrikers = 3;
    static constexpr int kStrongPercent = 60;
    static constexpr int kWeakPercent = 40;
    static constexpr int kStrikeCells = 10;
    static constexpr std::int32_t kStrikeSeconds = 3600;

private:
    // A planning moment's rollouts, fixed when the army plans.
    struct Rollouts;
    // Copies the battle for each plan and draws their dice from the army's stream.
    std::unique_ptr<Rollouts> PrepareRollouts(const CBattle& battle);
    // Plays the copies forward and returns the plan whose rollout scored best; touches nothing
    // but the copies, so any thread may play them.
    static int PlayRollouts(Rollouts& rollouts, const std::atomic<bool>& cancelled);
    // Starts the rollouts of this moment on the battle's planner.
    void StartPlanning(CBattle& battle);
    // Whether the battle has turned since the last planning moment so that a plan cannot wait
    // for the next half hour: for the Union, more Confederates in the objective area than then;
    // for either side, one of its divisions newly under half its strength or with half of it
    // retreating. With mark, remembers the battle as it stands for the next time.
    bool Turned(const CBattle& battle, bool mark);
    // The plan in the making, as the pending plan.
    void TakePlan(CBattle& battle, PlanNeed need);

    struct BrigadeMemory
    {
        Point post = {-1, -1};   // the cell centre it was sent to hold or take
        int target = -1;         // the enemy brigade it counter-attacks, or -1
        Point returnTo = {-1, -1};
        Point goingTo = {-1, -1};  // where its march leads
        Point rally = {-1, -1};    // where it gathers again when spent
        std::int32_t since = 0;    // when its strike began
        int struck = -1;           // the enemy it struck last, not struck again
        bool dug = false;
    };
    struct DivisionMemory
    {
        Task task = Task::none;
        // Under half its strength, or half of it on the field retreating, at the last planning
        // moment: a division newly in trouble calls for a plan before the half hour is out.
        bool troubled = false;
        Point aim = {-1, -1};  // the centre of the ground it attacks or holds
    };

    // How well the battle stands for the side, the higher the better.
    long long Score(const CBattle& battle) const;
    // Tells the battle's listener of an order given to brigade i.
    void Tell(CBattle& battle, int index, const char* kind) const;
    void SampleDivisions(CBattle& battle) const;
    bool Spent(const CBrigade& b) const;
    void CommandUnion(CBattle& battle);
    void CommandConfederates(CBattle& battle);
    // A battery's orders, against the enemy nearest to it (none: x below 0); with advanceTo
    // above 0 it goes forward to that many cells from the enemy while it has nothing to fire
    // on, otherwise it holds its ground and unlimbers when he comes in range.
    void CommandGuns(CBattle& battle, int index, Point nearestEnemy, int advanceTo);
    // The attackers' guns go up to seven cells from the enemy; the defender's, once an enemy
    // is within kUnionGunReach cells of them, to kUnionGunCells behind the line.
    static constexpr int kGunCells = 7;
    static constexpr int kUnionGunReach = 25;
    static constexpr int kUnionGunCells = 12;
    // Sends brigade i to p (a cell centre), unless it already goes there; by a way round the
    // enemy when asked (a march that means to slip past him).
    void March(CBattle& battle, int index, Point p, bool roundEnemy = false);
    void Engage(CBattle& battle, int index, int order);
    void Disengage(CBattle& battle, int index, int order);
    // The stand-off's cell for a brigade at own whose nearest enemy is at enemy.
    static BoardCell StandOffCell(const CBattle& battle, const std::vector<Enemy>& enemies, BoardCell own, BoardCell enemy);
    void GiveStrikes(const CBattle& battle, const std::vector<Enemy>& enemies);

    int m_side;
    unsigned m_cycles = 0;
    bool m_lookAhead = true;
    bool m_preserving = false;
    int m_plan = 0;
    // A plan chosen in one cycle is given in the next.
    int m_pendingPlan = -1;
    // The rollouts of the last planning moment until the plan is taken up; a copy of the
    // battle shares them.
    std::shared_ptr<CPlanHold> m_planning;
    std::int32_t m_nextPlanning = 0;
    // The last planning moment, regular or not, and the Confederate brigades then in the
    // objective area.
    std::int32_t m_lastPlanning = 0;
    int m_inAreaAtPlanning = 0;
    std::int32_t m_nextSample = 0;
    // The task and the enemy of the orders being given (for the listener).
    const char* m_task = "";
    int m_target = -1;
    // The army's own chances for the rollouts; never the battle's.
    CRandom m_stream;
    bool m_streamStarted = false;
    std::vector<BrigadeMemory> m_brigades;
    std::vector<DivisionMemory> m_divisions;
    // The cells next to an enemy this look, made when a march is first routed.
    std::vector<std::uint8_t> m_nearEnemy;
};
