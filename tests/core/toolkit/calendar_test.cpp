/*
 * Pins down the battle clock's arithmetic, its text formats and the parsing of typed dates and
 * times. Times are seconds counted from the start of 1970 and read without any time zone, so a
 * given number shows the same date on any machine. Most expectations build their moment from
 * calendar fields through one helper and compare it with what the formatting or parsing functions
 * return. Building from fields carries overflow into the next unit, while typed text with the same
 * overflow is refused, and the tests hold the two apart.
 */
#include "core/toolkit/calendar.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>

namespace {

// Rejected fields are reported as a failure and replaced by a default time, so the test goes on
// instead of reading an empty optional.
CBattleTime At(int year, int month, int day, int hour, int minute, int second = 0)
{
    auto t = CBattleTime::FromFields(year, month, day, hour, minute, second);
    EXPECT_TRUE(t.has_value());
    return t.value_or(CBattleTime{});
}

TEST(Calendar, BattleStartsJulyFirst2000AtEight)
{
    // 182 days lie between January 1 and July 1 of a leap year: 946684800 + 182 * 86400 + 8 * 3600
    // = 962438400.
    EXPECT_EQ(kBattleStart.GetTime(), 962438400);
    EXPECT_EQ(At(2000, 7, 1, 8, 0), kBattleStart);
    EXPECT_EQ(kBattleStart.GetYear(), 2000);
    EXPECT_EQ(kBattleStart.GetMonth(), 7);
    EXPECT_EQ(kBattleStart.GetDay(), 1);
    EXPECT_EQ(kBattleStart.GetHour(), 8);
    EXPECT_EQ(kBattleStart.GetMinute(), 0);
    EXPECT_EQ(kBattleStart.GetDayOfWeek(), 6); // a Saturday
    EXPECT_EQ(DateText(kBattleStart), "July 1");
    EXPECT_EQ(TimeText(kBattleStart), "8:00 AM");
    EXPECT_EQ(ShortDateText(kBattleStart), "7/1/00");
}

// The battle's calendar: from the first day's midnight to the new year's morning, so that a battle
// fought on after its victory, past the fourth's morning, still opens when saved.
TEST(Calendar, TheBattlesCalendarRunsFromJulyFirstToTheNewYearsMorning)
{
    EXPECT_EQ(kCalendarFirst, At(2000, 7, 1, 0, 0));
    EXPECT_EQ(kCalendarLast, At(2001, 1, 1, 8, 0));
    const struct
    {
        std::int32_t t;
        bool in;
    } cases[] = {
        {kCalendarFirst.GetTime(), true},
        {kCalendarFirst.GetTime() - 1, false},
        {kCalendarLast.GetTime(), true},
        {kCalendarLast.GetTime() + 1, false},
        {kBattleStart.GetTime(), true},
        {At(2000, 7, 5, 10, 0).GetTime(), true},
        {0, false},
        {INT32_MIN, false},
        {INT32_MAX, false},
    };
    // Both ends belong to the calendar, and one second beyond either is outside. The extreme
    // 32-bit values must be refused as well.
    for (const auto& c : cases)
        EXPECT_EQ(InBattleCalendar(c.t), c.in) << c.t;
}

TEST(Calendar, TheGamesThreeFormats)
{
    struct Case
    {
        CBattleTime t;
        const char* date;
        const char* time;
        const char* shortDate;
    };
    // Hours have no leading zero but minutes do, midnight and noon both read 12, and seconds are
    // cut off rather than rounded: 11:59:59 stays 11:59. Adding 60 seconds to the last minute of
    // July must change the month in both date formats.
    for (Case c : {
             Case{At(2000, 7, 2, 0, 0), "July 2", "12:00 AM", "7/2/00"},  // midnight
             Case{At(2000, 7, 1, 12, 0), "July 1", "12:00 PM", "7/1/00"}, // noon
             Case{At(2000, 7, 1, 11, 59, 59), "July 1", "11:59 AM", "7/1/00"},
             Case{At(2000, 7, 3, 20, 5), "July 3", "8:05 PM", "7/3/00"},
             Case{At(2000, 7, 31, 23, 59), "July 31", "11:59 PM", "7/31/00"},
             Case{CBattleTime(At(2000, 7, 31, 23, 59).GetTime() + 60), "August 1", "12:00 AM", "8/1/00"},
             Case{At(1999, 12, 31, 13, 7), "December 31", "1:07 PM", "12/31/99"},
             Case{CBattleTime(0), "January 1", "12:00 AM", "1/1/70"},
         }) {
        EXPECT_EQ(DateText(c.t), c.date) << c.t.GetTime();
        EXPECT_EQ(TimeText(c.t), c.time) << c.t.GetTime();
        EXPECT_EQ(ShortDateText(c.t), c.shortDate) << c.t.GetTime();
    }
    // An unknown code such as %q comes out unchanged, and a doubled percent sign gives one. July 1
    // is day 183 because %j counts from 1 and the year has a February 29.
    EXPECT_EQ(kBattleStart.Format("%A %a %b %d %H:%M:%S %j %w %Y %% %q"),
              "Saturday Sat Jul 01 08:00:00 183 6 2000 % %q");
}

TEST(Calendar, FieldsCarryOverLikeACalendar)
{
    EXPECT_EQ(At(2000, 7, 32, 6, 0), At(2000, 8, 1, 6, 0)); // the night jump from July 31
    EXPECT_EQ(At(2000, 6, 31, 8, 0), At(2000, 7, 1, 8, 0));
    EXPECT_EQ(At(2000, 13, 1, 0, 0), At(2001, 1, 1, 0, 0));
    EXPECT_EQ(At(2000, 2, 29, 0, 0).GetDay(), 29); // 2000 is a leap year
    EXPECT_EQ(At(2000, 7, 1, 24, 0), At(2000, 7, 2, 0, 0));
    EXPECT_EQ(At(1969, 12, 31, 23, 59).GetTime(), -60);
    // Times before 1970 are negative, so days and hours must round downwards: -60 is 23:59 on
    // December 31, not a moment on January 1.
    EXPECT_EQ(CBattleTime(-60).GetDay(), 31);
    EXPECT_EQ(CBattleTime(-60).GetHour(), 23);
    // Seconds in a signed 32-bit number reach from December 1901 to January 2038, so both years
    // fall outside and give no value.
    EXPECT_FALSE(CBattleTime::FromFields(2040, 1, 1).has_value());
    EXPECT_FALSE(CBattleTime::FromFields(1900, 1, 1).has_value());
}

TEST(Calendar, IgnoresTheMachinesTimeZone)
{
    const char* old = std::getenv("TZ");
    // A copy is needed because setenv may overwrite or release the text that getenv pointed to.
    std::string saved = old ? old : "";
    ::setenv("TZ", "America/Los_Angeles", 1);
    ::tzset();
    // With local time applied, this would read 1:00 AM, as Los Angeles is seven hours behind in
    // July.
    EXPECT_EQ(TimeText(kBattleStart), "8:00 AM");
    EXPECT_EQ(At(2000, 7, 1, 8, 0), kBattleStart);
    // The pointer now only tells whether the variable existed: an unset zone must be unset again,
    // not left empty. The checks above do not end the test on failure, so the zone is put back for
    // later tests in any case.
    if (old)
        ::setenv("TZ", saved.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

TEST(Calendar, DesignersDateAndTimeEntries)
{
    const CBattleTime now = At(2000, 7, 2, 10, 20);
    struct DateCase
    {
        const char* text;
        // A date entry replaces the day and keeps the 10:20 of the current time. Day 32 is refused
        // here, though FromFields would carry it into August.
        std::optional<CBattleTime> expected;
    };
    for (DateCase c : {
             DateCase{"7/3/00", At(2000, 7, 3, 10, 20)},
             DateCase{"12/25/99", At(1999, 12, 25, 10, 20)},
             DateCase{"7/1/69", std::nullopt},   // 2069 does not fit 32 bits
             DateCase{"7/1/2000", std::nullopt}, // a four-digit year reads as 3900
             DateCase{"7/1", std::nullopt},
             DateCase{"13/1/00", std::nullopt},
             DateCase{"7/0/00", std::nullopt},
             DateCase{"7/32/00", std::nullopt},
             DateCase{"", std::nullopt},
         })
        EXPECT_EQ(ApplyDateText(now, c.text), c.expected) << c.text;

    struct TimeCase
    {
        const char* text;
        // A time entry keeps July 2 and clears what was not typed: "7" means 7:00, not 7:20.
        // Without AM or PM the hour runs from 0 to 23, so 14:10 passes while 13:00 PM and 24:00 do
        // not.
        std::optional<CBattleTime> expected;
    };
    for (TimeCase c : {
             TimeCase{"8:00 AM", At(2000, 7, 2, 8, 0)},
             TimeCase{"8:05 pm", At(2000, 7, 2, 20, 5)},
             TimeCase{"12:00 AM", At(2000, 7, 2, 0, 0)},
             TimeCase{"12:30 PM", At(2000, 7, 2, 12, 30)},
             TimeCase{"14:10", At(2000, 7, 2, 14, 10)},
             TimeCase{"9:15:30 AM", At(2000, 7, 2, 9, 15, 30)},
             TimeCase{"7", At(2000, 7, 2, 7, 0)},
             TimeCase{"13:00 PM", std::nullopt},
             TimeCase{"24:00", std::nullopt},
             TimeCase{"8:60 AM", std::nullopt},
             TimeCase{"-1:00", std::nullopt},
         })
        EXPECT_EQ(ApplyTimeText(now, c.text), c.expected) << c.text;
}

TEST(Calendar, ParsesADateAndTimeTogether)
{
    EXPECT_EQ(ParseBattleTime("7/1/00 8:00 AM"), kBattleStart);
    // Extra blanks before and between the parts are skipped, but a date followed only by blanks
    // still lacks its time and fails.
    EXPECT_EQ(ParseBattleTime("  7/3/00   6:30 PM"), At(2000, 7, 3, 18, 30));
    EXPECT_FALSE(ParseBattleTime("7/3/00").has_value());
    EXPECT_FALSE(ParseBattleTime("7/3/00   ").has_value());
    EXPECT_FALSE(ParseBattleTime("July 3 6:30 PM").has_value());
    EXPECT_FALSE(ParseBattleTime("7/3/00 25:00").has_value());
    EXPECT_FALSE(ParseBattleTime("").has_value());
}

} // namespace
