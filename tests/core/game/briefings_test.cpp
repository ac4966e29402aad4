/*
 * Checks how briefing texts are parsed, what decides a battle and how the player is told of it,
 * and when a start counts as the first. The briefing tests build a complete text in memory, spoil
 * one spot and pass it to CBriefings::Parse, which throws a DataError carrying a line number, or
 * to ReadFile, which answers a bad file with an empty object. The victory tests step figures
 * across their limits, then look for such figures in the player's text.
 */
#include "core/game/briefings.h"
#include "core/game/settings.h"
#include "core/game/victory_terms.h"
#include "core/host/settings_store.h"
#include "core/sim/assessment_rules.h"
#include "core/toolkit/data_text.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

// All nine headings, each with one line of text naming it.
std::string AllBriefings()
{
    std::string text = "# briefings\n";
    for (int day = 1; day <= 3; ++day)
        for (int side = 0; side < 3; ++side)
            text += BriefingHeader(day, side) + "\nDay " + std::to_string(day) + " side " + std::to_string(side) + "\n\n";
    return text;
}

TEST(Briefings, EachMorningAndSideHasItsOwnTextWithItsParagraphs)
{
    std::string text = AllBriefings();
    const std::string header = BriefingHeader(2, 1) + "\n";
    // Get must strip the indents, join the two broken lines with a space and shrink the double
    // blank line to one paragraph break.
    text.replace(text.find(header), header.size() + std::string("Day 2 side 1\n").size(),
                 header + "  First line\n   goes on.\n\n\nNext paragraph.\n");
    const CBriefings b = CBriefings::Parse(text, "briefings.txt");
    EXPECT_EQ(b.Get(1, 0), "Day 1 side 0");
    EXPECT_EQ(b.Get(3, 2), "Day 3 side 2");
    EXPECT_EQ(b.Get(2, 1), "First line goes on.\n\nNext paragraph.");
    // One step outside days 1 to 3 or sides 0 to 2 gives an empty text, not an error.
    for (auto [day, side] : {std::pair{0, 0}, {4, 0}, {1, -1}, {1, 3}})
        EXPECT_EQ(b.Get(day, side), "") << day << "," << side;
}

TEST(Briefings, MistakesNameTheirLine)
{
    const std::string all = AllBriefings();
    struct Case
    {
        const char* what;
        std::string text;
        int line;
        const char* says;
    };
    // A missing briefing has no line to point at, so it reports 0; a heading without text is named
    // by its own line.
    const Case cases[] = {
        {"text before any heading", "Hello\n" + all, 1, "before the first heading"},
        {"an unknown heading", all + "[July 4, Union]\nToo late\n", 29, "unknown heading"},
        {"a side misspelt", "[July 1, union]\nx\n" + all, 1, "unknown heading"},
        {"a heading twice", all + "[July 1, Union]\nAgain\n", 29, "a second briefing"},
        {"a heading without text", "[July 1, Union]\n\n" + all.substr(all.find("[July 1, Confederate]")), 1,
         "no text"},
        {"a missing briefing", all.substr(0, all.find("[July 3, Both]")), 0, "[July 3, Both] is missing"},
        {"a tab", "[July 1, Union]\nA\tB\n" + all.substr(all.find("[July 1, Confederate]")), 2, "control character"},
        {"a line too long", "[July 1, Union]\n" + std::string(401, 'a') + "\n", 2, "longer than 400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            CBriefings::Parse(c.text, "briefings.txt");
            ADD_FAILURE() << "accepted";
        } catch (const DataError& e) {
            EXPECT_EQ(e.Line(), c.line) << e.what();
            EXPECT_NE(e.Message().find(c.says), std::string::npos) << e.what();
        }
    }
    // A briefing that grows too long is named by its heading's line.
    std::string longOne = "[July 1, Union]\n";
    for (int i = 0; i < 5; ++i)
        longOne += std::string(390, 'x') + "\n";
    try {
        CBriefings::Parse(longOne, "briefings.txt");
        ADD_FAILURE() << "a long briefing accepted";
    } catch (const DataError& e) {
        EXPECT_EQ(e.Line(), 1);
    }
}

