// The battlefield as authored in data/land: playable, readable on the overlays, and with
// the roads of the victory texts where the assessment looks for them.

#include "core/board/land.h"
#include "core/board/zone_outline_check.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// The authored land supplies names, labels and roads, and the raster made from it supplies the
// values of each cell.
struct Field
{
    land::Land land;
    land::LandRaster raster;
};

const Field& Brellhaven()
{
    // Loaded and rasterised on first use and then shared by the tests; being const, it cannot be
    // changed by one test for the next.
    static const Field field = [] {
        land::Land land = land::LoadLand(std::string(BRV_DATA_DIR) + "/land/brellhaven.txt");
        land::LandRaster raster = land::Rasterise(land);
        // The land is moved only here, after Rasterise has read it.
        return Field{std::move(land), raster};
    }();
    return field;
}

TEST(BrellhavenLand, ElevenNamedZonesEachConnectedAndOutlined)
{
    const Field& f = Brellhaven();
    ASSERT_EQ(f.raster.ZoneCount(), 11);
    std::set<std::string> names;
    std::set<land::ZoneKind> kinds;
    for (const auto& zone : f.land.zones) {
        SCOPED_TRACE(zone.name);
        names.insert(zone.name);
        kinds.insert(zone.kind);
        // Both checks return an empty string when the zone is in order, so any text they give
        // appears in the failure output.
        EXPECT_EQ(CheckZoneConnected(f.raster, zone.number), "");
        EXPECT_EQ(CheckZoneOutline(f.raster, zone.number), "");
        // Label positions have eight units to a cell: a label at x 100, y 44 lies in column 12,
        // row 5.
        int row = zone.label.y / 8, column = zone.label.x / 8;
        EXPECT_EQ(f.raster.At(row, column).zone, zone.number) << "label outside the zone";
    }
    // The set drops duplicates, so eleven entries mean that no two zones share a name.
    EXPECT_EQ(names.size(), 11u);
    EXPECT_EQ(kinds.size(), 5u) << "every kind of ground has a zone";
}

// A flood fill from the top left corner counts the cells it reaches, and that count is compared
// with the number of passable cells. A move cost of 0 marks a cell that cannot be entered.
TEST(BrellhavenLand, EveryPassableCellReachesEveryOther)
{
    // Marching steps to any of the eight neighbours; count what one walk reaches.
    const auto& r = Brellhaven().raster;
    // One flag for each cell, row after row, so row 2, column 3 is at 2 * kColumns + 3.
    std::vector<char> seen(land::kRows * land::kColumns, 0);
    std::vector<std::pair<int, int>> todo{{0, 0}};
    // The walk begins here, so the corner itself has to be passable.
    ASSERT_NE(r.At(0, 0).moveCost, 0);
    seen[0] = 1;
    int reached = 1, passable = 0;
    while (!todo.empty()) {
        auto [row, column] = todo.back();
        todo.pop_back();
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                int nr = row + dr, nc = column + dc;
                if (nr < 0 || nr >= land::kRows || nc < 0 || nc >= land::kColumns)
                    continue;
                char& s = seen[nr * land::kColumns + nc];
                if (!s && r.At(nr, nc).moveCost != 0) {
                    // Marked when put on the list rather than when taken off, so a cell with
                    // several reached neighbours is counted once.
                    s = 1;
                    ++reached;
                    todo.push_back({nr, nc});
                }
            }
    }
    for (int row = 0; row < land::kRows; ++row)
        for (int column = 0; column < land::kColumns; ++column)
            passable += r.At(row, column).moveCost != 0;
    // Only passable cells are ever counted as reached, so equal totals mean that none is cut off.
    EXPECT_EQ(reached, passable);
    EXPECT_LT(passable, land::kRows * land::kColumns) << "the creeks are there";
}

