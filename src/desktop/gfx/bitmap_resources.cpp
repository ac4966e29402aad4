/*
 * Reads bitmap files from the Qt resource system for the game's resource interface and turns
 * decoded pictures into QImages, by copying or by taking over their pixels.
 */
#include "desktop/gfx/bitmap_resources.h"

#include <QFile>
#include <cstring>

QString BitmapResourcePath(std::uint16_t id)
{
    return QStringLiteral(":/bmp/%1.bmp").arg(id);
}

QString BitmapResourcePath(std::uint16_t id, int scale)
{
    // A scale of 1 or less falls back to the plain name.
    return scale <= 1 ? BitmapResourcePath(id) : QStringLiteral(":/bmp/%1@%2x.bmp").arg(id).arg(scale);
}

std::optional<std::vector<std::uint8_t>> CQtBitmapResources::Find(std::uint16_t id)
{
    QFile file(BitmapResourcePath(id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

void InstallBitmapResources()
{
    // The static object lives until the program exits, so the pointer handed to the host stays
    // valid after this returns.
    static CQtBitmapResources resources;
    host::SetBitmapResources(&resources);
}

QImage ToQImage(const RgbImage& image)
{
    if (image.IsNull())
        return {};
    QImage out(image.width, image.height, QImage::Format_RGB32);
    if (out.isNull())
        return {};
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * sizeof(std::uint32_t);
    for (int y = 0; y < image.height; ++y)
        std::memcpy(out.scanLine(y), image.Row(y), rowBytes);
    return out;
}

QImage ToQImage(RgbImage&& image)
{
    const int width = image.width, height = image.height;
    // The pixels can only be taken over if there is exactly one word per pixel; any other size
    // goes through the copy.
    if (image.IsNull() || image.pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return ToQImage(static_cast<const RgbImage&>(image));
    // The rows are 0xFFRRGGBB words without padding: the image's own layout.
    auto* pixels = new std::vector<std::uint32_t>(std::move(image.pixels));
    image = RgbImage();
    QImage out(
        reinterpret_cast<uchar*>(pixels->data()), width, height, static_cast<qsizetype>(width) * 4,
        QImage::Format_RGB32, [](void* data) { delete static_cast<std::vector<std::uint32_t>*>(data); }, pixels);
    // A null image holds no buffer and runs no cleanup, so the vector is freed here.
    if (out.isNull())
        delete pixels;
    return out;
}
