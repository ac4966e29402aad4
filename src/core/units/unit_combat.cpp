/*
 * Resolves a battle step for a brigade: finding enemies, firing, taking losses, tiring and falling
 * back. Fire gathers its enemies through FindTargets, splits its fire among them and hands each
 * share to the target's TakeHit, which books it in the cell, the unit and the zone. EndStep spends
 * or restores ammunition, moves fatigue and refreshes m_rating, which a later Fire reads as its
 * firepower. CheckRetreat judges m_recentCasualties, which ApplyCasualties builds up, by the
 * disengagement order. Parameters, dice and event listeners arrive through IUnitRules, so no
 * battle is reached for directly.
 */
#include "core/board/war_game_board.h"
#include "core/units/field_notes.h"
#include "core/host/message_box.h"
#include "core/units/battle_events.h"
#include "core/units/combat_tables.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "core/toolkit/string_table.h"
#include "core/units/combat_support.h"
#include "core/units/unit.h"
#include "core/units/unit_rules.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Gives null for a point off the map, so callers test the result before using the cell.
CWarCell* CellAt(const CWarGameBoard& board, Point p)
{
    return IsOnMap(p) ? board.GetCellAt(p) : nullptr;
}

// A point off the map counts as zone 0, which lets a note be posted for a unit that stands
// nowhere.
int ZoneNumberAt(const CWarGameBoard& board, Point p)
{
    return IsOnMap(p) ? board.GetZoneNumberAt(p.x, p.y) : 0;
}

}  // namespace

// Without a list the call does nothing, so callers need not test their notes window. The text is
// the string resource followed by the name of the given unit.
void PostCombatNote(CFieldNotesList* list, const CWarGameBoard& board, std::uint32_t textId, const CUnit& named,
                    int category, int colour, CUnit* unit, host::IMapWindow* window, Point zonePoint)
{
    if (!list) {
        return;
    }
    auto note = std::make_unique<CFieldNote>(category, ZoneNumberAt(board, zonePoint),
                                             LoadResString(textId) + named.GetName(), NOTE_NUMBERED,
                                             ColourByIndex(colour), unit, window, 0, "");
    // The kind repeats the text's resource id, so a note can be recognised without comparing its
    // wording.
    note->SetKind(static_cast<int>(textId));
    list->AddNote(std::move(note));
}

// Splits the count by the battle's wounded and missing parameters; m_total keeps the undivided
// count in 32 bits, while the three parts are narrowed to 16.
CasualtyRecord MakeCasualties(const BattleParams& params, int count)
{
    const CasualtySplit s = SplitCasualties(count, params.Wounded, params.Missing);
    CasualtyRecord record;
    record.m_dead = static_cast<std::uint16_t>(s.dead);
    record.m_wounded = static_cast<std::uint16_t>(s.wounded);
    record.m_missing = static_cast<std::uint16_t>(s.missing);
    record.m_total = static_cast<std::uint32_t>(count);
    return record;
}

// Books one share of fire against this unit. The attacker is remembered first, because
// CheckRetreat later steers away from the mean position of the attackers. The cell is looked up by
// m_movePosition, the zone by m_position.
void CUnit::TakeHit(IUnitRules& rules, CWarGameBoard& board, CUnit& firer, const CasualtyRecord& record,
                    Point eliminationZonePoint)
{
    AddAttacker(&firer);
    if (CWarCell* cell = CellAt(board, m_movePosition)) {
        cell->AddCasualties(m_side, record);
        cell->SetCombatActivity(m_rating);
        rules.Events().OnCasualties(*cell, m_side, record);
    }
    // A nonzero result means the unit has just lost its last men. It leaves the board here, so
    // later shares of the same volley find IsOnBoard false and pass it by.
    if (ApplyCasualties(record)) {
        OnStopFiring();
        SetOnBoard(0);
        SetPending(0);
        // The note names the brigade it was, so the battle can raise it to an alert.
        PostCombatNote(firer.m_notesWindow, board, IDS_ELIMINATED, *this, NOTE_INFORMATION, kNoteBlack, this, m_view,
                       eliminationZonePoint);
        rules.Events().OnEliminated(*this);
    }
    if (IsOnMap(m_position)) {
        if (CWarZone* zone = board.GetZoneAt(m_position.x, m_position.y)) {
            rules.OnZoneHit(*zone);
            zone->TallyCasualties(m_side, record);
        }
    }
}

