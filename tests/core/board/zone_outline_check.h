#pragma once

#include "core/board/land.h"

#include <string>

// Empty when the zone's outline is closed around exactly its cells and the holes it
// encloses; otherwise what is wrong.
std::string CheckZoneOutline(const land::LandRaster& raster, int zone);

// Empty when the zone's cells hang together side by side.
std::string CheckZoneConnected(const land::LandRaster& raster, int zone);
