#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

class CBattle;

namespace brvtool {

struct RunOptions;
struct SideCommand;

// The player's plans: a headless player that looks at the battle now and then and gives his
// side's brigades their orders through the player's own commands, as a person at the map
// would (docs/player_plans.md). They measure the computer's side: what does it do against
// a player who only digs in, who holds the high ground, who makes for the objective area?

// The plans of a side (0 Union, 1 Confederates), in the order the help lists them.
const std::vector<std::string>& PlanNames(int side);

// What each plan does, for the help of run and batch.
std::string PlanHelp();

// What --policy and --firm ask for: the plan of each side (empty for a side no plan plays)
// and whether the plans' foot stands firm, or why the command line is wrong. A fault names
// the valid plans. ordersGiven: an order script gives the player's orders as well.
struct PlanChoice
{
    std::array<std::string, 2> plans;
    bool firm = false;
    std::string fault;

    bool Any() const { return !plans[0].empty() || !plans[1].empty(); }
};
PlanChoice ReadPlans(const RunOptions& options, bool ordersGiven);
// What is wrong with --policy "" (options cannot tell it from no --policy at all).
std::string EmptyPlanFault();

// What the outcome line names as each side's commander: its plan when --policy gave one, the
// computer's commander when --opponent was given; nothing otherwise.
std::array<SideCommand, 2> OutcomeCommands(const RunOptions& options, const PlanChoice& plans);

class CSidePlan;

// The plans of a battle's sides at play. Call BeforeTick before every tick of the clock: the
// plans look before the first tick that runs phase 0 (the arrivals, the commanders, the
// brigades' step) and before every fifth such tick after it.
class CPlayerPlans
{
public:
    explicit CPlayerPlans(const PlanChoice& choice);
    ~CPlayerPlans();
    CPlayerPlans(const CPlayerPlans&) = delete;
    CPlayerPlans& operator=(const CPlayerPlans&) = delete;

    // Returns whether the plans looked and gave their orders.
    bool BeforeTick(CBattle& battle);

    // The plans look before one tick of phase 0 in this many.
    static constexpr int kTicksPerLook = 5;

private:
    std::array<std::unique_ptr<CSidePlan>, 2> m_sides;
    long long m_phaseZeroTicks = 0;
};

}  // namespace brvtool
