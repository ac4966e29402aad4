/*
 * Checks the in-memory settings store: how text becomes an integer or the caller's default, how
 * sections separate equal keys, and how a store is installed for the whole process and taken out
 * again.
 */
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsStore, IntegersReadOnlyWhenTheWholeTextIsOne)
{
    struct Case
    {
        const char* text;
        std::int32_t expected; // with default 77
    };
    // Blanks around the number and a plus sign are accepted; trailing letters or a fraction give
    // the default. Values past the 32-bit range, such as 2147483648, also give 77 and do not wrap.
    for (Case c : {Case{"264", 264}, Case{"-20", -20}, Case{" 12 ", 12}, Case{"+5", 5}, Case{"", 77},
                   Case{"12abc", 77}, Case{"abc", 77}, Case{"2147483647", 2147483647},
                   Case{"-2147483648", -2147483647 - 1}, Case{"2147483648", 77},
                   Case{"99999999999999999999", 77}, Case{"1.5", 77}}) {
        host::CMemorySettingsStore store;
        store.Write("Params", "Walk", c.text);
        EXPECT_EQ(store.GetInt("Params", "Walk", 77), c.expected) << '"' << c.text << '"';
    }
    host::CMemorySettingsStore empty;
    EXPECT_EQ(empty.GetInt("Params", "Walk", 77), 77);
    EXPECT_EQ(empty.GetString("Install", "Sound_Path", "dflt"), "dflt");
}

TEST(SettingsStore, SectionsKeepTheirKeysApart)
{
    host::CMemorySettingsStore store;
    store.WriteInt("Display", "TSLeft", 10);
    store.WriteString("Options", "TSLeft", "ON");
    EXPECT_EQ(store.GetString("Display", "TSLeft", ""), "10");
    EXPECT_EQ(store.GetString("Options", "TSLeft", ""), "ON");
    EXPECT_FALSE(store.Read("Params", "TSLeft").has_value());
}

TEST(SettingsStore, InstalledStoreAndItsRestoration)
{
    // Declared outside the block, so it can still be read after ScopedSettings has ended.
    host::CMemorySettingsStore mine;
    {
        host::ScopedSettings installed(mine);
        host::Settings().WriteInt("Params", "Speed", 4);
    }
    EXPECT_EQ(mine.GetInt("Params", "Speed", 0), 4);
    EXPECT_NE(&host::Settings(), &mine);
}

} // namespace
