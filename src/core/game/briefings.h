#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

// The short briefings the New Battle dialog shows: for each morning (July 1, 2 and 3) and each
// choice of side (Union, Confederate, both), the situation as the commander finds it. They are
// authored in "briefings.txt" of the texts folder:
//
//   # a comment
//   [July 2, Union]
//   The first line of the briefing
//   goes on here; a blank line starts a new paragraph.
//
// Lines of one paragraph are joined with a blank; paragraphs are kept apart by an empty line.
class CBriefings
{
public:
    static constexpr int kMornings = 3;
    static constexpr int kSides = 3;  // 0 Union, 1 Confederate, 2 both
    // No file the game reads is larger, no briefing longer, no line longer.
    static constexpr std::size_t kMaxFileBytes = 64 * 1024;
    static constexpr std::size_t kMaxBriefingChars = 1600;
    static constexpr std::size_t kMaxLineChars = 400;

    // The build's reading: every mistake throws DataError naming the file and line, and all
    // nine briefings must be there.
    static CBriefings Parse(std::string_view text, const std::string& file);
    // The game's reading: a missing, oversized or faulty file gives no briefings at all.
    static CBriefings ReadFile(const std::string& path);

    // The briefing of a morning (1..3) and side (0..2); empty for any other or one not given.
    const std::string& Get(int day, int side) const;
    bool Empty() const;

private:
    std::array<std::array<std::string, kSides>, kMornings> m_text;
    std::string m_none;
};

// The header of a briefing, "[July 1, Union]", as the file writes it.
std::string BriefingHeader(int day, int side);
