/*
 * Turns the table of division marches into checked routes and gathering places, then gives a
 * scenario's pending brigades their start on the road and their waypoints. ParseMarches comes
 * first: it reads each row, picks one place per brigade inside the assembly area and, once all
 * rows are in, compares the places of each side. PlaceArrivals takes that result, indexed by
 * division, together with the same order of battle, and writes position, cell and path into the
 * scenario. A fault in the data ends the work with an exception naming the file and line to
 * change. RoadTable stands apart from both and only writes the roads out as text.
 */
#include "brvtool/arrivals.h"

#include "brvtool/script_orders.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace brvtool {

namespace {

// Row first, as the tables write it, so a cell named in a message can be searched for in the file.
std::string CellText(CellRef c)
{
    return std::to_string(c.row) + "," + std::to_string(c.column);
}

// Columns run along x and rows along y, so the order turns round: row 2, column 5 lies at x = 5
// cells and a half, y = 2 cells and a half.
land::Point CentreOf(CellRef c)
{
    return {c.column * land::kCellSize + land::kCellSize / 2, c.row * land::kCellSize + land::kCellSize / 2};
}

// The inverse of CentreOf. Integer division drops the remainder, so every point inside a cell on
// the map gives that same cell, not just its centre.
CellRef CellOf(land::Point p)
{
    return {p.y / land::kCellSize, p.x / land::kCellSize};
}

// The cells of a table cell: "row,column" words separated by blanks, each on the map and not
// in water.
std::vector<CellRef> ReadCells(const DataTable& table, const DataTable::Row& row, const std::string& column,
                               const land::LandRaster& raster)
{
    std::vector<CellRef> cells;
    std::string text = table.Cell(row, column);
    std::size_t at = 0;
    // For "19,72 21,66" the first pass reads characters 0 to 4 and leaves at on the blank; the
    // second starts at 6, finds no further blank and sets at to the length, which ends the loop.
    // An empty table cell gives an empty list, so a route may have no cells.
    while (at < text.size()) {
        std::size_t start = text.find_first_not_of(" \t", at);
        if (start == std::string::npos)
            break;
        std::size_t end = text.find_first_of(" \t", start);
        std::string word = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        // The check has to come before ParseCell, whose result is dereferenced without a test, and
        // before the raster is read at that cell.
        if (std::string fault = CellFault(word); !fault.empty())
            table.Fail(row, fault);
        CellRef cell = *ParseCell(word);
        if (raster.At(cell.row, cell.column).moveCost == 0)
            table.Fail(row, "the cell " + word + " is water without a crossing; no brigade can stand there");
        cells.push_back(cell);
        at = end == std::string::npos ? text.size() : end;
    }
    return cells;
}

// The places of an assembly area: every other cell of it in rows and columns that is not
// water, the nearest to the area's middle first, so that a division gathers in a block.
std::vector<CellRef> AreaPlaces(CellRef from, CellRef to, const land::LandRaster& raster)
{
    // The steps of two start at the north-west corner. The area "20,60 24,66" gives rows 20, 22,
    // 24 and columns 60, 62, 64, 66: twelve places, less those in water.
    std::vector<CellRef> places;
    for (int row = from.row; row <= to.row; row += 2)
        for (int column = from.column; column <= to.column; column += 2)
            if (raster.At(row, column).moveCost != 0)
                places.push_back({row, column});
    // Dividing by 2.0 keeps the half when the sum is odd: columns 60 and 67 have their middle at
    // 63.5.
    const double midRow = (from.row + to.row) / 2.0, midColumn = (from.column + to.column) / 2.0;
    // Equal distances are common in a grid, and the stable sort keeps those in north-to-south,
    // west-to-east order, so the same table always gives the same places. In the area "20,60
    // 24,66" the middle is 22,63; 22,62 and 22,64 are both one away, and 22,62 comes first.
    std::stable_sort(places.begin(), places.end(), [&](CellRef a, CellRef b) {
        return std::hypot(a.row - midRow, a.column - midColumn) < std::hypot(b.row - midRow, b.column - midColumn);
    });
    return places;
}

double PointDistance(land::Point a, land::Point b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// No two brigades of a side gather on one place, nor so near each other that their pieces
// stand on each other (two cells apart in row or column at least): the player's wait there
// for orders in free play, and the computer's are decided from there. A division's own
// places are two cells apart; this holds the areas of different divisions apart.
void CheckPlacesApart(const std::vector<std::optional<DivisionMarch>>& marches, const std::string& file,
                      const OrderOfBattle& oob)
{
    struct Place
    {
        int brigade;
        // Points into the marches vector, which must stay unchanged while the places are compared.
        const DivisionMarch* march;
        CellRef cell;
    };
    // Places are grouped by side because only brigades of one side are held apart; opposing sides
    // may have areas that overlap.
    std::map<int, std::vector<Place>> bySide;
    for (const auto& m : marches) {
        if (!m)
            continue;
        // The k-th child of the division owns the k-th place, the same pairing PlaceArrivals uses
        // later.
        const std::vector<int>& brigades = oob.divisions[static_cast<std::size_t>(m->division)].children;
        for (std::size_t k = 0; k < brigades.size() && k < m->places.size(); ++k)
            bySide[oob.Brigade(brigades[k]).side].push_back({brigades[k], &*m, m->places[k]});
    }
    for (const auto& [side, places] : bySide) {
        for (std::size_t i = 0; i < places.size(); ++i) {
            for (std::size_t j = i + 1; j < places.size(); ++j) {
                // Copies, because the two may change roles below before the message is written.
                Place a = places[i];
                Place b = places[j];
                // Two cells apart in one direction is enough: 20,60 and 22,60 pass, while 20,60
                // and 21,61 clash. The first clash found ends the check.
                if (std::abs(a.cell.row - b.cell.row) >= 2 || std::abs(a.cell.column - b.cell.column) >= 2)
                    continue;
                // The later row is the one to change.
                if (a.march->line > b.march->line)
                    std::swap(a, b);
                throw DataError(file, b.march->line,
                                "brigade " + std::to_string(b.brigade) + " of division " +
                                    std::to_string(b.march->division) + " would gather at " + CellText(b.cell) +
                                    (a.cell.row == b.cell.row && a.cell.column == b.cell.column ? ", the place of"
                                                                                                 : ", on top of") +
                                    " brigade " + std::to_string(a.brigade) + " of division " +
                                    std::to_string(a.march->division) + " at " + CellText(a.cell) + " (line " +
                                    std::to_string(a.march->line) +
                                    "); no two brigades of a side share a place: move one of the assembly areas");
            }
        }
    }
}

}  // namespace

// Rows may come in any order, as each march is stored under its division's number. Divisions
// without a row keep an empty entry, which is only an error later if one of their brigades is
// pending.
std::vector<std::optional<DivisionMarch>> ParseMarches(std::string_view text, const std::string& file,
                                                       const OrderOfBattle& oob, const land::LandRaster& raster)
{
    DataTable table(text, file, {"division", "route", "assembly"});
    std::vector<std::optional<DivisionMarch>> marches(oob.divisions.size());
    for (const auto& row : table.Rows()) {
        DivisionMarch m;
        m.line = row.line;
        m.file = file;
        m.division = static_cast<int>(table.Int(row, "division", 0, static_cast<long>(oob.divisions.size()) - 1));
        // The entry is filled at the end of a row's checks, so a full one here means an earlier
        // row gave the same division.
        if (marches[static_cast<std::size_t>(m.division)])
            table.Fail(row, "division " + std::to_string(m.division) + " is given twice");
        m.route = ReadCells(table, row, "route", raster);
        // Seven route cells and the assembly place make the eight waypoints a path can hold.
        if (static_cast<int>(m.route.size()) > kMaxRouteCells)
            table.Fail(row, "a route has at most " + std::to_string(kMaxRouteCells) +
                                " cells; the eighth waypoint is the brigade's place in the assembly area");
        std::vector<CellRef> corners = ReadCells(table, row, "assembly", raster);
        if (corners.size() != 2)
            table.Fail(row, "the assembly area is two corner cells, north-west and south-east: \"20,60 24,66\"");
        m.areaFrom = corners[0];
        m.areaTo = corners[1];
        // Equal rows or columns are allowed, so an area may be a single line of cells or even one
        // cell.
        if (m.areaFrom.row > m.areaTo.row || m.areaFrom.column > m.areaTo.column)
            table.Fail(row, "the assembly area's first corner is its north-west one, the second its south-east one");
        const std::vector<int>& brigades = oob.divisions[static_cast<std::size_t>(m.division)].children;
        std::vector<CellRef> places = AreaPlaces(m.areaFrom, m.areaTo, raster);
        if (places.size() < brigades.size())
            table.Fail(row, "the assembly area has room for " + std::to_string(places.size()) +
                                " brigades two cells apart, but the division has " + std::to_string(brigades.size()));
        // The places are sorted from the middle outward, so cutting the list drops the outermost
        // ones. What remains matches the division's children one for one.
        places.resize(brigades.size());
        m.places = std::move(places);
        marches[static_cast<std::size_t>(m.division)] = std::move(m);
    }
    // Waits until all rows are read, since a clash can lie between any two divisions of a side.
    CheckPlacesApart(marches, file, oob);
    return marches;
}

// Works on one column at a time in two passes: the first puts all its brigades on the road, the
// second gives them their marches, measured from those positions. The scenario is changed in
// place, so an exception can leave some brigades laid out and others not; the caller should not go
// on with it then.
void PlaceArrivals(ScenarioData& scenario, const std::vector<std::optional<DivisionMarch>>& marches,
                   const OrderOfBattle& oob, const land::Land& land, const land::LandRaster& raster)
{
    // The columns: brigades by road and time, in the order of their rows.
    std::map<std::pair<std::string, std::int32_t>, std::vector<BrigadePlacement*>> columns;
    // Brigades in any other state keep the position and path they already have.
    for (BrigadePlacement& p : scenario.brigades)
        if (p.state == BrigadeState::Pending)
            columns[{p.entry, p.arrival.GetTime()}].push_back(&p);
    for (auto& [key, column] : columns) {
        // The row order in the scenario file decides the marching order, so moving a row there
        // moves the brigade within its column.
        std::sort(column.begin(), column.end(),
                  [](const BrigadePlacement* a, const BrigadePlacement* b) { return a->line < b->line; });
        // A column exists only because a brigade was put into it, so there is a front one.
        const BrigadePlacement& head = *column.front();
        std::vector<land::Point> points = land.ColumnOnRoad(key.first, static_cast<int>(column.size()));
        // A road too short for the column gives fewer points than asked for; without this stop the
        // loop below would read past the end of points.
        if (points.size() < column.size())
            throw DataError(scenario.file, head.line,
                            "the " + key.first + " holds a column of " + std::to_string(points.size()) +
                                " brigades from the map's edge, not the " + std::to_string(column.size()) +
                                " that come by it at " + TimeText(head.arrival) +
                                "; let some of them come later");
        for (std::size_t i = 0; i < column.size(); ++i) {
            BrigadePlacement& p = *column[i];
            // The first point is the head of the column and the last is where the road leaves the
            // map.
            p.position = points[i];
            p.cell = CellOf(points[i]);
            if (raster.At(p.cell.row, p.cell.column).moveCost == 0)
                throw DataError(scenario.file, p.line,
                                "the column on the " + key.first + " reaches water at " + CellText(p.cell) +
                                    "; let some of its brigades come later");
        }

        for (std::size_t i = 0; i < column.size(); ++i) {
            BrigadePlacement& p = *column[i];
            const BrigadeEntry& b = oob.Brigade(p.brigade);
            const auto& march = marches[static_cast<std::size_t>(b.division)];
            if (!march)
                throw DataError(scenario.file, p.line,
                                "brigade " + std::to_string(p.brigade) + " comes later, but its division " +
                                    std::to_string(b.division) + " has no march in marches.txt");
            const std::vector<int>& siblings = oob.divisions[static_cast<std::size_t>(b.division)].children;
            // The brigade's position among its division's children picks its place, so the order
            // of battle must list it under the division it names.
            const auto place = std::find(siblings.begin(), siblings.end(), p.brigade) - siblings.begin();
            std::vector<CellRef> cells = march->route;
            // With the place added the list is never empty, even for an empty route, so its first
            // cell can be tested below. That cell must lie further from the column's last point
            // than the brigade itself: at 300 units for the brigade, a cell centre at 300 or less
            // is refused.
            cells.push_back(march->places[static_cast<std::size_t>(place)]);

            // The column marches on from the road: no brigade is sent back toward the edge
            // it came in by, through the brigades behind it.
            if (PointDistance(CentreOf(cells.front()), points.back()) <= PointDistance(points[i], points.back()))
                throw DataError(march->file, march->line,
                                "brigade " + std::to_string(p.brigade) + " would march back toward the map's edge, from " +
                                    CellText(p.cell) + " in its column on the " + key.first + " at " +
                                    TimeText(head.arrival) + " (" + scenario.file + ") to " + CellText(cells.front()) +
                                    "; start the route further along the road");
            CellRef from = p.cell;
            // Waypoints already in the path are dropped, so laying out the same scenario again
            // does not double them.
            p.path.clear();
            for (CellRef to : cells) {
                // Each leg is walked cell by cell, because two dry waypoints can still have water
                // between them.
                for (CellRef c : CellsAlongMarch(from, to))
                    if (raster.At(c.row, c.column).moveCost == 0)
                        throw DataError(march->file, march->line,
                                        "brigade " + std::to_string(p.brigade) + " marching from " + CellText(from) +
                                            " to " + CellText(to) + " runs into water at " + CellText(c) + " (" +
                                            scenario.file + "); lead the route by a ford or bridge");
                p.path.push_back(CentreOf(to));
                // The next leg starts where this one ended. Two route cells therefore give three
                // legs: road to first cell, first to second, second to the place.
                from = to;
            }
        }
    }
}

std::string RoadTable(const land::Land& land)
{
    std::string text =
        "# The roads of the field cell by cell, read by the game to name the road troops come by:\n"
        "#   0 row, 4 column, 8 the road's name.\n"
        "# Built from data/land/brellhaven.txt; edit that file, not this one.\n";
    // A cell covered by two roads gets a line for each, in the order the land lists the roads.
    for (const land::Road& road : land.roads)
        for (int row = 0; row < land::kRows; ++row)
            for (int column = 0; column < land::kColumns; ++column)
                if (land::RoadCovers(road, row, column)) {
                    // Each number is padded on the right to four characters, so the name starts at
                    // offset 8: row 19, column 72 gives "19  72  " and then the name. The reader
                    // goes by these offsets, so the widths must not change alone.
                    char cells[16];
                    std::snprintf(cells, sizeof cells, "%-4d%-4d", row, column);
                    text += cells + road.name + "\n";
                }
    return text;
}

}  // namespace brvtool
