/*
 * Keeps a picture as one flat array, row after row, and packs colour bytes into its opaque pixel
 * format.
 */
#pragma once

#include <cstdint>
#include <vector>

// A decoded picture: rows from top to bottom, each pixel 0xFFRRGGBB.
struct RgbImage
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    bool IsNull() const { return width <= 0 || height <= 0; }
    std::uint32_t Pixel(int x, int y) const
    {
        // Nothing is checked here: x and y must lie inside the picture. With width 10, (3, 2) is
        // element 23.
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
    }
    const std::uint32_t* Row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width); }
};

inline constexpr std::uint32_t RgbPixel(std::uint8_t r, std::uint8_t g, std::uint8_t b)
{
    return 0xFF000000u | (std::uint32_t{r} << 16) | (std::uint32_t{g} << 8) | b;
}