// Returns 1 when the losses use up the unit, otherwise 0. With strength 100 and losses 10, 30 and
// 5 the strength falls to 55; with strength 40 the same 45 eliminate it.
int CUnit::ApplyCasualties(const CasualtyRecord& record)
{
    const auto total = static_cast<std::uint16_t>(record.m_dead + record.m_wounded + record.m_missing);
    if (total < m_strength) {
        m_dead = static_cast<std::uint16_t>(m_dead + record.m_dead);
        m_wounded = static_cast<std::uint16_t>(m_wounded + record.m_wounded);
        m_missing = static_cast<std::uint16_t>(m_missing + record.m_missing);
        m_recentCasualties = static_cast<std::uint16_t>(m_recentCasualties + total);
        m_strength = static_cast<std::uint16_t>(m_strength - total);
        return 0;
    }
    // At elimination the record's split is dropped and the men still present are counted as dead,
    // so the unit's losses do not exceed the men it had.
    m_dead = static_cast<std::uint16_t>(m_dead + m_strength);
    m_strength = 0;
    return 1;
}

// Sets m_rating to a weighted mean of strength, freshness, morale, entrenchment, trees and height.
// A unit without men or ammunition rates 0. Off the map the terrain counts as bare and flat.
void CUnit::UpdateRating(const IUnitRules& rules, const CWarGameBoard& board)
{
    const CWarCell* cell = CellAt(board, m_movePosition);
    const std::uint8_t terrain = cell ? cell->GetTerrain() : 0;
    if (m_strength == 0 || m_ammunition == 0) {
        m_rating = 0;
        return;
    }
    const int hill = terrain & TERRAIN_HILL1 ? 33 : terrain & TERRAIN_HILL2 ? 66 : terrain & TERRAIN_HILL3 ? 100 : 0;
    const int trees = terrain & TERRAIN_TREES ? 100 : 0;
    const BattleParams& p = rules.Params();
    const std::int64_t alive = Weight(p.WeightAlive), fatigue = Weight(p.WeightFatig), morale = Weight(p.WeightMoral),
                       entrenchment = Weight(p.WeightEntrn), forest = Weight(p.WeightForst), high = Weight(p.WeightHill);
    // Strength is divided by 20, so 2000 men score 100. If the six weights are 1 each, 1000 men,
    // fatigue 20, morale 70, no entrenchment, trees and no hill give 50 + 80 + 70 + 0 + 100 + 0 =
    // 300, and 300 / 6 = 50.
    const std::int64_t numerator = alive * m_strength / 20 + (100 - m_fatigue) * fatigue + m_morale * morale +
                                   m_entrenchment * entrenchment + trees * forest + hill * high;
    const std::int64_t denominator = high + forest + morale + fatigue + entrenchment + alive;
    // Weights that add up to nothing rate every unit 0 rather than divide by zero.
    m_rating = static_cast<std::uint8_t>(denominator != 0 ? numerator / denominator : 0);
}

