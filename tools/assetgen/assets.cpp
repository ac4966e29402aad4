/*
 * Turns drawn pictures into named assets and gathers them into one list. The three builders pair a
 * path with the picture and its encoded bytes, and the path's prefix alone later decides whether
 * ResourceCollection lists the asset.
 */
#include "assetgen/assets.h"

#include "assetgen/colours.h"

#include <stdexcept>

namespace assetgen {

namespace {

Bytes Encode(const QImage& image, Depth depth)
{
    switch (depth) {
    case Depth::Mono:
        // Black and white are given up front, so black is index 0 and white index 1 whatever the
        // picture shows first; a third colour throws.
        return EncodeBmp(IndexExactly(image, 2, {{0, 0, 0}, {255, 255, 255}}), 1);
    case Depth::Indexed4:
        return EncodeBmp(IndexExactly(image, 16), 4);
    case Depth::Indexed:
        return EncodeBmp(IndexExactly(image, 256), 8);
    case Depth::Palette:
        return EncodeBmp(IndexForPalette(image), 8);
    case Depth::Cursor:
        break;
    }
    throw std::invalid_argument("a cursor is not a bitmap");
}

}  // namespace

Asset BitmapResource(int id, const QImage& image, Depth depth, int scale)
{
    const std::string size = scale > 1 ? "@" + std::to_string(scale) + "x" : "";
    return {"bmp/" + std::to_string(id) + size + ".bmp", image, Encode(image, depth)};
}

Asset DataPicture(const std::string& name, const QImage& image, Depth depth)
{
    return {"BMP/" + name, image, Encode(image, depth)};
}

Asset CursorResource(int id, const QImage& image, QPoint hotSpot)
{
    return {"cur/" + std::to_string(id) + ".cur", image, EncodeCur(image, hotSpot)};
}

// The comparison is case-sensitive, which is what keeps the "BMP/" data files out.
bool IsResource(const Asset& asset) { return asset.path.rfind("bmp/", 0) == 0 || asset.path.rfind("cur/", 0) == 0; }

std::vector<Asset> AllAssets()
{
    std::vector<Asset> all;
    for (auto group : {PieceAssets, EffectAssets, FurnitureAssets, CursorAssets, ToolBarAssets, ControlAssets,
                       InfoWindowAssets, SceneAssets}) {
        // The group's list is a temporary, so its pictures and bytes can be moved out instead of
        // copied.
        auto assets = group();
        all.insert(all.end(), std::make_move_iterator(assets.begin()), std::make_move_iterator(assets.end()));
    }
    return all;
}

std::string ResourceCollection(const std::vector<Asset>& assets)
{
    std::string qrc = "<!DOCTYPE RCC>\n<RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const Asset& a : assets)
        if (IsResource(a))
            qrc += "  <file>" + a.path + "</file>\n";
    qrc += "</qresource>\n</RCC>\n";
    return qrc;
}

}  // namespace assetgen
