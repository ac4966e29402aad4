// The battle maps against the board: what the map shows at each cell is what the cell holds.

#include "assetgen/maps.h"

#include "assetgen/decoded_picture.h"

#include "core/board/land.h"
#include "core/media/dib.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>

namespace {

const land::Land& BattlefieldLand()
{
    static const land::Land land = land::LoadLand(std::string(BRV_DATA_DIR) + "/land/brellhaven.txt");
    return land;
}

// Drawing names needs the fonts of an application. It is never destroyed: its fonts would be
// taken down after the thread storage they live in at exit.
QGuiApplication& App()
{
    static int argc = 1;
    static char name[] = "assetgen_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    return *app;
}

class Maps : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_ground = new assetgen::Ground(assetgen::SurveyGround(BattlefieldLand()));
        s_raster = new land::LandRaster(land::Rasterise(BattlefieldLand()));
    }
    static void TearDownTestSuite()
    {
        delete s_ground;
        delete s_raster;
    }
    static const assetgen::Ground& G() { return *s_ground; }
    static const land::LandRaster& Cells() { return *s_raster; }

    // Whether any pixel of the cell, or of the cell with a ring of `ring` pixels round it,
    // passes the test.
    template <typename Test>
    static bool AnyNear(int row, int column, Test test, int ring = 1)
    {
        for (int y = row * 8 - ring; y <= row * 8 + 7 + ring; ++y)
            for (int x = column * 8 - ring; x <= column * 8 + 7 + ring; ++x)
                if (x >= 0 && y >= 0 && x < 640 && y < 424 && test(G().Index(x, y)))
                    return true;
        return false;
    }

private:
    static inline assetgen::Ground* s_ground = nullptr;
    static inline land::LandRaster* s_raster = nullptr;
};

// On the small map and on the large one, three pixels to the point.
TEST_F(Maps, EachCellCentreShowsTheCellsGround)
{
    const assetgen::Ground large = assetgen::SurveyGround(BattlefieldLand(), assetgen::kLargeMapScale);
    for (const assetgen::Ground* g : {&G(), &large}) {
        SCOPED_TRACE(testing::Message() << "scale " << g->scale);
        ASSERT_EQ(g->width, 640 * g->scale);
        int hills = 0, woods = 0, town = 0;
        for (int row = 0; row < land::kRows; ++row)
            for (int column = 0; column < land::kColumns; ++column) {
                SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
                const land::CellLand& cell = Cells().At(row, column);
                const std::size_t centre = g->Index((column * 8 + 4) * g->scale, (row * 8 + 4) * g->scale);
                EXPECT_EQ(g->level[centre], cell.level);
                if (!(cell.terrain & land::kRiver)) {  // water clears woods and town from its cells
                    EXPECT_EQ(g->woods[centre] != 0, (cell.terrain & land::kTrees) != 0);
                    EXPECT_EQ(g->town[centre] != 0, cell.town);
                }
                hills += cell.level > 0;
                woods += (cell.terrain & land::kTrees) != 0;
                town += cell.town;
            }
        EXPECT_GT(hills, 100);
        EXPECT_GT(woods, 50);
        EXPECT_GT(town, 10);
    }
}

TEST_F(Maps, WatersAndRoadsRunThroughTheirCellsOnly)
{
    for (int row = 0; row < land::kRows; ++row)
        for (int column = 0; column < land::kColumns; ++column) {
            SCOPED_TRACE(testing::Message() << "row " << row << " column " << column);
            const land::CellLand& cell = Cells().At(row, column);
            const bool river = cell.terrain & land::kRiver;
            const bool road = (cell.terrain & land::kRoad) && !cell.bridge;
            // Water drawn in a cell makes it a water cell; a water cell has water in it or on its
            // edge (a band may touch a cell only along its far side).
            auto water = [](std::size_t i) { return G().water[i] != 0; };
            if (AnyNear(row, column, water, 0)) {
                EXPECT_TRUE(river);
            }
            if (river) {
                EXPECT_TRUE(AnyNear(row, column, water, 1));
            }
            if (road) {
                EXPECT_TRUE(AnyNear(row, column, [](std::size_t i) { return G().road[i] != 0; }));
            }
        }
    // A road on the map is never more than a cell away from a road cell.
    for (int y = 0; y < 424; ++y)
        for (int x = 0; x < 640; ++x) {
            if (!G().road[G().Index(x, y)])
                continue;
            bool near = false;
            for (int r = y / 8 - 1; r <= y / 8 + 1; ++r)
                for (int c = x / 8 - 1; c <= x / 8 + 1; ++c)
                    near |= r >= 0 && c >= 0 && r < land::kRows && c < land::kColumns && (Cells().At(r, c).terrain & land::kRoad);
            EXPECT_TRUE(near) << x << "," << y;
        }
}

