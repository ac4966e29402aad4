// Writes the seed corpus of the picture reader: one small file of every depth, header and
// compression it reads. dib_seeds OUT_DIR writes OUT_DIR/dib_reader/.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Turns a table of short picture descriptions into BMP files. main hands each entry to Build,
// which puts file header, info header, masks, colour table and pixels in order and works out the
// offsets from the sizes of those parts. Put writes numbers low byte first, as the format stores
// them, while Masks and Repeat prepare byte runs for the entries. Pixel bytes go out as given, so
// an entry must bring its own row padding or run-length codes.
void Put(Bytes& b, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

struct Seed
{
    std::string name;
    std::uint32_t headerSize;
    // A negative height means the top row is stored first. Build writes its two's complement, so
    // -2 becomes FE FF FF FF.
    std::int32_t width, height;
    std::uint16_t bits;
    std::uint32_t compression;
    std::uint32_t colours;  // table entries written
    Bytes masks;            // after a 40-byte header, or inside a larger one
    Bytes pixels;
};

Bytes Build(const Seed& s)
{
    Bytes header;
    Put(header, s.headerSize, 4);
    // The 12-byte header has 16-bit sides and ends after the bit depth, so compression, image size
    // and colour count have no place in it.
    if (s.headerSize == 12) {
        Put(header, static_cast<std::uint32_t>(s.width), 2);
        Put(header, static_cast<std::uint32_t>(s.height), 2);
        Put(header, 1, 2);
        Put(header, s.bits, 2);
    } else {
        Put(header, static_cast<std::uint32_t>(s.width), 4);
        Put(header, static_cast<std::uint32_t>(s.height), 4);
        Put(header, 1, 2);
        Put(header, s.bits, 2);
        Put(header, s.compression, 4);
        Put(header, static_cast<std::uint32_t>(s.pixels.size()), 4);
        Put(header, 2835, 4);
        Put(header, 2835, 4);
        Put(header, s.colours, 4);
        Put(header, 0, 4);
        Bytes masks = s.masks;
        // Larger headers start with the same 40 bytes and hold the masks right after them. Zeros
        // fill the remaining fields: four masks take 16 bytes, and a 124-byte header needs 84
        // here.
        if (s.headerSize > 40) {
            masks.resize(s.headerSize - 40, 0);
            header.insert(header.end(), masks.begin(), masks.end());
        }
    }
    Bytes table;
    // Products wrap at a byte, so entry 255 starts with 1785 mod 256 = 249. Entries have three
    // bytes after a 12-byte header and four otherwise.
    for (std::uint32_t i = 0; i < s.colours; ++i) {
        table.push_back(static_cast<std::uint8_t>(i * 7));
        table.push_back(static_cast<std::uint8_t>(i * 13));
        table.push_back(static_cast<std::uint8_t>(i * 29));
        if (s.headerSize != 12)
            table.push_back(0);
    }
    // Masks of a larger header are already inside it and must not be written or counted again.
    // Binding to the reference keeps the temporary alive until the function ends.
    const Bytes& masks = s.headerSize == 40 ? s.masks : Bytes{};
    // The 14 is the file header's own size. For 16bit_fields the pixels start at 14 + 40 + 12 + 0
    // = 66.
    const std::uint32_t offset = static_cast<std::uint32_t>(14 + header.size() + masks.size() + table.size());
    Bytes out = {'B', 'M'};
    Put(out, offset + static_cast<std::uint32_t>(s.pixels.size()), 4);
    Put(out, 0, 4);
    Put(out, offset, 4);
    for (const Bytes* part : std::initializer_list<const Bytes*>{&header, &masks, &table, &s.pixels})
        out.insert(out.end(), part->begin(), part->end());
    return out;
}

Bytes Repeat(Bytes row, int times)
{
    Bytes out;
    for (int i = 0; i < times; ++i)
        out.insert(out.end(), row.begin(), row.end());
    return out;
}

Bytes Masks(std::initializer_list<std::uint32_t> masks)
{
    Bytes out;
    for (std::uint32_t m : masks)
        Put(out, m, 4);
    return out;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: dib_seeds OUT_DIR\n";
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "dib_reader";
    fs::create_directories(dir);
    // Uncompressed rows are padded to four bytes: nine 1-bit pixels need two bytes and get two
    // more. The rle8 entry mixes runs, a literal stretch with its pad byte, line ends, a position
    // jump (0, 2, then 2 right and 1 line on) and the end mark 0, 1.
    const std::vector<Seed> seeds = {
        {"1bit", 40, 9, 3, 1, 0, 2, {}, Repeat({0xAA, 0x80, 0, 0}, 3)},
        {"4bit", 40, 5, 2, 4, 0, 16, {}, Repeat({0x12, 0x34, 0x50, 0}, 2)},
        {"8bit", 40, 3, 3, 8, 0, 256, {}, Repeat({1, 2, 3, 0}, 3)},
        {"8bit_core", 12, 3, 2, 8, 0, 256, {}, Repeat({1, 2, 3, 0}, 2)},
        {"16bit", 40, 3, 2, 16, 0, 0, {}, Repeat({0, 0x7C, 0xE0, 3, 0x1F, 0, 0, 0}, 2)},
        {"16bit_fields", 40, 3, 2, 16, 3, 0, Masks({0xF800, 0x07E0, 0x001F}), Bytes(16, 0x5A)},
        {"24bit", 40, 3, 2, 24, 0, 0, {}, Repeat({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2)},
        {"32bit", 40, 2, 2, 32, 0, 0, {}, Repeat({0, 1, 2, 3, 4, 5, 6, 7}, 2)},
        {"24bit_v4_top_down", 108, 2, -2, 24, 0, 0, {}, Repeat({0, 1, 2, 3, 4, 5, 6, 7}, 2)},
        {"32bit_v5_fields", 124, 2, 2, 32, 3, 0, Masks({0xFF0000, 0xFF00, 0xFF, 0xFF000000}), Bytes(16, 0x33)},
        {"rle8", 40, 6, 3, 8, 1, 4, {}, {3, 1, 0, 3, 2, 0, 1, 0, 0, 0, 0, 2, 2, 1, 2, 2, 0, 0, 0, 1}},
        {"rle4", 40, 6, 2, 4, 2, 16, {}, {3, 0x12, 0, 3, 0x21, 0x20, 0, 0, 4, 0x55, 0, 1}},
    };
    for (const Seed& s : seeds) {
        const Bytes bytes = Build(s);
        std::ofstream(dir / (s.name + ".bmp"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    return 0;
}
