/*
 * Brings brigades onto the board, runs them through a simulation step and works out the smoke
 * their fighting leaves. An arriving brigade is put on ground clear of the pieces already there.
 * Step then works in separate passes over the list: move, entrench, fire, and last the check for
 * retreat. Each pass ends before the next begins, so shots follow the last move and retreats
 * follow the last shot. Step clears the board's combat activity at its start, and SmokeClouds
 * groups the activity it finds there into clouds. Shots, flashes and sounds reach the screen
 * through the host that the rules supply.
 */
#include "core/board/war_game_board.h"
#include "core/host/battle_host.h"
#include "core/host/battle_sounds.h"
#include "core/host/map_view.h"
#include "core/units/battle_events.h"
#include "core/units/field_notes.h"
#include "core/units/unit_rules.h"
#include "core/toolkit/helpers.h"
#include "core/units/brigade_list.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

void CBrigadeList::SetLinksAll(CFieldNotesList* notes, host::IMapWindow* view, host::IBattleHost* shownBy)
{
    for (const auto& b : *this) {
        b->SetLinks(notes, view, shownBy);
    }
}

namespace {

// Pieces are drawn 16 points square; two closer than that in both x and y overlap.
constexpr int kPieceSize = 16;
// How far apart the points are that an arriving brigade tries along its march, and how many
// rings of cells around its place it tries after that.
constexpr int kArrivalSearchStep = CELL_SIZE;
// Six rings make a square of 13 by 13 cells, so at most 168 points are tried besides the place
// itself.
constexpr int kArrivalSearchRings = 6;

bool Overlaps(Point a, Point b)
{
    // Both distances must be under 16: pieces at (100, 100) and (115, 115) overlap, while (100,
    // 100) and (116, 100) only touch.
    return std::abs(a.x - b.x) < kPieceSize && std::abs(a.y - b.y) < kPieceSize;
}

}  // namespace

Point CBrigadeList::ClearArrivalPoint(const CBrigade& brigade, const CWarGameBoard& board) const
{
    // A move cost of 0 marks ground that cannot be entered. The map test comes first, so that no
    // cell is looked up for a point off the map.
    auto clear = [&](Point p) {
        if (!IsOnMap(p) || board.GetCellAt(p)->GetMoveCost() == 0) {
            return false;
        }
        for (const auto& other : *this) {
            if (other.get() != &brigade && other->IsOnBoard() && Overlaps(other->GetPoint(0), p)) {
                return false;
            }
        }
        return true;
    };
    Point from = brigade.GetPoint(0);
    if (clear(from)) {
        return from;
    }
    // The path slots are filled from the front, and the first kNoPoint ends the march.
    for (Point to : brigade.GetPathSlots()) {
        if (to == kNoPoint) {
            break;
        }
        const int length = Distance(from.x, from.y, to.x, to.y);
        // The bound lies one step past the length and min() cuts the last try back, so the end of
        // each leg is tried too: a leg of 2.5 steps is tried at 1, 2 and 2.5 steps. A leg of no
        // length is skipped.
        for (int d = kArrivalSearchStep; d < length + kArrivalSearchStep; d += kArrivalSearchStep) {
            const Point p = PointAlong(from.x, from.y, to.x, to.y, std::min(d, length));
            if (clear(p)) {
                return p;
            }
        }
        from = to;
    }
    // The road ahead is crowded too: the nearest clear point around its place, a ring of
    // cells at a time.
    const Point at = brigade.GetPoint(0);
    for (int ring = 1; ring <= kArrivalSearchRings; ++ring) {
        for (int dy = -ring; dy <= ring; ++dy) {
            for (int dx = -ring; dx <= ring; ++dx) {
                // Only the rim of the square is new, since the smaller rings covered its inside:
                // ring 2 tries 16 of its 25 cells. Within a ring the lowest y goes first, then the
                // lowest x.
                if (std::max(std::abs(dx), std::abs(dy)) != ring) {
                    continue;
                }
                const Point p{at.x + dx * CELL_SIZE, at.y + dy * CELL_SIZE};
                if (clear(p)) {
                    return p;
                }
            }
        }
    }
    // With nothing clear the brigade still comes on, overlapping or not, so a crowded board cannot
    // hold up an arrival.
    return at;
}

