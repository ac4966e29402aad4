#pragma once

// Enlarged views of the pictures for looking at them while drawing: every picture as a PNG and
// a few sheets that show them together and on a map at the sizes the game draws them.

#include "assetgen/assets.h"

#include <filesystem>

namespace assetgen {

void WritePreviews(const std::vector<Asset>& assets, const std::filesystem::path& folder);

}  // namespace assetgen
