#pragma once

// A tiny hand-lettered font (5 pixels high) for labels on small pictures, where a screen font
// would blur.

#include <string_view>

#include <QImage>

namespace assetgen {

int PixelTextWidth(std::string_view text);

// Writes text with its top-left corner at (x, y); unknown letters are left as a space.
void PixelText(QImage& image, int x, int y, std::string_view text, QRgb colour);

}  // namespace assetgen
