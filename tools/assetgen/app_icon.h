#pragma once

// The game's icon for the desktop: a regimental flag, half blue and half grey for the two
// armies, planted on a green rise over the tan of a period map, in a rounded square.

#include <QImage>

#include <filesystem>
#include <vector>

namespace assetgen {

// The sizes of the desktop's icon theme folders (hicolor/NxN/apps).
const std::vector<int>& AppIconSizes();

// The icon drawn for one size (ARGB, transparent outside the rounded square). Small sizes
// keep the staff and the flag's edges on whole pixels so that they stay crisp.
QImage AppIcon(int size);

// Writes dir/NxN/apps/brellhaven.png for every size; throws when a file cannot be written.
void WriteAppIcons(const std::filesystem::path& dir);

}  // namespace assetgen
