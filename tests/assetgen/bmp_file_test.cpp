/*
 * Checks the picture encoders and the palette indexer by reading their output back. Header fields
 * are read at fixed byte offsets, while pixels go through the game's DIB reader or, for cursors,
 * through Qt's. Each test builds its own small picture, so none depends on another.
 */
#include "assetgen/bmp_file.h"
#include "assetgen/colours.h"
#include "assetgen/decoded_picture.h"

#include "core/media/dib.h"

#include <gtest/gtest.h>

#include <QImage>

#include <cstdint>

namespace {

using assetgen::Bytes;
using assetgen::IndexedImage;
using assetgen::Rgb;


// Through the game's own reader, as a .BMP file of a data folder.
QImage Decode(const Bytes& bytes)
{
    // Bytes that cannot be read or converted give a null image. The order of the test matters, as
    // dib may be dereferenced only once it is known to hold something.
    const auto dib = ReadDIBBytes(bytes);
    RgbImage decoded;
    if (!dib || !DIBToBitmap(decoded, *dib))
        return {};
    return ToImage(decoded);
}

// Odd widths need row padding; each depth packs its pixels differently.
TEST(BmpFile, IndexedPicturesRoundTripAtEveryDepth)
{
    for (int bits : {1, 4, 8}) {
        SCOPED_TRACE(bits);
        IndexedImage image;
        image.width = 5;
        image.height = 3;
        // The palette gets at most seven entries, fewer than the 16 or 256 that 4 and 8 bits
        // allow, so the file's table has to be filled up. At 1 bit it has exactly two.
        const int colours = 1 << bits;
        for (int i = 0; i < std::min(colours, 7); ++i)
            image.palette.push_back({static_cast<std::uint8_t>(30 * i), static_cast<std::uint8_t>(255 - 20 * i),
                                     static_cast<std::uint8_t>(7 * i)});
        // With seven colours the first row is 0, 5, 3, 1, 6. Neighbours differ, so swapped or
        // shifted pixels within a byte would show.
        for (int i = 0; i < 15; ++i)
            image.pixels.push_back(static_cast<std::uint8_t>((i * 5 + i / 5) % image.palette.size()));

        const Bytes bytes = EncodeBmp(image, bits);
        // The pixel rows follow the full colour table at once, whatever the offset field says.
        const std::uint32_t tableEnd = 14 + 40 + 4 * colours;
        // The signature is the letters BM read as a little-endian number. The table ends at byte
        // 62, 118 or 1078 for 1, 4 or 8 bits.
        EXPECT_EQ(U16(bytes, 0), 0x4D42);
        EXPECT_EQ(U32(bytes, 2), bytes.size());
        EXPECT_EQ(U32(bytes, 10), tableEnd);
        EXPECT_EQ(U32(bytes, 14), 40u);
        EXPECT_EQ(U16(bytes, 28), bits);
        EXPECT_EQ(U32(bytes, 30), 0u);  // uncompressed
        EXPECT_EQ(U32(bytes, 46), 0u);  // full table
        // Rows are rounded up to whole groups of 32 bits: five pixels take 4 bytes at 1 and 4
        // bits, and 8 bytes at 8 bits. The 4-bit file is thus 118 + 3 * 4 = 130 bytes long.
        const std::uint32_t stride = ((5 * bits + 31) / 32) * 4;
        EXPECT_EQ(bytes.size(), tableEnd + stride * 3);

        const QImage decoded = Decode(bytes);
        ASSERT_FALSE(decoded.isNull());
        ASSERT_EQ(decoded.size(), QSize(5, 3));
        const QImage expected = image.ToQImage();
        // The mask leaves out the alpha byte, so only the colours are compared.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(decoded.pixel(x, y) & 0xFFFFFF, expected.pixel(x, y) & 0xFFFFFF) << x << "," << y;
    }
}

TEST(BmpFile, TrueColourRoundTripsWithPaddedRows)
{
    QImage image(7, 2, QImage::Format_RGB32);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 7; ++x)
            image.setPixel(x, y, qRgb(x * 30, y * 100, 255 - x * 9));
    const Bytes bytes = assetgen::EncodeBmp24(image);
    // With 24 bits there is no colour table, so the pixels start right after the headers, at 14 +
    // 40.
    EXPECT_EQ(U32(bytes, 10), 54u);
    EXPECT_EQ(U16(bytes, 28), 24);
    EXPECT_EQ(bytes.size(), 54u + 2 * 24);  // 21 bytes a row, padded to 24
    EXPECT_EQ(Decode(bytes), image);
}

