/*
 * Builds the sentences that tell a player what wins. The pieces shared by the three texts are put
 * together first, with the figures taken from the header's constants, and then the side picks the
 * wording.
 */
#include "core/game/victory_terms.h"

#include "core/toolkit/helpers.h"

std::string WhatWinsText(int side)
{
    const std::string brigades = std::to_string(kObjectiveBrigades);
    const std::string gate = FormatThousands(static_cast<long long>(kCasualtyGate));
    const std::string beaten = std::to_string(kBeatenPercent) + "%";
    const std::string area = std::string("the ") + kObjectiveAreaName;
    const std::string inner = std::string("the ") + kInnerObjectiveName;
    // Plain text, unlike the figures above: no constant in the header holds the deadline.
    const std::string deadline = "10 PM on July 3";
    const std::string counted = "casualties count once either army has lost " + gate + " men";
    // For the Union, "you" defends, so the brigade count appears as a limit the enemy must stay
    // under: fewer than 20 wins, 20 loses.
    if (side == 0)
        return "You win by holding: fewer than " + brigades + " Confederate brigades on " + area +
               " (the ground outlined in the north-east) until " + deadline + ", or Confederate casualties over " +
               beaten + ". You lose if " + brigades + " of their brigades stand there (most of them on " + inner +
               " takes the Pike), or if your casualties pass " + beaten + "; " + counted + ".";
    if (side == 1)
        return "You win by bringing " + brigades + " brigades onto " + area +
               " (the ground outlined in the north-east; most of them on " + inner +
               " takes the Pike), or by Union casualties over " + beaten + ". You lose if your casualties pass " +
               beaten + " or if " + deadline + " comes first; " + counted + ".";
    // Neither army is "you" here, so both are named.
    return "The Confederacy wins with " + brigades + " brigades on " + area + " (most of them on " + inner +
           ") or Union casualties over " + beaten + "; the Union wins with Confederate casualties over " + beaten +
           " or by holding until " + deadline + "; " + counted + ".";
}
