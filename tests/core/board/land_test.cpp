/*
 * Checks how a land description in text becomes a playable board: ReadLand parses the text into a
 * Land, and Rasterise turns that into cells with terrain, move cost, defense and zone. The tests
 * build their text from one shared set of rules, then features, then zones. Mistakes in the text
 * and boards that cannot be played must both end in a DataError with a telling message, and mostly
 * with the line at fault. Other tests ask the Land for elevations, road entries and marching
 * columns, and the raster for zone outlines. Coordinates run to 640 by 424 and a cell is 8 units
 * square, which makes 53 rows of 80 columns.
 */
#include "core/board/land.h"

#include "core/toolkit/data_text.h"

#include <gtest/gtest.h>

#include <set>

namespace {

const char* kRules = R"(levels 20 45 75
move MoveBase 40
move MoveHill 20
move HillStep 10
move MoveForest 10
move MoveRiver 20
move MoveRoad -20
move Town 0
move RoadOnHill 0
move Most 80
defense Base 40
defense Hill1 12
defense Hill2 30
defense Hill3 36
defense Forest 20
defense Town 30
defense Crossing 20
)";

// Covers the whole board, so a test that is not about zones leaves no cell without one. The
// indented second line continues the statement above it, and points on the far edges, 640 and 424,
// still count as on the map.
const char* kWholeZone = "zone 1 \"All\" kind open label 8,8\n    0,0 640,0 640,424 0,424\n";

// The order is rules, features, zones. The features must end with a newline, or the first zone
// would run on into their last line.
std::string Fixture(const std::string& features, const std::string& zones = kWholeZone)
{
    return std::string(kRules) + features + zones;
}

// Line of the first line holding `text` in `all`, counting from 1.
int LineOf(const std::string& all, const std::string& text)
{
    // Only the first match counts, so the text sought must not occur earlier: "0,50" picks the
    // second of two roads named R, where "road" would pick the first. Case matters too, which
    // keeps "road" from stopping at MoveRoad in the rules.
    std::size_t at = all.find(text);
    // One more than the newlines before the match: a hedge behind the 17 rule lines gives 18. Text
    // that is not found gives -1.
    return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(all.begin(), all.begin() + at, '\n'));
}

struct BrokenLand
{
    const char* what;
    std::string text;
    const char* lineHolding;   // the line the message must name; nullptr for none
    // Looked for as a part of the error's message, so the wording around it may change without
    // breaking the case.
    const char* message;
};

