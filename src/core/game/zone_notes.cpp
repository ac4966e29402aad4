/*
 * Keeps one field note for each zone of the board and switches it on and off as the battle's time
 * moves on. BuildZoneNotes fills the list, UpdateZoneNotes then goes by each note's start and end,
 * and Announce gives a note its zone's summary text and posts it.
 */
#include "core/game/zone_notes.h"

#include "core/board/summary_source.h"
#include "core/board/war_game_board.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/helpers.h"

namespace {

// Times a zone note holds until the first fire in its zone sets real ones.
const std::int32_t kPlaceholderStart = CBattleTime::FromFields(2000, 8, 1)->GetTime();
constexpr std::int32_t kPlaceholderLength = 1800;

}  // namespace

CZoneNote::CZoneNote(CSummarySource* zone, CFieldNotesList* owner, int number, std::int32_t placeholderStart,
                     int mapX, int mapY, host::IMapWindow* view)
    : CMapNote(owner, placeholderStart, placeholderStart + kPlaceholderLength, mapX, mapY, NOTE_INFORMATION, number,
               "NoInfoYet", NOTE_ICON_ABOVE, ColourByIndex(15), nullptr, view, kSummaryStrip, ""),
      m_zone(zone)
{
}

int CZoneNote::GetIcon(bool heard) const
{
    return heard ? kIconHeard : kIconNotHeard;
}

void CZoneNote::Announce()
{
    // Without a zone the note keeps its earlier text but is still marked as heard and posted.
    if (m_zone) {
        SetText(m_zone->GetSummaryText(0));
    }
    MarkHeard();
    Post();
}

void CZoneNoteList::BuildZoneNotes(const CWarGameBoard& board, CFieldNotesList* notes, host::IMapWindow* view)
{
    const int count = static_cast<int>(board.GetZoneCount());
    for (int n = 1; n <= count; ++n) {
        // A null zone still gets a note, at the default point, so that note n stays at index n -
        // 1, where GetNote looks. Notes are added without clearing, so this holds only if the list
        // was empty.
        CWarZone* zone = board.GetZone(n);
        const Point label = zone ? zone->GetLabelPoint() : Point{};
        m_notes.push_back(std::make_unique<CZoneNote>(zone, notes, n, kPlaceholderStart, label.x, label.y, view));
    }
}

void CZoneNoteList::CopyStateFrom(const CZoneNoteList& other)
{
    for (std::size_t i = 0; i < m_notes.size() && i < other.m_notes.size(); ++i) {
        m_notes[i]->CopyStateFrom(*other.m_notes[i]);
    }
}

void CZoneNoteList::UpdateZoneNotes(std::int32_t now, bool combatZones)
{
    for (const auto& note : m_notes) {
        if (combatZones && now >= note->GetStart()) {
            note->Activate(false);
        }
        // Tested after the start, so a note already past its end is switched off in the same call,
        // and even with combat zones off.
        if (now >= note->GetEnd()) {
            note->Deactivate();
        }
    }
}

void CZoneNoteList::DeactivateAll()
{
    for (const auto& note : m_notes) {
        if (note->IsActive()) {
            note->Deactivate();
        }
    }
}

CZoneNote* CZoneNoteList::GetNote(int number) const
{
    // Numbers count from 1: with 3 notes, 3 gives index 2, while 0 and 4 give null.
    return number >= 1 && static_cast<std::size_t>(number) <= m_notes.size()
               ? m_notes[static_cast<std::size_t>(number - 1)].get()
               : nullptr;
}
