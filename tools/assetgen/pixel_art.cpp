#include "assetgen/pixel_art.h"

#include <stdexcept>
#include <string>

namespace assetgen {

namespace {

bool IsBackground(char c) { return c == '.' || c == ' '; }

void CheckRows(const Rows& rows, const Inks& inks)
{
    if (rows.empty())
        throw std::invalid_argument("empty drawing");
    for (std::string_view row : rows) {
        if (row.size() != rows.front().size())
            throw std::invalid_argument("ragged drawing row: " + std::string(row));
        for (char c : row)
            if (!IsBackground(c) && !inks.contains(c))
                throw std::invalid_argument(std::string("no ink for letter ") + c + " in row " + std::string(row));
    }
}

}  // namespace

QImage PaintRows(const Rows& rows, const Inks& inks, QRgb background)
{
    CheckRows(rows, inks);
    QImage image(static_cast<int>(rows.front().size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
    image.fill(background);
    Stamp(image, 0, 0, rows, inks);
    return image;
}

void Stamp(QImage& target, int x0, int y0, const Rows& rows, const Inks& inks)
{
    CheckRows(rows, inks);
    for (int y = 0; y < static_cast<int>(rows.size()); ++y)
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            const char c = rows[y][x];
            if (!IsBackground(c) && target.rect().contains(x0 + x, y0 + y))
                target.setPixel(x0 + x, y0 + y, inks.at(c));
        }
}

QImage Halo(const QImage& image, QRgb background, QRgb halo)
{
    QImage out = image;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != background)
                continue;
            bool touches = false;
            for (int dy = -1; dy <= 1 && !touches; ++dy)
                for (int dx = -1; dx <= 1 && !touches; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    touches = image.rect().contains(nx, ny) && image.pixel(nx, ny) != background &&
                              image.pixel(nx, ny) != halo;
                }
            if (touches)
                out.setPixel(x, y, halo);
        }
    return out;
}

QImage Recolour(QImage image, QRgb from, QRgb to)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == from)
                image.setPixel(x, y, to);
    return image;
}

}  // namespace assetgen
