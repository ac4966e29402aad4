/*
 * One flood fill over the board's cells, numbered row by row, serves both checks. The first fills
 * inwards from the board edge through everything that is not the zone, then asks the outline
 * polygon about each cell's centre and compares the two answers. The second fills from one cell of
 * the zone and compares the number reached with the zone's full count.
 */
#include "core/board/zone_outline_check.h"

#include <vector>

namespace {

constexpr int kCells = land::kRows * land::kColumns;

// The starts are marked without being put to the member test, so a caller passes only cells that
// belong. The vector is taken by value because it doubles as the stack of cells still to visit.
template <class Member>
std::vector<char> Reach(std::vector<int> starts, Member member)
{
    std::vector<char> seen(kCells, 0);
    for (int s : starts)
        seen[s] = 1;
    while (!starts.empty()) {
        int cell = starts.back();
        starts.pop_back();
        int row = cell / land::kColumns, column = cell % land::kColumns;
        const int steps[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
        for (auto& s : steps) {
            int r = row + s[0], c = column + s[1];
            // This has to come before the index is worked out: column -1 of row 3 would otherwise
            // become the last cell of row 2.
            if (r < 0 || r >= land::kRows || c < 0 || c >= land::kColumns)
                continue;
            int next = r * land::kColumns + c;
            // Marking a cell as it is pushed keeps it from being pushed again by another
            // neighbour, which is what ends the loop.
            if (!seen[next] && member(next)) {
                seen[next] = 1;
                starts.push_back(next);
            }
        }
    }
    return seen;
}

}  // namespace

std::string CheckZoneOutline(const land::LandRaster& raster, int zone)
{
    std::vector<land::Point> outline = raster.ZoneOutline(zone);
    if (outline.size() < 4)
        return "fewer than four corners";
    for (const auto& p : outline) {
        // The far edges count as grid lines at width - 1 and height - 1, though these need not be
        // multiples of 8.
        bool onGrid = (p.x % 8 == 0 || p.x == land::kWidth - 1) && (p.y % 8 == 0 || p.y == land::kHeight - 1);
        if (!onGrid)
            return "a corner off the cell grid";
    }
    auto inZone = [&](int i) { return raster.At(i / land::kColumns, i % land::kColumns).zone == zone; };
    // The cells outside the zone that the board edge reaches without crossing it; the rest
    // of the cells outside it are its holes.
    std::vector<int> edge;
    for (int i = 0; i < kCells; ++i) {
        int row = i / land::kColumns, column = i % land::kColumns;
        bool border = row == 0 || column == 0 || row == land::kRows - 1 || column == land::kColumns - 1;
        if (border && !inZone(i))
            edge.push_back(i);
    }
    std::vector<char> outside = Reach(edge, [&](int i) { return !inZone(i); });
    for (int i = 0; i < kCells; ++i) {
        int row = i / land::kColumns, column = i % land::kColumns;
        bool inside = land::PolygonContains(outline, column * 8 + 4, row * 8 + 4);
        // Equal values are the failure, since a cell must be either inside the outline or reached
        // from the edge. A hole is not reached, so the outline has to contain it.
        if (inside == static_cast<bool>(outside[i]))
            return "the cell at row " + std::to_string(row) + ", column " + std::to_string(column) + " is " +
                   (inside ? "inside" : "outside") + " the outline";
    }
    return {};
}

std::string CheckZoneConnected(const land::LandRaster& raster, int zone)
{
    int first = -1, count = 0;
    for (int i = 0; i < kCells; ++i)
        if (raster.At(i / land::kColumns, i % land::kColumns).zone == zone) {
            if (first < 0)
                first = i;
            ++count;
        }
    if (first < 0)
        return "no cells";
    // Steps go up, down, left and right only, so two parts touching at a corner count as separate
    // pieces.
    auto seen = Reach({first}, [&](int i) { return raster.At(i / land::kColumns, i % land::kColumns).zone == zone; });
    int reached = 0;
    for (char s : seen)
        reached += s;
    return reached == count ? std::string{} : "in pieces";
}
