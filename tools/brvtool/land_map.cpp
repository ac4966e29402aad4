/*
 * Prints a land raster as text, two characters a cell, under a two-line column ruler and with row
 * numbers at the left. PrintLandMap picks one cell function by the name of the view and uses it
 * for the whole grid; zones have no such function and are printed as numbers. An unknown view is
 * refused before anything is written.
 */
#include "brvtool/land_map.h"

#include <iomanip>

namespace brvtool {

namespace {

// Two characters a cell: the ground, then what covers it.
std::string TerrainCell(const land::CellLand& cell)
{
    // Works for levels of one digit; level 2 gives '2'.
    std::string text(1, cell.level == 0 ? '.' : static_cast<char>('0' + cell.level));
    // One mark has to stand for the cell, so the first match wins. Bridge and ford come before the
    // river, which would otherwise hide the crossing.
    if (cell.bridge)
        text += 'b';
    else if (cell.ford)
        text += 'f';
    else if (cell.terrain & land::kRiver)
        text += '~';
    else if (cell.terrain & land::kRoad)
        text += '=';
    else if (cell.town)
        text += '#';
    else if (cell.terrain & land::kTrees)
        text += '*';
    else
        text += ' ';
    return text;
}

// The bands of the map's move-cost and defense overlays.
std::string CostCell(const land::CellLand& cell)
{
    // Must come before the bands, where 0 would count as below 25 and look like a road.
    if (cell.moveCost == 0)
        return "~~";
    const char* bands[] = {"r ", "o ", "w ", "h ", "H "};
    // Each limit belongs to the band above it: 24 is r, 25 is o, 64 is h and 65 is H.
    int band = cell.moveCost < 25 ? 0 : cell.moveCost < 45 ? 1 : cell.moveCost < 55 ? 2 : cell.moveCost < 65 ? 3 : 4;
    return bands[band];
}

std::string DefenseCell(const land::CellLand& cell)
{
    return cell.defense >= 80 ? "##" : cell.defense >= 70 ? "++" : ". ";
}

}  // namespace

bool PrintLandMap(const land::LandRaster& raster, const std::string& show, std::ostream& out)
{
    // Stays null for "zones", which the loop below takes as the sign to print zone numbers.
    std::string (*cellText)(const land::CellLand&) = nullptr;
    if (show == "terrain")
        cellText = TerrainCell;
    else if (show == "cost")
        cellText = CostCell;
    else if (show == "defense")
        cellText = DefenseCell;
    else if (show != "zones")
        return false;

    out << "    ";
    // The tens digit stands only over every tenth column, so column 20 reads 2 above 0.
    for (int column = 0; column < land::kColumns; ++column)
        out << (column % 10 == 0 ? std::to_string(column / 10) : " ") << ' ';
    out << "\n    ";
    for (int column = 0; column < land::kColumns; ++column)
        out << column % 10 << ' ';
    out << '\n';
    for (int row = 0; row < land::kRows; ++row) {
        // Three digits and a blank match the four blanks that open the ruler lines.
        out << std::setw(3) << row << ' ';
        for (int column = 0; column < land::kColumns; ++column) {
            const land::CellLand& cell = raster.At(row, column);
            if (cellText)
                out << cellText(cell);
            else
                out << std::setw(2) << cell.zone;
        }
        out << '\n';
    }
    if (show == "terrain")
        out << "ground: . plain, 1 2 3 high ground; cover: * woods, = road, # town, ~ water, f ford, b bridge\n";
    else if (show == "cost")
        out << "move cost: r below 25 (roads), o below 45 (open), w below 55 (woods), h below 65, H 65 and more, "
               "~ impassable\n";
    else if (show == "defense")
        out << "defense: . below 70, + 70 to 79, # 80 and more\n";
    return true;
}

}  // namespace brvtool
