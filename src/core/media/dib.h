#pragma once

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/toolkit/palette.h"
#include "core/toolkit/rgb_image.h"

// Pictures arrive as Windows .BMP files (data folders) or as bitmap resources. Both are held as a
// packed DIB: the bitmap header, its colour masks and colour table, then the pixel rows. The
// 14-byte file header is not kept; where it points the pixels elsewhere, they are moved up behind
// the colour table, so the pixels always follow the table.
using PackedDib = std::vector<std::uint8_t>;

// Limits on what a picture may claim, so that a damaged header cannot ask for gigabytes.
inline constexpr std::int64_t kMaxDibSide = 16384;
inline constexpr std::int64_t kMaxDibPixels = std::int64_t{1} << 24;

// Compression codes of the info header.
inline constexpr std::uint32_t BI_RGB = 0;
inline constexpr std::uint32_t BI_RLE8 = 1;
inline constexpr std::uint32_t BI_RLE4 = 2;
inline constexpr std::uint32_t BI_BITFIELDS = 3;
inline constexpr std::uint32_t BI_ALPHABITFIELDS = 6;

// What a packed DIB's header says, once checked against the bytes present.
struct DibLayout
{
    std::uint32_t headerSize = 0;  // 12 for the core header, else an info header of 40 to 124 bytes
    bool core = false;
    std::int32_t width = 0;
    std::int32_t height = 0;  // always positive; topDown tells the row order
    bool topDown = false;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = BI_RGB;
    std::uint32_t masks[3] = {0, 0, 0};  // red, green, blue for 16 and 32 bits per pixel
    std::uint16_t colorCount = 0;
    std::size_t tableOffset = 0;  // header and any masks stored after it
    std::size_t bitsOffset = 0;   // colour table end
    std::size_t bitsSize = 0;     // pixel bytes present (RLE: the compressed stream)
    std::size_t RowStride() const;
};

// Reads the header of a packed DIB and checks it and its colour table against the bytes given;
// the pixel data is checked too when checkPixels is set.
std::optional<DibLayout> ParseDib(std::span<const std::uint8_t> dib, bool checkPixels = true);

// A whole .BMP file from an open stream at its start; none when it is empty, shorter than a file
// header, not a "BM" file, read short or not a picture this reader can show.
std::optional<PackedDib> ReadDIBFile(std::istream& file);
// The same from the bytes of a .BMP file already in memory.
std::optional<PackedDib> ReadDIBBytes(std::span<const std::uint8_t> file);
// A bitmap resource: a .BMP file, or a packed DIB without the file header.
std::optional<PackedDib> ReadDIBResource(std::span<const std::uint8_t> resource);

// Decodes the pixels into out (left untouched on failure).
bool DIBToBitmap(RgbImage& out, const PackedDib& dib);

std::uint16_t DibColorCount(const PackedDib& dib);
std::uint32_t DibColorTableSize(const PackedDib& dib);
// The pixel rows; null for a packed DIB whose header does not fit.
const std::uint8_t* DibBits(const PackedDib& dib);

// Palette of the picture's colours between the display's reserved colours; entries in
// first..first+count-1 are marked PC_RESERVED (for animation), the others PC_NOCOLLAPSE.
std::optional<LogPalette> CreateIdentityPalette(const PackedDib& dib, unsigned first, unsigned count);
// Palette of all the picture's table colours, flags 0.
std::optional<LogPalette> CreateDibPalette(const PackedDib& dib, bool isResource);

// Holder of one packed DIB for the duration of a load.
class CTDib
{
public:
    CTDib() = default;
    virtual ~CTDib();
    CTDib(const CTDib&) = delete;
    CTDib& operator=(const CTDib&) = delete;

    void Free();
    // Bitmap resource id; an empty palette object gets all the bitmap's table colours.
    bool LoadResource(std::uint16_t id, CPalette* palette, int = 0, int = 0);
    // A .BMP file; an empty palette object gets the identity palette of its colours.
    bool Load_win32(const std::string& path, CPalette* palette, unsigned first = 0, unsigned count = 0);
    virtual bool ReadFromHandle(std::istream& file, CPalette* palette, unsigned first, unsigned count);
    // Decodes the held DIB into target; the palette only matters on a palette display.
    bool ToBitmap(RgbImage& target, CPalette* palette) const;

    const PackedDib* GetDib() const { return m_dib ? &*m_dib : nullptr; }
    bool IsFromResource() const { return m_fromResource; }

private:
    std::optional<PackedDib> m_dib;
    bool m_fromResource = false;
};
