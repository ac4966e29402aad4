#pragma once

#include "core/toolkit/calendar.h"

class CBrellhavenDoc;

// Fills the document with a small, complete and valid game built in code: the
// full grid of cells with varied terrain, two zones, two armies with one corps
// and one division each, and the 118 brigades of the three arms, some on the
// board with paths, some still to arrive. Tests and tools start from it.
void BuildTestGame(CBrellhavenDoc& doc);

// Battle time of the test game's clock: the start of the battle.
inline constexpr std::int32_t kTestGameStartTime = kBattleStart.GetTime();
