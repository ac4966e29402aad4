#include "core/board/war_game_board.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "core/units/field_notes.h"
#include "core/units/art_brigade.h"
#include "core/units/combat_support.h"
#include "core/units/unit_rules.h"

#include <algorithm>

const MunitionRow& CArtBrigade::Weapon(const BattleParams& params) const
{
    // Only the four gun rows of the munition table are artillery's.
    return params.MunitionTable[std::min<std::size_t>(m_ammunitionType, MUNITION_GRAPE)];
}

int CArtBrigade::Fire(IUnitRules& rules, CWarGameBoard& board, Point& muzzle, Point& impact)
{
    // An empty magazine does not hold the guns back: a battery ordered to engage at 0
    // rounds fires once more and goes back to holding (the computer keeps dry guns on
    // hold instead of ordering them again every step).
    if (!m_onBoard || HasPath() || m_retreating ||
        (m_engagementOrder != ENGAGE_CLOSE_RANGE && m_engagementOrder != ENGAGE_LONG_RANGE) ||
        RandomRange(rules, 0, 2) != 0) {
        return 0;
    }
    const BattleParams& p = rules.Params();
    const int stepFactor = rules.StepFactor();
    const MunitionRow& weapon = Weapon(p);
    int range = weapon.Range * CELL_SIZE;
    range = range + (m_inclination - 50) * range / 100;
    const int distance = RandomRange(rules, Percent(range, 90), Percent(range, 110));
    const int bearing = m_aim - 180 + RandomRange(rules, -5, 5);
    const Point hit = PolarPoint(m_position.x, m_position.y, bearing, distance);
    impact = Point{hit.x, hit.y};

    // A shell that falls off the board harms nobody. Dividing a point a few units past
    // the west or north edge toward zero would name an edge cell, so the point itself
    // must be on the map.
    if (IsOnMap(impact)) {
        const int ir = impact.y / CELL_SIZE;
        const int ic = impact.x / CELL_SIZE;
        const int spread = weapon.Explo > 1 ? 1 : 0;
        const int r1 = std::max(0, ir - spread);
        const int r2 = std::min(BOARD_ROWS - 1, ir + spread);
        const int c1 = std::max(0, ic - spread);
        const int c2 = std::min(BOARD_COLUMNS - 1, ic + spread);
        for (int r = r1; r <= r2; ++r) {
            for (int c = c1; c <= c2; ++c) {
                const CWarCell* cell = board.GetCell(r, c);
                int index = -1;
                while (CPlayingPiece* piece = cell->NextOccupant(index, 1)) {
                    auto* unit = dynamic_cast<CUnit*>(piece);
                    if (!unit || unit == this) {
                        continue;
                    }
                    int count = weapon.Casual * stepFactor;
                    if (r != ir || c != ic) {
                        count /= 4;
                    }
                    count = RandomRange(rules, Percent(count, p.RandomLow), Percent(count, p.RandomHi));
                    // A brigade eliminated earlier in the step still stands in the
                    // step's cells: it is drawn for like the others, so that the
                    // battle's chances stay the same, but takes no more casualties
                    // and is not reported again.
                    if (!unit->IsOnBoard()) {
                        continue;
                    }
                    unit->TakeHit(rules, board, *this, MakeCasualties(p, count), m_position);
                    if (unit->GetSide() == m_side) {
                        PostCombatNote(m_notesWindow, board, IDS_FRIENDLY_FIRE, *unit, NOTE_WARNING, kNoteDarkRed,
                                       unit, m_view, m_position);
                    }
                }
            }
        }
    }
    muzzle = GetMuzzlePoint();
    m_ammunition = static_cast<std::uint16_t>(std::max(0, m_ammunition - p.AmmoLoss * stepFactor));
    if (m_ammunition == 0) {
        SetEngagementOrder(ENGAGE_HOLD);
    }
    return 1;
}

void CArtBrigade::EndStep(IUnitRules& rules, const CWarGameBoard& board, int moved, int fired)
{
    const std::uint16_t before = m_ammunition;
    CBrigade::EndStep(rules, board, moved, fired);
    // Guns are not resupplied in the field.
    if (m_ammunition > before) {
        m_ammunition = before;
    }
}

Point CArtBrigade::GetMuzzlePoint() const
{
    Point p = m_position;
    if (m_aim >= 135 && m_aim <= 225) {
        p.x += 8;
    } else if (m_aim <= 45 || (m_aim >= 315 && m_aim <= 360)) {
        p.x -= 8;
    }
    if (m_aim >= 225 && m_aim <= 315) {
        p.y += 8;
    } else if (m_aim >= 45 && m_aim <= 135) {
        p.y -= 8;
    }
    return p;
}
