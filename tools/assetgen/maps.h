#pragma once

// The two battle maps, "terrain.bmp" (a coloured topographic map) and "sepia.bmp" (the same
// land engraved in sepia ink), drawn from the land description the board's cells are made
// from, so that every wood, water, road, the town and each level of high ground lie where the
// cells say.

#include "assetgen/assets.h"

#include "core/board/land.h"

#include <QImage>
#include <QPolygonF>
#include <QRect>
#include <QString>

#include <cstdint>
#include <vector>

namespace assetgen {

// What the land puts at each pixel of the map, judged at the pixel's top-left corner: a map
// drawn `scale` pixels to the board point (1 for the 640 x 424 map, 3 for the 1920 x 1272 one)
// judges pixel (x, y) at the board point (x / scale, y / scale), so that the pixel
// (scale (8c + 4), scale (8r + 4)) sees exactly the centre of the cell (r, c).
struct Ground {
    static constexpr int kWidth = land::kWidth, kHeight = land::kHeight;

    int scale = 1;
    int width = kWidth, height = kHeight;  // in pixels

    std::vector<float> elevation;    // feet
    std::vector<std::uint8_t> level;  // 0..3, as the cells count it
    std::vector<std::uint8_t> woods, town;
    std::vector<std::uint8_t> water;  // inside a water's band
    std::vector<std::uint8_t> road;   // inside a road's width: 1 + its kind, 0 for none

    std::size_t Index(int x, int y) const { return static_cast<std::size_t>(y) * width + x; }
};

// The pixels per board point of the large maps, the ones the game shows: sharp up to the
// highest zoom of the map view.
inline constexpr int kLargeMapScale = 3;

Ground SurveyGround(const land::Land& land, int scale = 1);

// A name on the map: the box of its letters and their halo, turned with the name, in pixels.
struct MapLabel {
    QString text;
    QPolygonF outline;
};

struct MapPicture {
    QImage image;
    // Every name of the land, where it was lettered (names never overlap one another).
    std::vector<MapLabel> labels;
    // The legend's box in pixels.
    QRect legend;
    // Pixels covered by names, the legend and the frame, where the ground is not what shows.
    std::vector<std::uint8_t> lettering;
};

MapPicture DrawTerrainMap(const land::Land& land, const Ground& ground);
MapPicture DrawSepiaMap(const land::Land& land, const Ground& ground);

std::vector<Asset> MapAssets(const land::Land& land);

}  // namespace assetgen
