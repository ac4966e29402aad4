/*
 * Cuts pictures into runs of visible pixels and later composites those runs onto a frame. Add
 * walks a picture row by row, filling the run list, the flat colour list that runs index into, and
 * coarser blocks of up to 16 rows. Blend clips to the target and the region, leaves the pixel work
 * to BlendWithin, and reports the blocks cut to what was reached. BlendWithin finds its first row
 * by binary search, so the runs must be stored with rows in rising order.
 */
#include "desktop/gfx/pixel_runs.h"

#include <algorithm>

namespace {

// What the painter does for a premultiplied pixel over another: the source plus the
// destination times what the source leaves of it.
inline QRgb Over(QRgb source, QRgb dest)
{
    const unsigned alpha = qAlpha(source);
    if (alpha == 255)
        return source;
    const unsigned rest = 255 - alpha;
    // Two channels at a time, rounded as the painter rounds (x * rest / 255).
    auto mul = [rest](unsigned x) {
        // Each channel has 16 bits to itself here, and 255 * 255 = 65025 fits, so the two products
        // don't run into each other.
        unsigned t = (x & 0xff00ff) * rest;
        // For 100 * 127 = 12700 this gives (12700 + 49 + 128) >> 8 = 50, the rounded value of
        // 49.8, without a division.
        t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
        return t & 0xff00ff;
    };
    const unsigned low = mul(dest);
    const unsigned high = mul(dest >> 8);
    // No channel carries into the next: a premultiplied source channel is at most alpha, and the
    // scaled destination at most 255 - alpha. An opaque destination stays opaque.
    return source + (low | (high << 8));
}

} // namespace

void CPixelRuns::Clear()
{
    m_runs.clear();
    m_colours.clear();
    m_blocks.clear();
    m_bounds = QRect();
}

void CPixelRuns::Add(const QImage& picture, QPoint at)
{
    const QImage image = picture.format() == QImage::Format_ARGB32_Premultiplied
                             ? picture
                             : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = image.width();
    // Blocks: for every band of kBand rows, the runs' extents joined where they lie within
    // kBand pixels of one another.
    constexpr int kBand = 16;
    for (int bandTop = 0; bandTop < image.height(); bandTop += kBand) {
        std::vector<std::pair<int, int>> spans;
        const int bandBottom = std::min(image.height(), bandTop + kBand);
        for (int y = bandTop; y < bandBottom; ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < width;) {
                if (qAlpha(line[x]) == 0) {
                    ++x;
                    continue;
                }
                int end = x;
                while (end < width && qAlpha(line[end]) != 0)
                    ++end;
                // The start index is the size of m_colours before this run's colours go in, so the
                // run has to be recorded first.
                m_runs.push_back(
                    {at.y() + y, at.x() + x, end - x, static_cast<std::uint32_t>(m_colours.size())});
                m_colours.insert(m_colours.end(), line + x, line + end);
                spans.emplace_back(x, end);
                x = end;
            }
        }
        if (spans.empty())
            continue;
        std::sort(spans.begin(), spans.end());
        int left = spans.front().first, right = spans.front().second;
        auto flush = [&] {
            // A block takes the full height of its band, so m_bounds can reach some rows past the
            // outermost pixels.
            const QRect block(at.x() + left, at.y() + bandTop, right - left, bandBottom - bandTop);
            m_blocks.push_back(block);
            m_bounds |= block;
        };
        // Spans 0-10 and 20-30 join, as 20 is within 10 + 16; one starting at 47 is past 30 + 16
        // and opens a new block.
        for (const auto& [x0, x1] : spans) {
            if (x0 > right + kBand) {
                flush();
                left = x0;
            }
            right = std::max(right, x1);
        }
        flush();
    }
}

void CPixelRuns::Squeeze()
{
    m_runs.shrink_to_fit();
    m_colours.shrink_to_fit();
    m_blocks.shrink_to_fit();
}

bool CPixelRuns::Blend(QImage& dest, QPoint offset, const QRegion* region, std::vector<QRect>* drawn) const
{
    if (dest.format() != QImage::Format_RGB32 && dest.format() != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QRect shown = m_bounds.translated(offset).intersected(dest.rect());
    if (shown.isEmpty())
        return true;
    QRect reach = shown;
    if (!region) {
        BlendWithin(dest, offset, shown);
    } else {
        reach = QRect();
        // The rectangles of a QRegion don't overlap, so no half-transparent pixel is laid down
        // twice.
        for (const QRect& r : *region) {
            const QRect clip = r.intersected(shown);
            if (!clip.isEmpty()) {
                BlendWithin(dest, offset, clip);
                reach |= clip;
            }
        }
    }
    // Blocks are cut to the box round the clips, not to the region itself, so drawn may cover more
    // than was painted.
    if (drawn && !reach.isEmpty())
        for (const QRect& block : m_blocks) {
            const QRect r = block.translated(offset).intersected(reach);
            if (!r.isEmpty())
                drawn->push_back(r);
        }
    return true;
}

void CPixelRuns::BlendWithin(QImage& dest, QPoint offset, const QRect& clip) const
{
    // The runs of the rows within clip: the first at or below its top.
    const int top = clip.top() - offset.y(), bottom = clip.bottom() - offset.y();
    auto run =
        std::lower_bound(m_runs.begin(), m_runs.end(), top, [](const Run& r, int y) { return r.y < y; });
    const qsizetype stride = dest.bytesPerLine();
    uchar* bits = dest.bits();
    const int left = clip.left(), right = clip.right();
    for (; run != m_runs.end() && run->y <= bottom; ++run) {
        const int x0 = std::max(run->x + offset.x(), left);
        const int x1 = std::min(run->x + offset.x() + run->length - 1, right);
        if (x0 > x1)
            continue;
        QRgb* d = reinterpret_cast<QRgb*>(bits + (run->y + offset.y()) * stride);
        // Skips the colours cut off at the left: a run at 10 with offset 5, clipped at 20, starts
        // 5 colours in.
        const QRgb* s = &m_colours[run->first + static_cast<std::size_t>(x0 - run->x - offset.x())];
        for (int x = x0; x <= x1; ++x, ++s)
            d[x] = Over(*s, d[x]);
    }
}
