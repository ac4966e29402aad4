/*
 * Turns the lines of a history file into map notes and moves one index, m_nextNote, through them
 * as time advances: notes before it have had their turn, those from it on are waiting. This needs
 * the notes in order of their start times, and that order comes from the file, as nothing here
 * sorts them.
 */
#include "core/game/history_list.h"

#include "core/board/board_geometry.h"
#include "core/game/history_line.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/fixed_columns.h"
#include "core/toolkit/helpers.h"

#include <fstream>

void CHistoryList::Load(const std::string& path, CFieldNotesList* notes, host::IMapWindow* view)
{
    m_nextNote = 0;
    std::ifstream in(path, std::ios::binary);
    if (in) {
        Read(in, notes, view);
    }
}

void CHistoryList::Read(std::istream& in, CFieldNotesList* notes, host::IMapWindow* view)
{
    m_nextNote = 0;
    int number = 0;
    ReadBoundedLines(in, kLineChars, [&](std::string& text) {
        if (!IsTableEntryLine(text)) {
            return;
        }
        const HistoryLine line = ParseHistoryLine(text);
        const std::int32_t start = line.when.GetTime();
        // The note is placed at the centre of its cell, half a cell in from the left and top
        // edges.
        m_notes.push_back(std::make_unique<CMapNote>(
            notes, start, start + kShownFor, line.column * CELL_SIZE + CELL_SIZE / 2,
            line.row * CELL_SIZE + CELL_SIZE / 2, NOTE_HISTORY, ++number, line.text, NOTE_NUMBER_ICON_TEXT,
            ColourByIndex(8), nullptr, view, kIcons[line.icon], line.wave.empty() ? "" : DataFilePath(DATA_SOUND, line.wave)));
    });
}

void CHistoryList::Resync(std::int32_t time)
{
    for (const auto& note : m_notes) {
        if (note->IsActive()) {
            note->Deactivate();
        }
    }
    // Stands when every note starts before the given time, so that none is left to show.
    m_nextNote = static_cast<std::int32_t>(m_notes.size());
    for (std::size_t i = 0; i < m_notes.size(); ++i) {
        if (m_notes[i]->GetStart() >= time) {
            m_nextNote = static_cast<std::int32_t>(i);
            break;
        }
    }
}

void CHistoryList::Update(std::int32_t now, bool post)
{
    // The start is inclusive and the end is not: a note of 36000 shows from 36000 and goes at
    // 37800. After a long step one call may activate, post and take off the same note.
    while (static_cast<std::size_t>(m_nextNote) < m_notes.size() &&
           m_notes[static_cast<std::size_t>(m_nextNote)]->GetStart() <= now) {
        m_notes[static_cast<std::size_t>(m_nextNote)]->Activate(post);
        ++m_nextNote;
    }
    for (std::int32_t i = m_nextNote - 1; i >= 0; --i) {
        CMapNote& note = *m_notes[static_cast<std::size_t>(i)];
        if (note.IsActive() && now >= note.GetEnd()) {
            note.Deactivate();
        }
    }
}
