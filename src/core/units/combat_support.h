#pragma once

#include "core/board/casualty_record.h"
#include "core/toolkit/geometry.h"
#include "core/units/battle_params.h"

#include <cstdint>

class CFieldNotesList;
class CUnit;
class CWarGameBoard;

namespace host {
class IMapWindow;
}

// Field-note texts of combat (string ids) and their colours.
inline constexpr std::uint32_t IDS_FIRE_QUESTION = 300;
inline constexpr std::uint32_t IDS_FLANK = 502;
inline constexpr std::uint32_t IDS_RETREAT = 503;
inline constexpr std::uint32_t IDS_FRIENDLY_FIRE = 504;
inline constexpr std::uint32_t IDS_ELIMINATED = 505;
inline constexpr std::uint32_t IDS_LOW_AMMO = 506;
inline constexpr std::uint32_t IDS_HIGH_FATIGUE = 507;
inline constexpr int kNoteDarkRed = 2;
inline constexpr int kNoteBlack = 15;

// A combat note: text textId followed by the named unit's name, numbered with the
// zone of zonePoint.
void PostCombatNote(CFieldNotesList* list, const CWarGameBoard& board, std::uint32_t textId, const CUnit& named,
                    int category, int colour, CUnit* unit, host::IMapWindow* window, Point zonePoint);

// count men hit, split into dead, wounded and missing by the battle's shares.
CasualtyRecord MakeCasualties(const BattleParams& params, int count);
