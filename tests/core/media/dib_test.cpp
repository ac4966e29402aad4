/*
 * Builds small BMP files in memory and checks which ones the DIB reader accepts, what pixels and
 * palettes come out, and which damaged ones it refuses. A test sets the few BmpFile fields it
 * cares about, Build turns them into bytes, and Decode passes those through ReadDIBBytes and
 * DIBToBitmap. The later tests drive CTDib with files in a temporary directory or with resources
 * from a fake host. These depend on process-wide state, the message box and the g_bShowErrors
 * switch, which the DibFiles fixture resets after each test.
 */
#include "core/media/dib.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <fstream>
#include <map>
#include <sstream>

#include "core/host/bitmap_resources.h"
#include "core/host/message_box.h"
#include "core/toolkit/helpers.h"
#include "scoped_state.h"
#include "temp_dir.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Writes the low byte first, as BMP fields are stored: 0x1234 becomes 34 12. It overwrites in
// place, so the buffer must already reach past at + 1.
void Put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Same byte order over four bytes, and the buffer must already hold them. A negative height
// arrives here as its two's complement, so -2 is written as FE FF FF FF.
void Put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Byte by byte: gcc's bounds check misreads vector range inserts here.
void Append(Bytes& out, const Bytes& more)
{
    // The two arguments must be different vectors, since push_back may move the storage this loop
    // is reading.
    for (std::uint8_t b : more)
        out.push_back(b);
}

struct Rgb
{
    std::uint8_t r, g, b;
};

// A .BMP file put together field by field, so each test states only what it is about.
struct BmpFile
{
    // Also selects the layout: 12 means the short core header, and other sizes use the long field
    // positions with the remainder left zero.
    std::uint32_t headerSize = 40;
    std::int32_t width = 1;
    std::int32_t height = 1;
    std::uint16_t bits = 24;
    std::uint32_t compression = BI_RGB;
    // Kept apart from table.size() so that a test can let the header disagree with the table. Zero
    // stands for the full table of the depth, for example 256 entries at 8 bits.
    std::uint32_t colorsUsed = 0;
    std::uint32_t imageSize = 0;
    std::vector<Rgb> table;
    Bytes masks;           // stored between header and table
    std::size_t gap = 0;   // bytes between table and pixels, reached through the offset field
    Bytes pixels;
    // Wider than the 32-bit field it fills, so -1 can mean "not set" while every value the field
    // can hold, 0 included, remains available as a false offset.
    std::int64_t offset = -1;  // -1: the true offset

    // Joins file header, info header, masks, colour table, gap and pixels in that order. It checks
    // nothing, so contradictory fields yield a contradictory file, which the rejection tests rely
    // on.
    Bytes Build() const
    {
        const bool core = headerSize == 12;
        Bytes header(headerSize, 0);
        Put32(header, 0, headerSize);
        // The core header has 16-bit sizes and no room for compression, image size or colour
        // count, so those three members have no effect here.
        if (core) {
            Put16(header, 4, static_cast<std::uint32_t>(width));
            Put16(header, 6, static_cast<std::uint32_t>(height));
            Put16(header, 8, 1);
            Put16(header, 10, bits);
        } else {
            Put32(header, 4, static_cast<std::uint32_t>(width));
            Put32(header, 8, static_cast<std::uint32_t>(height));
            Put16(header, 12, 1);
            Put16(header, 14, bits);
            Put32(header, 16, compression);
            Put32(header, 20, imageSize);
            Put32(header, 32, colorsUsed);
        }
        // The 14 bytes of the file header go in first as zeros. Total size and pixel offset are
        // known only once the rest has been appended, so they are filled in at the end.
        Bytes out(14, 0);
        out[0] = 'B';
        out[1] = 'M';
        Append(out, header);
        Append(out, masks);
        // Table entries are stored blue first, with a fourth zero byte except under a core header.
        // 256 colours therefore take 1024 bytes, or 768 for core.
        for (const Rgb& c : table) {
            Append(out, {c.b, c.g, c.r});
            if (!core)
                out.push_back(0);
        }
        // The filler is not zero, so a reader that took the gap for pixels would produce visibly
        // wrong colours.
        Append(out, Bytes(gap, 0x5A));
        const std::size_t bitsAt = out.size();
        Append(out, pixels);
        Put32(out, 2, static_cast<std::uint32_t>(out.size()));
        Put32(out, 10, offset < 0 ? static_cast<std::uint32_t>(bitsAt) : static_cast<std::uint32_t>(offset));
        return out;
    }
};