// The files in the data folder are the large pictures drawn now, three pixels to the board
// point, as 8-bit pictures for a palette.
TEST_F(Maps, DataFolderHoldsBothMapsAsDrawn)
{
    App();
    const assetgen::Ground large = assetgen::SurveyGround(BattlefieldLand(), assetgen::kLargeMapScale);
    const assetgen::MapPicture drawn[2] = {assetgen::DrawTerrainMap(BattlefieldLand(), large),
                                           assetgen::DrawSepiaMap(BattlefieldLand(), large)};
    const int W = 640 * assetgen::kLargeMapScale, H = 424 * assetgen::kLargeMapScale;
    const char* names[2] = {"terrain.bmp", "sepia.bmp"};
    for (int m = 0; m < 2; ++m) {
        SCOPED_TRACE(names[m]);
        // Loaded as the map view loads it: the file into a picture, its colours into a palette.
        std::ifstream file(std::string(BRV_BIN_DIR) + "/BMP/" + names[m], std::ios::binary);
        const auto dib = ReadDIBFile(file);
        ASSERT_TRUE(dib);
        const auto layout = ParseDib(*dib);
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->bitCount, 8);
        EXPECT_EQ(layout->colorCount, 256);
        RgbImage decoded;
        ASSERT_TRUE(DIBToBitmap(decoded, *dib));
        ASSERT_EQ(decoded.width, W);
        ASSERT_EQ(decoded.height, H);
        const QImage image = ToImage(decoded);
        // The identity palette keeps every colour of the file: the static colours sit where the
        // display keeps its own.
        const auto palette = CreateIdentityPalette(*dib, 0, 0);
        ASSERT_TRUE(palette);
        ASSERT_EQ(palette->entries.size(), 256u);
        const std::uint8_t* table = dib->data() + layout->tableOffset;
        for (int i = 0; i < 256; ++i) {
            const PaletteEntry& e = palette->entries[i];
            EXPECT_EQ(e.blue, table[4 * i]) << i;
            EXPECT_EQ(e.green, table[4 * i + 1]) << i;
            EXPECT_EQ(e.red, table[4 * i + 2]) << i;
        }
        double error = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const QRgb a = image.pixel(x, y), b = drawn[m].image.pixel(x, y);
                error += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
            }
        EXPECT_LT(error / (W * H * 3.0), 3.0);
    }
    // Water on the coloured map is blue where no name covers it.
    int blue = 0, checked = 0;
    for (std::size_t i = 0; i < large.water.size(); ++i)
        if (large.water[i] && !drawn[0].lettering[i]) {
            const QRgb p = drawn[0].image.pixel(static_cast<int>(i % W), static_cast<int>(i / W));
            blue += qBlue(p) > qRed(p) + 40;
            ++checked;
        }
    EXPECT_GT(checked, 500);
    EXPECT_GT(blue, checked * 9 / 10);
}

// The legend is put where it hides none of the ground the cells describe.
TEST_F(Maps, LetteringLeavesTheGroundVisible)
{
    App();
    const assetgen::MapPicture terrain = assetgen::DrawTerrainMap(BattlefieldLand(), G());
    int covered = 0;
    for (std::size_t i = 0; i < terrain.lettering.size(); ++i)
        covered += terrain.lettering[i] != 0;
    EXPECT_LT(covered, 640 * 424 / 8);
}