// Fills targets with the enemies to engage and returns m_firing. It also changes the unit: the aim
// may swing round, the order may drop to hold, and a path may be set or stopped. An enemy listed
// in two scanned cells is added twice.
int CUnit::FindTargets(IUnitRules& rules, const CWarGameBoard& board, std::vector<CUnit*>& targets)
{
    targets.clear();
    const int r = m_movePosition.y / CELL_SIZE;
    const int c = m_movePosition.x / CELL_SIZE;
    // The aim in degrees becomes one of eight facings, 0 to 7: 100 / 45 gives 2. The cap keeps an
    // aim of 360 within the table.
    const int d = std::min(m_aim / 45, 7);
    int meanRow = 0;
    int meanCol = 0;
    int front = 0;
    int rear = 0;
    bool mayAsk = true;
    bool lastAnswer = false;
    const auto& offsets = ScanOffsets(d);
    for (int k = 0; k < 26; ++k) {
        const int tr = r + offsets[static_cast<std::size_t>(k)].row;
        const int tc = c + offsets[static_cast<std::size_t>(k)].col;
        if (tr < 0 || tr >= BOARD_ROWS || tc < 0 || tc >= BOARD_COLUMNS) {
            continue;
        }
        const CWarCell* cell = board.GetCell(tr, tc);
        int index = -1;
        while (CPlayingPiece* piece = cell->NextOccupant(index, 1)) {
            if (!piece->IsOnBoard() || piece->GetSide() == m_side) {
                continue;
            }
            auto* enemy = dynamic_cast<CUnit*>(piece);
            if (!enemy) {
                continue;
            }
            bool engage = false;
            const auto seeks = [](std::uint8_t order) {
                return order == ENGAGE_CLOSE_RANGE || order == ENGAGE_LONG_RANGE;
            };
            if (seeks(m_engagementOrder) || seeks(enemy->m_engagementOrder)) {
                engage = true;
            } else if (m_engagementOrder == ENGAGE_ASK) {
                if (m_firing) {
                    engage = true;
                } else {
                    // The question is put at most once per scan, and its answer serves for the
                    // enemies found afterwards. A refusal also turns the order to hold, so later
                    // scans do not ask again.
                    if (mayAsk) {
                        lastAnswer = AskToFire(rules);
                        mayAsk = false;
                    }
                    if (lastAnswer) {
                        engage = true;
                    } else {
                        SetEngagementOrder(ENGAGE_HOLD);
                    }
                }
            }
            if (engage) {
                targets.push_back(enemy);
                const int n = static_cast<int>(targets.size());
                // A running mean in whole cells, rounded down at each enemy: rows 10, 13 and 12
                // give 10, then 11, then 34 / 3 = 11.
                meanRow = ((n - 1) * meanRow + tr) / n;
                meanCol = ((n - 1) * meanCol + tc) / n;
                // The first 13 offsets count as the front and the other 13 as the rear; their
                // balance decides below whether the unit turns about.
                if (k < 13) {
                    ++front;
                } else {
                    ++rear;
                }
            } else {
                Stop();
            }
        }
    }
    if (targets.empty()) {
        m_firing = 0;
        return m_firing;
    }
    // More enemies behind than ahead turn the unit about, so 270 becomes 90. A tie keeps the aim.
    if (rear > front) {
        m_aim = static_cast<std::uint16_t>((m_aim + 180) % 360);
    }
    if (!m_firing) {
        m_firing = 1;
        // Movement is settled only when firing begins. An aggressive unit heads for the centre of
        // the cell halfway to the mean enemy position: from column 10 towards 15 that is column
        // 12. Others halt.
        if (m_aggressiveness > 50) {
            const Point halfway{((meanCol - c) / 2 + c) * CELL_SIZE + CELL_SIZE / 2,
                                 ((meanRow - r) / 2 + r) * CELL_SIZE + CELL_SIZE / 2};
            SetPath(&halfway, 1);
        } else {
            Stop();
        }
    }
    return m_firing;
}

bool CUnit::AskToFire(IUnitRules& rules)
{
    // The battle asks, with the clock stopped meanwhile, and keeps the answer in its log.
    return rules.AskToFire(*this);
}

