/*
 * Checks the string table through its two lookups: LoadResString, which returns the text for a
 * numeric id, and HasResString, which tells whether the id is known. One group of tests compares
 * chosen texts character by character, because other code joins, fills in or splits them. The rest
 * walk ranges or lists of ids and check only the shape of each text: not empty, a fixed prefix, or
 * a prompt and tip parted by a line feed. No test sets up or changes state, so their order does
 * not matter.
 */
#include "core/toolkit/string_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <span>

namespace {

TEST(StringTable, KnownAndUnknownIds)
{
    EXPECT_EQ(LoadResString(57344), "1863: Brellhaven");
    EXPECT_TRUE(HasResString(57344));
    // An unknown id yields an empty text instead of a failure. This one is above the signed 32-bit
    // maximum, so it needs the unsigned id type.
    EXPECT_EQ(LoadResString(4000000000u), "");
    EXPECT_FALSE(HasResString(4000000000u));
}

// Texts whose blanks, quotes and line feeds the game depends on.
TEST(StringTable, TextsKeepTheirExactBlanksAndLineFeeds)
{
    struct Case
    {
        std::uint32_t id;
        const char* text;
    };
    // Texts such as 502 are put directly before a unit's name, so their two trailing blanks are
    // the separator. Text 301 reads as eight pairs, "N ", "NE", "E " and so on; a lost blank would
    // shift every later pair.
    for (Case c : {
             Case{3, "july1.brv"},
             Case{6, "The current game has not been saved.  Do you wish to save it to a file?"},
             Case{300, " \"%s is within range of the enemy.  Should we fire?\"\n"},
             Case{301, "N NEE SES SWW NW"},
             Case{303, "Zone "},
             Case{502, "Flank:  "},
             Case{507, "High fatigue:  "},
             Case{32837, "Start the simulation.\nStart"},
             Case{57600, "Start a new game (July 1 at 8:00 am)."},
             Case{57345, "Ready"},
             Case{61729,
                  "%1\nCannot find this file.\nPlease verify that the correct path and file name are given."},
             Case{61870, "An attempt was made to access %1 past its end."},
         })
        EXPECT_EQ(LoadResString(c.id), c.text) << c.id;
    EXPECT_EQ(LoadResString(2).substr(0, 40), "1863: Brellhaven\nBH\nBH Document\nBH Files");
}

TEST(StringTable, EveryEpilogueLineExists)
{
    for (std::uint32_t w = 0; w < 2; ++w)
        for (std::uint32_t line = 0; line < 7; ++line)
            for (std::uint32_t v = 0; v < 3; ++v) {
                std::string text = LoadResString(600 + 50 * w + 5 * line + v);
                EXPECT_EQ(text.substr(0, 2), "* ") << 600 + 50 * w + 5 * line + v;
            }
    for (std::uint32_t basis = 0; basis < 8; ++basis)
        EXPECT_FALSE(LoadResString(320 + basis).empty()) << basis;
}

// The menu bar, the tool bar and the accelerators take their prompts and tips from here.
TEST(StringTable, EveryCommandHasAPrompt)
{
    const std::uint32_t menu[] = {57600, 57601, 57604, 57665, 32772, 32773, 32774, 32775, 32776, 32777, 32778,
                                  32779, 32837, 32838, 32839, 32840, 32841, 32842, 32843, 32856, 32780, 32857,
                                  32782, 32783, 32784, 32785, 32786, 32788, 32789, 32790, 32859, 32858, 32860,
                                  32861, 32862, 32863, 59392, 32864, 59393, 32865, 32816, 32802, 32814, 32803,
                                  32804, 32805, 32806, 32811, 32812, 32813, 32817, 32820, 32821, 32819, 57666,
                                  57664, 32848, 32877, 32849, 32850, 32851, 32852, 32853, 32854, 32855, 32868,
                                  32869, 32870, 32871, 32872, 32873, 32874, 32875, 32876};
    const std::uint32_t toolBar[] = {57601, 57603, 32837, 32838, 32839, 32840, 32841, 32842, 32843, 32859,
                                     32858, 32860, 32861, 32862, 32863, 59392, 32864, 59393, 32865, 32816};
    const std::uint32_t accelerators[] = {32858, 32840, 57634, 32842, 32841, 32837, 32844, 57600,
                                          57601, 32845, 32838, 32843, 57637, 32859, 57643, 57635,
                                          32863, 57680, 57681, 32860, 32839, 32862, 32861};
    const std::uint32_t unlisted[] = {32866, 32822, 32823, 32824, 32829, 32830,
                                      32831, 32832, 32833, 32834, 32867};
    for (auto ids : {std::span<const std::uint32_t>(menu), std::span<const std::uint32_t>(accelerators),
                     std::span<const std::uint32_t>(unlisted)})
        for (std::uint32_t id : ids) {
            std::string text = LoadResString(id);
            EXPECT_FALSE(text.empty()) << id;
            EXPECT_NE(text.front(), '\n') << id;
        }
    // Tool bar buttons show the text after the line feed as their tip.
    for (std::uint32_t id : toolBar) {
        std::string text = LoadResString(id);
        auto lf = text.find('\n');
        // Must stop the test here: npos + 1 wraps to 0, so the size check below would pass for a
        // text without a tip.
        ASSERT_NE(lf, std::string::npos) << id;
        EXPECT_GT(text.size(), lf + 1) << id;
    }
}

} // namespace
