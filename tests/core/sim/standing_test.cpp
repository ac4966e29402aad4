// The Standing: its judgement goes by its named marks and never claims more than the
// assessment would award at that look.

#include "core/sim/battle_mgr.h"
#include "core/sim/standing.h"
#include "core/toolkit/calendar.h"

#include <gtest/gtest.h>

namespace {

// Dereferences the optional directly, so the day and hour must form a time that FromFields
// accepts.
std::int32_t At(int day, int hour)
{
    return CBattleTime::FromFields(2000, 7, day, hour)->GetTime();
}

// Takes men and percent side by side for each army, whereas the record itself holds both armies'
// men first and then both percentages. Assigning by member name keeps the two orders from being
// mixed up.
AssessmentFacts Facts(int n, int m, std::uint32_t uMen, std::uint16_t uPct, std::uint32_t cMen, std::uint16_t cPct,
                      bool past = false)
{
    AssessmentFacts f;
    f.inObjective = n;
    f.inInnerObjective = m;
    f.unionCasualties = uMen;
    f.unionPercent = uPct;
    f.confederateCasualties = cMen;
    f.confederatePercent = cPct;
    f.pastDeadline = past;
    return f;
}

TEST(Standing, TheJudgementFollowsItsMarksAndNeverClaimsMoreThanTheRulesAward)
{
    using V = StandingVerdict;
    const struct
    {
        const char* name;
        AssessmentFacts facts;
        // Brigades in the objective set the steps: up to 4 the Union holds, 5 to 14 press, 15 to
        // 19 endanger, and 20 with any inner count shown here decide. A side is near breaking from
        // 41% lost, not at 40%, even while too few men have fallen for losses to decide. Danger to
        // the objective outranks near breaking (16 brigades, 45%), which in turn outranks pressing
        // (6 brigades, 45% and 48%).
        V verdict;
        // Null leaves the wording unchecked for that row; the verdict is still compared.
        const char* judgement;
    } cases[] = {
        {"a quiet morning", Facts(0, 0, 0, 0, 0, 0), V::UnionHolds,
         "The Union holds the objective (0 of 20 Confederate brigades there)"},
        {"four in the area", Facts(4, 4, 0, 0, 0, 0), V::UnionHolds, nullptr},
        {"five", Facts(5, 0, 0, 0, 0, 0), V::ObjectivePressed, "The Confederates press on the objective (5 of 20)"},
        {"fourteen", Facts(14, 14, 0, 0, 0, 0), V::ObjectivePressed, nullptr},
        {"fifteen", Facts(15, 3, 0, 0, 0, 0), V::ObjectiveInDanger,
         "The objective is in danger (15 of 20 Confederate brigades there)"},
        {"nineteen, all in the inner part", Facts(19, 19, 0, 0, 0, 0), V::ObjectiveInDanger, nullptr},
        {"twenty, ten inside", Facts(20, 10, 0, 0, 0, 0), V::Decided,
         "The Army of Northern Virginia has won ! Confederate troops take Taneytown Road"},
        {"twenty, eleven inside", Facts(20, 11, 0, 0, 0, 0), V::Decided,
         "The Army of Northern Virginia has won ! Confederate troops take Baltimore Pike"},
        // Losses decide only once a side has lost over 2,000 men.
        {"90% of 1,900 men", Facts(0, 0, 1900, 90, 1500, 10), V::UnionNearBreaking,
         "The Army of the Potomac is near breaking (90% lost)"},
        {"60% against 40% past the gate", Facts(0, 0, 2100, 60, 900, 40), V::Decided,
         "The Army of Northern Virginia has won ! Enemy casualties greater than 50%"},
        {"both at 51%", Facts(0, 0, 2100, 51, 2500, 51), V::Decided, "Neither army has won Both armies exceed 50% casualties"},
        {"exactly 50% decides nothing", Facts(0, 0, 2100, 50, 900, 10), V::UnionNearBreaking, nullptr},
        {"41% is near", Facts(0, 0, 2100, 10, 2200, 41), V::ConfederacyNearBreaking,
         "The Army of Northern Virginia is near breaking (41% lost)"},
        {"40% is not", Facts(0, 0, 2100, 40, 2200, 40), V::UnionHolds, nullptr},
        {"both near", Facts(6, 0, 2100, 45, 2200, 48), V::BothNearBreaking, "Both armies are near breaking (45% and 48% lost)"},
        {"in danger and near breaking", Facts(16, 0, 2100, 45, 0, 0), V::ObjectiveInDanger, nullptr},
        {"in danger but destroyed", Facts(16, 0, 2100, 86, 0, 0), V::Decided,
         "The Army of Northern Virginia has won ! Union army is destroyed"},
        {"both destroyed", Facts(3, 0, 2100, 86, 3000, 90), V::Decided, "Neither army has won Both armies are destroyed"},
        {"past the deadline", Facts(12, 0, 100, 1, 100, 1, true), V::Decided,
         "The Army of the Potomac has won ! Union troops repelled Confederates"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The same moment serves all rows. The row past the deadline is decided by the flag in its
        // facts, not by this time, which lies before the deadline.
        const Standing s = JudgeStanding(c.facts, At(2, 14));
        EXPECT_EQ(s.verdict, c.verdict);
        if (c.judgement) {
            EXPECT_EQ(s.judgement, c.judgement);
        }
        // The rules are run separately on the same facts, so a threshold changed in only one of
        // the two places shows up as a mismatch here.
        const AssessmentResult rules = DecideBattle(c.facts);
        // The judgement claims a result exactly when the rules award one, and that one.
        EXPECT_EQ(s.verdict == V::Decided, rules.decided);
        EXPECT_EQ(s.award.decided, rules.decided);
        // Winner and basis are compared for undecided rows too, so an open battle must carry the
        // same values in both results.
        EXPECT_EQ(s.award.winner, rules.winner);
        EXPECT_EQ(s.award.basis, rules.basis);
        if (!rules.decided) {
            // The decided sentences contain this word, even the one for a draw, so finding it in
            // an open battle would mean a result had been claimed too early.
            EXPECT_EQ(s.judgement.find("won"), std::string::npos) << s.judgement;
        }
    }
}

TEST(Standing, TheFiguresNameWhatTheRulesWeigh)
{
    // Two hours remain at 8 PM on the 3rd, which puts the deadline at 10 PM. The losses add up to
    // 2,579 men, yet the casualty rules stay off because the limit of 2,000 is held against each
    // army by itself.
    const Standing early = JudgeStanding(Facts(7, 3, 1234, 12, 1345, 18), At(3, 20));
    EXPECT_EQ(early.secondsToDeadline, 2 * 3600);
    EXPECT_FALSE(early.casualtyRulesApply);
    // The details are searched for fragments, so the text around them may change, but these words,
    // the thousands commas and the two-digit minutes may not.
    EXPECT_NE(early.details.find("7 of the 20 Confederate brigades"), std::string::npos) << early.details;
    EXPECT_NE(early.details.find("3 of them in its inner part"), std::string::npos) << early.details;
    EXPECT_NE(early.details.find("Union 1,234 (12%), Confederate 1,345 (18%)"), std::string::npos) << early.details;
    EXPECT_NE(early.details.find("once a side has lost over 2,000 men"), std::string::npos) << early.details;
    EXPECT_NE(early.details.find("over 50% loses the battle, over 85% is destroyed"), std::string::npos);
    EXPECT_NE(early.details.find("2 h 00 min of battle time left"), std::string::npos) << early.details;

    // One man over 2,000 on one side is enough to switch the casualty rules on, although 12%
    // decides nothing by itself.
    const Standing late = JudgeStanding(Facts(0, 0, 2001, 12, 0, 0, true), At(4, 7));
    // The time left stops at zero: 7 AM on the 4th is nine hours past the deadline and must not
    // come out as a negative number.
    EXPECT_EQ(late.secondsToDeadline, 0);
    EXPECT_TRUE(late.casualtyRulesApply);
    EXPECT_NE(late.details.find("Losses decide now"), std::string::npos) << late.details;
    EXPECT_NE(late.details.find("has passed"), std::string::npos) << late.details;
}

}  // namespace