// Returns nonzero when the unit fired in this step. A unit that is off the board, retreating or
// out of ammunition does not look for targets.
int CUnit::Fire(IUnitRules& rules, CWarGameBoard& board, Point& /*muzzle*/, Point& /*impact*/)
{
    // Kept before FindTargets overwrites m_firing, since the start and stop callbacks and the
    // flank note depend on the change between the two.
    const std::uint8_t wasFiring = m_firing;
    if (!m_onBoard || m_retreating || m_ammunition == 0) {
        return 0;
    }
    // Reused from step to step: one unit of a thread fires at a time.
    thread_local std::vector<CUnit*> targets;
    if (FindTargets(rules, board, targets) == 0) {
        if (wasFiring) {
            m_recentCasualties = 0;
            OnStopFiring();
        }
        return 0;
    }
    if (!wasFiring) {
        OnStartFiring();
    }
    const int n = static_cast<int>(targets.size());
    const BattleParams& p = rules.Params();
    const int stepFactor = rules.StepFactor();
    for (CUnit* t : targets) {
        // The volley is shared evenly, rounded to the nearest man and at least 1. Step factor 5,
        // Casual 40 and rating 60 make 120; three targets take (120 + 1) / 3 = 40 each.
        const int fire = std::max(1, (stepFactor * p.MunitionTable[MUNITION_RIFLE].Casual * m_rating / 100 + n / 2) / n);
        int count = RandomRange(rules, Percent(fire, p.RandomLow), Percent(fire, p.RandomHi));
        // A brigade that passed a waypoint stands in two cells and may be listed
        // twice; once an earlier share has eliminated it, it takes no more and is not
        // reported again. Its share is still drawn, so the chances of the rest of
        // the battle do not depend on it.
        if (!t->IsOnBoard()) {
            continue;
        }
        const int delta = std::abs(static_cast<int>(m_aim) - static_cast<int>(t->m_aim));
        // Facings roughly at right angles mean a flank shot, which doubles the losses. Aims of 90
        // and 180 differ by 90; aims of 0 and 270 differ by 270, the same angle across north.
        // Head-on and from behind are not doubled.
        if ((delta > 45 && delta < 135) || (delta > 225 && delta < 315)) {
            count *= 2;
            if (!wasFiring) {
                PostCombatNote(m_notesWindow, board, IDS_FLANK, *t, NOTE_WARNING, kNoteDarkRed, t, m_view,
                               t->m_position);
            }
        }
        t->TakeHit(rules, board, *this, MakeCasualties(p, count), t->m_position);
    }
    if (CWarCell* cell = CellAt(board, m_movePosition)) {
        cell->SetCombatActivity(m_rating);
    }
    return m_firing;
}

// Closes the step from what the unit did in it. Ammunition and fatigue must change before
// UpdateRating, which reads both.
void CUnit::EndStep(IUnitRules& rules, const CWarGameBoard& board, int moved, int fired)
{
    const BattleParams& p = rules.Params();
    const int stepFactor = rules.StepFactor();
    const int loss = p.AmmoLoss * stepFactor;
    if (fired) {
        const int old = m_ammunition;
        m_ammunition = static_cast<std::uint16_t>(std::max(0, old - loss));
        if (old > 0 && m_ammunition == 0) {
            m_firing = 0;
            m_recentCasualties = 0;
            OnStopFiring();
        }
    } else {
        // A step without firing restores three times what a step of firing costs, up to the full
        // load.
        m_ammunition = static_cast<std::uint16_t>(std::min<int>(kFullAmmunition, m_ammunition + 3 * loss));
    }
    int fatigue = m_fatigue;
    if (fired) {
        fatigue = std::min(100, fatigue + p.CombtFatAdd * stepFactor);
    }
    if (moved) {
        fatigue = std::min(100, fatigue + p.MoveFatAdd * stepFactor);
    }
    // Fatigue falls only after a step with neither fire nor movement; firing and moving in one
    // step add both costs.
    if (!fired && !moved) {
        fatigue = std::max(0, fatigue - p.RestFatLoss * stepFactor);
    }
    m_fatigue = static_cast<std::uint8_t>(fatigue);
    UpdateRating(rules, board);
    if (m_ammunition <= 50 && m_ammunition >= 51 - p.AmmoLoss) {
        PostCombatNote(m_notesWindow, board, IDS_LOW_AMMO, *this, NOTE_WARNING, kNoteDarkRed, this, m_view,
                       m_position);
    }
    if (m_fatigue == 90) {
        PostCombatNote(m_notesWindow, board, IDS_HIGH_FATIGUE, *this, NOTE_WARNING, kNoteDarkRed, this, m_view,
                       m_position);
    }
}

