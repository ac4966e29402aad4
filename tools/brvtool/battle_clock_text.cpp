/*
 * Reads a battle moment in two passes: a cursor walks the fixed form and stops at the first thing
 * out of place, then the numbers are checked against the calendar and the battle's range. The
 * cursor carries the one reading that ReadBattleClock returns, with either a time or a fault and
 * its offset. ClockFaultText turns a failed reading into the message for the user.
 */
#include "brvtool/battle_clock_text.h"

#include <cctype>
#include <string>

namespace brvtool {

namespace {

bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// The month must be 1 to 12, since it indexes the table; ReadBattleClock checks the month before
// the day for this reason.
int DaysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Walks the text once; the first thing out of place is the fault.
class Cursor
{
public:
    explicit Cursor(std::string_view text) : m_text(text) {}

    // A number of minDigits to maxDigits digits; nothing when there is none or it runs longer.
    std::optional<int> Number(std::size_t minDigits, std::size_t maxDigits, const char* what)
    {
        const std::size_t start = m_at;
        int value = 0;
        // Stopping at maxDigits keeps the value small, and a further digit then fails the whole
        // number: "123/" is no month, not month 12 with a stray 3. The cast is needed because
        // isdigit is undefined for negative char values.
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])) &&
               m_at - start < maxDigits) {
            value = value * 10 + (m_text[m_at] - '0');
            ++m_at;
        }
        const std::size_t digits = m_at - start;
        if (digits < minDigits ||
            (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])))) {
            Fail(start, std::string("expected ") + what);
            return std::nullopt;
        }
        return value;
    }

    bool Literal(std::string_view expected, const char* what)
    {
        // substr clamps at the end of the text, so a text cut short simply compares unequal. A
        // mismatch leaves the cursor where it was.
        if (m_text.substr(m_at, expected.size()) != expected) {
            Fail(m_at, std::string("expected ") + what);
            return false;
        }
        m_at += expected.size();
        return true;
    }

    std::size_t At() const { return m_at; }
    bool AtEnd() const { return m_at == m_text.size(); }

    void Fail(std::size_t offset, std::string why)
    {
        m_reading.fault = std::move(why);
        m_reading.offset = offset;
    }
    BattleClockReading& Reading() { return m_reading; }

private:
    std::string_view m_text;
    std::size_t m_at = 0;
    BattleClockReading m_reading;
};

}  // namespace

CBattleTime FirstBattleClock()
{
    return *CBattleTime::FromFields(2000, 7, 1, 0);
}

CBattleTime LastBattleClock()
{
    return *CBattleTime::FromFields(2000, 7, 4, 8);
}

BattleClockReading ReadBattleClock(std::string_view text)
{
    Cursor c(text);
    const std::size_t monthAt = c.At();
    const auto month = c.Number(1, 2, "the month, 1 to 12");
    if (!month || !c.Literal("/", "\"/\" after the month"))
        return c.Reading();
    const std::size_t dayAt = c.At();
    const auto day = c.Number(1, 2, "the day of the month");
    if (!day || !c.Literal("/", "\"/\" after the day"))
        return c.Reading();
    const auto year = c.Number(2, 2, "the year as two digits");
    if (!year || !c.Literal(" ", "one blank after the date"))
        return c.Reading();
    const std::size_t hourAt = c.At();
    const auto hour = c.Number(1, 2, "the hour, 1 to 12");
    if (!hour || !c.Literal(":", "\":\" after the hour"))
        return c.Reading();
    const std::size_t minuteAt = c.At();
    const auto minute = c.Number(2, 2, "the minutes as two digits");
    if (!minute || !c.Literal(" ", "one blank after the minutes"))
        return c.Reading();
    // PM is peeked at, not tried with Literal, because a failed Literal would leave a fault in the
    // reading even when AM then matched.
    const bool pm = text.substr(c.At(), 2) == "PM";
    if (!pm && !c.Literal("AM", "AM or PM"))
        return c.Reading();
    if (pm)
        c.Literal("PM", "AM or PM");
    if (!c.AtEnd()) {
        c.Fail(c.At(), "nothing after AM or PM");
        return c.Reading();
    }

    // Two digits below 70 fall in the 2000s: 00 is 2000, 99 is 1999. Since 2000 is a leap year,
    // 2/29/00 passes the day check and is refused only by the range below.
    const int fullYear = *year + (*year < 70 ? 2000 : 1900);
    if (*month < 1 || *month > 12) {
        c.Fail(monthAt, "there is no month " + std::to_string(*month));
        return c.Reading();
    }
    if (*day < 1 || *day > DaysInMonth(fullYear, *month)) {
        c.Fail(dayAt, "month " + std::to_string(*month) + " of " + std::to_string(fullYear) + " has no day " +
                          std::to_string(*day));
        return c.Reading();
    }
    if (*hour < 1 || *hour > 12) {
        c.Fail(hourAt, "the hour is 1 to 12, not " + std::to_string(*hour));
        return c.Reading();
    }
    if (*minute > 59) {
        c.Fail(minuteAt, "the minutes are 00 to 59, not " + std::to_string(*minute));
        return c.Reading();
    }
    // 12 wraps to 0 before the afternoon is added: 12:00 AM gives hour 0, 12:30 PM gives 12 and
    // 1:30 PM gives 13.
    const int hour24 = *hour % 12 + (pm ? 12 : 0);
    const std::optional<CBattleTime> when = CBattleTime::FromFields(fullYear, *month, *day, hour24, *minute);
    // Both ends count as inside: 7/4/00 8:00 AM reads, 8:01 AM does not.
    if (!when || *when < FirstBattleClock() || *when > LastBattleClock()) {
        c.Fail(monthAt, "the moment lies outside the battle");
        return c.Reading();
    }
    c.Reading().time = when;
    return c.Reading();
}

std::string ClockFaultText(std::string_view text, const BattleClockReading& reading)
{
    // Offsets count from 0, the message from 1: in "7/1/00 13:00 AM" the hour starts at offset 7,
    // told as character 8.
    return "\"" + std::string(text) + "\": at character " + std::to_string(reading.offset + 1) + ", " +
           reading.fault + "; write " + kBattleClockForm + ", from " + kBattleClockRange;
}

}  // namespace brvtool
