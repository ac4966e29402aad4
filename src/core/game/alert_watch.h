#pragma once

#include "core/units/field_notes.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBrigadeList;
class CUnit;
class CWarGameBoard;

namespace host {
class IMapWindow;
}

// Alert kinds (the string ids of their texts); a destroyed brigade's alert is the rules'
// elimination note raised to one, of kind IDS_ELIMINATED.
inline constexpr int kAlertShattered = 509;
inline constexpr int kAlertObjective = 510;

// The sound an alert is posted with (sounds folder).
inline constexpr const char* kAlertSound = "assembly.wav";

// Watches the battle for what the player must not miss and posts it as alerts: a brigade
// shattered (under kShatteredPercent of the men it began with) or destroyed, and the
// Confederate brigades gathering in the objective area (the first one in, and each
// time their number reaches the next of kObjectiveMarks). It decides nothing of the
// battle and keeps nothing in the game file: after a load it takes the battle as it
// stands as already told.
class CAlertWatch
{
public:
    static constexpr int kShatteredPercent = 35;
    static constexpr std::array<int, 5> kObjectiveMarks{1, 5, 10, 15, 20};

    // Forgets what it told, taking the battle as it stands as told.
    void Reset(const CBrigadeList& brigades);
    // After the step's positions were committed: shattered brigades and the objective area.
    // Returns the alerts it posted.
    int AfterCommit(const CBrigadeList& brigades, const CWarGameBoard& board, CFieldNotesList& notes,
                    host::IMapWindow* view);
    // The rules have just posted the unit's elimination note: it becomes an alert.
    bool OnEliminated(const CUnit& unit, CFieldNotesList& notes);

    // Whether a brigade of so many men, out of initial, counts as shattered.
    static bool IsShattered(std::uint32_t strength, std::uint32_t initial);

private:
    std::vector<std::uint8_t> m_shattered;
    std::vector<std::uint8_t> m_inObjective;
    int m_objectiveCount = 0;
};
