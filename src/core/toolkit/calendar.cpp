/*
 * Converts between seconds since 1970 and calendar fields, and between those and text. Both
 * directions pass through a count of days: DaysFromCivil turns a date into days for FromFields,
 * and CivilFromDays turns days back into a date for the getters and Format. Typed text goes
 * through ApplyDateText and ApplyTimeText, each replacing one half of an existing time, and
 * ParseBattleTime chains the two. Input that fails a check gives an empty result and leaves the
 * caller's time as it was.
 */
#include "core/toolkit/calendar.h"

#include "core/toolkit/fixed_columns.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Rounds down where C++ division rounds towards zero, so times before 1970 fall in the right day:
// second -1 belongs to day -1, not day 0.
constexpr std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
constexpr std::int64_t DaysFromCivil(std::int64_t y, int m, int d)
{
    // Counting years from March puts the leap day last, so that it shifts no month within the
    // year; January and February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = FloorDiv(y, 400);
    const std::int64_t yoe = y - era * 400;
    // The term with 153 gives the days before a month counted from March. July is month 4, so (612
    // + 2) / 5 = 122, the length of March to June.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 146097 is the length of 400 Gregorian years in days, and 719468 moves day 0 from March 1 of
    // year 0 to January 1, 1970.
    return era * 146097 + doe - 719468;
}

struct Civil
{
    std::int64_t year;
    int month;
    int day;
};

constexpr Civil CivilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = FloorDiv(z, 146097);
    const std::int64_t doe = z - era * 146097;
    // Leap days are taken out before dividing by 365, or the end of a cycle would spill into a
    // further year: the last day, 146096, becomes 145999 and gives year 399, not 400.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // The inverse of the month formula: day 122 gives (610 + 2) / 153 = 4, July, and the next line
    // leaves day 1.
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {era * 400 + yoe + (m <= 2 ? 1 : 0), m, d};
}

static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 7, 1) * kSecondsPerDay + 8 * 3600 == 962438400);
static_assert(CivilFromDays(-1).year == 1969 && CivilFromDays(-1).month == 12 && CivilFromDays(-1).day == 31);

constexpr const char* kMonths[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
constexpr const char* kDays[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};

bool IsLeap(std::int64_t y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

void AppendNumber(std::string& out, long long value, int width, bool dropZeros)
{
    std::string digits = std::to_string(value);
    if (!dropZeros && static_cast<int>(digits.size()) < width)
        out.append(static_cast<std::size_t>(width) - digits.size(), '0');
    out += digits;
}

} // namespace

std::optional<CBattleTime> CBattleTime::FromFields(int year, int month, int day, int hour, int minute,
                                                   int second)
{
    // Months beyond 1..12 carry into the year first; everything else carries through the seconds.
    std::int64_t y = year + FloorDiv(static_cast<std::int64_t>(month) - 1, 12);
    // Month 14 becomes February of the next year and month 0 December of the year before, leaving
    // m within 1..12 as DaysFromCivil needs.
    int m = static_cast<int>(static_cast<std::int64_t>(month) - 1 -
                             FloorDiv(static_cast<std::int64_t>(month) - 1, 12) * 12) +
            1;
    if (y < -1000000 || y > 1000000)
        return std::nullopt;
    // Counted from the first of the month, so day 31 of June adds 30 days and lands on July 1.
    std::int64_t days = DaysFromCivil(y, m, 1) + static_cast<std::int64_t>(day) - 1;
    std::int64_t total = days * kSecondsPerDay + static_cast<std::int64_t>(hour) * 3600 +
                         static_cast<std::int64_t>(minute) * 60 + second;
    if (total < std::numeric_limits<std::int32_t>::min() || total > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return CBattleTime(static_cast<std::int32_t>(total));
}

std::int64_t CBattleTime::Days() const
{
    return FloorDiv(m_seconds, kSecondsPerDay);
}

std::int64_t CBattleTime::SecondOfDay() const
{
    // Stays within 0..86399 even before 1970 because Days rounds down, so the hour, minute and
    // second are never negative.
    return m_seconds - Days() * kSecondsPerDay;
}

int CBattleTime::GetYear() const
{
    return static_cast<int>(CivilFromDays(Days()).year);
}

int CBattleTime::GetMonth() const
{
    return CivilFromDays(Days()).month;
}

int CBattleTime::GetDay() const
{
    return CivilFromDays(Days()).day;
}

// Adding 7 before the final remainder keeps days before 1970 in range: day -1 gives 10 % 7 = 3,
// Wednesday.
int CBattleTime::GetDayOfWeek() const
{
    // January 1, 1970 was a Thursday.
    return static_cast<int>((Days() % 7 + 7 + 4) % 7);
}

std::string CBattleTime::Format(std::string_view format) const
{
    const Civil c = CivilFromDays(Days());
    const int hour = GetHour();
    std::string out;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%' || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        std::size_t start = i++;
        bool drop = false;
        if (format[i] == '#') {
            drop = true;
            if (++i >= format.size()) {
                out.append(format.substr(start));
                break;
            }
        }
        switch (format[i]) {
        case 'a':
            out.append(kDays[GetDayOfWeek()], 3);
            break;
        case 'A':
            out += kDays[GetDayOfWeek()];
            break;
        case 'b':
            out.append(kMonths[c.month - 1], 3);
            break;
        case 'B':
            out += kMonths[c.month - 1];
            break;
        case 'd':
            AppendNumber(out, c.day, 2, drop);
            break;
        case 'H':
            AppendNumber(out, hour, 2, drop);
            break;
        case 'I':
            AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, 2, drop);
            break;
        case 'j': {
            static constexpr int kBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
            int doy = kBefore[c.month - 1] + c.day + (c.month > 2 && IsLeap(c.year) ? 1 : 0);
            AppendNumber(out, doy, 3, drop);
            break;
        }
        case 'm':
            AppendNumber(out, c.month, 2, drop);
            break;
        case 'M':
            AppendNumber(out, GetMinute(), 2, drop);
            break;
        case 'p':
            out += hour < 12 ? "AM" : "PM";
            break;
        case 'S':
            AppendNumber(out, GetSecond(), 2, drop);
            break;
        case 'w':
            AppendNumber(out, GetDayOfWeek(), 1, drop);
            break;
        case 'y':
            AppendNumber(out, ((c.year % 100) + 100) % 100, 2, drop);
            break;
        case 'Y':
            AppendNumber(out, c.year, 1, drop);
            break;
        case '%':
            out += '%';
            break;
        default:
            // An unknown code is copied as written, with its percent sign and any "#".
            out.append(format.substr(start, i - start + 1));
            break;
        }
    }
    return out;
}

