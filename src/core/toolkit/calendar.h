#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Battle time: seconds since January 1, 1970, 00:00, counted in UTC by our own calendar code.
// Neither the machine's time zone nor its locale enters, so a game saved anywhere loads at
// the same hour and every date reads in English.
class CBattleTime
{
public:
    constexpr CBattleTime() = default;
    constexpr explicit CBattleTime(std::int32_t seconds) : m_seconds(seconds) {}

    // From calendar fields. Fields beyond their range carry over (June 31 is July 1, hour 24
    // the next day). Empty when the result does not fit 32 bits.
    static std::optional<CBattleTime> FromFields(int year, int month, int day, int hour = 0, int minute = 0,
                                                 int second = 0);

    constexpr std::int32_t GetTime() const { return m_seconds; }

    int GetYear() const;
    int GetMonth() const; // 1..12
    int GetDay() const;   // 1..31
    int GetHour() const { return static_cast<int>(SecondOfDay() / 3600); }
    int GetMinute() const { return static_cast<int>(SecondOfDay() / 60 % 60); }
    int GetSecond() const { return static_cast<int>(SecondOfDay() % 60); }
    int GetDayOfWeek() const; // 0 Sunday .. 6 Saturday

    // A subset of strftime in English: %a %A %b %B %d %H %I %j %m %M %p %S %w %y %Y %%, where
    // "#" after "%" drops leading zeros ("%#I:%M %p" gives "8:00 AM").
    std::string Format(std::string_view format) const;

    friend constexpr bool operator==(CBattleTime, CBattleTime) = default;
    friend constexpr auto operator<=>(CBattleTime, CBattleTime) = default;

private:
    std::int64_t Days() const;
    std::int64_t SecondOfDay() const;

    std::int32_t m_seconds = 0;
};

// The battle begins on July 1, 2000 at 08:00.
inline constexpr CBattleTime kBattleStart{962438400};

// The moments a battle can stand at: from July 1, 2000, 0:00 to the morning of the new year, 8:00
// AM (the last night of the year runs into it). The battle's own days end on July 4, 8:00 AM, but
// a battle the player fights on after its victory goes past that and must still open when saved. Every battle time read from a file, and every one the
// designer sets, lies within them, so that the clock's and the record's arithmetic stays far from
// the ends of 32 bits.
inline constexpr CBattleTime kCalendarFirst{962409600};
inline constexpr CBattleTime kCalendarLast{978336000};
constexpr bool InBattleCalendar(std::int32_t t)
{
    return t >= kCalendarFirst.GetTime() && t <= kCalendarLast.GetTime();
}

// The three texts the game shows.
inline std::string DateText(CBattleTime t)
{
    return t.Format("%B %#d"); // "July 1"
}
inline std::string TimeText(CBattleTime t)
{
    return t.Format("%#I:%M %p"); // "8:00 AM"
}
inline std::string ShortDateText(CBattleTime t)
{
    return t.Format("%#m/%#d/%y"); // "7/1/00"
}

// The designer's date entry "M/D/YY": the new date with the old time of day. Two-digit years
// below 70 are 20xx, others 19xx. Empty (nothing changes) without both slashes, with the month
// outside 1..12 or the day outside 1..31.
std::optional<CBattleTime> ApplyDateText(CBattleTime current, std::string_view text);
// The designer's time entry "H:MM[:SS] AM|PM": the old date with the new time of day. Empty
// with the hour outside 0..23 or the minutes or seconds outside 0..59.
std::optional<CBattleTime> ApplyTimeText(CBattleTime current, std::string_view text);
// "M/D/YY H:MM AM" as one text (the date, blanks, the time); empty when either part is bad.
std::optional<CBattleTime> ParseBattleTime(std::string_view text);
