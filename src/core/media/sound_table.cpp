/*
 * Parses the text of a sound table in one pass into accepted entries and refused lines. Each line
 * is copied, split at commas and converted, then stored as an entry or listed as a fault. The
 * fields are views into that local copy, so a name has to be copied into its entry before the next
 * line is read.
 */
#include "core/media/sound_table.h"

#include <limits>

std::int32_t SoundTableNumber(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\v' || text[i] == '\f'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    constexpr long long kLimit = std::numeric_limits<std::int32_t>::max();
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        // Holding value at 2147483648, one above the largest result, keeps a long run of digits
        // from overflowing and still lets "-2147483648" come out exact; without a minus sign the
        // final return lowers it to 2147483647.
        value = value * 10 + (text[i] - '0');
        if (value > kLimit + 1)
            value = kLimit + 1;
    }
    if (negative)
        return static_cast<std::int32_t>(-value);
    return static_cast<std::int32_t>(value > kLimit ? kLimit : value);
}

namespace {

std::vector<std::string_view> SplitFields(std::string_view line)
{
    std::vector<std::string_view> fields;
    std::size_t i = 0;
    // An empty field takes no place, so "horn,,2" gives "horn" and "2", and the 2 is read as the
    // type. No field returned is empty, which ReadSoundTable relies on when it looks at first[0].
    while (i < line.size()) {
        while (i < line.size() && line[i] == ',')
            ++i;
        if (i >= line.size())
            break;
        const std::size_t end = line.find(',', i);
        const std::size_t stop = end == std::string_view::npos ? line.size() : end;
        fields.push_back(line.substr(i, stop - i));
        i = stop;
    }
    return fields;
}

}  // namespace

SoundTable ReadSoundTable(std::string_view text)
{
    SoundTable table;
    int lineNumber = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        std::string line;
        // Carriage returns are left out before the length is counted. What lies beyond the cut is
        // dropped, because pos moves on past the newline.
        for (std::size_t i = pos; i < end && line.size() < kSoundTableLineMax; ++i)
            if (text[i] != '\r')
                line.push_back(text[i]);
        pos = end + 1;
        ++lineNumber;

        if (!line.empty() && line[0] == '#')
            continue;
        const auto fields = SplitFields(line);
        if (fields.empty())
            continue;
        SoundEntry entry;
        const std::string_view first = fields[0];
        // The first character alone decides: "12" is a number, while " 12" with its leading blank
        // is kept as a name.
        if (first[0] >= '0' && first[0] <= '9')
            entry.number = SoundTableNumber(first);
        else
            entry.name = std::string(first);
        entry.type = fields.size() > 1 ? SoundTableNumber(fields[1]) : 0;
        entry.priority = fields.size() > 2 ? SoundTableNumber(fields[2]) : 0;
        const std::int32_t interval = fields.size() > 3 ? SoundTableNumber(fields[3]) : 0;
        if (entry.type < 0 || entry.type > 2 || entry.priority < 0 || entry.priority > 7) {
            table.faults.push_back({lineNumber, entry.type, entry.priority, interval});
            continue;
        }
        entry.interval = static_cast<std::uint16_t>(interval);
        table.entries.push_back(std::move(entry));
    }
    return table;
}
