/*
 * Turns the facts of one assessment into a report for the player: a verdict, a one-line judgement
 * and four lines of figures. JudgeStanding first asks DecideBattle what the rules award, then
 * VerdictOf ranks the situation, and the verdict picks the resource string and its arguments.
 * Nothing is kept between calls, and the facts are only read.
 */
#include "core/sim/standing.h"

#include "core/sim/battle_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/string_table.h"

#include <algorithm>

namespace {

// The judgements (530..536, by verdict) and the lines of the figures.
constexpr std::uint32_t IDS_STANDING_VERDICT = 530;
constexpr std::uint32_t IDS_STANDING_OBJECTIVE = 540;
constexpr std::uint32_t IDS_STANDING_CASUALTIES = 541;
constexpr std::uint32_t IDS_STANDING_RULES_APPLY = 542;
constexpr std::uint32_t IDS_STANDING_RULES_WAIT = 543;
constexpr std::uint32_t IDS_STANDING_DEADLINE = 544;
constexpr std::uint32_t IDS_STANDING_PAST_DEADLINE = 545;
constexpr std::uint32_t IDS_WINNER = 304;
constexpr std::uint32_t IDS_BASIS = 320;

// The first match wins, so the order is the ranking: with 16 brigades in the area and the Union at
// 45 percent, the objective is reported, not the losses.
StandingVerdict VerdictOf(const AssessmentFacts& f, const AssessmentResult& award)
{
    if (award.decided) {
        return StandingVerdict::Decided;
    }
    if (f.inObjective >= kObjectiveInDanger) {
        return StandingVerdict::ObjectiveInDanger;
    }
    const bool unionNear = f.unionPercent > kNearBreakingPercent;
    const bool confederacyNear = f.confederatePercent > kNearBreakingPercent;
    // Tested before either side alone, or the Union's case would hide the shared one. The
    // comparison is strict: exactly 40 percent is not yet near breaking.
    if (unionNear && confederacyNear) {
        return StandingVerdict::BothNearBreaking;
    }
    if (unionNear) {
        return StandingVerdict::UnionNearBreaking;
    }
    if (confederacyNear) {
        return StandingVerdict::ConfederacyNearBreaking;
    }
    // Only 5 to 14 brigades get this far, since 15 or more returned above.
    if (f.inObjective >= kObjectivePressed) {
        return StandingVerdict::ObjectivePressed;
    }
    return StandingVerdict::UnionHolds;
}

// Drops leftover seconds: 5430 gives "1 h 30 min", and 59 gives "0 h 00 min".
std::string Hours(std::int32_t seconds)
{
    const std::int32_t minutes = seconds / 60;
    return StrFormat("%d h %02d min", minutes / 60, minutes % 60);
}

}  // namespace

Standing JudgeStanding(const AssessmentFacts& f, std::int32_t time)
{
    Standing s;
    s.facts = f;
    s.time = time;
    s.secondsToDeadline = std::max<std::int32_t>(0, AssessmentDeadline() - time);
    s.casualtyRulesApply = f.unionCasualties > kCasualtyRulesMen || f.confederateCasualties > kCasualtyRulesMen;
    s.award = DecideBattle(f);
    s.verdict = VerdictOf(f, s.award);
    if (s.verdict == StandingVerdict::Decided) {
        // Exactly what the victory would say.
        const int winner = s.award.winner == WINNER_UNION || s.award.winner == WINNER_CONFEDERATE ? s.award.winner : 2;
        // Any winner other than the two sides was mapped to 2, which loads string 306.
        s.judgement = LoadResString(IDS_WINNER + static_cast<std::uint32_t>(winner)) + " " +
                      LoadResString(IDS_BASIS + static_cast<std::uint32_t>(s.award.basis));
    } else {
        // The enum's order is tied to the string numbers: ObjectiveInDanger is 1 and loads 531,
        // UnionHolds is 6 and loads 536. Reordering the enumerators would shift the texts.
        const std::string text = LoadResString(IDS_STANDING_VERDICT + static_cast<std::uint32_t>(s.verdict));
        switch (s.verdict) {
        case StandingVerdict::UnionNearBreaking:
            s.judgement = StrFormat(text, f.unionPercent);
            break;
        case StandingVerdict::ConfederacyNearBreaking:
            s.judgement = StrFormat(text, f.confederatePercent);
            break;
        case StandingVerdict::BothNearBreaking:
            s.judgement = StrFormat(text, f.unionPercent, f.confederatePercent);
            break;
        default:
            s.judgement = StrFormat(text, f.inObjective, kObjectiveBrigades);
            break;
        }
    }
    // Both casualty-rule texts receive the same three arguments, so they must take them in the
    // same order. At exactly the deadline the remaining time is 0 and the past-deadline text is
    // used.
    s.details = StrFormat(LoadResString(IDS_STANDING_OBJECTIVE), f.inObjective, kObjectiveBrigades,
                          f.inInnerObjective) +
                "\n" +
                StrFormat(LoadResString(IDS_STANDING_CASUALTIES), FormatThousands(f.unionCasualties),
                          f.unionPercent, FormatThousands(f.confederateCasualties), f.confederatePercent) +
                "\n" +
                StrFormat(LoadResString(s.casualtyRulesApply ? IDS_STANDING_RULES_APPLY : IDS_STANDING_RULES_WAIT),
                          FormatThousands(kCasualtyRulesMen), kHalfLostPercent, kDestroyedPercent) +
                "\n" +
                (s.secondsToDeadline > 0
                     ? StrFormat(LoadResString(IDS_STANDING_DEADLINE), Hours(s.secondsToDeadline))
                     : LoadResString(IDS_STANDING_PAST_DEADLINE));
    return s;
}
