/*
 * Keeps one byte for each 16 x 16 tile of a surface and gives the marked tiles back as a region or
 * as a few covering rectangles. Reset sizes the grid and has to come before any marking. Touch
 * does the marking, TouchLine feeds it boxes along a line, and Add merges a second record. m_count
 * is the number of marked tiles, which lets an empty record be recognised without a scan, and
 * m_all overrides the tiles until the next Reset.
 */
#include "desktop/gfx/touched_tiles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

void CTouchedTiles::Reset(QSize surface)
{
    m_surface = surface.isValid() ? surface : QSize();
    // Rounded up so that a partly filled last tile counts: 100 pixels need (100 + 15) / 16 = 7
    // columns. An invalid surface, with sides of -1, comes to 0.
    m_columns = (m_surface.width() + kTile - 1) / kTile;
    m_rows = (m_surface.height() + kTile - 1) / kTile;
    m_tiles.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0);
    m_count = 0;
    m_all = false;
}

void CTouchedTiles::TouchAll()
{
    // The tiles are left as they are; the other methods test m_all before looking at them.
    m_all = true;
}

void CTouchedTiles::Touch(const QRect& rect)
{
    if (m_all)
        return;
    const QRect r = rect.intersected(QRect(QPoint(0, 0), m_surface));
    if (r.isEmpty())
        return;
    // QRect's right() and bottom() are the last pixels inside, so pixels 10 to 19 give tiles 0 and
    // 1 with no correction.
    const int c0 = r.left() / kTile, c1 = r.right() / kTile;
    for (int row = r.top() / kTile; row <= r.bottom() / kTile; ++row) {
        std::uint8_t* tile = &m_tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns)];
        for (int c = c0; c <= c1; ++c) {
            // Counted before the tile is set, so touching it again doesn't raise m_count.
            m_count += tile[c] == 0;
            tile[c] = 1;
        }
    }
}

void CTouchedTiles::TouchLine(QPoint a, QPoint b, int reach, const QRect& within)
{
    if (m_all)
        return;
    constexpr int kStep = kTile / 2;
    // Half a step reaches the midpoint between neighbouring points, and one more pixel absorbs the
    // rounding. A reach of 2 gives 2 + 4 + 1 = 7.
    const int r = std::max(0, reach) + kStep / 2 + 1;
    const QRect area = within.intersected(QRect(QPoint(0, 0), m_surface));
    if (area.isEmpty())
        return;
    // A line that runs along a row or a column of tiles, or a short one: the box round it.
    const QRect box = QRect(a, b).normalized().adjusted(-reach, -reach, reach + 1, reach + 1);
    // Up to three tiles thick, the box marks few tiles the line misses; a long diagonal's box
    // would mark a great many.
    if (box.width() <= 3 * kTile || box.height() <= 3 * kTile) {
        Touch(box.intersected(area));
        return;
    }
    // Only the part of the line that comes within reach of the area (Liang and Barsky's clip).
    const double x0 = a.x(), y0 = a.y(), dx = double(b.x()) - a.x(), dy = double(b.y()) - a.y();
    const double left = area.left() - r, right = area.right() + r, top = area.top() - r, bottom = area.bottom() + r;
    double t0 = 0, t1 = 1;
    // p is how fast the line nears one border and q the room left to it. Negative p means
    // entering, which raises t0; positive means leaving, which lowers t1. From x = 0 with dx =
    // 1000 and left = 195, t0 becomes 0.195. A line parallel to the border passes if it lies
    // inside.
    auto clip = [&](double p, double q) {
        if (p == 0)
            return q >= 0;
        const double t = q / p;
        if (p < 0) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
        return true;
    };
    if (!clip(-dx, x0 - left) || !clip(dx, right - x0) || !clip(-dy, y0 - top) || !clip(dy, bottom - y0))
        return;
    const int ax = static_cast<int>(std::floor(x0 + t0 * dx)), ay = static_cast<int>(std::floor(y0 + t0 * dy));
    const int bx = static_cast<int>(std::ceil(x0 + t1 * dx)), by = static_cast<int>(std::ceil(y0 + t1 * dy));
    // Points along it at most half a tile apart, each with a square round it that reaches
    // half-way to the next (and the pen's reach): together they cover the line.
    const int ex = bx - ax, ey = by - ay;
    // The added 1 keeps the divisor above zero and the spacing under a step: 100 pixels give 13
    // steps of about 7.7.
    const int steps = std::max(std::abs(ex), std::abs(ey)) / kStep + 1;
    for (int i = 0; i <= steps; ++i) {
        // Widened before multiplying, since the length times the step number can exceed an int on
        // very long lines.
        const int x = ax + static_cast<int>(static_cast<long long>(ex) * i / steps);
        const int y = ay + static_cast<int>(static_cast<long long>(ey) * i / steps);
        Touch(QRect(x - r, y - r, 2 * r + 1, 2 * r + 1).intersected(area));
    }
}