// The cases reuse one picture, and each call breaks a different rule: palette size, depth, pixel
// index, pixel count.
TEST(BmpFile, RefusesPicturesItCannotWrite)
{
    IndexedImage image;
    image.width = 2;
    image.height = 1;
    image.palette = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}};
    image.pixels = {0, 2};
    EXPECT_THROW(EncodeBmp(image, 1), std::invalid_argument);  // three colours in one bit
    // Three bits is not a BMP depth, although three colours would fit.
    EXPECT_THROW(EncodeBmp(image, 3), std::invalid_argument);
    image.pixels = {0, 5};
    // Four bits can hold the value 5, so it is the three-entry palette that rules it out.
    EXPECT_THROW(EncodeBmp(image, 4), std::invalid_argument);  // index beyond the table
    image.pixels = {0};
    // One pixel is given where a 2 x 1 picture needs two.
    EXPECT_THROW(EncodeBmp(image, 8), std::invalid_argument);
}

TEST(BmpFile, CursorKeepsItsHotSpotAndTransparency)
{
    QImage image(32, 32, QImage::Format_ARGB32);
    // Everything starts transparent, then ten opaque pixels are set from (3, 5) to (12, 5),
    // beginning at the hot spot.
    image.fill(0);
    for (int i = 0; i < 10; ++i)
        image.setPixel(3 + i, 5, qRgb(200, 10, 10));
    const Bytes bytes = assetgen::EncodeCur(image, {3, 5});
    EXPECT_EQ(U16(bytes, 2), 2);  // a cursor, not an icon
    // A cursor's directory entry holds the hot spot's x and y in these two fields, where an icon
    // has its planes and bit count.
    EXPECT_EQ(U16(bytes, 10), 3);
    EXPECT_EQ(U16(bytes, 12), 5);

    const QImage decoded =
        QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()), "CUR")
            .convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(decoded.size(), QSize(32, 32));
    EXPECT_EQ(decoded.pixel(3, 5), qRgb(200, 10, 10));
    // The neighbours to the left and below are still clear, so the row was neither shifted nor
    // mirrored.
    EXPECT_EQ(qAlpha(decoded.pixel(2, 5)), 0);
    EXPECT_EQ(qAlpha(decoded.pixel(3, 6)), 0);
}

TEST(Colours, PaletteTableKeepsTheStaticColoursAtBothEnds)
{
    // More colours than the table holds: a smooth ramp must come out close to itself.
    QImage ramp(256, 4, QImage::Format_RGB32);
    // Red changes with each column and green with each row, giving 1024 different colours for a
    // table of 256.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x)
            ramp.setPixel(x, y, qRgb(x, (x * 3 + y * 60) % 256, 255 - x));
    const IndexedImage indexed = assetgen::IndexForPalette(ramp);
    ASSERT_EQ(indexed.palette.size(), 256u);
    const auto& fixed = assetgen::StaticColours();
    // The first ten static colours sit at 0 to 9 and the other ten at 246 to 255, which leaves 236
    // entries for the picture.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(indexed.palette[i], fixed[i]);
        EXPECT_EQ(indexed.palette[246 + i], fixed[10 + i]);
    }
    const QImage back = indexed.ToQImage();
    int worst = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 256; ++x) {
            const QRgb a = ramp.pixel(x, y), b = back.pixel(x, y);
            // Keeps the largest error of a single channel over the whole picture, so one badly
            // matched pixel is enough to fail the limit.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 24);

    // Few colours are kept exactly, in the picture's own entries.
    QImage few(3, 1, QImage::Format_RGB32);
    few.setPixel(0, 0, qRgb(1, 2, 3));
    few.setPixel(1, 0, qRgb(0, 0, 0));
    few.setPixel(2, 0, qRgb(200, 100, 50));
    const IndexedImage exact = assetgen::IndexForPalette(few);
    // Converted first because QImage also compares formats, and the indexed picture would differ
    // from few by that alone.
    EXPECT_EQ(exact.ToQImage().convertToFormat(QImage::Format_RGB32), few);
    // Even plain black must get an entry from 10 to 245 rather than use one of the static colours
    // at the ends.
    for (std::uint8_t p : exact.pixels) {
        EXPECT_GE(p, 10);
        EXPECT_LT(p, 246);
    }
}

}  // namespace
