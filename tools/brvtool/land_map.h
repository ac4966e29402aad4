#pragma once

#include "core/board/land.h"

#include <ostream>
#include <string>

namespace brvtool {

// Prints the cells of a land as a character map for the scenario designer. `show` is
// "terrain", "zones", "cost" or "defense"; returns false for anything else.
bool PrintLandMap(const land::LandRaster& raster, const std::string& show, std::ostream& out);

}  // namespace brvtool