QList<QRect> CTouchedTiles::Blocks(int bandRows, int gap) const
{
    const QRect whole(QPoint(0, 0), m_surface);
    if (m_all)
        return {whole};
    QList<QRect> blocks;
    if (m_count == 0)
        return blocks;
    // At least one row per band, or the loop below would not advance.
    bandRows = std::max(1, bandRows);
    std::vector<std::uint8_t> any(static_cast<std::size_t>(m_columns));
    for (int band = 0; band < m_rows; band += bandRows) {
        const int rows = std::min(bandRows, m_rows - band);
        std::fill(any.begin(), any.end(), 0);
        for (int row = band; row < band + rows; ++row) {
            const std::uint8_t* tile = &m_tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns)];
            for (int c = 0; c < m_columns; ++c)
                any[static_cast<std::size_t>(c)] |= tile[c];
        }
        const int top = band * kTile;
        // The last band is cut at the surface's edge: with height 100 and bands of 4 rows, the
        // second starts at 64 and is 36 high, not 48.
        const int height = std::min(rows * kTile, m_surface.height() - top);
        int start = -1, last = -1;
        auto flush = [&] {
            const int left = start * kTile;
            const int right = std::min((last + 1) * kTile, m_surface.width());
            blocks.push_back(QRect(left, top, right - left, height));
        };
        for (int c = 0; c < m_columns; ++c) {
            if (!any[static_cast<std::size_t>(c)])
                continue;
            // Counts the untouched columns in between: last = 2 and c = 5 leave two, which a gap
            // of 2 joins and a gap of 1 splits.
            if (start >= 0 && c - last - 1 > gap) {
                flush();
                start = -1;
            }
            if (start < 0)
                start = c;
            last = c;
        }
        if (start >= 0)
            flush();
    }
    return blocks;
}

void CTouchedTiles::Add(const CTouchedTiles& other)
{
    if (m_all)
        return;
    // Tiles of differently sized surfaces don't line up, so the record falls back to counting
    // everything.
    if (other.m_all || other.m_surface != m_surface) {
        m_all = true;
        return;
    }
    if (other.m_count == 0)
        return;
    for (std::size_t i = 0; i < m_tiles.size(); ++i) {
        // Has to come before the tile is merged, because it looks for tiles that are marked only
        // in other.
        m_count += m_tiles[i] == 0 && other.m_tiles[i] != 0;
        m_tiles[i] |= other.m_tiles[i];
    }
}

QRegion CTouchedTiles::Region() const
{
    const QRect whole(QPoint(0, 0), m_surface);
    if (m_all)
        return QRegion(whole);
    QRegion region;
    if (m_count == 0)
        return region;
    // Bands of equal rows, each a row of separate runs, top to bottom and left to right: the
    // form a region is set from directly.
    QList<QRect> rects;
    qsizetype bandStart = 0;
    auto sameRuns = [this](int a, int b) {
        return std::equal(m_tiles.begin() + static_cast<std::ptrdiff_t>(a) * m_columns,
                          m_tiles.begin() + static_cast<std::ptrdiff_t>(a + 1) * m_columns,
                          m_tiles.begin() + static_cast<std::ptrdiff_t>(b) * m_columns);
    };
    int previous = -1;
    for (int row = 0; row < m_rows; ++row) {
        const std::uint8_t* tile = &m_tiles[static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns)];
        const int top = row * kTile;
        const int height = std::min(kTile, m_surface.height() - top);
        // Equal neighbouring rows make one band: three alike become rectangles 48 high rather than
        // three sets of 16. A region's rectangles have to be banded this way for setRects to take
        // them.
        if (previous == row - 1 && previous >= 0 && sameRuns(previous, row)) {
            // The band grows by this row.
            for (qsizetype i = bandStart; i < rects.size(); ++i)
                rects[i].setHeight(rects[i].height() + height);
            previous = row;
            continue;
        }
        bandStart = rects.size();
        bool any = false;
        for (int c = 0; c < m_columns;) {
            if (!tile[c]) {
                ++c;
                continue;
            }
            int end = c;
            while (end < m_columns && tile[end])
                ++end;
            const int left = c * kTile;
            const int right = std::min(end * kTile, m_surface.width());
            rects.append(QRect(left, top, right - left, height));
            any = true;
            c = end;
        }
        // An empty row ends the band, so the next marked row starts new rectangles even when its
        // runs match those above the gap.
        previous = any ? row : -1;
    }
    if (!rects.isEmpty())
        region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}