RgbImage Decode(const Bytes& file)
{
    // The checks here are EXPECT because ASSERT cannot be used in a function that returns a value.
    // If reading fails, the caller gets an empty image and its own comparison fails too, without
    // an empty result being dereferenced.
    auto dib = ReadDIBBytes(file);
    EXPECT_TRUE(dib.has_value());
    RgbImage image;
    if (dib) {
        EXPECT_TRUE(DIBToBitmap(image, *dib));
    }
    return image;
}

// Expected pixels go through RgbPixel, so the tests do not depend on how a pixel is packed.
std::vector<std::uint32_t> Pixels(const std::vector<Rgb>& colours)
{
    std::vector<std::uint32_t> out;
    for (const Rgb& c : colours)
        out.push_back(RgbPixel(c.r, c.g, c.b));
    return out;
}

const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0},
    kOlive{128, 128, 0};

// Rows as stored: each row's bytes, then padding filled with junk so that reading it shows.
Bytes Rows(std::initializer_list<Bytes> rows, std::size_t stride)
{
    Bytes out;
    for (const Bytes& r : rows) {
        Append(out, r);
        // The stride must not be smaller than a row, or the unsigned subtraction wraps to a huge
        // count. Three bytes in a stride of 4 get one junk byte.
        Append(out, Bytes(stride - r.size(), 0xEE));
    }
    return out;
}

// A 3 x 2 picture, top row red green blue, bottom row white black olive, in every depth the game
// reads; odd width makes every depth pad its rows.
struct FormatCase
{
    const char* name;
    std::uint16_t bits;
    std::uint32_t compression;
    std::uint32_t headerSize;
    // Sets the sign of the height as well as the row order: top-down files store the top row first
    // under a negative height.
    bool topDown;
    std::vector<Rgb> table;
    Bytes masks;
    Bytes top, bottom;  // row bytes, padding added by Rows
    // Row bytes rounded up to a multiple of four. Three pixels take 2 bytes at 4 bits, 3 at 8
    // bits, 6 at 16 bits and 9 at 24 bits, giving 4, 4, 8 and 12; at 32 bits the 12 bytes already
    // fit.
    std::size_t stride;
};

