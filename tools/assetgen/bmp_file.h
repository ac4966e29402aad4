#pragma once

// Windows picture files as the game reads them: .BMP with the 14-byte file header and the
// 40-byte info header, rows bottom-up and padded to four bytes, the pixel rows directly after
// the colour table; and .CUR cursors with their hot spot.

#include <cstdint>
#include <string>
#include <vector>

#include <QImage>
#include <QPoint>

namespace assetgen {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A picture whose pixels index its own colour table.
struct IndexedImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> palette;
    std::vector<std::uint8_t> pixels;  // row by row from the top, width * height

    std::uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    QImage ToQImage() const;
};

using Bytes = std::vector<std::uint8_t>;

// bits is 1, 4 or 8; the colour table is written in full (2^bits entries, colours-used 0).
Bytes EncodeBmp(const IndexedImage& image, int bits);
Bytes EncodeBmp24(const QImage& image);

// A 32 x 32 (or other size) colour cursor: 32-bit colour with alpha plus the 1-bit AND mask.
Bytes EncodeCur(const QImage& image, QPoint hotSpot);

}  // namespace assetgen
