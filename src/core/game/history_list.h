#pragma once

#include "core/game/map_note.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

// The historical notes: what really happened at an hour and place of the battle,
// shown on the map for half an hour from its time in historical play.
class CHistoryList
{
public:
    // Flags beside the notes (bitmap resources): 0 Union, 1 Confederate.
    static constexpr int kIcons[2] = {173, 172};
    static constexpr std::size_t kLineChars = 1199;
    static constexpr std::int32_t kShownFor = 1800;

    // Appends the notes of the file, numbered from 1; an unreadable file adds none.
    void Load(const std::string& path, CFieldNotesList* notes, host::IMapWindow* view);
    void Read(std::istream& in, CFieldNotesList* notes, host::IMapWindow* view);

    // Takes every note off the map and waits for the first one not earlier than time.
    void Resync(std::int32_t time);
    // Shows the notes whose time has come (posting them when post is set) and takes
    // off those whose half hour has passed.
    void Update(std::int32_t now, bool post);

    std::size_t GetCount() const { return m_notes.size(); }
    CMapNote& GetNote(std::size_t i) const { return *m_notes[i]; }
    std::int32_t GetNextNote() const { return m_nextNote; }

private:
    std::vector<std::unique_ptr<CMapNote>> m_notes;
    std::int32_t m_nextNote = 0;
};
