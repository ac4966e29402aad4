#pragma once

#include "core/toolkit/rgb_image.h"

#include <QImage>

#include <cstddef>
#include <cstdint>

// A picture the game's reader decoded, as an image the tests can compare pixel by pixel.
inline QImage ToImage(const RgbImage& decoded)
{
    QImage image(decoded.width, decoded.height, QImage::Format_RGB32);
    for (int y = 0; y < decoded.height; ++y)
        for (int x = 0; x < decoded.width; ++x)
            image.setPixel(x, y, decoded.Pixel(x, y));
    return image;
}

// Little-endian fields of a file's bytes (a byte vector or a QByteArray).
template <class Bytes> std::uint32_t U32(const Bytes& b, std::size_t at)
{
    auto u = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + i])); };
    return u(0) | (u(1) << 8) | (u(2) << 16) | (u(3) << 24);
}
template <class Bytes> std::uint16_t U16(const Bytes& b, std::size_t at)
{
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8));
}
