/*
 * Sorts the brigades that arrived into groups by division and road, then posts one note for each
 * group. PostArrivalNotes first passes over brigades whose side PlayerCommandsSide rejects. A
 * group is created only when a brigade is about to join it, so it always has a first brigade,
 * which supplies the zone and view of the note and, where a brigade is named, the name.
 */
#include "core/game/arrival_notes.h"

#include "core/board/war_game_board.h"
#include "core/units/field_notes.h"
#include "core/game/road_names.h"
#include "core/toolkit/string_table.h"
#include "core/units/brigade.h"
#include "core/units/combat_support.h"
#include "core/units/division.h"

#include <memory>
#include <string>

namespace {

// Brigades of one division that came up by one road in the same step.
struct ArrivalGroup
{
    int division = -1;   // -1: a brigade without a known division, on its own
    const std::string* road = nullptr;
    std::vector<CBrigade*> brigades;
};

std::string GroupText(const ArrivalGroup& group, const CDivisionList& divisions)
{
    const CBrigade& head = *group.brigades.front();
    std::string who;
    if (group.division < 0) {
        who = head.GetName();
    } else {
        const std::string& division = divisions.GetAt(static_cast<std::size_t>(group.division))->GetName();
        if (group.brigades.size() == 1) {
            who = head.GetName() + " (" + division + ")";
        } else {
            who = division + " (" + std::to_string(group.brigades.size()) + " brigades)";
        }
    }
    // An empty road name leaves the text without its "on the" part.
    if (!group.road->empty()) {
        who += " on the " + *group.road;
    }
    return LoadResString(IDS_ARRIVED) + who;
}

}  // namespace

bool PlayerCommandsSide(const PlayOptions& options, bool computerCommandsBoth, int side)
{
    // The computer's command of both sides counts only in PLAY_FREE, where it overrides even
    // SIDE_BOTH.
    if (computerCommandsBoth && options.playType == PLAY_FREE) {
        return false;
    }
    return options.side == SIDE_BOTH || options.side == side;
}

void PostArrivalNotes(const std::vector<CBrigade*>& arrived, const PlayOptions& options, bool computerCommandsBoth,
                      const CDivisionList& divisions, const CWarGameBoard& board, const CRoadNames& roads,
                      CFieldNotesList& notes)
{
    std::vector<ArrivalGroup> groups;
    for (CBrigade* b : arrived) {
        if (!PlayerCommandsSide(options, computerCommandsBoth, b->GetSide())) {
            continue;
        }
        const int division = b->GetDivisionIndex() < divisions.GetSize() ? b->GetDivisionIndex() : -1;
        // Groups keep the address of this name until the notes are written, which relies on NameAt
        // returning a reference to a string that lasts beyond the loop.
        const std::string& road = roads.NameAt(b->GetPoint(0));
        ArrivalGroup* group = nullptr;
        if (division >= 0) {
            for (ArrivalGroup& g : groups) {
                if (g.division == division && *g.road == road) {
                    group = &g;
                    break;
                }
            }
        }
        // Division -1 skips the search, so each such brigade gets a group of its own. Two brigades
        // of division 2 on one road share a group, while a third on another road opens a second.
        if (!group) {
            group = &groups.emplace_back(ArrivalGroup{division, &road, {}});
        }
        // The pointer is used before the next emplace_back, which may move the groups in memory.
        group->brigades.push_back(b);
    }
    for (const ArrivalGroup& group : groups) {
        CBrigade* head = group.brigades.front();
        const Point at = head->GetPoint(0);
        const int zone = IsOnMap(at) ? board.GetZoneNumberAt(at.x, at.y) : 0;
        auto note = std::make_unique<CFieldNote>(NOTE_INFORMATION, zone, GroupText(group, divisions), NOTE_NUMBERED,
                                                 ColourByIndex(kNoteBlack), head, head->GetView(), 0, "");
        note->SetGroup(std::vector<CPlayingPiece*>(group.brigades.begin(), group.brigades.end()));
        notes.AddNote(std::move(note));
    }
}