TEST(DibFormats, EveryDepthAndRowOrderDecodesTheSamePicture)
{
    const std::vector<Rgb> six = {kRed, kGreen, kBlue, kWhite, kBlack, kOlive};
    // With four bits the high nibble is the left pixel, so 0x01 0x20 gives indices 0, 1, 2 and a
    // spare nibble. The 565 case lists its masks as three little-endian 32-bit values: 0xF800,
    // 0x07E0 and 0x001F. In the 32-bit rows the fourth byte is 9 and must not affect the colour.
    const std::vector<FormatCase> cases = {
        {"4-bit", 4, BI_RGB, 40, false, six, {}, {0x01, 0x20}, {0x34, 0x50}, 4},
        {"4-bit top-down", 4, BI_RGB, 40, true, six, {}, {0x01, 0x20}, {0x34, 0x50}, 4},
        {"8-bit", 8, BI_RGB, 40, false, six, {}, {0, 1, 2}, {3, 4, 5}, 4},
        {"8-bit core header", 8, BI_RGB, 12, false, six, {}, {0, 1, 2}, {3, 4, 5}, 4},
        {"8-bit 124-byte header", 8, BI_RGB, 124, false, six, {}, {0, 1, 2}, {3, 4, 5}, 4},
        {"16-bit 555", 16, BI_RGB, 40, false, {}, {},
         {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00}, {0xFF, 0x7F, 0x00, 0x00, 0x00, 0x42}, 8},
        {"16-bit 565 bit fields", 16, BI_BITFIELDS, 40, true, {},
         {0x00, 0xF8, 0, 0, 0xE0, 0x07, 0, 0, 0x1F, 0, 0, 0},
         {0x00, 0xF8, 0xE0, 0x07, 0x1F, 0x00}, {0xFF, 0xFF, 0x00, 0x00, 0x00, 0x84}, 8},
        {"24-bit", 24, BI_RGB, 40, false, {}, {},
         {0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 128, 128}, 12},
        {"24-bit top-down", 24, BI_RGB, 40, true, {}, {},
         {0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 128, 128}, 12},
        {"24-bit 108-byte header", 24, BI_RGB, 108, false, {}, {},
         {0, 0, 255, 0, 255, 0, 255, 0, 0}, {255, 255, 255, 0, 0, 0, 0, 128, 128}, 12},
        {"32-bit", 32, BI_RGB, 40, false, {}, {},
         {0, 0, 255, 9, 0, 255, 0, 9, 255, 0, 0, 9}, {255, 255, 255, 9, 0, 0, 0, 9, 0, 128, 128, 9}, 12},
    };
    // 555 olive: 128 is 16 of 31, which scales back to 132; 565 olive: red 16 of 31, green 32 of 63.
    for (const FormatCase& c : cases) {
        SCOPED_TRACE(c.name);
        BmpFile f;
        f.headerSize = c.headerSize;
        f.width = 3;
        f.height = c.topDown ? -2 : 2;
        f.bits = c.bits;
        f.compression = c.compression;
        f.table = c.table;
        f.colorsUsed = c.headerSize == 12 ? 0 : static_cast<std::uint32_t>(c.table.size());
        // A core header cannot state a colour count, so the reader expects all 256 entries. With
        // only six, it would look for the pixels too far on.
        if (c.headerSize == 12) {
            f.table.resize(256, kBlack);
        }
        f.masks = c.masks;
        // Files with positive height are stored bottom row first, so the same two rows go in
        // swapped and the decoded picture has to stay the same.
        f.pixels = c.topDown ? Rows({c.top, c.bottom}, c.stride) : Rows({c.bottom, c.top}, c.stride);
        const RgbImage image = Decode(f.Build());
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        // Five of the colours use only 0 and 255 and survive 16 bits exactly; olive, the last,
        // does not. 16 * 255 / 31 is about 131.6 and becomes 132; 32 * 255 / 63 is about 129.5 and
        // becomes 130.
        std::vector<std::uint32_t> expected = Pixels({kRed, kGreen, kBlue, kWhite, kBlack, kOlive});
        if (c.bits == 16)
            expected[5] = c.compression == BI_BITFIELDS ? RgbPixel(132, 130, 0) : RgbPixel(132, 132, 0);
        EXPECT_EQ(image.pixels, expected);
    }
}

TEST(DibFormats, OneBitPicturesUseTheirTwoColours)
{
    // 10 x 1: bits 1010011101 need two bytes and two bytes of padding.
    BmpFile f;
    f.width = 10;
    f.bits = 1;
    f.table = {kBlack, kWhite};
    // The highest bit is the leftmost pixel. Only the top two bits of the second byte belong to
    // the picture, and the 0xFF padding would show up as white if it were read.
    f.pixels = {0b10100111, 0b01000000, 0xFF, 0xFF};
    const RgbImage image = Decode(f.Build());
    const std::uint32_t w = RgbPixel(255, 255, 255), b = RgbPixel(0, 0, 0);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{w, b, w, b, b, w, w, w, b, w}));
}

