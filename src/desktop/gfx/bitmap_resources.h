#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

#include "core/host/bitmap_resources.h"
#include "core/toolkit/rgb_image.h"

// Bitmap resource id as a .BMP file of the Qt resource system. The generated pictures are
// compiled in under these names.
QString BitmapResourcePath(std::uint16_t id);
// The larger drawing of bitmap resource id at scale (2 or 3): ":/bmp/<id>@<scale>x.bmp".
QString BitmapResourcePath(std::uint16_t id, int scale);

// Serves the game's bitmap resources from the Qt resource system.
class CQtBitmapResources final : public host::IBitmapResources
{
public:
    std::optional<std::vector<std::uint8_t>> Find(std::uint16_t id) override;
};

// Makes the Qt resources the game's bitmap resources (once, at start-up).
void InstallBitmapResources();

// A decoded picture as an image the painter can draw.
QImage ToQImage(const RgbImage& image);
// The same without a copy: the image takes the picture's pixels (a large map is not held twice
// while it loads).
QImage ToQImage(RgbImage&& image);
