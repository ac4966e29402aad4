// Pictures from the data folders and the resources: whatever the bytes, the reader either rejects
// them or hands back a picture that decodes completely.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <sstream>
#include <string>

#include "core/media/dib.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    auto dib = ReadDIBResource(bytes);
    if (!dib)
        return 0;
    RgbImage image;
    if (!DIBToBitmap(image, *dib))
        std::abort();
    if (image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        std::abort();
    const auto identity = CreateIdentityPalette(*dib, 0, 0);
    const auto table = CreateDibPalette(*dib, false);
    if ((identity && identity->entries.size() != DibColorCount(*dib)) || bool(identity) != bool(table))
        std::abort();
    if (!DibBits(*dib))
        std::abort();

    // A file read from a stream agrees with the same bytes read from memory.
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
        std::istringstream file(std::string(reinterpret_cast<const char*>(data), size));
        const auto fromFile = ReadDIBFile(file);
        if (!fromFile || *fromFile != *dib)
            std::abort();
    }
    return 0;
}
