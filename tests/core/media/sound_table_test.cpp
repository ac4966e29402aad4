/*
 * Feeds ReadSoundTable small tables as literal text and checks the two lists it returns: entries
 * for the lines it accepts and faults for the lines it refuses. A blank line, a # comment or a
 * line of bare commas lands in neither list. The last test calls SoundTableNumber alone, with the
 * same sort of half-numeric text that the table's fields hold.
 */
#include "core/media/sound_table.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundTable, ReadsNamesNumbersAndMissingFields)
{
    const SoundTable t = ReadSoundTable("# ambient\r\n"
                                        "volley.wav,2,5,30\r\n"
                                        "\r\n"
                                        ",,,\n"
                                        "drum.wav,1\n"
                                        " far battle.wav ,, 2 ,7x\n"
                                        "42,0,1\n"
                                        "9lives.wav,0,2\n"
                                        "last.mid,0,7,65537");
    ASSERT_TRUE(t.faults.empty());
    ASSERT_EQ(t.entries.size(), 6u);
    const auto& v = t.entries[0];
    EXPECT_EQ(v.name, "volley.wav");
    EXPECT_EQ(v.type, 2);
    EXPECT_EQ(v.priority, 5);
    EXPECT_EQ(v.interval, 30);
    EXPECT_EQ(t.entries[1].name, "drum.wav");
    EXPECT_EQ(t.entries[1].type, 1);
    EXPECT_EQ(t.entries[1].priority, 0);
    // Blanks belong to the name; consecutive commas are one separator, so " 2 " is the type.
    EXPECT_EQ(t.entries[2].name, " far battle.wav ");
    EXPECT_EQ(t.entries[2].type, 2);
    EXPECT_EQ(t.entries[2].priority, 7);
    EXPECT_EQ(t.entries[2].interval, 0);
    // A leading digit makes the first field a number, even for a file name.
    EXPECT_EQ(t.entries[3].name, "");
    EXPECT_EQ(t.entries[3].number, 42);
    EXPECT_EQ(t.entries[4].name, "");
    EXPECT_EQ(t.entries[4].number, 9);
    EXPECT_EQ(t.entries[5].interval, 1);  // kept in 16 bits
}

TEST(SoundTable, RefusesValuesOutOfRangeAndKeepsReading)
{
    const SoundTable t = ReadSoundTable("#1\n"
                                        "a.wav,3,1,10\n"
                                        "b.wav,0,8\n"
                                        "c.wav,-1,0\n"
                                        "d.wav,2,7,5\n"
                                        "e.wav,0,-2\n");
    // The highest values accepted here are type 2 and priority 7; type 3, priority 8 and the two
    // negatives are refused.
    ASSERT_EQ(t.entries.size(), 1u);
    EXPECT_EQ(t.entries[0].name, "d.wav");
    ASSERT_EQ(t.faults.size(), 4u);
    EXPECT_EQ(t.faults[0].line, 2);
    EXPECT_EQ(t.faults[0].type, 3);
    EXPECT_EQ(t.faults[0].interval, 10);
    EXPECT_EQ(t.faults[1].line, 3);
    EXPECT_EQ(t.faults[1].priority, 8);
    EXPECT_EQ(t.faults[2].line, 4);
    EXPECT_EQ(t.faults[3].line, 6);
}

TEST(SoundTable, CutsLongLinesAndSurvivesHostileText)
{
    std::string longLine = "long.wav,1,2,3" + std::string(400, ',') + "9";
    // The explicit length 4 keeps both NULs, which would otherwise end the string at once. The 300
    // x's use up all 255 characters, so the fields after them are cut off and the type reads as 0.
    const SoundTable t = ReadSoundTable(longLine + "\n" + std::string(300, 'x') + ",0,0\n" + std::string("\0\0,\n", 4));
    ASSERT_EQ(t.entries.size(), 3u);
    EXPECT_EQ(t.entries[0].interval, 3);  // the "9" lay beyond 255 characters
    EXPECT_EQ(t.entries[1].name.size(), 255u);
    EXPECT_EQ(t.entries[1].type, 0);
    EXPECT_EQ(t.entries[2].name, std::string("\0\0", 2));
}

TEST(SoundTable, NumbersReadLikeTheTable)
{
    // Values beyond 32 bits stop at the nearest limit. The lowest is written as a subtraction
    // because 2147483648 does not fit in 32 bits.
    const struct {
        const char* text;
        std::int32_t value;
    } cases[] = {
        {"12", 12}, {"  7", 7}, {"5x", 5}, {"x5", 0}, {"", 0}, {"-3", -3}, {"+4", 4},
        {"99999999999", 2147483647}, {"-99999999999", -2147483647 - 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SoundTableNumber(c.text), c.value) << c.text;
}

}  // namespace
