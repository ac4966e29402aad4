/*
 * Decides from a set of counts whether the battle is over, keeping no state. The objective is
 * tested first, then losses, then the deadline, and the first match wins.
 */
#include "core/sim/assessment_rules.h"

AssessmentResult DecideBattle(const AssessmentFacts& f)
{
    const int n = f.inObjective;
    const int m = f.inInnerObjective;
    if (n >= 20) {
        // With 20 in the area, 11 in the inner part outnumber the other 9 and give the Pike; an
        // even 10 and 10 gives the Road.
        return m > n - m ? AssessmentResult{true, WINNER_CONFEDERATE, BASIS_BALTIMORE_PIKE}
                         : AssessmentResult{true, WINNER_CONFEDERATE, BASIS_TANEYTOWN_ROAD};
    }
    if (f.unionCasualties > 2000 || f.confederateCasualties > 2000) {
        // The 85 tests must precede the 50 tests: at 90 and 60 percent the Union counts as
        // destroyed, not both as over half.
        const bool u85 = f.unionPercent > 85;
        const bool c85 = f.confederatePercent > 85;
        const bool u50 = f.unionPercent > 50;
        const bool c50 = f.confederatePercent > 50;
        if (u85 && c85) return {true, WINNER_NONE, BASIS_BOTH_DESTROYED};
        if (u85) return {true, WINNER_CONFEDERATE, BASIS_UNION_DESTROYED};
        if (c85) return {true, WINNER_UNION, BASIS_CONFEDERATE_DESTROYED};
        if (u50 && c50) return {true, WINNER_NONE, BASIS_BOTH_OVER_HALF};
        if (u50) return {true, WINNER_CONFEDERATE, BASIS_ENEMY_OVER_HALF};
        if (c50) return {true, WINNER_UNION, BASIS_ENEMY_OVER_HALF};
    }
    if (f.pastDeadline) {
        return {true, WINNER_UNION, BASIS_UNION_REPELLED};
    }
    return {};
}

bool InObjectiveArea(int row, int column)
{
    return column >= 54 && row <= 25;
}

bool InInnerObjective(int row, int column)
{
    return InObjectiveArea(row, column) && row <= 13;
}
