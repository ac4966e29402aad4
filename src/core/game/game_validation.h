#pragma once

#include <string>

class CBrellhavenDoc;

// Checks a freshly read game for everything the rest of the game takes for
// granted: the full grid of cells in place, zones numbered in order, the 118
// brigades on their sides, a consistent command hierarchy, positions and paths
// on the map and codes within their ranges. Returns what is wrong, or an empty
// string for a sound game.
std::string FindGameFault(const CBrellhavenDoc& doc);