TEST(DibFormats, FileOffsetFindsPixelsAfterAGapAndIsIgnoredWhenItLies)
{
    BmpFile f;
    f.width = 2;
    f.bits = 24;
    // Two pixels take 6 bytes and are padded to 8. Red is stored as 0, 0, 255 because blue comes
    // first.
    f.pixels = {0, 0, 255, 255, 0, 0, 0, 0};
    f.gap = 6;
    EXPECT_EQ(Decode(f.Build()).pixels, Pixels({kRed, kBlue}));

    // An offset pointing into the header or past the end: the pixels follow the table.
    f.gap = 0;
    // The pixels start at 14 + 40 = 54 and the file ends at 62, so 0 and 20 fall before them and
    // 1000 falls past the end.
    for (std::int64_t lie : {0, 20, 1000}) {
        SCOPED_TRACE(lie);
        f.offset = lie;
        EXPECT_EQ(Decode(f.Build()).pixels, Pixels({kRed, kBlue}));
    }
}

TEST(DibFormats, Rle8RunsLiteralsMovesAndLineEnds)
{
    // 5 x 3, bottom row first: run of 3 index 1 + literal (2, 0); end of line; move right 2
    // and up 1 leaves row 1 black up to x 2, then a run of 2 index 2; end of picture.
    BmpFile f;
    f.width = 5;
    f.height = 3;
    f.bits = 8;
    f.compression = BI_RLE8;
    f.table = {kBlack, kRed, kGreen};
    f.colorsUsed = 3;
    // Read in pairs: 3, 1 paints x 0 to 2; 0, 3 opens a literal of three, which paints x 3 and 4
    // and runs off the row; 0, 0 moves to the start of row 1; 0, 2, 2, 1 jumps to x 2 in row 2; 2,
    // 2 paints two pixels; 0, 0 ends the row and 0, 1 the picture. Pixels that are passed over
    // come out black.
    f.pixels = {3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 0, 0, 1};
    // Literal of 3 is padded to 4 bytes: (2, 0, 1) + pad, so the bottom row is 1 1 1 2 0.
    const RgbImage image = Decode(f.Build());
    const auto k = RgbPixel(0, 0, 0), r = RgbPixel(255, 0, 0), g = RgbPixel(0, 255, 0);
    EXPECT_EQ(image.pixels, (std::vector<std::uint32_t>{
                                k, k, g, g, k,  // top row: moved to (2, 2), run of 2
                                k, k, k, k, k,  // middle row: skipped entirely by the move
                                r, r, r, g, k,  // bottom row: the row end clips the literal's last pixel
                            }));
}

TEST(DibFormats, Rle4AlternatesNibblesAndPadsLiterals)
{
    // 6 x 1: run of 3 alternating 1/2, literal of 3 nibbles 2 1 2 (two bytes, padded to two).
    BmpFile f;
    f.width = 6;
    f.bits = 4;
    f.compression = BI_RLE4;
    f.table = {kBlack, kRed, kGreen};
    f.colorsUsed = 3;
    // 3, 0x12 gives 1, 2, 1, starting with the high nibble. The literal then takes 2, 1, 2 from
    // 0x21 0x20 and leaves the last nibble unused, so red and green alternate across all six
    // pixels.
    f.pixels = {3, 0x12, 0, 3, 0x21, 0x20, 0, 1};
    const auto r = RgbPixel(255, 0, 0), g = RgbPixel(0, 255, 0);
    EXPECT_EQ(Decode(f.Build()).pixels, (std::vector<std::uint32_t>{r, g, r, g, r, g}));
}

