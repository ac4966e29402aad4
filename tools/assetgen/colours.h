#pragma once

// Turning drawn pictures into colour tables.

#include "assetgen/bmp_file.h"

#include <QImage>

namespace assetgen {

// The twenty colours a 256-colour display keeps for itself: the first ten fill table entries
// 0..9, the last ten entries 246..255.
const std::vector<Rgb>& StaticColours();

// Every colour of the picture gets its own entry, in order of first appearance (scanning rows
// from the top), after the given leading colours; fails when more than maxColours are needed.
IndexedImage IndexExactly(const QImage& image, int maxColours, const std::vector<Rgb>& leading = {});

// A 256-entry table for a picture drawn into a palette: the display's static colours at both
// ends, the picture's own colours (reduced by median cut) in entries 10..245.
IndexedImage IndexForPalette(const QImage& image);

}  // namespace assetgen