TEST(Briefings, TheGameReadsWhatTheBuildAcceptsAndNothingOfAFaultyFile)
{
    TempDir dir;
    auto write = [&](const std::string& text) {
        // The unnamed stream is closed at the end of this statement, so ReadFile sees the whole
        // text.
        std::ofstream(dir / "briefings.txt", std::ios::binary) << text;
        return CBriefings::ReadFile(dir / "briefings.txt");
    };
    EXPECT_EQ(write(AllBriefings()).Get(2, 2), "Day 2 side 2");
    EXPECT_TRUE(write("[July 9, Union]\nx\n").Empty());
    EXPECT_TRUE(write(std::string(CBriefings::kMaxFileBytes + 10, '#')).Empty());
    EXPECT_TRUE(CBriefings::ReadFile(dir / "none.txt").Empty());
}

TEST(Briefings, TheShippedBriefingsAreComplete)
{
    const std::string path = std::string(BRV_DATA_DIR) + "/texts/briefings.txt";
    const CBriefings b = CBriefings::Parse(ReadDataFile(path, "briefings.txt"), "briefings.txt");
    for (int day = 1; day <= 3; ++day)
        for (int side = 0; side < 3; ++side)
            EXPECT_FALSE(b.Get(day, side).empty());
}

// The words of the New Battle dialog follow the rules the assessment applies.
TEST(VictoryTerms, TheFiguresAreThoseTheAssessmentWeighs)
{
    AssessmentFacts f;
    f.inObjective = kObjectiveBrigades - 1;
    EXPECT_FALSE(DecideBattle(f).decided);
    f.inObjective = kObjectiveBrigades;
    EXPECT_EQ(DecideBattle(f).basis, BASIS_TANEYTOWN_ROAD);
    // Half rounded down plus one is the smallest whole number above half. The outer objective is
    // still met here, so the inner one must take precedence.
    f.inInnerObjective = kObjectiveBrigades / 2 + 1;
    EXPECT_EQ(DecideBattle(f).basis, BASIS_BALTIMORE_PIKE);

    AssessmentFacts losses;
    // Both loss limits are strict: standing exactly on the gate decides nothing even at 90
    // percent, and past the gate the percentage must still exceed its own limit.
    losses.unionCasualties = kCasualtyGate;
    losses.unionPercent = 90;
    EXPECT_FALSE(DecideBattle(losses).decided);
    losses.unionCasualties = kCasualtyGate + 1;
    losses.unionPercent = kBeatenPercent;
    EXPECT_FALSE(DecideBattle(losses).decided);
    losses.unionPercent = kBeatenPercent + 1;
    EXPECT_EQ(DecideBattle(losses).basis, BASIS_ENEMY_OVER_HALF);
    losses.unionPercent = kDestroyedPercent + 1;
    EXPECT_EQ(DecideBattle(losses).basis, BASIS_UNION_DESTROYED);

    EXPECT_TRUE(InObjectiveArea(25, 54));
    EXPECT_FALSE(InObjectiveArea(26, 54));
    EXPECT_FALSE(InObjectiveArea(25, 53));
    EXPECT_TRUE(InInnerObjective(13, 79));
    EXPECT_FALSE(InInnerObjective(14, 79));
}

TEST(VictoryTerms, EachSideIsToldWhatWinsInTheVictoryTextsNames)
{
    for (int side : {0, 1, 2}) {
        SCOPED_TRACE(side);
        const std::string text = WhatWinsText(side);
        for (const char* words : {"Taneytown Road", "Baltimore Pike", "20 ", "brigades", "50%", "2,000"})
            EXPECT_NE(text.find(words), std::string::npos) << words << " in: " << text;
    }
    EXPECT_NE(WhatWinsText(0).find("until 10 PM on July 3"), std::string::npos);
    EXPECT_NE(WhatWinsText(1).find("You win by bringing"), std::string::npos);
}

TEST(FirstStart, IsAStoreWithoutTheGamesSettings)
{
    host::CMemorySettingsStore store;
    // A store that merely holds other entries still counts as a first start.
    store.WriteString("Install", "Sound_Path", "/opt/sounds");
    EXPECT_TRUE(IsFirstStart(store));
    SaveSettings(store, AppSettings{}, BattleParams{});
    EXPECT_FALSE(IsFirstStart(store));
}

}  // namespace
