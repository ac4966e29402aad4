#pragma once

#include "core/game/order_log.h"

#include <cstdint>
#include <vector>

class CBrigade;
class CDivisionList;
class CFieldNotesList;
class CRoadNames;
class CWarGameBoard;

inline constexpr std::uint32_t IDS_ARRIVED = 508;

// Whether the player commands a side, and so hears of its arrivals: in either kind of play
// the side or sides he chose; none while the computer commands both.
bool PlayerCommandsSide(const PlayOptions& options, bool computerCommandsBoth, int side);

// Tells the player which of his troops came up in this step: one information note for each
// division (or single brigade) that arrived together by one road, numbered with the zone it
// came into, naming the road, and selecting all of them when double-clicked. Brigades of
// sides the player does not command are passed over.
void PostArrivalNotes(const std::vector<CBrigade*>& arrived, const PlayOptions& options, bool computerCommandsBoth,
                      const CDivisionList& divisions, const CWarGameBoard& board, const CRoadNames& roads,
                      CFieldNotesList& notes);
