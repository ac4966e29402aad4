#pragma once

#include <cstdint>

// Winner codes of the battle's end.
enum Winner : int {
    WINNER_UNION = 0,
    WINNER_CONFEDERATE = 1,
    WINNER_NONE = 2,
};

// The basis of a decision; the victory scene shows text 320 + basis.
enum VictoryBasis : int {
    BASIS_UNION_DESTROYED = 0,
    BASIS_CONFEDERATE_DESTROYED = 1,
    BASIS_BOTH_DESTROYED = 2,
    BASIS_ENEMY_OVER_HALF = 3,
    BASIS_BOTH_OVER_HALF = 4,
    BASIS_TANEYTOWN_ROAD = 5,
    BASIS_BALTIMORE_PIKE = 6,
    BASIS_UNION_REPELLED = 7,
};

// What the assessment looks at.
struct AssessmentFacts
{
    int inObjective = 0;       // Confederate brigades on board in the objective area
    int inInnerObjective = 0;  // of those, in its inner part
    std::uint32_t unionCasualties = 0;
    std::uint32_t confederateCasualties = 0;
    std::uint16_t unionPercent = 0;
    std::uint16_t confederatePercent = 0;
    bool pastDeadline = false;
};

struct AssessmentResult
{
    bool decided = false;
    int winner = WINNER_NONE;
    int basis = -1;
};

// The first of the nine rules that holds.
AssessmentResult DecideBattle(const AssessmentFacts& f);

// The objective area: columns 54 and up, rows 25 and less; its inner part rows 13
// and less.
bool InObjectiveArea(int row, int column);
bool InInnerObjective(int row, int column);
