#include "core/toolkit/random.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class RandomTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetPresentationRandom(); }
    void TearDown() override { ResetPresentationRandom(); }
};

TEST_F(RandomTest, ReproducesTheRunTimeLibrarySequence)
{
    CRandom generator;
    for (int expected : {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464})
        EXPECT_EQ(generator.Next(), expected);
}

TEST_F(RandomTest, BattleAndPresentationDrawsDoNotDisturbEachOther)
{
    CRandom battle;
    PresentationRandom().Next();
    PresentationRandom().Next();
    EXPECT_EQ(battle.Next(), 41);
    EXPECT_EQ(PresentationRandom().Next(), 6334);

    ResetPresentationRandom();
    EXPECT_EQ(battle.Next(), 18467);
    EXPECT_EQ(PresentationRandom().Next(), 41);
}

// Feeds RandomRange every value the generator can give, by choosing the state that yields it.
int RangeFor(int r, int lo, int hi)
{
    // value = (state >> 16) & 0x7FFF after one step; step back from a state with those bits.
    std::uint32_t next = static_cast<std::uint32_t>(r) << 16;
    // Inverse of x -> x * 214013 + 2531011 (mod 2^32); 214013 * 3115528533 == 1 (mod 2^32).
    std::uint32_t previous = (next - 2531011u) * 3115528533u;
    CRandom generator;
    generator.Reset(previous);
    return RandomRange(generator, lo, hi);
}

TEST_F(RandomTest, RangeSpreadFavoursTheTopValue)
{
    std::map<int, int> counts;
    for (int r = 0; r <= 32767; ++r)
        ++counts[RangeFor(r, 0, 100)];
    ASSERT_EQ(counts.size(), 101u);
    EXPECT_EQ(counts.begin()->first, 0);
    EXPECT_EQ(counts.rbegin()->first, 100);
    EXPECT_EQ(counts[0], 324);
    EXPECT_EQ(counts[50], 324);
    EXPECT_EQ(counts[100], 368);
    EXPECT_EQ(RangeFor(323, 0, 100), 0);
    EXPECT_EQ(RangeFor(324, 0, 100), 1);
    EXPECT_EQ(RangeFor(32400, 0, 100), 100);
}

TEST_F(RandomTest, DegenerateRangesStayInBoundsAndStillDraw)
{
    struct Case
    {
        int lo, hi;
    };
    for (Case c : {Case{6, 6}, Case{-5, 5}, Case{0, 40000}, Case{-2000000000, 2000000000}}) {
        for (int r : {0, 1, 16383, 32766, 32767}) {
            int v = RangeFor(r, c.lo, c.hi);
            EXPECT_GE(v, c.lo) << c.lo << ".." << c.hi << " r=" << r;
            EXPECT_LE(v, c.hi) << c.lo << ".." << c.hi << " r=" << r;
        }
    }
    // An empty range (a sound table with fewer entries than asked for) gives its upper bound.
    EXPECT_EQ(RangeFor(32767, 6, 4), 4);
    EXPECT_EQ(RangeFor(0, 6, 5), 5);

    CRandom battle;
    RandomRange(battle, 6, 4);
    EXPECT_EQ(battle.Next(), 18467);
}

} // namespace