std::vector<CBrigade*> CBrigadeList::ActivateArrivals(IUnitRules& rules, std::int32_t now, const CWarGameBoard& board)
{
    std::vector<CBrigade*> arrived;
    for (const auto& b : *this) {
        if (!b->IsOnBoard() && b->IsPending() && b->GetArrivalTime() <= now) {
            const Point at = ClearArrivalPoint(*b, board);
            // The brigade is placed and put on the board before the loop goes on, so a later
            // arrival in the same call sees it as a piece to keep clear of. The returned pointers
            // stay owned by the list.
            b->SetPositions(at, at);
            b->SetOnBoard(1);
            rules.Events().OnArrival(*b);
            arrived.push_back(b.get());
        }
    }
    return arrived;
}

void CBrigadeList::ResupplyAll()
{
    for (const auto& b : *this) {
        if (b->IsOnBoard()) {
            b->Resupply();
        }
    }
}

void CBrigadeList::CommitAll()
{
    for (const auto& b : *this) {
        b->CommitPosition();
    }
}

void CBrigadeList::ChoosePicturesAll()
{
    for (const auto& b : *this) {
        b->ChoosePictures();
    }
}

void CBrigadeList::DrawShot(IUnitRules& rules, const CBrigade& brigade, Point from, Point to) const
{
    // The far end is held to the board's edge, so an x of -5 is drawn at 0. A burst off the map is
    // left out instead of moved; see AddBurst.
    to.x = std::clamp(to.x, 0, BOARD_WIDTH - 1);
    to.y = std::clamp(to.y, 0, BOARD_HEIGHT - 1);
    rules.Host().Shots().DrawShot(brigade.GetSide(), from.x, from.y, to.x, to.y);
}

void CBrigadeList::AddMuzzleFlash(IUnitRules& rules, Point at) const
{
    rules.Host().Sprites().AddMuzzleFlash(at.x, at.y);
}

void CBrigadeList::AddBurst(IUnitRules& rules, Point at) const
{
    if (IsOnMap(at)) {
        rules.Host().Sprites().AddBurst(at.x, at.y);
    }
}

StepResult CBrigadeList::Step(IUnitRules& rules, CWarGameBoard& board, const StepOptions& options)
{
    StepResult result;
    const std::size_t count = GetSize();
    // Attackers and combat activity belong to one step, so both are emptied before anyone can
    // fire.
    for (const auto& b : *this) {
        b->ClearAttackers();
    }
    board.ClearCombatActivity();

    // Kept by index until the firing pass, where EndStep needs to know whether the brigade moved;
    // it stays 0 for brigades off the board.
    std::vector<std::uint8_t> moved(count, 0);
    const int stepFactor = rules.StepFactor();
    for (std::size_t i = 0; i < count; ++i) {
        CBrigade* b = GetAt(i);
        if (b->IsOnBoard()) {
            moved[i] = static_cast<std::uint8_t>(b->Move(board, stepFactor));
        }
    }
    for (const auto& b : *this) {
        if (b->IsOnBoard()) {
            b->Entrench(rules);
        }
    }

    bool artilleryFired = false;
    std::uint16_t firing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        CBrigade* b = GetAt(i);
        if (!b->IsOnBoard()) {
            continue;
        }
        // The rating is brought up to date just before the brigade's own fire, so it follows the
        // fire of the brigades earlier in the list.
        b->UpdateRating(rules, board);
        Point muzzle = kNoPoint;
        Point impact = kNoPoint;
        const int fired = b->Fire(rules, board, muzzle, impact);
        if (fired) {
            if (b->GetArm() == ARM_ARTILLERY) {
                AddMuzzleFlash(rules, muzzle);
                DrawShot(rules, *b, muzzle, impact);
                AddBurst(rules, impact);
                artilleryFired = true;
                result.batteries.push_back(static_cast<int>(i));
            } else {
                ++firing;
            }
        }
        b->EndStep(rules, board, moved[i], fired);
    }

    host::IBattleHost& screen = rules.Host();
    screen.Selection().RefreshTroopStats();
    result.firing = firing;
    // The guns' sound takes precedence: the ambience is switched on or off only in a step without
    // artillery fire.
    if (artilleryFired) {
        screen.BattleSounds().PlayCombatSound();
    } else {
        screen.BattleSounds().EnableBattleAmbience(firing > 0);
    }

    for (const auto& b : *this) {
        if (!b->IsOnBoard()) {
            continue;
        }
        // Brigades that follow history hold their ground as history did.
        const bool followsHistory = options.playType != PLAY_FREE &&
                                    (options.side == SIDE_BOTH || options.side == b->GetSide());
        // The order of the test matters: CheckRetreat is not even called for a brigade that
        // follows history.
        if (!followsHistory && b->CheckRetreat(rules, board)) {
            result.retreats.push_back(b->GetSide());
        }
    }
    return result;
}

