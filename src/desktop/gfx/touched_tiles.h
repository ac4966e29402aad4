#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>
#include <cstdint>
#include <vector>

// Which parts of a surface have been drawn on, in square tiles of device pixels: what a frame
// must put back before it is drawn again, and what changed between two frames. A tile counted
// as touched may hold nothing new (the record errs on the side of too much, never too little),
// and a record that lost track counts every tile.
class CTouchedTiles
{
public:
    static constexpr int kTile = 16;

    CTouchedTiles() = default;
    explicit CTouchedTiles(QSize surface) { Reset(surface); }

    // Nothing touched on a surface of that size.
    void Reset(QSize surface);
    // Everything counts as touched.
    void TouchAll();
    // The tiles a rectangle of device pixels meets.
    void Touch(const QRect& rect);
    // The tiles a line from a to b meets, reach pixels to either side of it (half its width and
    // its ends), within a rectangle.
    void TouchLine(QPoint a, QPoint b, int reach, const QRect& within);
    // Adds what another record of a surface of the same size holds (any other size: everything).
    void Add(const CTouchedTiles& other);

    QSize Surface() const { return m_surface; }
    bool IsEmpty() const { return !m_all && m_count == 0; }
    bool IsAll() const { return m_all; }
    // The touched part of the surface: rows of tiles with their runs joined, clipped to the
    // surface (the whole surface when everything counts).
    QRegion Region() const;
    // The same in a few rectangles that cover it: for every band of bandRows rows of tiles, the
    // touched columns joined across gaps of up to gap tiles. What a painter copies fastest.
    QList<QRect> Blocks(int bandRows, int gap) const;

private:
    QSize m_surface;
    int m_columns = 0;
    int m_rows = 0;
    int m_count = 0;
    bool m_all = false;
    std::vector<std::uint8_t> m_tiles;
};
