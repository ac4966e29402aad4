#include "core/toolkit/string_table.h"

#include <gtest/gtest.h>

TEST(StringTable, KnownAndUnknownIds)
{
    EXPECT_EQ(LoadResString(57344), "1863: Brellhaven");
    EXPECT_TRUE(HasResString(57344));
    EXPECT_EQ(LoadResString(4000000000u), "");
    EXPECT_FALSE(HasResString(4000000000u));
}