// Returns nonzero only in the step in which a retreat begins; a unit already retreating gives 0.
// Without recent casualties or without known attackers no retreat starts here.
int CUnit::CheckRetreat(IUnitRules& rules, const CWarGameBoard& board)
{
    if (m_retreating) {
        return 0;
    }
    if (m_recentCasualties != 0) {
        bool retreat = false;
        switch (m_disengagementOrder) {
        case DISENGAGE_IMMEDIATELY:
            retreat = true;
            break;
        case DISENGAGE_WHEN_FORCED:
            retreat = RetreatTest(rules);
            break;
        default:
            break;
        }
        if (retreat && !m_attackers.empty()) {
            // The attackers' positions are summed in 64 bits and averaged to give the point to
            // retreat from.
            long long sx = 0;
            long long sy = 0;
            for (const CUnit* a : m_attackers) {
                sx += a->m_movePosition.x;
                sy += a->m_movePosition.y;
            }
            const auto n = static_cast<long long>(m_attackers.size());
            Retreat(rules, board, static_cast<int>(sx / n), static_cast<int>(sy / n));
        }
    }
    return m_retreating;
}

// The losses borne grow with strength and morale. Threshold 10, strength 2000 and morale 50 give
// 200; morale 100 gives 400. The drawn limit is held within 0 and the strength, and losses must
// exceed it, not just equal it.
bool CUnit::RetreatTest(IUnitRules& rules)
{
    const BattleParams& p = rules.Params();
    const int t = (p.RetreatThreshold * m_strength / 100) * m_morale / 50;
    const int r = std::clamp(RandomRange(rules, Percent(t, p.RandomLow), Percent(t, p.RandomHi)), 0,
                             static_cast<int>(m_strength));
    return m_recentCasualties > r;
}

void CUnit::Retreat(IUnitRules& rules, const CWarGameBoard& board, int ax, int ay)
{
    const Point p = m_movePosition;
    SetRetreating(1);
    if (p.x != ax || p.y != ay) {
        // The far point mirrors the attackers through the unit: at (100, 100) with attackers at
        // (80, 100) it is (120, 100). When both positions coincide there is no direction, and no
        // path is set.
        const Point away = PointAlong(p.x, p.y, 2 * p.x - ax, 2 * p.y - ay, 40);
        const Point dest{std::clamp(away.x, 0, BOARD_WIDTH - 1), std::clamp(away.y, 0, BOARD_HEIGHT - 1)};
        SetPath(&dest, 1);
    }
    PostCombatNote(m_notesWindow, board, IDS_RETREAT, *this, NOTE_INFORMATION, kNoteBlack, this, m_view,
                   m_position);
    rules.Events().OnRetreat(*this);
}

// Starting a retreat ends firing and clears the recent casualties that may have caused it, before
// the callbacks run.
void CUnit::SetRetreating(std::uint8_t flag)
{
    m_retreating = flag;
    if (flag) {
        m_firing = 0;
        m_recentCasualties = 0;
        OnStopFiring();
        OnRetreatStart();
    } else {
        OnRetreatEnd();
    }
}

// Entering the board resets the fighting state and fills the supplies; leaving it changes the flag
// alone. The flag must be stored first, because Resupply does nothing for a unit off the board.
void CUnit::SetOnBoard(std::uint8_t flag)
{
    m_onBoard = flag;
    if (m_onBoard) {
        m_firing = 0;
        m_retreating = 0;
        m_entrenchment = 0;
        m_recentCasualties = 0;
        Resupply();
    }
}

void CUnit::Resupply()
{
    if (m_onBoard) {
        m_fatigue = 0;
        m_ammunition = kFullAmmunition;
    }
}