TEST(DibFormats, DamagedOrLyingFilesAreRejected)
{
    BmpFile good;
    good.width = 3;
    good.height = 2;
    good.bits = 8;
    good.table = {kRed, kGreen};
    good.colorsUsed = 2;
    // Two rows of 3 pixels, padded to 4 bytes each. The last row's padding may be absent, so 7
    // bytes would be enough, and the case that keeps 6 loses a real pixel.
    good.pixels = Bytes(8, 1);

    struct Case
    {
        const char* name;
        std::function<void(BmpFile&)> damage;
    };
    // Several values aim at overflow. A height of 1 << 30 with 4-byte rows needs 2^32 bytes, which
    // wraps to 0 in 32 bits; INT32_MIN has no positive counterpart in 32 bits; and 0x10002 colours
    // would look like the true count of 2 if cut to 16 bits. The RLE cases stop inside a command:
    // a literal of five with two bytes left, a move with one of its two distances, and a lone byte
    // after a run.
    const std::vector<Case> cases = {
        {"no pixels", [](BmpFile& f) { f.pixels.clear(); }},
        {"last row short", [](BmpFile& f) { f.pixels.resize(6); }},
        {"height far beyond the data", [](BmpFile& f) { f.height = 1 << 30; }},
        {"top-down height beyond the data", [](BmpFile& f) { f.height = -100000; }},
        {"most negative height", [](BmpFile& f) { f.height = INT32_MIN; }},
        {"zero width", [](BmpFile& f) { f.width = 0; }},
        {"negative width", [](BmpFile& f) { f.width = -3; }},
        {"huge width", [](BmpFile& f) { f.width = 0x7FFFFFFF; }},
        {"unknown depth", [](BmpFile& f) { f.bits = 2; }},
        {"embedded compressed picture", [](BmpFile& f) { f.compression = 4; }},
        {"RLE8 on a 4-bit picture", [](BmpFile& f) { f.bits = 4; f.compression = BI_RLE8; }},
        {"RLE top-down", [](BmpFile& f) { f.compression = BI_RLE8; f.height = -2; }},
        {"RLE cut in a literal", [](BmpFile& f) { f.compression = BI_RLE8; f.pixels = {0, 5, 1, 1}; }},
        {"RLE cut in a move", [](BmpFile& f) { f.compression = BI_RLE8; f.pixels = {0, 2, 1}; }},
        {"RLE odd byte", [](BmpFile& f) { f.compression = BI_RLE8; f.pixels = {2, 1, 0}; }},
        {"colour table beyond the file", [](BmpFile& f) { f.colorsUsed = 5000; }},
        {"colour count over 16 bits", [](BmpFile& f) { f.colorsUsed = 0x10002; }},
        {"unknown header size", [](BmpFile& f) { f.headerSize = 64; }},
        {"bit fields without masks", [](BmpFile& f) { f.bits = 16; f.compression = BI_BITFIELDS; f.table.clear();
                                                      f.colorsUsed = 0; f.pixels.clear(); }},
    };
    // The undamaged file has to read first; otherwise the refusals below would not show that the
    // damage caused them.
    ASSERT_TRUE(ReadDIBBytes(good.Build()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case damages its own copy, so one fault cannot hide another.
        BmpFile f = good;
        c.damage(f);
        EXPECT_FALSE(ReadDIBBytes(f.Build()));
    }

    Bytes notBm = good.Build();
    notBm[0] = 'X';
    EXPECT_FALSE(ReadDIBBytes(notBm));
    EXPECT_FALSE(ReadDIBBytes({}));
}

TEST(DibFormats, EveryTruncationOfAFileFailsCleanly)
{
    BmpFile f;
    f.headerSize = 108;
    f.width = 5;
    f.height = 3;
    f.bits = 4;
    f.table = std::vector<Rgb>(16, kOlive);
    f.pixels = Bytes(12, 0x12);
    // 14 + 108 + 64 + 12 = 198 bytes. Five 4-bit pixels need 3 bytes, so each row carries one byte
    // of padding. The loop below stops at 195 bytes, where one byte of the last row is left.
    const Bytes whole = f.Build();
    ASSERT_TRUE(ReadDIBBytes(whole));
    // Cutting the last row's padding is tolerated; cutting a pixel is not.
    for (std::size_t n = 0; n + 2 < whole.size(); ++n) {
        Bytes part(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(ReadDIBBytes(part)) << n << " bytes";
    }
}

TEST(DibFormats, ResourcesMayLackTheFileHeader)
{
    BmpFile f;
    f.width = 1;
    f.pixels = {0, 255, 0, 0};
    const Bytes file = f.Build();
    // Drops the 14-byte file header, leaving data that begins with the info header. Both forms
    // must give the same picture.
    const Bytes packed(file.begin() + 14, file.end());
    for (const Bytes& resource : {file, packed}) {
        auto dib = ReadDIBResource(resource);
        ASSERT_TRUE(dib);
        RgbImage image;
        ASSERT_TRUE(DIBToBitmap(image, *dib));
        EXPECT_EQ(image.pixels, Pixels({kGreen}));
    }
}

TEST(DibFunctions, ColourCountTableSizeAndBits)
{
    struct Case
    {
        std::uint32_t headerSize;
        std::uint16_t bits;
        std::uint32_t colorsUsed;
        std::uint16_t count;
        std::uint32_t tableSize;
    };
    // With a colour count of 0, depths up to 8 bits get two to the power of the depth and 24 bits
    // get none. A 24-bit picture may still carry a table: three colours take 12 bytes, which must
    // be skipped to reach the pixels.
    for (const Case& c : std::vector<Case>{{40, 1, 0, 2, 8},
                                           {40, 4, 0, 16, 64},
                                           {40, 8, 0, 256, 1024},
                                           {40, 8, 7, 7, 28},
                                           {40, 24, 0, 0, 0},
                                           {40, 24, 3, 3, 12},
                                           {12, 8, 0, 256, 768},
                                           {12, 24, 0, 0, 0}}) {
        SCOPED_TRACE(testing::Message() << c.headerSize << "/" << c.bits << "/" << c.colorsUsed);
        BmpFile f;
        f.headerSize = c.headerSize;
        f.bits = c.bits;
        f.colorsUsed = c.colorsUsed;
        f.table = std::vector<Rgb>(c.count, kBlue);
        f.pixels = Bytes(4, 0);
        const auto dib = ReadDIBBytes(f.Build());
        ASSERT_TRUE(dib);
        EXPECT_EQ(DibColorCount(*dib), c.count);
        EXPECT_EQ(DibColorTableSize(*dib), c.tableSize);
        // The data held in memory starts at the info header, not the file header, so with 7
        // colours the pixels lie at 40 + 28 = 68.
        EXPECT_EQ(DibBits(*dib), dib->data() + c.headerSize + c.tableSize);
    }
}

Bytes EightBitFile(std::uint32_t colorsUsed)
{
    BmpFile f;
    f.bits = 8;
    f.colorsUsed = colorsUsed;
    // Entry i is (i, 255 - i, 7), so a colour seen later tells which table entry it came from. A
    // count of 0 is written to the header as it is, but the table still gets its full 256 entries.
    const std::size_t n = colorsUsed ? colorsUsed : 256;
    for (std::size_t i = 0; i < n; ++i)
        f.table.push_back({static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7});
    f.pixels = Bytes(4, 0);
    return f.Build();
}

TEST(DibPalettes, IdentityPaletteKeepsTheStaticColoursAtBothEnds)
{
    const auto dib = ReadDIBBytes(EightBitFile(0));
    ASSERT_TRUE(dib);
    const auto palette = CreateIdentityPalette(*dib, 0, 0);
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->version, 0x300);
    ASSERT_EQ(palette->entries.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        const PaletteEntry& e = palette->entries[static_cast<std::size_t>(i)];
        // Ten entries at each end belong to the system palette; the 236 between them, 10 to 245,
        // come from the picture and carry PC_NOCOLLAPSE.
        if (i < 10 || i >= 246) {
            EXPECT_EQ(e, SystemPaletteEntry(i));
            EXPECT_EQ(e.flags, 0);
        } else {
            EXPECT_EQ(e, (PaletteEntry{static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i), 7,
                                       PC_NOCOLLAPSE}));
        }
    }
    // The loop compares the ends only with SystemPaletteEntry, so black first and white last are
    // also fixed here by value.
    EXPECT_EQ(palette->entries[0], (PaletteEntry{0, 0, 0, 0}));
    EXPECT_EQ(palette->entries[255], (PaletteEntry{255, 255, 255, 0}));

    // A reserved range is marked for animation; a small table is all static colours.
    const auto animated = CreateIdentityPalette(*dib, 100, 3);
    ASSERT_TRUE(animated);
    EXPECT_EQ(animated->entries[99].flags, PC_NOCOLLAPSE);
    EXPECT_EQ(animated->entries[100].flags, PC_RESERVED);
    EXPECT_EQ(animated->entries[102].flags, PC_RESERVED);
    EXPECT_EQ(animated->entries[103].flags, PC_NOCOLLAPSE);
    const auto small = CreateIdentityPalette(*ReadDIBBytes(EightBitFile(16)), 0, 0);
    ASSERT_TRUE(small);
    ASSERT_EQ(small->entries.size(), 16u);
    EXPECT_EQ(small->entries[9], SystemPaletteEntry(9));
    EXPECT_EQ(small->entries[12], SystemPaletteEntry(12));
}

