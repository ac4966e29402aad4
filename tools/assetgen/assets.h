#pragma once

// Everything assetgen writes: each picture as drawn and as the file the game reads.

#include "assetgen/bmp_file.h"

#include <string>
#include <vector>

#include <QImage>

namespace assetgen {

enum class Depth {
    Mono,      // 1 bit: black and white patterns
    Indexed4,  // 4 bits, every colour exact
    Indexed,   // 8 bits, every colour exact
    Palette,   // 8 bits for drawing into a palette: static colours at both ends of the table
    Cursor,    // .CUR with its hot spot
};

struct Asset {
    std::string path;  // "bmp/<id>.bmp" and "cur/<id>.cur" are resources; "BMP/<name>" data files
    QImage image;      // the picture as drawn (cursors with alpha)
    Bytes bytes;       // the file
};

// The sizes the pictures of the map are drawn at: their own, and two and three times that for
// zoomed and high-density views.
inline constexpr int kPictureScales[] = {1, 2, 3};

// At a scale above 1 the larger drawing of resource id: "bmp/<id>@<scale>x.bmp".
Asset BitmapResource(int id, const QImage& image, Depth depth = Depth::Indexed, int scale = 1);
Asset DataPicture(const std::string& name, const QImage& image, Depth depth = Depth::Palette);
Asset CursorResource(int id, const QImage& image, QPoint hotSpot);

bool IsResource(const Asset& asset);

// Each group of pictures, in resource id order.
std::vector<Asset> PieceAssets();
std::vector<Asset> EffectAssets();
std::vector<Asset> FurnitureAssets();
std::vector<Asset> CursorAssets();
std::vector<Asset> ToolBarAssets();
std::vector<Asset> InfoWindowAssets();
std::vector<Asset> ControlAssets();
std::vector<Asset> SceneAssets();

std::vector<Asset> AllAssets();

// The resource collection file listing every resource under its path (":/bmp/<id>.bmp").
std::string ResourceCollection(const std::vector<Asset>& assets);

}  // namespace assetgen
