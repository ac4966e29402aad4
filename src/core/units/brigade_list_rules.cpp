#include "core/board/war_game_board.h"
#include "core/game/field_notes.h"
#include "core/game/settings.h"
#include "core/host/battle_sounds.h"
#include "core/host/map_view.h"
#include "core/sim/battle_events.h"
#include "core/sim/battle_mgr.h"
#include "core/sim/time_mgr.h"
#include "core/units/brigade_list.h"

#include <algorithm>
#include <vector>

void CBrigadeList::SetLinksAll(CFieldNotesList* notes, host::IMapWindow* view)
{
    for (const auto& b : *this) {
        b->SetLinks(notes, view);
    }
}

void CBrigadeList::ActivateArrivals(std::int32_t now)
{
    for (const auto& b : *this) {
        if (!b->IsOnBoard() && b->IsPending() && b->GetArrivalTime() <= now) {
            b->SetOnBoard(1);
            BattleEvents().OnArrival(*b);
        }
    }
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

void CBrigadeList::DrawShot(const CBrigade& brigade, Point from, Point to) const
{
    to.x = std::clamp(to.x, 0, BOARD_WIDTH - 1);
    to.y = std::clamp(to.y, 0, BOARD_HEIGHT - 1);
    host::Shots().DrawShot(brigade.GetSide(), from.x, from.y, to.x, to.y);
}

void CBrigadeList::AddMuzzleFlash(Point at) const
{
    host::Sprites().AddMuzzleFlash(at.x, at.y);
}

void CBrigadeList::AddBurst(Point at) const
{
    if (IsOnMap(at)) {
        host::Sprites().AddBurst(at.x, at.y);
    }
}

void CBrigadeList::Step(CWarGameBoard& board, CBattleMgr& battle, const StepOptions& options)
{
    const std::size_t count = GetSize();
    for (const auto& b : *this) {
        b->ClearAttackers();
    }
    board.ClearCombatActivity();

    static std::vector<std::uint8_t> moved;
    moved.assign(count, 0);
    for (std::size_t i = 0; i < count; ++i) {
        CBrigade* b = GetAt(i);
        if (b->IsOnBoard()) {
            moved[i] = static_cast<std::uint8_t>(b->Move(board, g_stepFactor));
        }
    }
    for (const auto& b : *this) {
        if (b->IsOnBoard()) {
            b->Entrench();
        }
    }

    bool artilleryFired = false;
    std::uint16_t firing = 0;
    for (std::size_t i = 0; i < count; ++i) {
        CBrigade* b = GetAt(i);
        if (!b->IsOnBoard()) {
            continue;
        }
        b->UpdateRating(board);
        Point muzzle = kNoPoint;
        Point impact = kNoPoint;
        const int fired = b->Fire(board, muzzle, impact);
        if (fired) {
            if (b->GetArm() == ARM_ARTILLERY) {
                AddMuzzleFlash(muzzle);
                DrawShot(*b, muzzle, impact);
                AddBurst(impact);
                artilleryFired = true;
            } else {
                ++firing;
            }
        }
        b->EndStep(board, moved[i], fired);
    }

    host::Selection().RefreshTroopStats();
    battle.SetFiringCount(firing);
    if (artilleryFired) {
        host::BattleSounds().PlayCombatSound();
    } else {
        host::BattleSounds().EnableBattleAmbience(firing > 0);
    }

    for (const auto& b : *this) {
        if (!b->IsOnBoard()) {
            continue;
        }
        // Brigades that follow history hold their ground as history did.
        const bool followsHistory = options.playType != PLAY_FREE &&
                                    (options.side == SIDE_BOTH || options.side == b->GetSide());
        if (!followsHistory && b->CheckRetreat(board)) {
            battle.CountRetreat(b->GetSide());
        }
    }
}
