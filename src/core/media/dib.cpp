/*
 * Reads Windows bitmaps from files, streams or resources into a packed DIB (header, masks, colour
 * table and pixels in one block, without the file header) and turns them into RGB pictures and
 * palettes. ParseDib is the gate: it checks the header and works out the offsets that the decoders
 * and palette builders then use without further bounds tests. CTDib holds one packed DIB, fills it
 * through the Read functions, may fill an empty palette on the way, and decodes afresh at each
 * ToBitmap.
 */
#include "core/media/dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <fstream>
#include <istream>
#include <new>

#include "core/host/bitmap_resources.h"
#include "core/toolkit/helpers.h"

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::uint16_t kBmSignature = 0x4D42;  // "BM" read as a little-endian word
// No picture of the game comes near this; a larger file is not a picture we can show.
constexpr std::int64_t kMaxFileSize = std::int64_t{128} << 20;

using Bytes = std::span<const std::uint8_t>;

// Does no bounds test; the caller must have checked that at + 1 lies inside the span.
std::uint16_t Read16(Bytes b, std::size_t at)
{
    return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

std::uint32_t Read32(Bytes b, std::size_t at)
{
    return std::uint32_t{b[at]} | (std::uint32_t{b[at + 1]} << 8) | (std::uint32_t{b[at + 2]} << 16) |
           (std::uint32_t{b[at + 3]} << 24);
}

// The toolkit's diagnostics, shown only under the error switch.
template <class... Args>
void ShowError(std::string_view format, const Args&... args)
{
    if (g_bShowErrors)
        ErrorBox(format, args...);
}

// The 40-byte info header and its longer successors. The 12-byte core header has another field
// layout and is handled apart in ParseDib.
bool IsInfoHeaderSize(std::uint32_t size)
{
    return size == 40 || size == 52 || size == 56 || size == 108 || size == 124;
}

bool IsSupportedBitCount(std::uint16_t bits)
{
    return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

// Run-length streams count rows from the bottom, so they are refused for top-down pictures;
// channel masks make sense just for 16 and 32 bits.
bool IsCompressionFor(std::uint32_t compression, std::uint16_t bits, bool topDown)
{
    switch (compression) {
    case BI_RGB:
        return true;
    case BI_RLE8:
        return bits == 8 && !topDown;
    case BI_RLE4:
        return bits == 4 && !topDown;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS:
        return bits == 16 || bits == 32;
    default:
        return false;
    }
}

// Walks an RLE8 or RLE4 stream, calling put(x, row, index) for every pixel inside the picture, rows
// counted from the bottom. Runs past the right edge and moves past the picture are clipped, as a
// display driver would; a stream cut off in the middle of a command is damaged.
template <class Put>
bool WalkRle(Bytes data, bool fourBit, std::int64_t width, std::int64_t height, Put&& put)
{
    std::size_t i = 0;
    std::int64_t x = 0;
    std::int64_t y = 0;
    auto emit = [&](std::uint8_t index) {
        if (x < width)
            put(x, y, index);
        ++x;
    };
    // Ends when the picture is full or the data runs out. Since y is tested before each command,
    // put is not called for a row outside the picture, even after a move.
    while (y < height && i < data.size()) {
        if (i + 2 > data.size())
            return false;
        const std::uint8_t count = data[i];
        const std::uint8_t value = data[i + 1];
        i += 2;
        // An encoded run. In RLE4 the two halves of value alternate, high half first: count 5 with
        // value 0x3A gives 3, A, 3, A, 3.
        if (count > 0) {
            for (int k = 0; k < count && x < width; ++k)
                emit(fourBit ? static_cast<std::uint8_t>(k & 1 ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0:  // end of line
            x = 0;
            ++y;
            break;
        case 1:  // end of picture
            return true;
        case 2:  // move right and up
            if (i + 2 > data.size())
                return false;
            // Skipped pixels are not reported to put, so they keep whatever the target held
            // before.
            x += data[i];
            y += data[i + 1];
            i += 2;
            break;
        default: {  // literal pixels, padded to a word
            // Five RLE4 pixels take 3 bytes and are padded to 4.
            const std::size_t bytes = fourBit ? (value + 1u) / 2u : value;
            if (i + bytes > data.size())
                return false;
            // Clipping stops the loop early, but i advances by the full literal length below, so
            // the next command is still found.
            for (int k = 0; k < value && x < width; ++k) {
                const std::uint8_t b = data[i + (fourBit ? static_cast<std::size_t>(k / 2) : static_cast<std::size_t>(k))];
                emit(fourBit ? static_cast<std::uint8_t>(k & 1 ? b & 0x0F : b >> 4) : b);
            }
            // The padding byte may be absent at the very end of the data; the minimum keeps i from
            // passing it.
            i += std::min((bytes + 1) & ~std::size_t{1}, data.size() - i);
            break;
        }
        }
    }
    // A stream without its end mark ends where the data or the picture does.
    return true;
}

bool CheckPixelData(const DibLayout& l, Bytes dib)
{
    const Bytes bits = dib.subspan(l.bitsOffset, l.bitsSize);
    // A dry run with an empty put: it finds commands cut off in the middle before a decoder writes
    // pixels.
    if (l.compression == BI_RLE8 || l.compression == BI_RLE4)
        return WalkRle(bits, l.compression == BI_RLE4, l.width, l.height, [](std::int64_t, std::int64_t, std::uint8_t) {});
    // The last row's padding may be missing; its pixels may not.
    const std::size_t lastRow = (static_cast<std::size_t>(l.width) * l.bitCount + 7) / 8;
    // For 24 bits, width 3 and height 2 the stride is 12 and the last row needs 9 bytes, so 21
    // bytes are enough.
    return l.RowStride() * static_cast<std::size_t>(l.height - 1) + lastRow <= l.bitsSize;
}

// One channel of a 16- or 32-bit pixel scaled to 0..255, so that a full 5- or 6-bit channel
// gives 255 and pure colours keep their keys.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // The members are initialised in declaration order, and max needs shift. A zero mask takes
    // shift 0, because countr_zero would give 32, too far to shift a 32-bit value.
    explicit Channel(std::uint32_t m) : mask(m), shift(m ? std::countr_zero(m) : 0), max(m >> shift) {}
    std::uint8_t operator()(std::uint32_t pixel) const
    {
        if (max == 0)
            return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        // Adding max / 2 rounds to nearest. Mask 0x7C00 has shift 10 and max 31, so a channel
        // value of 16 gives (4080 + 15) / 31 = 132, and 31 gives 255.
        return static_cast<std::uint8_t>((v * 255 + max / 2) / max);
    }
};

// Returns 256 entries whatever the table's length, with black after its end, so an 8-bit pixel
// value can index it without a test.
std::array<std::uint32_t, 256> ColourLookup(const DibLayout& l, Bytes dib)
{
    std::array<std::uint32_t, 256> lut;
    lut.fill(RgbPixel(0, 0, 0));
    const std::size_t entry = l.core ? 3 : 4;
    const std::size_t n = std::min<std::size_t>(l.colorCount, 256);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = l.tableOffset + i * entry;
        // Table entries are stored blue, green, red; info headers add a fourth byte, which is
        // skipped.
        lut[i] = RgbPixel(dib[at + 2], dib[at + 1], dib[at]);
    }
    return lut;
}

// Expects a layout whose pixel data was checked and an out.pixels already sized to width times
// height; it tests neither.
void DecodeRows(const DibLayout& l, Bytes dib, RgbImage& out)
{
    const auto lut = ColourLookup(l, dib);
    const Channel red(l.masks[0]), green(l.masks[1]), blue(l.masks[2]);
    const std::uint8_t* bits = dib.data() + l.bitsOffset;
    const std::size_t stride = l.RowStride();
    for (int row = 0; row < l.height; ++row) {
        // The output runs from the top. In a bottom-up picture of height 10, output row 0 comes
        // from source row 9.
        const int sourceRow = l.topDown ? row : l.height - 1 - row;
        const std::uint8_t* s = bits + static_cast<std::size_t>(sourceRow) * stride;
        std::uint32_t* d = out.pixels.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(l.width);
        for (int x = 0; x < l.width; ++x) {
            switch (l.bitCount) {
            case 1:
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                d[x] = lut[(s[x >> 3] >> (7 - (x & 7))) & 1];
                break;
            case 4:
                // Even x takes the high half of the byte, odd x the low half.
                d[x] = lut[x & 1 ? s[x >> 1] & 0x0F : s[x >> 1] >> 4];
                break;
            case 8:
                d[x] = lut[s[x]];
                break;
            case 16: {
                const std::uint32_t p = static_cast<std::uint32_t>(s[2 * x] | (s[2 * x + 1] << 8));
                d[x] = RgbPixel(red(p), green(p), blue(p));
                break;
            }
            case 24:
                d[x] = RgbPixel(s[3 * x + 2], s[3 * x + 1], s[3 * x]);
                break;
            // ParseDib lets no other depth than 32 bits reach this case.
            default: {
                const std::uint32_t p = std::uint32_t{s[4 * x]} | (std::uint32_t{s[4 * x + 1]} << 8) |
                                        (std::uint32_t{s[4 * x + 2]} << 16) | (std::uint32_t{s[4 * x + 3]} << 24);
                d[x] = RgbPixel(red(p), green(p), blue(p));
                break;
            }
            }
        }
    }
}

// Pixels that the stream skips are left alone, so the caller must fill the image with the
// background first.
void DecodeRle(const DibLayout& l, Bytes dib, RgbImage& out)
{
    const auto lut = ColourLookup(l, dib);
    const Bytes bits = dib.subspan(l.bitsOffset, l.bitsSize);
    const std::int64_t height = l.height;
    const std::int64_t width = l.width;
    WalkRle(bits, l.compression == BI_RLE4, width, height, [&](std::int64_t x, std::int64_t y, std::uint8_t index) {
        // WalkRle counts rows from the bottom, so y = 0 lands in the last output row.
        out.pixels[static_cast<std::size_t>((height - 1 - y) * width + x)] = lut[index];
    });
}

std::optional<LogPalette> TablePalette(const PackedDib& dib, const DibLayout& l)
{
    LogPalette palette;
    palette.entries.resize(l.colorCount);
    const std::size_t entry = l.core ? 3 : 4;
    for (std::size_t i = 0; i < l.colorCount; ++i) {
        const std::size_t at = l.tableOffset + i * entry;
        palette.entries[i] = {dib[at + 2], dib[at + 1], dib[at], 0};
    }
    return palette;
}

}  // namespace

std::size_t DibLayout::RowStride() const
{
    // Rows are padded to 4 bytes: 5 pixels of 8 bits are 40 bits, which round up to 64 bits, or 8
    // bytes.
    return (static_cast<std::size_t>(width) * bitCount + 31) / 32 * 4;
}

// Returns a layout whose colour table and bitsOffset lie inside dib, or nothing for damaged or
// unsupported input. With checkPixels false the pixel data may be too short, which is enough for
// callers that want the header or the table.
std::optional<DibLayout> ParseDib(std::span<const std::uint8_t> dib, bool checkPixels)
{
    if (dib.size() < 4)
        return std::nullopt;
    DibLayout l;
    l.headerSize = Read32(dib, 0);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t colorsUsed = 0;
    std::uint32_t imageSize = 0;
    if (l.headerSize == 12) {
        if (dib.size() < 12)
            return std::nullopt;
        l.core = true;
        width = Read16(dib, 4);
        height = Read16(dib, 6);
        l.bitCount = Read16(dib, 10);
    } else if (IsInfoHeaderSize(l.headerSize)) {
        if (dib.size() < l.headerSize)
            return std::nullopt;
        width = static_cast<std::int32_t>(Read32(dib, 4));
        height = static_cast<std::int32_t>(Read32(dib, 8));
        l.bitCount = Read16(dib, 14);
        l.compression = Read32(dib, 16);
        imageSize = Read32(dib, 20);
        colorsUsed = Read32(dib, 32);
        // A negative height marks a top-down picture. The negation is done in 64 bits, where even
        // the smallest 32-bit value has a positive counterpart.
        if (height < 0) {
            l.topDown = true;
            height = -height;
        }
    } else {
        return std::nullopt;
    }
    // The sides are limited before they are multiplied.
    if (width <= 0 || height <= 0 || width > kMaxDibSide || height > kMaxDibSide || width * height > kMaxDibPixels)
        return std::nullopt;
    if (!IsSupportedBitCount(l.bitCount) || !IsCompressionFor(l.compression, l.bitCount, l.topDown))
        return std::nullopt;
    l.width = static_cast<std::int32_t>(width);
    l.height = static_cast<std::int32_t>(height);

    std::size_t maskBytes = 0;
    if (l.compression == BI_BITFIELDS || l.compression == BI_ALPHABITFIELDS) {
        // Later headers carry the masks; after the basic info header they follow it.
        const std::size_t at = 40;
        // The masks start at byte 40 in both cases. After a 40-byte header they take extra room,
        // three or four words, which moves the colour table back.
        if (l.headerSize == 40)
            maskBytes = l.compression == BI_ALPHABITFIELDS ? 16 : 12;
        if (dib.size() < at + 12)
            return std::nullopt;
        for (std::size_t c = 0; c < 3; ++c)
            l.masks[c] = Read32(dib, at + 4 * c);
    } else if (l.bitCount == 16) {
        // Without explicit masks a 16-bit pixel holds 5 bits each of red, green and blue, with the
        // top bit unused.
        l.masks[0] = 0x7C00;
        l.masks[1] = 0x03E0;
        l.masks[2] = 0x001F;
    } else if (l.bitCount == 32) {
        l.masks[0] = 0x00FF0000;
        l.masks[1] = 0x0000FF00;
        l.masks[2] = 0x000000FF;
    }

    // colorCount has 16 bits; a larger number would be cut short by the cast and give a wrong
    // pixel offset.
    if (colorsUsed > 0xFFFF)
        return std::nullopt;
    // A count of 0 means a full table, so 8 bits give 256 entries. A count given for a deeper
    // picture is kept, because its table still stands before the pixels.
    if (!l.core && colorsUsed != 0)
        l.colorCount = static_cast<std::uint16_t>(colorsUsed);
    else
        l.colorCount = l.bitCount <= 8 ? static_cast<std::uint16_t>(1u << l.bitCount) : 0;

    l.tableOffset = l.headerSize + maskBytes;
    // A 40-byte header with 256 four-byte entries puts the pixels at 40 + 1024 = 1064.
    l.bitsOffset = l.tableOffset + std::size_t{l.colorCount} * (l.core ? 3 : 4);
    if (l.bitsOffset > dib.size())
        return std::nullopt;
    l.bitsSize = dib.size() - l.bitsOffset;
    // The stated size keeps bytes after the stream from being read as further commands; a size
    // larger than the data is cut down to it.
    if ((l.compression == BI_RLE8 || l.compression == BI_RLE4) && imageSize != 0)
        l.bitsSize = std::min<std::size_t>(l.bitsSize, imageSize);
    if (checkPixels && !CheckPixelData(l, dib))
        return std::nullopt;
    return l;
}

std::optional<PackedDib> ReadDIBBytes(std::span<const std::uint8_t> file)
{
    if (file.size() < kFileHeaderSize || Read16(file, 0) != kBmSignature)
        return std::nullopt;
    const Bytes body = file.subspan(kFileHeaderSize);
    // Pixels are not checked yet, because the file header may place them after a gap.
    const auto header = ParseDib(body, false);
    if (!header)
        return std::nullopt;
    // Pixels follow the colour table unless the file header points at a place further on.
    const std::size_t tableEnd = header->bitsOffset;
    // The offset counts from the start of the file. If the table ends at 1064, the pixels normally
    // start at 1078; with 1100 the 22 bytes between are left out of the packed DIB. An offset
    // before the table's end or past the file is ignored.
    const std::size_t offset = Read32(file, 10);
    const std::size_t pixels =
        offset >= kFileHeaderSize + tableEnd && offset <= file.size() ? offset - kFileHeaderSize : tableEnd;
    PackedDib dib;
    dib.reserve(tableEnd + (body.size() - pixels));
    dib.insert(dib.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(tableEnd));
    dib.insert(dib.end(), body.begin() + static_cast<std::ptrdiff_t>(pixels), body.end());
    // The gap is gone now, so the layout is worked out again on the joined bytes before they are
    // returned.
    if (!ParseDib(dib))
        return std::nullopt;
    return dib;
}

// Reads from the current position to the end, so the stream must be seekable and the bitmap must
// be the last thing in it.
std::optional<PackedDib> ReadDIBFile(std::istream& file)
{
    const std::streampos start = file.tellg();
    if (start < 0 || !file.seekg(0, std::ios::end))
        return std::nullopt;
    const std::streamoff length = file.tellg() - start;
    file.seekg(start);
    // The length is limited before memory is requested, and the stream state shows whether the
    // seek back worked.
    if (length < static_cast<std::streamoff>(kFileHeaderSize) || length > kMaxFileSize || !file)
        return std::nullopt;
    std::vector<std::uint8_t> bytes;
    try {
        bytes.resize(static_cast<std::size_t>(length));
    } catch (const std::bad_alloc&) {
        ShowError("ReadDIBFile: Cannot allocate memory. Needed: %ld bytes\n",
                  static_cast<long>(length - static_cast<std::streamoff>(kFileHeaderSize)));
        return std::nullopt;
    }
    file.read(reinterpret_cast<char*>(bytes.data()), length);
    if (file.gcount() != length)
        return std::nullopt;
    return ReadDIBBytes(bytes);
}

std::optional<PackedDib> ReadDIBResource(std::span<const std::uint8_t> resource)
{
    // A resource may come with or without the file header. The two cannot be confused: a bare DIB
    // starts with its header size, and no accepted size has this signature as its low word.
    if (resource.size() >= 2 && Read16(resource, 0) == kBmSignature)
        return ReadDIBBytes(resource);
    if (!ParseDib(resource))
        return std::nullopt;
    return PackedDib(resource.begin(), resource.end());
}

bool DIBToBitmap(RgbImage& out, const PackedDib& dib)
{
    if (dib.empty())
        return false;
    const auto l = ParseDib(dib);
    // Decoded into a local image, so out keeps its old picture on failure.
    RgbImage image;
    bool made = false;
    if (l) {
        try {
            image.width = l->width;
            image.height = l->height;
            // Black is the background for pixels that a run-length stream leaves out.
            image.pixels.assign(static_cast<std::size_t>(l->width) * static_cast<std::size_t>(l->height),
                                RgbPixel(0, 0, 0));
            if (l->compression == BI_RLE8 || l->compression == BI_RLE4)
                DecodeRle(*l, dib, image);
            else
                DecodeRows(*l, dib, image);
            made = true;
        } catch (const std::bad_alloc&) {
        }
    }
    // Reached both for a DIB that does not parse and for lack of memory, with the same message.
    if (!made) {
        ShowError("DIBToBitmap: Could not create DDB. Possible low memory.\n");
        return false;
    }
    out = std::move(image);
    return true;
}

// A result of 0 can mean either no colour table or a DIB that does not parse.
std::uint16_t DibColorCount(const PackedDib& dib)
{
    const auto l = ParseDib(dib, false);
    return l ? l->colorCount : 0;
}

std::uint32_t DibColorTableSize(const PackedDib& dib)
{
    const auto l = ParseDib(dib, false);
    return l ? static_cast<std::uint32_t>(l->colorCount) * (l->core ? 3u : 4u) : 0;
}

const std::uint8_t* DibBits(const PackedDib& dib)
{
    const auto l = ParseDib(dib, false);
    // Points into dib's own storage, so it is valid just while dib lives and is not changed.
    return l ? dib.data() + l->bitsOffset : nullptr;
}

std::optional<LogPalette> CreateIdentityPalette(const PackedDib& dib, unsigned first, unsigned count)
{
    const auto l = ParseDib(dib, false);
    if (!l || l->colorCount == 0)
        return std::nullopt;
    const std::size_t n = l->colorCount;
    LogPalette palette;
    palette.entries.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        palette.entries[i] = SystemPaletteEntry(static_cast<int>(i));
    // The display's reserved colours stay at both ends so the picture never remaps them.
    const std::size_t half = kReservedSystemColours / 2;
    const std::size_t entry = l->core ? 3 : 4;
    // Written as i + half < n because n - half would wrap for a tiny table; such a table keeps
    // system colours throughout.
    for (std::size_t i = half; i + half < n; ++i) {
        const std::size_t at = l->tableOffset + i * entry;
        // Entries first to first + count - 1 are marked for palette animation: first 20 and count
        // 5 mark 20 to 24. The sum is made in 64 bits so that it cannot wrap.
        const bool reserved = count != 0 && first <= i && i < std::uint64_t{first} + count;
        palette.entries[i] = {dib[at + 2], dib[at + 1], dib[at], reserved ? PC_RESERVED : PC_NOCOLLAPSE};
    }
    return palette;
}

// Takes the whole table as it stands, both ends included, unlike CreateIdentityPalette. The second
// argument has no effect.
std::optional<LogPalette> CreateDibPalette(const PackedDib& dib, bool)
{
    const auto l = ParseDib(dib, false);
    if (!l || l->colorCount == 0)
        return std::nullopt;
    return TablePalette(dib, *l);
}

CTDib::~CTDib()
{
    Free();
}

void CTDib::Free()
{
    m_dib.reset();
}

bool CTDib::LoadResource(std::uint16_t id, CPalette* palette, int, int)
{
    // The old picture is dropped before the lookup, so a failed load leaves the object empty.
    Free();
    m_fromResource = true;
    const auto bytes = host::BitmapResources().Find(id);
    if (bytes)
        m_dib = ReadDIBResource(*bytes);
    // A palette that already has colours is left as it is, so the first picture loaded with a
    // shared palette decides them.
    if (m_dib && palette && !palette->HasPalette()) {
        if (auto p = CreateDibPalette(*m_dib, true))
            palette->Attach(std::move(*p));
    }
    return m_dib.has_value();
}

bool CTDib::Load_win32(const std::string& path, CPalette* palette, unsigned first, unsigned count)
{
    std::ifstream file(path, std::ios::binary);
    // If the file cannot be opened, the picture held before stays; once reading starts, it is
    // lost.
    if (!file) {
        ShowError("CTDib:Load_win32: Cannot open file %s\n", path);
        return false;
    }
    if (!ReadFromHandle(file, palette, first, count))
        ShowError("CTDib:Load_win32: Cannot load bitmap from file %s\n", path);
    return m_dib.has_value();
}

bool CTDib::ReadFromHandle(std::istream& file, CPalette* palette, unsigned first, unsigned count)
{
    Free();
    m_fromResource = false;
    m_dib = ReadDIBFile(file);
    if (m_dib && palette && !palette->HasPalette()) {
        // Pictures from files get an identity palette, with system colours at both ends, where
        // LoadResource copies the table unchanged.
        if (auto p = CreateIdentityPalette(*m_dib, first, count))
            palette->Attach(std::move(*p));
    }
    return m_dib.has_value();
}

bool CTDib::ToBitmap(RgbImage& target, CPalette*) const
{
    // False with target untouched when no picture is held. The palette argument is ignored, since
    // decoding goes straight to RGB.
    return m_dib && DIBToBitmap(target, *m_dib);
}
