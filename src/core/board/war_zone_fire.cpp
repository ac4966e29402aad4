#include "core/board/war_zone.h"
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"

void CWarZone::AddCasualties(int side, const CasualtyRecord& record)
{
    if (g_app.CombatZones && g_pDoc) {
        // The zone's note shows the fighting of its latest half hour: fresh fire in
        // a quiet zone starts the count again.
        if (CZoneNote* note = g_pDoc->GetZoneNotes().GetNote(m_number)) {
            const std::int32_t now = g_pDoc->GetClock().GetTime();
            if (!note->IsActive()) {
                ClearCasualties();
                note->SetStart(now);
            }
            note->SetEnd(now + 1800);
        }
    }
    TallyCasualties(side, record);
}