TEST(LandReader, MistakesNameTheLine)
{
    const std::vector<BrokenLand> cases = {
        {"unknown keyword", Fixture("hedge \"Long Hedge\" 10,10 20,20\n"), "hedge", "unknown keyword \"hedge\""},
        {"point off the map", Fixture("road \"R\" kind road width 3 0,10 700,10\n"), "road", "off the map"},
        {"not a point", Fixture("road \"R\" kind road width 3 0,10 12,4x\n"), "road", "not a point"},
        {"unclosed quote", Fixture("woods \"Long Wood 10,10 50,10 50,50\n"), "woods", "not closed"},
        {"too few points", Fixture("road \"R\" kind road width 3 0,10\n"), "road", "at least 2 points"},
        {"unknown attribute", Fixture("water \"W\" width 3 depth 4 0,10 40,10\n"), "water", "unknown attribute \"depth\""},
        {"missing attribute", Fixture("height \"H\" peak 30 radius 10 40,40\n"), "height", "missing crest"},
        {"bad road kind", Fixture("road \"R\" kind track width 3 0,10 40,10\n"), "road", "not pike, road or lane"},
        {"stray continuation", std::string("  10,10\n") + Fixture(""), "  10,10", "continues nothing"},
        {"ford on dry land", Fixture("ford \"F\" 300,300\n"), "ford", "stands on no water"},
        {"bridge without road",
         Fixture("water \"W\" width 3 100,0 100,424\nbridge \"B\" 100,200\n"), "bridge", "carries no road"},
        {"two roads of one name",
         Fixture("road \"R\" kind road width 3 0,10 40,10\nroad \"R\" kind road width 3 0,50 40,50\n"),
         "0,50", "already a road named \"R\""},
        {"zone given twice", Fixture("", std::string(kWholeZone) + kWholeZone), nullptr, "given twice"},
        {"zones with a gap",
         Fixture("", "zone 1 \"A\" kind open label 8,8 0,0 320,0 320,424 0,424\n"
                     "zone 3 \"B\" kind open label 400,8 0,0 640,0 640,424 0,424\n"),
         nullptr, "without gaps"},
        {"levels that do not rise", std::string("levels 20 10 75\n") + Fixture(""), "levels 20 10", "must rise"},
        {"a rule given twice", Fixture("move MoveBase 50\n"), "move MoveBase 50", "given twice"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            land::ReadLand(c.text, "land.txt");
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            EXPECT_EQ(e.File(), "land.txt");
            // A case with nullptr leaves the line unchecked; its message is still compared.
            if (c.lineHolding) {
                EXPECT_EQ(e.Line(), LineOf(c.text, c.lineHolding)) << e.what();
            }
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(LandReader, MissingRuleIsNamed)
{
    std::string text = Fixture("");
    // 18 is the length of the rule with its newline, so the line goes as a whole and the rules
    // around it stay intact.
    text.erase(text.find("move MoveRoad -20\n"), 18);
    try {
        land::ReadLand(text, "land.txt");
        FAIL() << "no error";
    } catch (const DataError& e) {
        EXPECT_NE(e.Message().find("move MoveRoad"), std::string::npos) << e.what();
    }
}

struct BrokenBoard
{
    const char* what;
    std::string text;
    const char* lineHolding;
    const char* message;
};

TEST(LandRaster, UnplayableBoardsAreRefused)
{
    // Where zones overlap, the one listed first takes the cells. So zone 2 gets none behind a zone
    // over the whole board, and the strip from x 304 to 336 splits the zone listed after it in
    // two. With a single zone that ends at x 600, columns 75 to 79 are left in no zone.
    const std::vector<BrokenBoard> cases = {
        {"road over water without a crossing",
         Fixture("water \"W\" width 3 100,0 100,200\nroad \"R\" kind road width 3 0,100 200,100\n"), "road",
         "meets water"},
        {"water cutting the board in two", Fixture("water \"W\" width 2 100,0 120,424\n"), nullptr,
         "cannot be reached"},
        {"cell in no zone", Fixture("", "zone 1 \"A\" kind open label 8,8\n    0,0 600,0 600,424 0,424\n"),
         "zone 1", "lies in no zone"},
        {"zone without cells",
         Fixture("", std::string(kWholeZone) + "zone 2 \"B\" kind hill label 100,100 80,80 160,80 160,160\n"),
         "zone 2", "has no cells"},
        {"zone in two pieces",
         Fixture("", "zone 1 \"Strip\" kind open label 320,8 304,0 336,0 336,424 304,424\n"
                     "zone 2 \"Both sides\" kind open label 8,8 0,0 640,0 640,424 0,424\n"),
         "zone 2", "falls apart"},
        {"label outside its zone",
         Fixture("", "zone 1 \"A\" kind open label 400,8 0,0 320,0 320,424 0,424\n"
                     "zone 2 \"B\" kind open label 400,8 0,0 640,0 640,424 0,424\n"),
         "zone 1", "label point lies outside"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            land::Rasterise(land::ReadLand(c.text, "land.txt"));
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            if (c.lineHolding) {
                EXPECT_EQ(e.Line(), LineOf(c.text, c.lineHolding)) << e.what();
            }
            EXPECT_NE(e.Message().find(c.message), std::string::npos) << e.what();
        }
    }
}

// One sample of every kind of ground, each at a cell of its own.
const char* kSampler = R"(height "Low" peak 30 crest 20 radius 30 60,60
height "Middle" peak 50 crest 20 radius 30 160,60
height "High" peak 80 crest 20 radius 30 260,60
woods "On the height" 250,50 270,50 270,70 250,70
woods "Flat" 350,50 370,50 370,70 350,70
town "Village" 50,190 70,190 70,210 50,210
road "Road" kind road width 3 0,300 640,300
water "Creek" width 2 500,0 500,424
bridge "Bridge" 500,300
ford "Ford" 500,100
)";

TEST(LandRaster, TerrainGivesCostAndDefenseByTheRules)
{
    // The creek runs from edge to edge, so without a crossing the board would be refused as cut in
    // two. The bridge in turn needs the road that runs over it.
    land::LandRaster raster = land::Rasterise(land::ReadLand(Fixture(kSampler), "land.txt"));
    struct Sample
    {
        const char* what;
        int row, column;
        std::uint8_t terrain;
        std::uint16_t cost;
        std::uint8_t defense;
    };
    // Cost and defense both start from 40. High ground 2 costs 40 + 20 + 10 = 70, with one
    // HillStep for the level above the first. Wooded high ground 3 would cost 40 + 20 + 20 + 10 =
    // 90 and is held to 80; its defense is 40 + 36 + 20 = 96. On the creek, defense is the
    // Crossing value of 20 alone; the ford costs 40 + 20 = 60, the bridge as much as the road, and
    // open water is given 0.
    const Sample samples[] = {
        {"open ground", 45, 20, 0, 40, 40},
        {"road", 37, 20, land::kRoad, 20, 40},
        {"high ground 1", 7, 7, land::kHill1, 60, 52},
        {"high ground 2", 7, 20, land::kHill2, 70, 70},
        {"wooded high ground 3, held to the most a cell may cost", 7, 32, land::kHill3 | land::kTrees, 80, 96},
        {"woods", 7, 45, land::kTrees, 50, 60},
        {"town", 25, 7, 0, 40, 70},
        {"bridge", 37, 62, land::kRiver | land::kRoad, 20, 20},
        {"ford", 12, 62, land::kRiver, 60, 20},
        {"water", 25, 62, land::kRiver, 0, 20},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE(s.what);
        // Row and column are the map point divided by 8: the bridge at 500,300 lies in row 37,
        // column 62.
        const land::CellLand& cell = raster.At(s.row, s.column);
        EXPECT_EQ(cell.terrain, s.terrain);
        EXPECT_EQ(cell.moveCost, s.cost);
        EXPECT_EQ(cell.defense, s.defense);
        EXPECT_EQ(cell.zone, 1);
    }
    // The terrain bits cannot tell a town from open ground or a ford from plain water, so these
    // have flags of their own.
    EXPECT_TRUE(raster.At(25, 7).town);
    EXPECT_TRUE(raster.At(37, 62).bridge);
    EXPECT_TRUE(raster.At(12, 62).ford);
}

TEST(LandRaster, WaterIsABarrierWithoutDiagonalGaps)
{
    // A diagonal creek must still close the way: its cells touch side by side, never only at
    // a corner, so a march along a straight line cannot slip through it.
    land::Land land = land::ReadLand(Fixture("water \"Diagonal\" width 0 0,0 424,424\n"), "land.txt");
    EXPECT_THROW(land::Rasterise(land), DataError);   // it cuts off the south-west
    // The ford joins the two sides, so Rasterise returns a board whose cells can be looked at. A
    // ford cell keeps its river bit and leaves no gap in the scan below.
    land = land::ReadLand(Fixture("water \"Diagonal\" width 0 0,0 424,424\nford \"F\" 200,200\n"), "land.txt");
    land::LandRaster raster = land::Rasterise(land);
    // Stops one short of the last row, 52, and the last column, 79, because each step also reads
    // the neighbours below and to the right.
    for (int row = 0; row < 52; ++row)
        for (int column = 0; column < 79; ++column) {
            bool a = raster.At(row, column).terrain & land::kRiver;
            bool d = raster.At(row + 1, column + 1).terrain & land::kRiver;
            bool b = raster.At(row, column + 1).terrain & land::kRiver;
            bool c = raster.At(row + 1, column).terrain & land::kRiver;
            // a and d are neighbours along the creek's own slant, b and c the two cells beside
            // them. If both of those were dry, the water would touch only at a corner.
            EXPECT_FALSE(a && d && !b && !c) << "corner-only water at row " << row << ", column " << column;
        }
}

TEST(LandElevation, SmoothFromCrestToPlain)
{
    land::Land land = land::ReadLand(Fixture("height \"Knob\" peak 80 crest 10 radius 50 300,200\n"), "land.txt");
    EXPECT_DOUBLE_EQ(land.ElevationAt(300, 200), 80);
    EXPECT_DOUBLE_EQ(land.ElevationAt(308, 200), 80);
    EXPECT_DOUBLE_EQ(land.ElevationAt(360, 200), 0);
    double previous = 80;
    for (int d = 10; d <= 50; ++d) {
        double e = land.ElevationAt(300 + d, 200);
        EXPECT_LE(e, previous);
        // An even slope from 80 to 0 over the 40 units between crest and radius would fall by 2 a
        // unit. A limit of 5 leaves room for a curve but catches a sudden drop.
        EXPECT_LT(previous - e, 5) << "a step in the slope at " << d;
        previous = e;
    }
    // 80 is above the third level's 75, and the plain at 0 is below the first level's 20.
    EXPECT_EQ(land.LevelAt(300, 200), 3);
    EXPECT_EQ(land.LevelAt(400, 200), 0);
}

TEST(LandRoads, EntryPointsAtTheMapEdge)
{
    land::Land land = land::ReadLand(
        Fixture("road \"East\" kind road width 3 300,152 640,152\nroad \"Inland\" kind lane width 2 100,100 200,100\n"
                "road \"North\" kind pike width 5 600,0 500,100\n"),
        "land.txt");
    // Entries are cell centres: y 152 falls in row 19, whose centre is 156, and the last column,
    // 79, has its centre at 636.
    EXPECT_EQ(land.EntryPoint("East"), (land::Point{636, 156}));
    // A road that leaves at a slant: the entry is the first cell in from the edge that
    // carries the road, not the corner cell it only grazes.
    EXPECT_EQ(land.EntryPoint("North"), (land::Point{596, 4}));
    EXPECT_TRUE(land::RoadCovers(*land.FindRoad("North"), 0, 74));
    EXPECT_FALSE(land::RoadCovers(*land.FindRoad("North"), 0, 75));
    // Neither end of this road reaches the edge, so it has no entry; a name that no road bears
    // gives the same answer.
    EXPECT_FALSE(land.EntryPoint("Inland"));
    EXPECT_FALSE(land.EntryPoint("Nowhere"));
}

TEST(LandRoads, ColumnsStandOnTheRoadWithoutOverlapping)
{
    // A straight road, one at a slant (where cells two apart along the line would overlap
    // diagonally), one that doubles back beside itself, and one too short for its column.
    land::Land land = land::ReadLand(
        Fixture("road \"East\" kind road width 3 300,152 640,152\n"
                "road \"North\" kind pike width 5 600,0 500,100\n"
                "road \"Hairpin\" kind lane width 2 0,200 40,200 40,212 0,212\n"
                "road \"Stub\" kind lane width 2 0,40 20,40\n"),
        "land.txt");
    // The stub has room for centres at x 4 and 20 only. The hairpin's two legs lie in rows 25 and
    // 26, too close to stand side by side, and its length along x holds three. A column that does
    // not fit is cut short, not refused.
    const struct
    {
        const char* road;
        int count;
        std::size_t placed;
    } cases[] = {{"East", 5, 5}, {"North", 6, 6}, {"Hairpin", 4, 3}, {"Stub", 4, 2}, {"Nowhere", 2, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.road);
        const std::vector<land::Point> column = land.ColumnOnRoad(k.road, k.count);
        ASSERT_EQ(column.size(), k.placed);
        // An unknown road gives an empty column, which has no last element and no entry point to
        // compare.
        if (column.empty())
            continue;
        EXPECT_EQ(column.back(), *land.EntryPoint(k.road)) << "the last stands where the road leaves the map";
        const land::Road& road = *land.FindRoad(k.road);
        for (std::size_t i = 0; i < column.size(); ++i) {
            EXPECT_TRUE(land::RoadCovers(road, column[i].y / 8, column[i].x / 8));
            // Each brigade takes up two cells by two, so a pair is clear of each other once the
            // centres differ by 16 or more along either axis.
            for (std::size_t j = i + 1; j < column.size(); ++j)
                EXPECT_TRUE(std::abs(column[i].x - column[j].x) >= 16 || std::abs(column[i].y - column[j].y) >= 16)
                    << i << " and " << j << " overlap";
        }
    }
    // The head leads: farther along the road than the brigades behind it.
    const std::vector<land::Point> east = land.ColumnOnRoad("East", 3);
    EXPECT_EQ(east, (std::vector<land::Point>{{604, 156}, {620, 156}, {636, 156}}));
}

}  // namespace

#include "core/board/zone_outline_check.h"

namespace {

TEST(LandZones, OutlineLeavesHolesOutAndStaysOnTheMap)
{
    // A ring zone around a square one: the ring's outline runs along the board's edge and
    // leaves the square inside as a hole; the square's runs round the square.
    std::string zones = "zone 2 \"Square\" kind town label 320,200 256,144 384,144 384,272 256,272\n"
                        "zone 1 \"Ring\" kind open label 8,8 0,0 640,0 640,424 0,424\n";
    land::LandRaster raster = land::Rasterise(land::ReadLand(Fixture("", zones), "land.txt"));
    // The far edges come out as 639 and 423, the last points on the map, while the square's
    // corners inside the board stay on the cell borders, such as 384. Corners run from the top
    // left, along the top first.
    EXPECT_EQ(raster.ZoneOutline(1), (std::vector<land::Point>{{0, 0}, {639, 0}, {639, 423}, {0, 423}}));
    EXPECT_EQ(raster.ZoneOutline(2), (std::vector<land::Point>{{256, 144}, {384, 144}, {384, 272}, {256, 272}}));
    for (int zone : {1, 2}) {
        EXPECT_EQ(CheckZoneOutline(raster, zone), "") << "zone " << zone;
        EXPECT_EQ(CheckZoneConnected(raster, zone), "") << "zone " << zone;
    }
}

TEST(LandZones, OutlineOfARaggedZone)
{
    // Cells on a slant and a notch: corners where two edges of the zone touch must not
    // mislead the walk round it.
    std::string zones = "zone 1 \"Slant\" kind open label 100,100 40,40 300,60 200,200 120,120 60,220\n"
                        "zone 2 \"Rest\" kind open label 600,400 0,0 640,0 640,424 0,424\n";
    land::LandRaster raster = land::Rasterise(land::ReadLand(Fixture("", zones), "land.txt"));
    // No corners are spelled out for these zones; the shared check judges them, and an empty
    // string means it found nothing wrong. The second zone surrounds the first, so it has a hole
    // as well.
    EXPECT_EQ(CheckZoneOutline(raster, 1), "");
    EXPECT_EQ(CheckZoneOutline(raster, 2), "");
}

}  // namespace
