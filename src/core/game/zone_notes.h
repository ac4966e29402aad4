#pragma once

#include "core/game/map_note.h"

#include <cstdint>
#include <memory>
#include <vector>

class CSummarySource;
class CWarGameBoard;

// The note standing at a zone's label point: active while there is fighting in the
// zone; clicked, it posts the zone's casualty summary.
class CZoneNote : public CMapNote
{
public:
    static constexpr int kIconNotHeard = 31010;
    static constexpr int kIconHeard = 31009;
    // The flag strip heading each posted summary.
    static constexpr int kSummaryStrip = 178;

    CZoneNote(CSummarySource* zone, CFieldNotesList* owner, int number, std::int32_t placeholderStart,
              int mapX, int mapY, host::IMapWindow* view);

    int GetIcon(bool heard) const override;
    void Announce() override;

private:
    CSummarySource* m_zone;
};

// One zone note per zone, element n - 1 for zone n.
class CZoneNoteList
{
public:
    // Appends a note for each zone of the board, in zone order.
    void BuildZoneNotes(const CWarGameBoard& board, CFieldNotesList* notes, host::IMapWindow* view);
    void UpdateZoneNotes(std::int32_t now, bool combatZones);
    void DeactivateAll();
    void DeleteAll() { m_notes.clear(); }
    // Each note takes the state of the other list's note of its zone.
    void CopyStateFrom(const CZoneNoteList& other);

    std::size_t GetCount() const { return m_notes.size(); }
    // The note of zone number n (1..count), null for any other number.
    CZoneNote* GetNote(int number) const;

private:
    std::vector<std::unique_ptr<CZoneNote>> m_notes;
};
