#pragma once

#include "brvtool/data_table.h"

#include <string>
#include <vector>

namespace brvtool {

// The historical notes as authored in data/history/notes.txt, one note a line:
//
//   1 8:15 AM  U  28,25  hist01.wav  Kettering's troopers dismount along Farrow Ridge...
//
// day, time, the flag beside it (U Union, C Confederate), the cell the note stands at, the
// note's wave file (at most 12 characters) and its text. They become the fixed columns of
// the game's history.txt.

struct HistoryNote
{
    CBattleTime when;
    int icon = 0;
    CellRef cell;
    std::string wave;
    std::string text;
    int line = 0;
};

// Throws DataError for a time out of order, a cell off the map, a flag other than U or C, a
// wave name that is too long, used twice or not a ".wav", or a note without text.
std::vector<HistoryNote> ParseNotes(std::string_view text, const std::string& file);

// The game's history.txt for the notes.
std::string HistoryText(const std::vector<HistoryNote>& notes);

}  // namespace brvtool
