/*
 * Loads the brigade pictures one arm at a time on first request and hands out pointers into its
 * own tables, so callers must not free them.
 */
#include "desktop/view/piece_pictures.h"

#include "core/units/unit_codes.h"

CMaskedBitmap* CPiecePictures::Picture(int arm, int slot)
{
    if (arm < ARM_INFANTRY || arm > ARM_ARTILLERY || slot < 0 || slot >= kLoadedSlots)
        return nullptr;
    ArmTable& table = m_arms[static_cast<std::size_t>(arm)];
    if (!table.loaded) {
        // Set before loading, so a resource that fails is not tried again at each request; its
        // slot keeps answering null.
        table.loaded = true;
        // Cavalry slot 13, for example, is resource 30096 + 13 = 30109.
        const int base = arm == ARM_INFANTRY ? kInfantryBase : arm == ARM_CAVALRY ? kCavalryBase : kArtilleryBase;
        for (int k = 0; k < kLoadedSlots; ++k) {
            CMaskedBitmap& picture = table.pictures[static_cast<std::size_t>(k)];
            if (!picture.LoadResource(static_cast<std::uint16_t>(base + k)))
                continue;
            picture.LoadLargerResources(static_cast<std::uint16_t>(base + k));
            // The selected half (slots 12..23) is keyed on the darker olive.
            const bool alternate = (k / 12) % 2 == 1;
            picture.CreateMask(alternate ? RgbColour{128, 128, 0} : RgbColour{191, 191, 0});
        }
    }
    CMaskedBitmap& picture = table.pictures[static_cast<std::size_t>(slot)];
    return picture.IsLoaded() ? &picture : nullptr;
}

void InstallPiecePictures()
{
    // Static, so the pointer given to the host stays valid after this returns.
    static CPiecePictures pictures;
    host::SetPiecePictures(&pictures);
}
