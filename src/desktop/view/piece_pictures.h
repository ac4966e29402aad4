#pragma once

#include <array>

#include "core/host/piece_pictures.h"
#include "desktop/gfx/masked_bitmap.h"

// The pictures of the brigades of the three arms, by picture slot: 24m + 12a + 6s + 2t + f for
// display mode m, alternate (selected) a, side s, state t (idle, moving, firing) and facing f
// (west, east). Only display mode 0 exists; each arm's 24 pictures, with their larger drawings,
// are read from its bitmap resources the first time a picture of that arm is asked for, and live
// as long as the game.
class CPiecePictures final : public host::IPiecePictures
{
public:
    static constexpr int kInfantryBase = 30000;
    static constexpr int kCavalryBase = 30096;
    static constexpr int kArtilleryBase = 30192;
    static constexpr int kLoadedSlots = 24;

    CMaskedBitmap* Picture(int arm, int slot) override;

private:
    struct ArmTable
    {
        bool loaded = false;
        std::array<CMaskedBitmap, kLoadedSlots> pictures;
    };
    std::array<ArmTable, 3> m_arms;
};

// The game's piece pictures become the ones brigades choose from (once, before games load).
void InstallPiecePictures();
