// The game's table of road names on any text: at most its number of roads, and a name or none
// for every point of the board and beyond it.

#include "core/board/board_geometry.h"
#include "core/game/road_names.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    CRoadNames roads;
    roads.Read(in);
    if (roads.GetCount() > CRoadNames::kMaxRoads)
        std::abort();
    for (int y = -CELL_SIZE; y <= BOARD_ROWS * CELL_SIZE; y += CELL_SIZE / 2)
        for (int x = -CELL_SIZE; x <= BOARD_COLUMNS * CELL_SIZE; x += CELL_SIZE / 2)
            if (roads.NameAt({x, y}).size() > CRoadNames::kLineChars)
                std::abort();
    return 0;
}
