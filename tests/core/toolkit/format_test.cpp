/*
 * Checks the two text builders: StrFormat, which follows printf but looks at the real type of each
 * argument, and SubstituteArg1, which replaces %1 and leaves other percent signs alone.
 */
#include "core/toolkit/format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

TEST(Format, PrintfConversionsOfTheGame)
{
    EXPECT_EQ(StrFormat("%ld", 1234567L), "1234567");
    EXPECT_EQ(StrFormat("Dead:\t\t%4d\t%4d\n", 12, 3456), "Dead:\t\t  12\t3456\n");
    EXPECT_EQ(StrFormat("Error code:%lu", 5u), "Error code:5");
    EXPECT_EQ(StrFormat("endday%d.avi", 2), "endday2.avi");
    EXPECT_EQ(StrFormat("Needed: %ld bytes\n", std::int64_t{5000000000}), "Needed: 5000000000 bytes\n");
    EXPECT_EQ(StrFormat("%s and %s", "char*", std::string("string")), "char* and string");
    EXPECT_EQ(StrFormat("%-5s|%5s|%.2s", "ab", "cd", "efgh"), "ab   |   cd|ef");
    EXPECT_EQ(StrFormat("%05d %x %X %o %c", 42, 255, 255u, 8, 'A'), "00042 ff FF 10 A");
    EXPECT_EQ(StrFormat("%.1f%%", 12.345), "12.3%");
    EXPECT_EQ(StrFormat("%*d", 4, 7), "   7");
    // The conversion decides how the bits are read: -1 as 32 unsigned bits is 4294967295, and %hu
    // keeps 16 bits, so 65537 - 65536 leaves 1.
    EXPECT_EQ(StrFormat("%u", -1), "4294967295");
    EXPECT_EQ(StrFormat("%hu", 65537), "1");
    enum Code : short { kCode = 7 };
    EXPECT_EQ(StrFormat("%d %s", kCode, true), "7 1");
}

TEST(Format, MismatchedArgumentsAreHarmless)
{
    EXPECT_EQ(StrFormat("%s", 42), "42");
    EXPECT_EQ(StrFormat("%d", "text"), "text");
    // A conversion without an argument prints nothing, and surplus arguments are ignored.
    EXPECT_EQ(StrFormat("%d and %s"), " and ");
    EXPECT_EQ(StrFormat("%d", 1, 2, 3), "1");
    EXPECT_EQ(StrFormat("100%"), "100%");
    // A %1 template passes through whole, so it can still go to SubstituteArg1 afterwards.
    EXPECT_EQ(StrFormat("%1 was not found.", "x"), "%1 was not found.");
    EXPECT_EQ(StrFormat("%s", static_cast<const char*>(nullptr)), "(null)");
    // The output is capped at 4096 characters, so a huge width cannot demand a huge buffer.
    EXPECT_EQ(StrFormat("%999999999d", 1).size(), 4096u);
}

TEST(Format, SubstituteArg1)
{
    EXPECT_EQ(SubstituteArg1("%1 was not found.", "july1.brv"), "july1.brv was not found.");
    // Every %1 is replaced, not just the first.
    EXPECT_EQ(SubstituteArg1("%1\nCannot find %1.", "a"), "a\nCannot find a.");
    EXPECT_EQ(SubstituteArg1("No error occurred.", "a"), "No error occurred.");
    EXPECT_EQ(SubstituteArg1("100%", "a"), "100%");
}

} // namespace