std::optional<CBattleTime> ApplyDateText(CBattleTime current, std::string_view text)
{
    text = text.substr(0, 8);
    std::size_t slash1 = text.find('/');
    if (slash1 == std::string_view::npos)
        return std::nullopt;
    std::size_t slash2 = text.find('/', slash1 + 1);
    if (slash2 == std::string_view::npos)
        return std::nullopt;
    int month = LeadingInt(text);
    int day = LeadingInt(text.substr(slash1 + 1));
    long long year = LeadingInt(text.substr(slash2 + 1));
    // 00 becomes 2000 and 99 becomes 1999. Years past the 32-bit limit in January 2038 pass the
    // checks here and come back empty from FromFields.
    year += year < 70 ? 2000 : 1900;
    // The day is not checked against the month: February 30, 2000 passes and carries over to March
    // 1.
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 0 || year > std::numeric_limits<int>::max())
        return std::nullopt;
    return CBattleTime::FromFields(static_cast<int>(year), month, day, current.GetHour(), current.GetMinute(),
                                   current.GetSecond());
}

std::optional<CBattleTime> ApplyTimeText(CBattleTime current, std::string_view text)
{
    std::string upper(text.substr(0, 11));
    for (char& ch : upper)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    int hour = LeadingInt(upper);
    // 12 PM stays noon and 1 PM becomes 13. An hour over 23 is left as it is for the range check
    // to reject.
    if (upper.find("PM") != std::string::npos && hour != 12)
        hour = hour > 23 ? hour : hour + 12;
    // 12 AM is midnight. Without AM or PM the hour counts on the 24-hour clock.
    if (hour == 12 && upper.find("AM") != std::string::npos)
        hour = 0;
    int minute = 0;
    int second = 0;
    std::size_t colon1 = upper.find(':');
    if (colon1 != std::string::npos) {
        minute = LeadingInt(std::string_view(upper).substr(colon1 + 1));
        std::size_t colon2 = upper.find(':', colon1 + 1);
        if (colon2 != std::string::npos)
            second = LeadingInt(std::string_view(upper).substr(colon2 + 1));
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    return CBattleTime::FromFields(current.GetYear(), current.GetMonth(), current.GetDay(), hour, minute,
                                   second);
}

std::optional<CBattleTime> ParseBattleTime(std::string_view text)
{
    std::size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string_view::npos)
        return std::nullopt;
    text = text.substr(begin);
    std::size_t gap = text.find_first_of(" \t");
    if (gap == std::string_view::npos)
        return std::nullopt;
    std::string_view date = text.substr(0, gap);
    std::string_view time = text.substr(text.find_first_not_of(" \t", gap) == std::string_view::npos
                                            ? text.size()
                                            : text.find_first_not_of(" \t", gap));
    if (time.empty())
        return std::nullopt;
    // The zero time is only a carrier: the date text replaces its day, and the time text then
    // replaces its midnight.
    auto day = ApplyDateText(CBattleTime(0), date);
    if (!day)
        return std::nullopt;
    return ApplyTimeText(*day, time);
}
