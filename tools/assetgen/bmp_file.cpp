/*
 * Builds bitmap and cursor files in memory, byte by byte, in the little-endian order the formats
 * use. Each encoder works out its row stride and block sizes first, because the headers state the
 * sizes and offsets of data that follows them. It then appends headers, colour table if there is
 * one, and rows from the bottom up. The encoders share the Put helpers, which only append, so the
 * order of the calls is the layout of the file.
 */
#include "assetgen/bmp_file.h"

#include <stdexcept>

namespace assetgen {

namespace {

// Only the low 16 bits are written, low byte first; higher bits are dropped.
void Put16(Bytes& out, std::uint32_t v)
{
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(Bytes& out, std::uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Rounds a row's bits up to whole 32-bit words and gives the result in bytes. Ten pixels at 4 bits
// are 40 bits, which take two words, so 8 bytes.
int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

// Writes 40 bytes, the size its first field states. The height is passed in as it should be
// stored, since a cursor needs a different value from its picture's height.
void PutInfoHeader(Bytes& out, int width, int height, int bits, std::uint32_t imageSize)
{
    Put32(out, 40);
    Put32(out, static_cast<std::uint32_t>(width));
    Put32(out, static_cast<std::uint32_t>(height));  // positive: bottom-up rows
    Put16(out, 1);
    Put16(out, static_cast<std::uint32_t>(bits));
    Put32(out, 0);  // no compression
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dots per inch
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
}

void PutFileHeader(Bytes& out, std::uint32_t fileSize, std::uint32_t bitsOffset)
{
    out.push_back('B');
    out.push_back('M');
    Put32(out, fileSize);
    Put32(out, 0);
    Put32(out, bitsOffset);
}

}  // namespace

QImage IndexedImage::ToQImage() const
{
    QImage img(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // at() throws for an index outside the colour table, while At() does no check and
            // relies on pixels holding width * height entries.
            const Rgb& c = palette.at(At(x, y));
            img.setPixel(x, y, qRgb(c.r, c.g, c.b));
        }
    return img;
}

Bytes EncodeBmp(const IndexedImage& image, int bits)
{
    if (bits != 1 && bits != 4 && bits != 8)
        throw std::invalid_argument("EncodeBmp: bits must be 1, 4 or 8");
    const std::size_t colours = std::size_t{1} << bits;
    if (image.palette.size() > colours)
        throw std::invalid_argument("EncodeBmp: too many colours for the depth");
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
        throw std::invalid_argument("EncodeBmp: bad image size");

    const int stride = Stride(image.width, bits);
    const auto imageSize = static_cast<std::uint32_t>(stride * image.height);
    // The pixels start after both headers and the full table, 4 bytes an entry: at 4 bits, 14 + 40
    // + 16 * 4 = 118.
    const auto offset = static_cast<std::uint32_t>(14 + 40 + colours * 4);
    Bytes out;
    out.reserve(offset + imageSize);
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.width, image.height, bits, imageSize);
    for (std::size_t i = 0; i < colours; ++i) {
        // Entries beyond the picture's own colours are written as black, so the table always has
        // the length the offset counts on.
        const Rgb c = i < image.palette.size() ? image.palette[i] : Rgb{};
        out.insert(out.end(), {c.b, c.g, c.r, 0});
    }
    for (int y = image.height - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t index = image.At(x, y);
            // The table has at most 2^bits entries, so an index that passes here also fits in its
            // bits and cannot spill into a neighbouring pixel.
            if (index >= image.palette.size())
                throw std::invalid_argument("EncodeBmp: pixel outside the colour table");
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits of a byte. At 4 bits, pixel 2 starts at
            // bit 8 and is shifted by 4 in byte 1; pixel 3 starts at bit 12 and is shifted by 0.
            const int shift = 8 - bits - bit % 8;
            row[static_cast<std::size_t>(bit / 8)] |= static_cast<std::uint8_t>(index << shift);
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes EncodeBmp24(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int stride = Stride(image.width(), 24);
    const auto imageSize = static_cast<std::uint32_t>(stride * image.height());
    const std::uint32_t offset = 14 + 40;
    Bytes out;
    out.reserve(offset + imageSize);
    PutFileHeader(out, offset + imageSize, offset);
    PutInfoHeader(out, image.width(), image.height(), 24, imageSize);
    for (int y = image.height() - 1; y >= 0; --y) {
        // The row starts as zeros at full stride, which leaves the padding in place: 5 pixels fill
        // 15 of 16 bytes.
        Bytes row(static_cast<std::size_t>(stride), 0);
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            row[static_cast<std::size_t>(x) * 3] = static_cast<std::uint8_t>(qBlue(p));
            row[static_cast<std::size_t>(x) * 3 + 1] = static_cast<std::uint8_t>(qGreen(p));
            row[static_cast<std::size_t>(x) * 3 + 2] = static_cast<std::uint8_t>(qRed(p));
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Bytes EncodeCur(const QImage& source, QPoint hotSpot)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    const int w = image.width(), h = image.height();
    if (w <= 0 || h <= 0 || w > 256 || h > 256)
        throw std::invalid_argument("EncodeCur: cursor size out of range");
    const int maskStride = Stride(w, 1);
    const auto colourSize = static_cast<std::uint32_t>(w * h * 4);
    const auto maskSize = static_cast<std::uint32_t>(maskStride * h);
    // For a 32 x 32 cursor this is 40 + 4096 + 128 = 4264 bytes.
    const std::uint32_t entryBytes = 40 + colourSize + maskSize;

    Bytes out;
    Put16(out, 0);
    Put16(out, 2);  // cursor
    Put16(out, 1);
    // The directory has one byte for each side, so 256 is stored as 0; this is why larger sizes
    // are refused above.
    out.push_back(static_cast<std::uint8_t>(w == 256 ? 0 : w));
    out.push_back(static_cast<std::uint8_t>(h == 256 ? 0 : h));
    out.push_back(0);
    out.push_back(0);
    Put16(out, static_cast<std::uint32_t>(hotSpot.x()));
    Put16(out, static_cast<std::uint32_t>(hotSpot.y()));
    Put32(out, entryBytes);
    // The image data follows the 6-byte file header and its single 16-byte directory entry.
    Put32(out, 6 + 16);

    // The image header counts the colour and mask planes together, hence twice the height.
    PutInfoHeader(out, w, 2 * h, 32, colourSize + maskSize);
    // Four bytes a pixel already end each row on a 4-byte boundary, so no padding is added here.
    for (int y = h - 1; y >= 0; --y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            out.insert(out.end(), {static_cast<std::uint8_t>(qBlue(p)), static_cast<std::uint8_t>(qGreen(p)),
                                   static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qAlpha(p))});
        }
    // A set mask bit lets the screen show through. Only fully transparent pixels get one; partly
    // transparent pixels leave it clear and rely on their alpha.
    for (int y = h - 1; y >= 0; --y) {
        Bytes row(static_cast<std::size_t>(maskStride), 0);
        for (int x = 0; x < w; ++x)
            if (qAlpha(image.pixel(x, y)) == 0)
                row[static_cast<std::size_t>(x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace assetgen