TEST(DibPalettes, ResourcePaletteTakesEveryTableEntry)
{
    const auto dib = ReadDIBBytes(EightBitFile(16));
    const auto palette = CreateDibPalette(*dib, true);
    ASSERT_TRUE(palette);
    ASSERT_EQ(palette->entries.size(), 16u);
    // Unlike the identity palette, index 0 keeps the picture's own colour instead of the system's
    // black, and the flags stay 0.
    EXPECT_EQ(palette->entries[0], (PaletteEntry{0, 255, 7, 0}));
    EXPECT_EQ(palette->entries[15], (PaletteEntry{15, 240, 7, 0}));
}

// Stands in for the real message box: it answers Ok at once, keeps the text for later comparison
// and checks the icon on each call.
class RecordingBox final : public host::IMessageBox
{
public:
    std::vector<std::string> shown;
    host::MsgAnswer Show(const std::string& text, host::MsgButtons, host::MsgIcon icon) override
    {
        EXPECT_EQ(icon, host::MsgIcon::Exclamation);
        shown.push_back(text);
        return host::MsgAnswer::Ok;
    }
};

class DibFiles : public testing::Test
{
protected:
    void SetUp() override
    {
        host::SetMessageBox(&m_box);
    }
    void TearDown() override
    {
        // The installed pointer refers to a member of this fixture, so it must be cleared before
        // the fixture is destroyed. The error switch is global too and would otherwise stay on for
        // later tests.
        host::SetMessageBox(nullptr);
        g_bShowErrors = false;
    }
    std::string Write(const std::string& name, const Bytes& bytes)
    {
        const auto path = m_dir / name;
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a caller opens it. Binary mode keeps bytes equal to a newline from
        // being translated on Windows.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
        return path.string();
    }

