#pragma once

// Small pictures drawn pixel by pixel from rows of letters, one letter per pixel, and figures
// drawn as shapes for the larger pictures of the same things.

#include <initializer_list>
#include <map>
#include <string_view>
#include <vector>

#include <QImage>
#include <QPointF>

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
// Every background pixel whose centre lies within radius pixels of the figure's pixels' centres
// takes the halo colour (1.5 is the eight neighbours, as above).
QImage Halo(const QImage& image, QRgb background, QRgb halo, double radius);

// Every pixel of colour `from` becomes `to`.
QImage Recolour(QImage image, QRgb from, QRgb to);

// A figure made of shapes laid out in the units of its small picture (one unit to a pixel of
// it), so that the same drawing can be painted at two or three times that size with every line
// and curve drawn at the larger size. Painting never smooths: every pixel is one of the inks,
// the outline or the background, so a key colour stays clean and the picture keeps few colours.
class Figure
{
public:
    struct Shape
    {
        enum class Kind { Polygon, Ellipse, Line };
        Kind kind;
        char ink;
        std::vector<QPointF> points;  // corners; an ellipse's centre and radii; a line's ends
        double width = 0;             // of a line
        bool outlined = true;         // inside the dark outline round the figure
        bool flat = false;            // a line with square ends
    };

    Figure& Poly(char ink, std::initializer_list<QPointF> corners, bool outlined = true);
    Figure& Oval(char ink, QPointF centre, double rx, double ry, bool outlined = true);
    // A stroke of the given width with round ends (square ends with flat set).
    Figure& Line(char ink, QPointF from, QPointF to, double width, bool outlined = true, bool flat = false);
    // Another figure's shapes, moved by offset, after these.
    Figure& Add(const Figure& other, QPointF offset = {});

    // Painted at scale pixels to the unit on a picture of size units: the shapes in order, then
    // a ring of the outline ink, outlineRadius pixels wide, round the outlined shapes wherever
    // the background still shows.
    QImage Paint(QSize size, int scale, const Inks& inks, QRgb background, char outlineInk,
                 double outlineRadius) const;

    const std::vector<Shape>& Shapes() const { return m_shapes; }

private:
    std::vector<Shape> m_shapes;
};

}  // namespace assetgen
