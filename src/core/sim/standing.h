#pragma once

#include "core/sim/assessment_rules.h"

#include <cstdint>
#include <string>

// The Standing: what the assessment weighs, from the figures it weighs them by, and a
// one-line judgement of who is winning.

// What the rules count.
inline constexpr int kObjectiveBrigades = 20;          // Confederate brigades that take the objective
inline constexpr std::uint32_t kCasualtyRulesMen = 2000;  // casualties of either side before losses decide
inline constexpr int kHalfLostPercent = 50;            // over it, a side has lost the battle
inline constexpr int kDestroyedPercent = 85;           // over it, a side is destroyed

// The judgement's own marks, which decide nothing.
inline constexpr int kObjectiveInDanger = 15;   // Confederate brigades in the area: "The objective is in danger"
inline constexpr int kObjectivePressed = 5;     // "The Confederates press on the objective"
inline constexpr int kNearBreakingPercent = 40; // a side's casualties: "... is near breaking"

enum class StandingVerdict {
    Decided,             // the rules award the battle at this look
    ObjectiveInDanger,   // kObjectiveInDanger or more Confederate brigades in the area
    UnionNearBreaking,   // the Union has lost more than kNearBreakingPercent
    ConfederacyNearBreaking,
    BothNearBreaking,
    ObjectivePressed,    // kObjectivePressed or more in the area
    UnionHolds,          // none of the above
};

struct Standing
{
    AssessmentFacts facts;
    std::int32_t time = 0;              // of the look
    std::int32_t secondsToDeadline = 0; // battle seconds until the deadline, 0 once past it
    bool casualtyRulesApply = false;    // either side has lost more than kCasualtyRulesMen
    AssessmentResult award;             // what the rules award at this look
    StandingVerdict verdict = StandingVerdict::UnionHolds;
    std::string judgement;  // one line
    std::string details;    // the figures, a line each
};

// The Standing of the facts an assessment looked at, at battle time `time`.
Standing JudgeStanding(const AssessmentFacts& facts, std::int32_t time);
