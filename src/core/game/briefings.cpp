/*
 * Turns the authored briefing text into a grid of nine strings, one for each morning and side.
 * Parse walks the lines with a pointer to the briefing being filled: a heading moves the pointer,
 * and a text line is appended where it points. BriefingHeader supplies the exact spelling that
 * headings are compared with. ReadFile runs the same strict parse but turns a DataError into an
 * object without briefings.
 */
#include "core/game/briefings.h"

#include "core/toolkit/data_text.h"

#include <fstream>
#include <iterator>

namespace {

constexpr const char* kSideNames[CBriefings::kSides] = {"Union", "Confederate", "Both"};

bool IsBlankLine(std::string_view line)
{
    return TrimBlanks(line).empty();
}

// Printable text only: a tab or a control character in a briefing is a mistake, not layout.
bool HasControlCharacter(std::string_view line)
{
    // The cast matters where char is signed: bytes from 0x80 up, as in UTF-8 text, would be
    // negative there and be taken for control characters.
    for (const char c : line) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f)
            return true;
    }
    return false;
}

}  // namespace

std::string BriefingHeader(int day, int side)
{
    if (day < 1 || day > CBriefings::kMornings || side < 0 || side >= CBriefings::kSides)
        return {};
    return "[July " + std::to_string(day) + ", " + kSideNames[side] + "]";
}

CBriefings CBriefings::Parse(std::string_view text, const std::string& file)
{
    if (text.size() > kMaxFileBytes)
        throw DataError(file, 0, "longer than " + std::to_string(kMaxFileBytes) + " bytes");
    CBriefings briefings;
    std::string* current = nullptr;
    int currentLine = 0;
    bool paragraphBreak = false;
    // Checks the briefing that is ending, so it has to run before current moves on, and once more
    // after the last line. The error names the heading's line.
    auto finish = [&] {
        if (current && current->empty())
            throw DataError(file, currentLine, "this briefing has no text");
    };
    for (const DataLine& line : SplitDataLines(text)) {
        const std::string_view trimmed = TrimBlanks(line.text);
        if (line.text.size() > kMaxLineChars)
            throw DataError(file, line.number, "the line is longer than " + std::to_string(kMaxLineChars) +
                                                   " characters");
        // Comments are dropped before the control character test and leave paragraphBreak alone,
        // so they may hold tabs and do not split a paragraph.
        if (!trimmed.empty() && trimmed.front() == '#')
            continue;
        if (HasControlCharacter(line.text))
            throw DataError(file, line.number, "the line holds a tab or another control character");
        if (!trimmed.empty() && trimmed.front() == '[') {
            finish();
            current = nullptr;
            for (int day = 1; day <= kMornings && !current; ++day)
                for (int side = 0; side < kSides && !current; ++side)
                    if (trimmed == BriefingHeader(day, side))
                        current = &briefings.m_text[static_cast<std::size_t>(day - 1)][static_cast<std::size_t>(side)];
            if (!current)
                throw DataError(file, line.number,
                                "unknown heading " + std::string(trimmed) +
                                    " (write [July 1, Union], [July 2, Confederate], [July 3, Both] and so on)");
            // finish() has already thrown for an earlier heading without text, so text here is
            // enough to show a repeated heading.
            if (!current->empty())
                throw DataError(file, line.number, "a second briefing " + std::string(trimmed));
            currentLine = line.number;
            paragraphBreak = false;
            continue;
        }
        if (IsBlankLine(line.text)) {
            paragraphBreak = current && !current->empty();
            continue;
        }
        if (!current)
            throw DataError(file, line.number, "text before the first heading");
        // Lines "a", "b", a blank one and "c" become "a b", an empty line, then "c". Blank lines
        // before the first text add nothing.
        if (!current->empty())
            *current += paragraphBreak ? "\n\n" : " ";
        *current += trimmed;
        paragraphBreak = false;
        if (current->size() > kMaxBriefingChars)
            throw DataError(file, currentLine,
                            "this briefing is longer than " + std::to_string(kMaxBriefingChars) + " characters");
    }
    finish();
    for (int day = 1; day <= kMornings; ++day)
        for (int side = 0; side < kSides; ++side)
            if (briefings.Get(day, side).empty())
                throw DataError(file, 0, "the briefing " + BriefingHeader(day, side) + " is missing");
    return briefings;
}

CBriefings CBriefings::ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    std::string text;
    // One byte more than allowed is asked for, so an oversized file reaches Parse as 65537 bytes
    // and fails its size test without being read whole.
    text.resize(kMaxFileBytes + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    try {
        return Parse(text, path);
    } catch (const DataError&) {
        return {};
    }
}

const std::string& CBriefings::Get(int day, int side) const
{
    if (day < 1 || day > kMornings || side < 0 || side >= kSides)
        return m_none;
    return m_text[static_cast<std::size_t>(day - 1)][static_cast<std::size_t>(side)];
}

bool CBriefings::Empty() const
{
    for (const auto& morning : m_text)
        for (const std::string& t : morning)
            if (!t.empty())
                return false;
    return true;
}
