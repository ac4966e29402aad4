/*
 * Looks up the fixed colours at the two ends of a 256-entry palette in two constant tables.
 */
#include "core/toolkit/palette.h"

#include <array>

namespace {

constexpr std::array<PaletteEntry, 10> kLowStatic = {{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},   {0, 0, 128, 0},
    {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0}, {192, 220, 192, 0}, {166, 202, 240, 0},
}};

constexpr std::array<PaletteEntry, 10> kHighStatic = {{
    {255, 251, 240, 0}, {160, 160, 164, 0}, {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},
    {255, 255, 0, 0},   {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

}  // namespace

PaletteEntry SystemPaletteEntry(int index)
{
    if (index >= 0 && index < 10)
        return kLowStatic[static_cast<std::size_t>(index)];
    // The upper table starts at 246, so 246 reads its element 0 and 255 its element 9.
    if (index >= 246 && index < 256)
        return kHighStatic[static_cast<std::size_t>(index - 246)];
    // Indexes 10 to 245, and those outside 0 to 255, give black with no flags.
    return {};
}