// The distance between two polygons' outlines, 0 where they overlap.
double Clearance(const QPolygonF& a, const QPolygonF& b)
{
    if (a.intersects(b))
        return 0;
    auto toSegment = [](QPointF p, QPointF s, QPointF e) {
        const QPointF v = e - s;
        const double len2 = QPointF::dotProduct(v, v);
        const double t = len2 > 0 ? std::clamp(QPointF::dotProduct(p - s, v) / len2, 0.0, 1.0) : 0.0;
        const QPointF d = p - (s + t * v);
        return std::hypot(d.x(), d.y());
    };
    double best = 1e18;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (const QPointF& p : *from)
            for (qsizetype i = 0; i < to->size(); ++i)
                best = std::min(best, toSegment(p, (*to)[i], (*to)[(i + 1) % to->size()]));
    return best;
}

// Every name is lettered, inside the picture, with paper between it and every other name and
// the legend (names nearer than five points read as one), off the zones' numbers, on both maps
// at both sizes; and the
// boxes are the lettering's: outside the legend, the frame and the places' signs no lettered
// pixel lies outside a name's box.
TEST_F(Maps, NamesOverlapNeitherOneAnotherNorTheLegend)
{
    App();
    const land::Land& land = BattlefieldLand();
    std::size_t expected = land.waters.size() + land.places.size();
    for (const auto& h : land.heights)
        expected += h.label.has_value();
    for (const auto& w : land.woods)
        expected += w.label.has_value();
    for (const auto& t : land.towns)
        expected += t.label.has_value();

    const assetgen::Ground large = assetgen::SurveyGround(land, assetgen::kLargeMapScale);
    for (const assetgen::Ground* g : {&G(), &large})
        for (auto draw : {&assetgen::DrawTerrainMap, &assetgen::DrawSepiaMap}) {
            const assetgen::MapPicture map = draw(land, *g);
            SCOPED_TRACE(testing::Message() << (draw == &assetgen::DrawTerrainMap ? "terrain" : "sepia") << " at "
                                            << map.image.width() << " x " << map.image.height());
            ASSERT_EQ(map.labels.size(), expected);
            const int k = g->scale;
            const QRectF picture(map.image.rect());
            const QPolygonF legend(QRectF(map.legend));
            for (std::size_t i = 0; i < map.labels.size(); ++i) {
                const assetgen::MapLabel& a = map.labels[i];
                EXPECT_TRUE(picture.contains(a.outline.boundingRect())) << a.text.toStdString();
                // The game letters each zone's number over the map, centred on its label point.
                for (const auto& zone : land.zones) {
                    const QRectF number((zone.label.x - 4) * k, (zone.label.y - 5) * k, 8 * k, 10 * k);
                    EXPECT_FALSE(a.outline.intersects(QPolygonF(number)))
                        << a.text.toStdString() << " / zone " << zone.number;
                }
                EXPECT_GE(Clearance(a.outline, legend), 5.0 * k) << a.text.toStdString();
                for (std::size_t j = i + 1; j < map.labels.size(); ++j) {
                    const assetgen::MapLabel& b = map.labels[j];
                    EXPECT_GE(Clearance(a.outline, b.outline), 5.0 * k)
                        << a.text.toStdString() << " / " << b.text.toStdString();
                }
            }

            auto explained = [&](int x, int y) {
                if (map.legend.contains(x, y))
                    return true;
                if (x < 4 * k || y < 4 * k || x >= map.image.width() - 4 * k || y >= map.image.height() - 4 * k)
                    return true;
                for (const auto& place : land.places)
                    if (std::abs(x - place.at.x * k) <= 4 * k && std::abs(y - place.at.y * k) <= 4 * k)
                        return true;
                const QRectF pixel(x, y, 1, 1);
                for (const assetgen::MapLabel& l : map.labels)
                    if (l.outline.boundingRect().intersects(pixel) && l.outline.intersects(QPolygonF(pixel)))
                        return true;
                return false;
            };
            int stray = 0;
            for (int y = 0; y < map.image.height(); ++y)
                for (int x = 0; x < map.image.width(); ++x)
                    if (map.lettering[g->Index(x, y)] && !explained(x, y))
                        ++stray;
            EXPECT_EQ(stray, 0);
        }
}

}  // namespace
