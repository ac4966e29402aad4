#pragma once

#include <QBrush>
#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

#include "core/toolkit/geometry.h"
#include "core/toolkit/helpers.h"

// The drawing objects a device context selects: pens, brushes, fonts and regions. They are small
// values; selecting one copies it into the context and hands back the one it replaces.

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_NULL = 5;

class CPen
{
public:
    CPen() = default;
    // width in logical units; 0 is one pixel whatever the mapping.
    CPen(int style, int width, RgbColour colour) : m_style(style), m_width(width), m_colour(colour) {}
    static CPen Null() { return CPen(PS_NULL, 0, {}); }

    int Style() const { return m_style; }
    int Width() const { return m_width; }
    RgbColour Colour() const { return m_colour; }
    bool IsNull() const { return m_style == PS_NULL; }

private:
    int m_style = PS_SOLID;
    int m_width = 0;
    RgbColour m_colour{0, 0, 0};
};

class CBrush
{
public:
    enum class Kind { Null, Solid, Pattern };

    CBrush() = default;
    explicit CBrush(RgbColour colour) : m_kind(Kind::Solid), m_colour(colour), m_brush(QColor(colour.r, colour.g, colour.b)) {}
    // A pattern brush repeats the picture in device pixels from the context's brush origin.
    explicit CBrush(const QImage& pattern);
    static CBrush Null() { return CBrush(); }

    Kind GetKind() const { return m_kind; }
    RgbColour Colour() const { return m_colour; }
    const QImage& Pattern() const { return m_pattern; }
    // The painter's brush, made once: a pattern's texture is costly to set up per fill.
    const QBrush& ToQBrush() const { return m_brush; }

private:
    Kind m_kind = Kind::Null;
    RgbColour m_colour{255, 255, 255};
    QImage m_pattern;
    QBrush m_brush;
};

// Font weights and families.
inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr int FF_DONTCARE = 0x00;
inline constexpr int FF_ROMAN = 0x10;
inline constexpr int FF_SWISS = 0x20;
inline constexpr int FF_MODERN = 0x30;

class CFont
{
public:
    CFont() = default;
    // height in logical units: positive is the character cell (ascent + descent), negative the
    // character height without internal leading, as the game's fonts were always specified.
    CFont(int height, int weight, const std::string& face, int family = FF_DONTCARE, bool italic = false)
        : m_height(height), m_weight(weight), m_face(face), m_family(family), m_italic(italic)
    {
    }

    int Height() const { return m_height; }
    int Weight() const { return m_weight; }
    const std::string& Face() const { return m_face; }
    int Family() const { return m_family; }
    bool Italic() const { return m_italic; }

    // The font at pixelHeight device pixels (the height converted from logical units).
    QFont ToQFont(int pixelHeight) const;

private:
    int m_height = 0;
    int m_weight = FW_NORMAL;
    std::string m_face;
    int m_family = FF_DONTCARE;
    bool m_italic = false;
};

// The installed family that stands in for a face the game names: the metric-compatible
// Liberation faces for the Windows core fonts, sans serif for the old dialog font.
QString MapFontFace(const std::string& face, int family = FF_DONTCARE);
// Lets widgets that name those faces directly find the same stand-ins (once, at start-up).
void InstallFontSubstitutes();

// Region combine modes.
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_COPY = 5;

// Region results.
inline constexpr int ERROR_REGION = 0;
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;

// A region in logical units: a union of rectangles and ellipses. It becomes pixels only when a
// context selects it, so an ellipse stays round at every zoom.
class CRgn
{
public:
    struct Shape
    {
        Rect rect;
        bool ellipse = false;
    };

    void CreateRectRgn(int left, int top, int right, int bottom);
    void CreateEllipticRgn(int left, int top, int right, int bottom);
    // RGN_OR or RGN_COPY of a and b into this region; the region's type.
    int CombineRgn(const CRgn& a, const CRgn& b, int mode);
    // Bounding box; the region's type.
    int GetRgnBox(Rect& box) const;
    bool IsEmpty() const;
    void SetEmpty() { m_shapes.clear(); }
    const std::vector<Shape>& Shapes() const { return m_shapes; }

private:
    std::vector<Shape> m_shapes;
};