std::vector<SmokeCloud> CBrigadeList::SmokeClouds(const CWarGameBoard& board) const
{
    std::vector<SmokeCloud> clouds;
    // Shared by all the brigades, so a second firing brigade inside a patch already gathered adds
    // no cloud of its own.
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(BOARD_ROWS * BOARD_COLUMNS), 0);
    auto mark = [&](int r, int c) -> bool {
        std::uint8_t& v = visited[static_cast<std::size_t>(r * BOARD_COLUMNS + c)];
        if (v) {
            return false;
        }
        v = 1;
        return true;
    };
    std::vector<std::pair<int, int>> open;
    for (const auto& b : *this) {
        const Point p = b->GetPoint(0);
        if (!b->IsOnBoard() || !b->GetFiring() || !IsOnMap(p)) {
            continue;
        }
        const int r0 = p.y / CELL_SIZE;
        const int c0 = p.x / CELL_SIZE;
        if (!mark(r0, c0)) {
            continue;
        }
        long long activity = board.GetCell(r0, c0)->GetCombatActivity();
        long long colSum = c0;
        long long rowSum = r0;
        long long count = 1;
        open.assign(1, {r0, c0});
        // Spreads from the brigade's cell to all eight neighbours. Cells without activity are
        // marked but not spread from, so they bound the patch.
        while (!open.empty()) {
            const auto [r, c] = open.back();
            open.pop_back();
            for (int dr = -1; dr <= 1; ++dr) {
                for (int dc = -1; dc <= 1; ++dc) {
                    const int nr = r + dr;
                    const int nc = c + dc;
                    if (nr < 0 || nr >= BOARD_ROWS || nc < 0 || nc >= BOARD_COLUMNS || !mark(nr, nc)) {
                        continue;
                    }
                    const int a = board.GetCell(nr, nc)->GetCombatActivity();
                    if (a != 0) {
                        activity += a;
                        colSum += nc;
                        rowSum += nr;
                        ++count;
                        open.emplace_back(nr, nc);
                    }
                }
            }
        }
        // The centre is the mean of the cells' centres, multiplied before dividing to keep
        // fractions of a cell: columns 4 and 5 give 4.5 cells plus half a cell, the line between
        // them. An activity of 80 gives a radius of 80 / 8 + 20 = 30.
        clouds.push_back({Point{static_cast<int>(colSum * CELL_SIZE / count + CELL_SIZE / 2),
                                static_cast<int>(rowSum * CELL_SIZE / count + CELL_SIZE / 2)},
                          static_cast<int>(activity / 8 + 20)});
    }
    return clouds;
}
