/*
 * Turns the authored note lines into checked records and writes those records out as a table of
 * fixed columns. ParseNotes goes through the lines once and stops at the first fault with a
 * DataError. It carries two things from line to line: the previous time, to hold the order, and
 * the wave names already taken. HistoryText checks nothing itself, so it needs notes whose field
 * widths ParseNotes has passed.
 */
#include "brvtool/history_notes.h"

#include "core/game/history_list.h"
#include "core/sim/time_mgr.h"

#include <cstdio>
#include <set>

namespace brvtool {

namespace {

// The game reads at most this many characters of a note's line.
constexpr std::size_t kMaxNoteLine = CHistoryList::kLineChars;
// The sum of the widths HistoryText prints before the text, 4 + 8 + 4 + 4 + 4 + 12 = 36. Change it
// together with that format.
constexpr std::size_t kTextColumn = 36;

}  // namespace

std::vector<HistoryNote> ParseNotes(std::string_view text, const std::string& file)
{
    std::vector<HistoryNote> notes;
    std::set<std::string> waves;
    CBattleTime previous;
    for (const DataLine& line : SplitDataLines(text)) {
        std::string_view t = line.text;
        std::size_t start = t.find_first_not_of(" \t");
        if (start == std::string_view::npos || t[start] == '#')
            continue;
        auto fail = [&](const std::string& message) { throw DataError(file, line.number, message); };
        // Six words, then the text to the end of the line.
        std::vector<std::string> words;
        std::size_t i = start;
        // Leaves i at the first character after the sixth word and its blanks, or at t.size() when
        // the line ends early, so the substr(i) further down is valid in both cases and may be
        // empty.
        while (words.size() < 6) {
            std::size_t end = t.find_first_of(" \t", i);
            words.emplace_back(t.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            if (end == std::string_view::npos) {
                i = t.size();
                break;
            }
            i = t.find_first_not_of(" \t", end);
            if (i == std::string_view::npos) {
                i = t.size();
                break;
            }
        }
        // A line of exactly six words passes here and is refused below for its empty text.
        if (words.size() < 6)
            fail("a note needs a day, a time, U or C, a cell, a wave file and its text");
        HistoryNote note;
        note.line = line.number;
        auto when = ParseBattleTime(words[0] + " " + words[1] + " " + words[2]);
        if (!when)
            fail("\"" + words[0] + " " + words[1] + " " + words[2] + "\" is not a day and a time such as \"1 9:30 AM\"");
        if (when->GetDay() > 3 || IsNightHour(when->GetHour()))
            fail("notes are shown from 8:00 AM to 8:00 PM of July 1 to 3");
        // Equal times pass; only a step backwards is refused.
        if (*when < previous)
            fail("the note is earlier than the one before it; notes go in the order of their times");
        previous = note.when = *when;
        if (words[3] != "U" && words[3] != "C")
            fail("the flag \"" + words[3] + "\" is not U (Union) or C (Confederate)");
        note.icon = words[3] == "C" ? 1 : 0;
        // ParseCell's result is dereferenced unchecked below, which relies on CellFault having
        // found nothing.
        if (std::string fault = CellFault(words[4]); !fault.empty())
            fail(fault);
        auto cell = ParseCell(words[4]);
        note.cell = *cell;
        note.wave = words[5];
        // Twelve characters fill the column completely, so the text then follows the name with no
        // blank between.
        if (note.wave.size() > 12)
            fail("the wave file \"" + note.wave + "\" is longer than 12 characters");
        // The length test comes first because size() - 4 would wrap round for a shorter name. Five
        // asks for at least one character before the ending.
        if (note.wave.size() < 5 || note.wave.substr(note.wave.size() - 4) != ".wav")
            fail("the wave file \"" + note.wave + "\" does not end in .wav");
        if (!waves.insert(note.wave).second)
            fail("the wave file \"" + note.wave + "\" belongs to another note already");
        note.text = std::string(TrimBlanks(t.substr(i)));
        if (note.text.empty())
            fail("the note has no text");
        if (kTextColumn + note.text.size() > kMaxNoteLine)
            fail("the note's text is too long; the game reads at most " + std::to_string(kMaxNoteLine - kTextColumn) +
                 " characters of it");
        notes.push_back(std::move(note));
    }
    return notes;
}

std::string HistoryText(const std::vector<HistoryNote>& notes)
{
    std::string text =
        "# The historical notes, read by the game in fixed columns:\n"
        "#   0 day of July, 4 time, 12 flag (0 Union, 1 Confederate), 16 row, 20 column,\n"
        "#   24 wave file, 36 the text.\n"
        "# Built from data/history/notes.txt; edit that file, not this one.\n";
    for (const HistoryNote& n : notes) {
        char head[64];
        std::string time = TimeText(n.when);
        // The widths are minimums: row 28 becomes "28" and two blanks, but a value wider than its
        // column would push all later columns to the right.
        std::snprintf(head, sizeof head, "%-4d%-8s%-4d%-4d%-4d%-12s", n.when.GetDay(), time.c_str(), n.icon, n.cell.row,
                      n.cell.column, n.wave.c_str());
        text += head + n.text + "\n";
    }
    return text;
}

}  // namespace brvtool
