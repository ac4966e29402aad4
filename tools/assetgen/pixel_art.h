#pragma once

// Small pictures drawn pixel by pixel from rows of letters, one letter per pixel.

#include <map>
#include <string_view>
#include <vector>

#include <QImage>

namespace assetgen {

using Rows = std::vector<std::string_view>;
using Inks = std::map<char, QRgb>;

// '.' and ' ' are the background; every other letter must have an ink. Rows of unequal length
// or an unknown letter are a mistake in the drawing and throw.
QImage PaintRows(const Rows& rows, const Inks& inks, QRgb background);

// Places the drawing at (x, y) of an existing picture; background letters leave it unchanged.
void Stamp(QImage& target, int x, int y, const Rows& rows, const Inks& inks);

// Every background pixel touching the figure (the eight neighbours) takes the halo colour.
QImage Halo(const QImage& image, QRgb background, QRgb halo);

// Every pixel of colour `from` becomes `to`.
QImage Recolour(QImage image, QRgb from, QRgb to);

}  // namespace assetgen