TEST(BrellhavenLand, VictoryRoadsCrossTheObjectiveAreaWhereTheTextsSay)
{
    // The objective area is column 54 and beyond, row 25 and above; its inner part is row 13
    // and above. The Taneytown Road runs through the outer part only, the Baltimore Pike
    // through the inner part only.
    const auto& land = Brellhaven().land;
    // Collects the rows in which the road covers some cell of the objective area. A road that is
    // not found gives an empty set, which the assertions below catch before the first or last row
    // is read.
    auto rowsInArea = [&](const char* name) {
        const land::Road* road = land.FindRoad(name);
        std::set<int> rows;
        if (!road)
            return rows;
        // Row numbers grow downwards, so "row 25 and above" means rows 0 to 25.
        for (int row = 0; row <= 25; ++row)
            for (int column = 54; column < land::kColumns; ++column)
                if (land::RoadCovers(*road, row, column))
                    rows.insert(row);
        return rows;
    };
    std::set<int> taneytown = rowsInArea("Taneytown Road");
    ASSERT_FALSE(taneytown.empty());
    // The set is ordered, so its first entry is the road's topmost row; at 14 or more it stays out
    // of the inner rows 0 to 13.
    EXPECT_GE(*taneytown.begin(), 14);
    std::set<int> pike = rowsInArea("Baltimore Pike");
    ASSERT_FALSE(pike.empty());
    // Here the last entry counts: the pike's lowest row in the area must still be an inner one.
    EXPECT_LE(*pike.rbegin(), 13);
    EXPECT_TRUE(land.EntryPoint("Taneytown Road"));
    EXPECT_TRUE(land.EntryPoint("Baltimore Pike"));
}

// Each passable cell goes into the first branch that fits, and the order matters: a river cell
// with a road over it is judged as water, and a road on a height as road. A town on level 0
// without road, trees or water fits no branch, so its move cost is not checked.
TEST(BrellhavenLand, OverlayBandsShowTheLand)
{
    // Move-cost bands 25, 45, 55, 65 and defense bands 70, 80 as the map overlays draw them.
    const auto& r = Brellhaven().raster;
    int roads = 0, open = 0, woods = 0, heights = 0, bestDefense = 0;
    for (int row = 0; row < land::kRows; ++row)
        for (int column = 0; column < land::kColumns; ++column) {
            const land::CellLand& c = r.At(row, column);
            if (c.moveCost == 0)
                continue;
            bool road = c.terrain & land::kRoad, trees = c.terrain & land::kTrees;
            bool water = c.terrain & land::kRiver;
            if (water) {
                // A river cell can be passable only through a ford or a bridge.
                EXPECT_TRUE(c.ford || c.bridge);
            } else if (road) {
                ++roads;
                EXPECT_LT(c.moveCost, 25) << row << "," << column;
            } else if (c.level == 0 && !trees && !c.town) {
                ++open;
                // The bands include their lower end and exclude the upper: 44 is still open
                // ground, 45 already counts as woods.
                EXPECT_TRUE(c.moveCost >= 25 && c.moveCost < 45) << row << "," << column;
            } else if (c.level == 0 && trees) {
                ++woods;
                EXPECT_TRUE(c.moveCost >= 45 && c.moveCost < 55) << row << "," << column;
            } else if (c.level > 0) {
                ++heights;
                EXPECT_GE(c.moveCost, 55) << row << "," << column;
            }
            // Outside the chain above, so road and river cells are held to this rule too.
            if (c.defense >= 80) {
                ++bestDefense;
                EXPECT_TRUE(trees && c.level >= 2) << "best defense off the wooded heights at " << row << ","
                                                   << column;
            }
        }
    // Without these minimums the loop would also pass on a map that had no cells of some kind.
    EXPECT_GT(roads, 100);
    EXPECT_GT(open, 2000);
    EXPECT_GT(woods, 100);
    EXPECT_GT(heights, 300);
    EXPECT_GT(bestDefense, 20);
}

}  // namespace