    RecordingBox m_box;
    // Must stay declared before m_dir, which is initialised from it; members are initialised in
    // order of declaration.
    TempDir m_temp{"brv-dib"};
    const std::filesystem::path m_dir = m_temp.Path();
};

TEST_F(DibFiles, FirstPictureDefinesThePaletteLaterOnesLeaveIt)
{
    BmpFile trueColour;
    trueColour.pixels = {1, 2, 3, 0};
    CPalette palette;
    CTDib dib;
    // A 24-bit picture has no colour table, so loading it leaves the palette empty for a later
    // picture to define.
    ASSERT_TRUE(dib.Load_win32(Write("a.bmp", trueColour.Build()), &palette));
    EXPECT_FALSE(palette.HasPalette());
    RgbImage image;
    ASSERT_TRUE(dib.ToBitmap(image, &palette));
    EXPECT_EQ(image.Pixel(0, 0), RgbPixel(3, 2, 1));

    ASSERT_TRUE(dib.Load_win32(Write("b.bmp", EightBitFile(0)), &palette));
    ASSERT_TRUE(palette.HasPalette());
    // Entry 10 is the first that does not hold a system colour, so its red of 10 shows that the
    // table of b.bmp was used. After c.bmp, which is red throughout, a replaced palette would give
    // 255 here.
    EXPECT_EQ(palette.Get()->entries[10].red, 10);

    BmpFile other;
    other.bits = 8;
    other.table = std::vector<Rgb>(256, kRed);
    other.pixels = Bytes(4, 0);
    ASSERT_TRUE(dib.Load_win32(Write("c.bmp", other.Build()), &palette));
    EXPECT_EQ(palette.Get()->entries[10].red, 10);
    EXPECT_TRUE(m_box.shown.empty());
}

TEST_F(DibFiles, DiagnosticsOnlyUnderTheErrorSwitch)
{
    const std::string missing = (m_dir / "missing.bmp").string();
    Bytes broken = EightBitFile(0);
    // The full file is 14 + 40 + 1024 + 4 = 1082 bytes, so cutting it to 200 keeps the headers and
    // ends inside the colour table.
    broken.resize(200);
    const std::string damaged = Write("broken.bmp", broken);

    CTDib dib;
    EXPECT_FALSE(dib.Load_win32(missing, nullptr));
    EXPECT_FALSE(dib.Load_win32(damaged, nullptr));
    EXPECT_TRUE(m_box.shown.empty());

    // The same two failures are repeated with the switch on. Each adds one message, and the
    // wording tells a file that cannot be opened from one that cannot be decoded.
    g_bShowErrors = true;
    EXPECT_FALSE(dib.Load_win32(missing, nullptr));
    EXPECT_FALSE(dib.Load_win32(damaged, nullptr));
    EXPECT_FALSE(dib.GetDib());
    EXPECT_EQ(m_box.shown, (std::vector<std::string>{"CTDib:Load_win32: Cannot open file " + missing + "\n",
                                                      "CTDib:Load_win32: Cannot load bitmap from file " + damaged +
                                                          "\n"}));
}

class FakeResources final : public host::IBitmapResources
{
public:
    std::map<std::uint16_t, Bytes> bitmaps;
    // Returns a copy of the stored bytes, or an empty optional for an unknown id, which is how
    // LoadResource meets a missing picture in the test below.
    std::optional<Bytes> Find(std::uint16_t id) override
    {
        auto it = bitmaps.find(id);
        return it == bitmaps.end() ? std::nullopt : std::optional<Bytes>(it->second);
    }
};

TEST_F(DibFiles, ResourcesComeFromTheHostAndFillAnEmptyPalette)
{
    FakeResources resources;
    resources.bitmaps[112] = EightBitFile(16);
    // Puts the fake in place for this test only. It is declared after the map it serves and so
    // goes away first.
    ScopedBitmapResources installed(resources);
    g_bShowErrors = true;

    CTDib dib;
    CPalette palette;
    // An unknown id fails without a message even though the error switch is on, as the empty list
    // at the end confirms, and it leaves the palette untouched.
    EXPECT_FALSE(dib.LoadResource(999, &palette));
    EXPECT_FALSE(palette.HasPalette());
    ASSERT_TRUE(dib.LoadResource(112, &palette));
    EXPECT_TRUE(dib.IsFromResource());
    ASSERT_TRUE(palette.HasPalette());
    // All sixteen colours, none kept back for the display.
    EXPECT_EQ(palette.Get()->entries[0], (PaletteEntry{0, 255, 7, 0}));

    // A later file load is no longer a resource.
    ASSERT_TRUE(dib.Load_win32(Write("d.bmp", EightBitFile(0)), nullptr));
    EXPECT_FALSE(dib.IsFromResource());
    EXPECT_TRUE(m_box.shown.empty());
}

}  // namespace
