/*
 * Offers Windows-style drawing calls on top of a QPainter, either one opened on a selected image
 * or one lent by the caller. Coordinates arrive in logical units and are mapped to device pixels
 * before they reach the painter. Painting goes through Begin, which opens the painter when needed
 * and brings its clip and modes up to date. Mapping, pen, brush, font and clip live in one state
 * record that SaveDC and RestoreDC copy whole. The clip and a separate limit combine into a cached
 * region, so a change to either must go through ClipChanged. Some opaque copies and pattern fills
 * bypass the painter and write the image's words directly, and drawing reports the pixels it
 * reached to an optional tile record.
 */
#include "desktop/gfx/device_context.h"
#include "desktop/gfx/pixel_runs.h"

#include <QFontMetrics>
#include <QPolygon>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// a * b / c rounded half away from zero, as the mapping rounds.
int MulDivRound(int a, int b, int c)
{
    // A zero divisor yields 0 instead of a division fault.
    if (c == 0)
        return 0;
    // The product is formed in 64 bits, since two ordinary ints can overflow 32.
    std::int64_t n = std::int64_t{a} * b;
    std::int64_t d = c;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    // Integer division truncates toward zero, so negative values are negated, rounded and negated
    // back: 5/2 gives 3 and -5/2 gives -3.
    const std::int64_t q = n >= 0 ? (n + d / 2) / d : -((-n + d / 2) / d);
    return static_cast<int>(q);
}

QColor ToQColor(RgbColour c)
{
    return QColor(c.r, c.g, c.b);
}

QRgb ToQRgb(RgbColour c)
{
    return qRgb(c.r, c.g, c.b);
}

// Callers treat an empty result as an unsupported operation and return false. For blackness and
// whiteness the mode only says to overwrite; PatBlt supplies the colour.
std::optional<QPainter::CompositionMode> ModeForRop(std::uint32_t rop)
{
    switch (rop) {
    case SRCCOPY:
    case PATCOPY:
    case BLACKNESS:
    case WHITENESS:
        return QPainter::CompositionMode_Source;
    case SRCAND:
    case ROP_DPa:
        return QPainter::RasterOp_SourceAndDestination;
    case SRCPAINT:
    case ROP_DPo:
        return QPainter::RasterOp_SourceOrDestination;
    case SRCINVERT:
    case PATINVERT:
        return QPainter::RasterOp_SourceXorDestination;
    case DSTINVERT:
        return QPainter::RasterOp_NotDestination;
    default:
        return std::nullopt;
    }
}

// Tells operations that read a source picture from those that need only the brush or the
// destination. Transfer sends the latter to PatBlt, and PatBlt refuses the former.
bool UsesSource(std::uint32_t rop)
{
    return rop == SRCCOPY || rop == SRCAND || rop == SRCPAINT || rop == SRCINVERT;
}

// Mixes that are not listed draw as an ordinary pen or brush would, over what is there.
QPainter::CompositionMode ModeForMix(int rop2)
{
    switch (rop2) {
    case R2_NOT:
        return QPainter::RasterOp_NotDestination;
    case R2_XORPEN:
        return QPainter::RasterOp_SourceXorDestination;
    case R2_MASKPEN:
        return QPainter::RasterOp_SourceAndDestination;
    case R2_MERGEPEN:
        return QPainter::RasterOp_SourceOrDestination;
    default:
        return QPainter::CompositionMode_SourceOver;
    }
}

Rect FromQRect(const QRect& r)
{
    // Rect's right and bottom are exclusive while QRect::right() is the last pixel inside, so they
    // are computed from the size: left 10 and width 5 give right 15.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// "&&" is an ampersand; a single "&" only marks the next letter as a mnemonic.
QString StripPrefix(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skipping the ampersand and appending the next character unseen handles both cases: "A&B"
        // becomes "AB" and "A&&B" becomes "A&B". An ampersand at the very end is dropped.
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out += text[i];
    }
    return out;
}

// The tab steps must stay the same as in DrawTextLine, or centred and right-aligned text would be
// drawn at a place other than the one measured.
int TabbedWidth(const QFontMetrics& fm, const QString& line, bool expandTabs, int tabWidth)
{
    if (!expandTabs || tabWidth <= 0 || !line.contains(u'\t'))
        return fm.horizontalAdvance(line);
    int x = 0;
    const QStringList parts = line.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        x += fm.horizontalAdvance(parts[i]);
        // A tab always moves on to the next stop, even from a stop: with stops every 40 pixels, 39
        // goes to 40 and 40 goes to 80.
        if (i + 1 < parts.size())
            x = (x / tabWidth + 1) * tabWidth;
    }
    return x;
}

// Breaks a paragraph into lines no wider than width at blanks; a word wider than the line
// stands alone on its line.
QStringList WrapParagraph(const QFontMetrics& fm, const QString& paragraph, int width, bool expandTabs,
                          int tabWidth)
{
    QStringList lines;
    QString line;
    qsizetype i = 0;
    while (i < paragraph.size()) {
        // A word is taken together with the blanks before it, so joining words keeps their
        // spacing: "aa bb" splits into "aa" and " bb".
        qsizetype end = i;
        while (end < paragraph.size() && paragraph[end] == u' ')
            ++end;
        while (end < paragraph.size() && paragraph[end] != u' ')
            ++end;
        const QString word = paragraph.mid(i, end - i);
        const QString candidate = line + word;
        // The first word is accepted whatever its width, which keeps the loop from producing empty
        // lines before a long word.
        if (!line.isEmpty() && TabbedWidth(fm, candidate, expandTabs, tabWidth) > width) {
            lines << line;
            qsizetype blanks = 0;
            while (blanks < word.size() && word[blanks] == u' ')
                ++blanks;
            // The blanks at a break vanish, so the new line starts with its word.
            line = word.mid(blanks);
        } else {
            line = candidate;
        }
        i = end;
    }
    while (line.endsWith(u' '))
        line.chop(1);
    // An empty paragraph still gives one empty line, which keeps blank lines in the text.
    lines << line;
    return lines;
}

// One row's pixels x0..x1 of a copy enlarged kx times, whose left edge is at targetLeft; s is
// the source row from the copy's first pixel.
void ScaleRow(QRgb* d, const QRgb* s, int x0, int x1, int targetLeft, int kx, bool opaque)
{
    // Example with kx 3, targetLeft 0 and pixels 4..10: the source starts at pixel 1, whose run is
    // cut to pixels 4 and 5. One whole run fills 6..8 from source pixel 2, and source pixel 3
    // gives 9 and 10.
    s += (x0 - targetLeft) / kx;
    int x = x0;
    // A first pixel cut by the left edge, then whole runs, then one cut by the right edge.
    if (const int offset = (x0 - targetLeft) % kx; offset != 0) {
        // The second bound matters when the span ends inside the very first run.
        for (int n = std::min(kx - offset, x1 - x); n > 0; --n)
            d[x++] = *s | 0xFF000000;
        ++s;
    }
    const int whole = (x1 - x) / kx;
    QRgb* out = d + x;
    switch (kx) {
    case 1:
        // A picture without alpha is opaque already: a plain copy of the row.
        if (opaque)
            std::memcpy(out, s, static_cast<std::size_t>(whole) * sizeof(QRgb));
        else
            for (int i = 0; i < whole; ++i)
                out[i] = s[i] | 0xFF000000;
        break;
    case 2:
        for (int i = 0; i < whole; ++i) {
            const QRgb v = s[i] | 0xFF000000;
            out[2 * i] = v;
            out[2 * i + 1] = v;
        }
        break;
    case 3:
        for (int i = 0; i < whole; ++i) {
            const QRgb v = s[i] | 0xFF000000;
            out[3 * i] = v;
            out[3 * i + 1] = v;
            out[3 * i + 2] = v;
        }
        break;
    default:
        for (int i = 0; i < whole; ++i)
            std::fill(out + kx * i, out + kx * (i + 1), s[i] | 0xFF000000);
        break;
    }
    x += whole * kx;
    s += whole;
    // The remaining pixels all belong to one source pixel. When nothing remains, s is not read, so
    // it may then stand just past the row.
    for (; x < x1; ++x)
        d[x] = *s | 0xFF000000;
}

// An opaque copy enlarged by whole factors, pixel by pixel, of the part of target within a region
// (all of it without one): the map is stretched this way for every frame, and the general scaler
// of the painter is several times slower at it. The region's bands are copied row by row, every
// part of a row in turn, so the rows are read and written in order.
void ScaleCopy(QImage& dest, const QRect& target, const QImage& source, const QRect& from, int kx, int ky,
               const QRegion* within)
{
    // Everything written below lies inside this intersection, which is what keeps the raw row
    // pointers within the image.
    const QRect area = target.intersected(dest.rect());
    if (area.isEmpty())
        return;
    const QRegion parts = within ? within->intersected(area) : QRegion(area);
    const qsizetype stride = dest.bytesPerLine();
    uchar* bits = dest.bits();
    const bool opaque = source.format() == QImage::Format_RGB32;
    for (auto band = parts.begin(); band != parts.end();) {
        // The rectangles of a band share their rows.
        auto end = band;
        while (end != parts.end() && end->top() == band->top())
            ++end;
        // This starts afresh for each band, because the row above belongs to another band with
        // other horizontal spans and cannot be copied from.
        int previousSourceRow = -1;
        for (int y = band->top(); y <= band->bottom(); ++y) {
            // With target top 10, source top 4 and ky 3, row 15 reads source row 4 + 5/3 = 5. The
            // difference is never negative because y lies inside target.
            const int sourceRow = from.top() + (y - target.top()) / ky;
            QRgb* d = reinterpret_cast<QRgb*>(bits + y * stride);
            if (sourceRow == previousSourceRow) {
                // The row above shows the same source row.
                const QRgb* above = reinterpret_cast<const QRgb*>(bits + (y - 1) * stride);
                for (auto r = band; r != end; ++r)
                    std::memcpy(d + r->left(), above + r->left(), static_cast<std::size_t>(r->width()) * sizeof(QRgb));
                continue;
            }
            const QRgb* s = reinterpret_cast<const QRgb*>(source.constScanLine(sourceRow)) + from.left();
            for (auto r = band; r != end; ++r)
                ScaleRow(d, s, r->left(), r->left() + r->width(), target.left(), kx, opaque);
            previousSourceRow = sourceRow;
        }
        band = end;
    }
}

int Wrap(int value, int size)
{
    // The remainder takes the sign of the value in C++, so a negative one is lifted into
    // 0..size-1: -3 with size 8 gives 5.
    const int m = value % size;
    return m < 0 ? m + size : m;
}

// Each of a pattern's rows laid out once across width pixels from left, repeated from origin.
void LayOutPattern(std::vector<QRgb>& lines, const QImage& pattern, int left, int width, Point origin)
{
    const int pw = pattern.width(), ph = pattern.height();
    lines.resize(static_cast<std::size_t>(ph) * static_cast<std::size_t>(width));
    for (int row = 0; row < ph; ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(pattern.constScanLine(row));
        QRgb* line = &lines[static_cast<std::size_t>(row) * static_cast<std::size_t>(width)];
        // Pattern column 0 falls on origin.x. With origin 2, left 0 and a width of 8, the row
        // starts at column 6 and reaches column 0 at x = 2.
        for (int x = 0, px = Wrap(left - origin.x, pw); x < width; ++x) {
            line[x] = p[px];
            if (++px == pw)
                px = 0;
        }
    }
}

// Patterns repeated from origin combined with an opaque picture over area (inside it), or over
// the parts of area within a region, as the painter's raster operations combine them: by AND
// with mask (keeping the picture's alpha) and then by OR with dots, either of which may be
// missing. The smoke and the casualties are drawn so in every frame, and the painter fetches
// the pattern anew for every span it fills.
void CombinePatterns(QImage& dest, const QRect& area, const QImage* mask, const QImage* dots, Point origin,
                     const QRegion* within)
{
    // An empty pattern must be turned away here, since its size is the divisor in Wrap.
    const int width = area.width();
    if (width <= 0 || (!mask && !dots) || (mask && (mask->width() <= 0 || mask->height() <= 0)) ||
        (dots && (dots->width() <= 0 || dots->height() <= 0)))
        return;
    // The buffers keep their capacity between calls, so repeated fills of similar size need no new
    // memory, and each thread has its own.
    thread_local std::vector<QRgb> maskLines, dotLines;
    if (mask)
        LayOutPattern(maskLines, *mask, area.left(), width, origin);
    if (dots)
        LayOutPattern(dotLines, *dots, area.left(), width, origin);
    uchar* bits = dest.bits();
    const qsizetype stride = dest.bytesPerLine();
    // The rows were laid out for the whole area, so a part that starts further right enters its
    // row at its distance from the area's left edge.
    auto row = [&](const std::vector<QRgb>& lines, const QImage& pattern, int y, int left) {
        return &lines[static_cast<std::size_t>(Wrap(y - origin.y, pattern.height())) * static_cast<std::size_t>(width)] +
               (left - area.left());
    };
    auto combine = [&](const QRect& part) {
        const int n = part.width();
        for (int y = part.top(); y <= part.bottom(); ++y) {
            QRgb* d = reinterpret_cast<QRgb*>(bits + y * stride) + part.left();
            if (mask && dots) {
                const QRgb* m = row(maskLines, *mask, y, part.left());
                const QRgb* o = row(dotLines, *dots, y, part.left());
                // The order matters: the mask first clears pixels and the dots then set theirs.
                // The alpha byte is forced to 0xFF, whatever the mask holds there.
                for (int x = 0; x < n; ++x)
                    d[x] = (d[x] & m[x]) | o[x] | 0xFF000000;
            } else if (mask) {
                const QRgb* m = row(maskLines, *mask, y, part.left());
                for (int x = 0; x < n; ++x)
                    d[x] = (d[x] & m[x]) | 0xFF000000;
            } else {
                const QRgb* o = row(dotLines, *dots, y, part.left());
                for (int x = 0; x < n; ++x)
                    d[x] |= o[x];
            }
        }
    };
    if (!within) {
        combine(area);
        return;
    }
    // Intersecting with area first guarantees that no part starts left of it, which the offset
    // into the rows relies on.
    for (const QRect& part : within->intersected(area))
        combine(part);
}

}  // namespace

CDeviceContext::CDeviceContext() = default;

CDeviceContext::CDeviceContext(QImage* image)
{
    SelectBitmap(image);
}

CDeviceContext::CDeviceContext(QPainter* painter, QSize bounds, const QRegion& clip)
    : m_painter(painter), m_bounds(bounds)
{
    // An empty region here means no clip at all, unlike an empty clip set later, which lets
    // nothing through.
    if (!clip.isEmpty())
        m_state.clip = clip;
    // The mapping is done in this class and the painter receives device pixels, so a transform
    // left on it would be applied on top.
    if (m_painter)
        m_painter->resetTransform();
}

CDeviceContext::~CDeviceContext()
{
    // Only a painter opened here is ended; a lent one is left to its owner.
    if (m_own)
        m_own->end();
}

QImage* CDeviceContext::SelectBitmap(QImage* image)
{
    QImage* previous = m_image;
    // The painter must end before its image is replaced, because it holds on to that image. The
    // next drawing call opens one on the new image.
    if (m_own) {
        m_own->end();
        m_own.reset();
        m_painter = nullptr;
    }
    m_image = image;
    m_bounds = image ? image->size() : QSize();
    ClipChanged();
    return previous;
}

bool CDeviceContext::Begin()
{
    // The painter is opened by the first drawing call and then kept, so selecting an image that is
    // never drawn on costs nothing.
    if (!m_painter) {
        if (!m_image || m_image->isNull())
            return false;
        m_own = std::make_unique<QPainter>(m_image);
        if (!m_own->isActive()) {
            m_own.reset();
            return false;
        }
        m_painter = m_own.get();
        // A fresh painter knows no clip, so the stored one has to be applied even if it has not
        // changed.
        m_clipDirty = true;
    }
    ApplyClip();
    // The mode is reset on every call, because the previous operation may have left a raster
    // operation set. Callers that need another mode must set it after Begin.
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform, m_state.stretchMode == HALFTONE);
    return true;
}

void CDeviceContext::SetPainterClip(const QRegion& region)
{
    // A painter whose clipping was switched off keeps a new region of more than one rectangle
    // switched off too (a single rectangle switches it on again): it would fill the whole of
    // what it is given. So clipping goes on first.
    m_painter->setClipping(true);
    m_painter->setClipRegion(region);
}

void CDeviceContext::ApplyClip()
{
    if (!m_clipDirty)
        return;
    // No region means unclipped, while a region that is empty blocks all drawing; the two must not
    // be confused.
    if (const auto& drawable = Drawable())
        SetPainterClip(*drawable);
    else
        m_painter->setClipping(false);
    m_clipDirty = false;
}

// Two flags are kept because they go stale separately: the painter's clip is also replaced for a
// moment by text and region fills, while the combined region stays right.
void CDeviceContext::ClipChanged()
{
    m_clipDirty = true;
    m_drawableDirty = true;
}

// Combines the limit and the selected clip, either of which may be missing. The result is computed
// on demand and cached until ClipChanged.
const std::optional<QRegion>& CDeviceContext::Drawable() const
{
    if (m_drawableDirty) {
        if (m_limit && m_state.clip)
            m_drawable = m_limit->intersected(*m_state.clip);
        else if (m_limit)
            m_drawable = m_limit;
        else
            m_drawable = m_state.clip;
        m_drawableDirty = false;
    }
    return m_drawable;
}

void CDeviceContext::LimitTo(const QRegion& region)
{
    // The limit lies outside m_state, so neither RestoreDC nor SelectClipRgn can lift it; only
    // Unlimit does.
    m_limit = region;
    ClipChanged();
}

void CDeviceContext::Unlimit()
{
    m_limit.reset();
    ClipChanged();
}

CTouchedTiles* CDeviceContext::RecordTouches(CTouchedTiles* record)
{
    // The previous record is returned so that a caller can put it back. Null switches the
    // recording off.
    return std::exchange(m_touched, record);
}

void CDeviceContext::Touched(const QRect& rect)
{
    if (!m_touched || rect.isEmpty())
        return;
    const auto& drawable = Drawable();
    // Only the bounding box of the clip is used, which may mark more than was painted but never
    // less.
    m_touched->Touch(drawable ? rect.intersected(drawable->boundingRect()) : rect);
}

void CDeviceContext::TouchedArea(const QRect& rect)
{
    if (!m_touched || rect.isEmpty())
        return;
    const auto& drawable = Drawable();
    // With a single rectangle the bounding box is the clip itself, so the simple path is exact.
    // Otherwise each part is recorded separately and the gaps between them stay unmarked.
    if (!drawable || drawable->rectCount() <= 1) {
        Touched(rect);
        return;
    }
    for (const QRect& r : drawable->intersected(rect))
        m_touched->Touch(r);
}

int CDeviceContext::PenReach() const
{
    // Half the pen's width plus two spare pixels for joins and rounding: a 7-pixel pen reaches 3 +
    // 2 = 5.
    return DevicePenWidth() / 2 + 2;
}

void CDeviceContext::TouchedLine(Point from, Point to)
{
    if (!m_touched)
        return;
    const auto& drawable = Drawable();
    // Without a clip the bounds of the target confine the line, which may run far outside it.
    const QRect within = drawable ? drawable->boundingRect() : QRect(QPoint(0, 0), m_bounds);
    m_touched->TouchLine(QPoint(from.x, from.y), QPoint(to.x, to.y), PenReach(), within);
}

// ---- Mapping

int CDeviceContext::SetMapMode(int mode)
{
    const int previous = m_state.mapMode;
    // Other modes are refused with 0 and change nothing.
    if (mode != MM_TEXT && mode != MM_ANISOTROPIC)
        return 0;
    m_state.mapMode = mode;
    // Text mode means one unit per pixel, so both extents return to 1. The origins are kept.
    if (mode == MM_TEXT) {
        m_state.windowExt = {1, 1};
        m_state.viewportExt = {1, 1};
    }
    return previous;
}

Point CDeviceContext::SetWindowOrg(int x, int y)
{
    const Point previous = m_state.windowOrg;
    m_state.windowOrg = {x, y};
    return previous;
}

Point CDeviceContext::SetViewportOrg(int x, int y)
{
    const Point previous = m_state.viewportOrg;
    m_state.viewportOrg = {x, y};
    return previous;
}

bool CDeviceContext::SetWindowExt(int cx, int cy)
{
    // Extents can only be set in anisotropic mode. Zero is refused because LPtoDP divides by the
    // window extent.
    if (m_state.mapMode != MM_ANISOTROPIC || cx == 0 || cy == 0)
        return false;
    m_state.windowExt = {cx, cy};
    return true;
}

bool CDeviceContext::SetViewportExt(int cx, int cy)
{
    // The viewport extent is the divisor in DPtoLP, so zero is refused here too.
    if (m_state.mapMode != MM_ANISOTROPIC || cx == 0 || cy == 0)
        return false;
    m_state.viewportExt = {cx, cy};
    return true;
}

Point CDeviceContext::LPtoDP(Point p) const
{
    const State& s = m_state;
    // With window origin 100 and extent 200, viewport origin 10 and extent 50, x = 300 becomes 200
    // * 50 / 200 + 10 = 60.
    return {MulDivRound(p.x - s.windowOrg.x, s.viewportExt.width(), s.windowExt.width()) + s.viewportOrg.x,
            MulDivRound(p.y - s.windowOrg.y, s.viewportExt.height(), s.windowExt.height()) + s.viewportOrg.y};
}

Point CDeviceContext::DPtoLP(Point p) const
{
    const State& s = m_state;
    // The inverse is exact only up to rounding. In the example of LPtoDP, 60 goes back to 300, but
    // 301 also maps to 60 and would return as 300.
    return {MulDivRound(p.x - s.viewportOrg.x, s.windowExt.width(), s.viewportExt.width()) + s.windowOrg.x,
            MulDivRound(p.y - s.viewportOrg.y, s.windowExt.height(), s.viewportExt.height()) + s.windowOrg.y};
}

Rect CDeviceContext::LPtoDP(const Rect& r) const
{
    // The corners are mapped one by one, so extents of opposite sign can leave left greater than
    // right. DeviceRect is the variant that puts them in order.
    const Point a = LPtoDP(Point{r.left, r.top});
    const Point b = LPtoDP(Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

Rect CDeviceContext::DPtoLP(const Rect& r) const
{
    const Point a = DPtoLP(Point{r.left, r.top});
    const Point b = DPtoLP(Point{r.right, r.bottom});
    return {a.x, a.y, b.x, b.y};
}

void CDeviceContext::LPtoDP(Point* points, int count) const
{
    for (int i = 0; i < count; ++i)
        points[i] = LPtoDP(points[i]);
}

void CDeviceContext::DPtoLP(Point* points, int count) const
{
    for (int i = 0; i < count; ++i)
        points[i] = DPtoLP(points[i]);
}

int CDeviceContext::ScaleX(int logical) const
{
    // Lengths ignore the origins, and the sign is dropped because an extent may be negative to
    // flip an axis.
    return std::abs(MulDivRound(logical, m_state.viewportExt.width(), m_state.windowExt.width()));
}

int CDeviceContext::ScaleY(int logical) const
{
    return std::abs(MulDivRound(logical, m_state.viewportExt.height(), m_state.windowExt.height()));
}

QRect CDeviceContext::DeviceRect(int left, int top, int right, int bottom) const
{
    // The edges are mapped rather than the size, so neighbours meet without gap or overlap. At
    // half scale, 0..3 and 3..6 become 0..2 and 2..3.
    const Rect d = LPtoDP(Rect{left, top, right, bottom});
    const int l = std::min(d.left, d.right);
    const int r = std::max(d.left, d.right);
    const int t = std::min(d.top, d.bottom);
    const int b = std::max(d.top, d.bottom);
    return QRect(l, t, r - l, b - t);
}

// ---- State

int CDeviceContext::SaveDC()
{
    m_saved.push_back(m_state);
    // The depth serves as the identifier that RestoreDC accepts.
    return static_cast<int>(m_saved.size());
}

bool CDeviceContext::RestoreDC(int saved)
{
    const int depth = static_cast<int>(m_saved.size());
    // Negative numbers count back from the latest save and positive ones name a level. With three
    // saves, -1 picks index 2 and 1 picks index 0; 0 is refused.
    const int index = saved < 0 ? depth + saved : saved - 1;
    if (index < 0 || index >= depth)
        return false;
    m_state = m_saved[static_cast<std::size_t>(index)];
    // The restored level goes too, along with all saved after it, so each save can be restored
    // once.
    m_saved.resize(static_cast<std::size_t>(index));
    // The restored state brings its own clip.
    ClipChanged();
    return true;
}

CPen CDeviceContext::SelectObject(const CPen& pen)
{
    // The old pen is returned by value; the caller selects it again to undo the change.
    return std::exchange(m_state.pen, pen);
}

CBrush CDeviceContext::SelectObject(const CBrush& brush)
{
    return std::exchange(m_state.brush, brush);
}

CFont CDeviceContext::SelectObject(const CFont& font)
{
    return std::exchange(m_state.font, font);
}

RgbColour CDeviceContext::SetTextColor(RgbColour colour)
{
    return std::exchange(m_state.textColour, colour);
}

RgbColour CDeviceContext::SetBkColor(RgbColour colour)
{
    return std::exchange(m_state.bkColour, colour);
}

int CDeviceContext::SetBkMode(int mode)
{
    return std::exchange(m_state.bkMode, mode);
}

int CDeviceContext::SetROP2(int mode)
{
    return std::exchange(m_state.rop2, mode);
}

int CDeviceContext::SetStretchBltMode(int mode)
{
    return std::exchange(m_state.stretchMode, mode);
}

int CDeviceContext::SetPolyFillMode(int mode)
{
    return std::exchange(m_state.polyFillMode, mode);
}

unsigned CDeviceContext::SetTextAlign(unsigned align)
{
    return std::exchange(m_state.textAlign, align);
}

Point CDeviceContext::SetBrushOrg(int x, int y)
{
    return std::exchange(m_state.brushOrg, Point{x, y});
}

// ---- Pens, brushes, shapes

int CDeviceContext::DevicePenWidth() const
{
    // The result is at least 1, so a thin pen does not disappear when the mapping shrinks it.
    if (m_state.pen.Width() <= 0)
        return 1;
    return std::max(1, ScaleX(m_state.pen.Width()));
}

void CDeviceContext::ApplyPen(QPainter& p) const
{
    const CPen& pen = m_state.pen;
    if (pen.IsNull()) {
        p.setPen(Qt::NoPen);
        return;
    }
    const int width = DevicePenWidth();
    const Qt::PenStyle style = pen.Style() == PS_DASH ? Qt::DashLine : pen.Style() == PS_DOT ? Qt::DotLine : Qt::SolidLine;
    // One-pixel lines leave out their last pixel, wide ones have round ends. Up to seven pixels a
    // round end is a square one less a corner pixel or two, and a square end fills several times
    // faster: the lines of battle of every brigade are drawn this wide in every frame.
    const Qt::PenCapStyle cap = width <= 1 ? Qt::FlatCap : width <= 7 ? Qt::SquareCap : Qt::RoundCap;
    // Width 0 is Qt's cosmetic pen, which stays one pixel wide. The joins switch from square to
    // round at the same seven pixels as the ends.
    QPen q(ToQColor(pen.Colour()), width <= 1 ? 0 : width, style, cap, width <= 7 ? Qt::MiterJoin : Qt::RoundJoin);
    p.setPen(q);
}

void CDeviceContext::ApplyBrush(QPainter& p, const CBrush& brush) const
{
    // The origin shifts only patterns, so it is set just for them; a solid brush looks the same
    // from anywhere.
    if (brush.GetKind() == CBrush::Kind::Pattern)
        p.setBrushOrigin(m_state.brushOrg.x, m_state.brushOrg.y);
    p.setBrush(brush.ToQBrush());
}

Point CDeviceContext::MoveTo(int x, int y)
{
    return std::exchange(m_state.current, Point{x, y});
}

bool CDeviceContext::LineTo(int x, int y)
{
    // The start is mapped before the current position is overwritten. The position moves on even
    // if nothing can be drawn, so a chain of calls stays consistent.
    const Point from = LPtoDP(m_state.current);
    m_state.current = {x, y};
    if (!Begin())
        return false;
    const Point to = LPtoDP(m_state.current);
    ApplyPen(*m_painter);
    // This must follow Begin, which has just set the ordinary mode.
    m_painter->setCompositionMode(ModeForMix(m_state.rop2));
    m_painter->drawLine(QPoint(from.x, from.y), QPoint(to.x, to.y));
    if (!m_state.pen.IsNull())
        TouchedLine(from, to);
    return true;
}

bool CDeviceContext::Polyline(const Point* points, int count)
{
    // One point or none is a success that draws nothing; only a negative count fails.
    if (count < 2)
        return count >= 0;
    if (!Begin())
        return false;
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) {
        const Point d = LPtoDP(points[i]);
        poly.setPoint(i, d.x, d.y);
    }
    ApplyPen(*m_painter);
    m_painter->setCompositionMode(ModeForMix(m_state.rop2));
    m_painter->drawPolyline(poly);
    // Each segment is recorded on its own, because the box around a long diagonal would mark many
    // tiles the line never crosses.
    if (m_touched && !m_state.pen.IsNull())
        for (int i = 1; i < count; ++i)
            TouchedLine({poly[i - 1].x(), poly[i - 1].y()}, {poly[i].x(), poly[i].y()});
    return true;
}

bool CDeviceContext::Polygon(const Point* points, int count)
{
    if (count < 2 || !Begin())
        return false;
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) {
        const Point d = LPtoDP(points[i]);
        poly.setPoint(i, d.x, d.y);
    }
    ApplyPen(*m_painter);
    ApplyBrush(*m_painter, m_state.brush);
    m_painter->setCompositionMode(ModeForMix(m_state.rop2));
    m_painter->drawPolygon(poly, m_state.polyFillMode == WINDING ? Qt::WindingFill : Qt::OddEvenFill);
    if (m_touched) {
        // The outline reaches past the corner points by the pen's width, so the box is widened by
        // it.
        const int reach = PenReach();
        Touched(poly.boundingRect().adjusted(-reach, -reach, reach, reach));
    }
    return true;
}

bool CDeviceContext::Rectangle(int left, int top, int right, int bottom)
{
    if (!Begin())
        return false;
    const QRect r = DeviceRect(left, top, right, bottom);
    if (r.width() < 2 || r.height() < 2)
        return true;
    m_painter->setCompositionMode(ModeForMix(m_state.rop2));
    // The right and bottom edges are exclusive, and drawRect covers one pixel more than the size
    // it is given. Edges 0 and 10 give a width of 9, which paints pixels 0..9.
    const QRect shape(r.left(), r.top(), r.width() - 1, r.height() - 1);
    if (m_state.pen.IsNull()) {
        if (m_state.brush.GetKind() != CBrush::Kind::Null) {
            ApplyBrush(*m_painter, m_state.brush);
            // The brush is read back from the painter because ApplyBrush has converted it there
            // and set its origin.
            m_painter->fillRect(shape, m_painter->brush());
            TouchedArea(shape);
        }
        return true;
    }
    ApplyPen(*m_painter);
    ApplyBrush(*m_painter, m_state.brush);
    m_painter->drawRect(shape);
    const int reach = PenReach();
    Touched(shape.adjusted(-reach, -reach, reach, reach));
    return true;
}

bool CDeviceContext::Ellipse(int left, int top, int right, int bottom)
{
    if (!Begin())
        return false;
    const QRect r = DeviceRect(left, top, right, bottom);
    // Anything thinner than two pixels draws nothing but counts as success, as in Rectangle.
    if (r.width() < 2 || r.height() < 2)
        return true;
    ApplyPen(*m_painter);
    ApplyBrush(*m_painter, m_state.brush);
    m_painter->setCompositionMode(ModeForMix(m_state.rop2));
    m_painter->drawEllipse(QRect(r.left(), r.top(), r.width() - 1, r.height() - 1));
    const int reach = PenReach();
    Touched(r.adjusted(-reach, -reach, reach, reach));
    return true;
}

void CDeviceContext::FillRect(const Rect& rect, const CBrush& brush)
{
    if (brush.GetKind() == CBrush::Kind::Null || !Begin())
        return;
    const QRect r = DeviceRect(rect.left, rect.top, rect.right, rect.bottom);
    // The fill overwrites whatever is there, ignoring the mix mode, the selected pen and the
    // selected brush.
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    ApplyBrush(*m_painter, brush);
    m_painter->fillRect(r, m_painter->brush());
    TouchedArea(r);
}

void CDeviceContext::FillSolidRect(const Rect& rect, RgbColour colour)
{
    FillRect(rect, CBrush(colour));
}

bool CDeviceContext::PatBlt(int x, int y, int width, int height, std::uint32_t rop)
{
    const auto mode = ModeForRop(rop);
    // Operations that need a source picture are refused here, as are unknown ones.
    if (!mode || UsesSource(rop) || !Begin())
        return false;
    // A negative width or height is allowed, since DeviceRect puts the edges in order.
    const QRect r = DeviceRect(x, y, x + width, y + height);
    const CBrush& brush = m_state.brush;
    // Writing directly requires our own painter, which means that m_image is really the target,
    // and 32-bit words without alpha on both sides. Other cases go through the painter below.
    if ((rop == ROP_DPa || rop == ROP_DPo) && brush.GetKind() == CBrush::Kind::Pattern && m_own &&
        m_image->format() == QImage::Format_RGB32 && brush.Pattern().format() == QImage::Format_RGB32) {
        // Straight into the picture, within each rectangle of the clip.
        const QRect area = r.intersected(m_image->rect());
        if (area.isEmpty())
            return true;
        const auto& drawable = Drawable();
        const QImage& pattern = brush.Pattern();
        // The AND operation uses the pattern as the mask and the OR operation uses it as the dots;
        // the other argument stays null.
        CombinePatterns(*m_image, area, rop == ROP_DPa ? &pattern : nullptr, rop == ROP_DPo ? &pattern : nullptr,
                        m_state.brushOrg, drawable ? &*drawable : nullptr);
        TouchedArea(area);
        return true;
    }
    m_painter->setCompositionMode(*mode);
    // The inverting mode ignores the colour it is given, so black serves for both operations.
    if (rop == BLACKNESS || rop == DSTINVERT) {
        m_painter->fillRect(r, Qt::black);
    } else if (rop == WHITENESS) {
        m_painter->fillRect(r, Qt::white);
    } else if (m_state.brush.GetKind() != CBrush::Kind::Null) {
        ApplyBrush(*m_painter, m_state.brush);
        // In bands of a few rows: the painter hands a taller fill under a clip of many parts to
        // worker threads, whose start-up costs more than the fill.
        constexpr int kBand = 32;
        // A height of 70 is filled as 32, 32 and 6 rows.
        for (int top = r.top(); top <= r.bottom(); top += kBand)
            m_painter->fillRect(QRect(r.left(), top, r.width(), std::min(kBand, r.bottom() + 1 - top)),
                                m_painter->brush());
    } else {
        // A null brush paints nothing, so nothing is recorded as touched either.
        return true;
    }
    TouchedArea(r);
    return true;
}

bool CDeviceContext::MaskAndDots(int x, int y, int width, int height, const CBrush& mask, const CBrush& dots)
{
    if (!Begin())
        return false;
    const bool direct = m_own && m_image->format() == QImage::Format_RGB32 && mask.GetKind() == CBrush::Kind::Pattern &&
                        dots.GetKind() == CBrush::Kind::Pattern && mask.Pattern().format() == QImage::Format_RGB32 &&
                        dots.Pattern().format() == QImage::Format_RGB32;
    // The fallback makes two passes in the same order, mask before dots, and then puts the
    // caller's brush back.
    if (!direct) {
        const CBrush old = SelectObject(mask);
        PatBlt(x, y, width, height, ROP_DPa);
        SelectObject(dots);
        PatBlt(x, y, width, height, ROP_DPo);
        SelectObject(old);
        return true;
    }
    const QRect area = DeviceRect(x, y, x + width, y + height).intersected(m_image->rect());
    if (area.isEmpty())
        return true;
    const auto& drawable = Drawable();
    // Both patterns are combined in one pass over the pixels, so each destination word is read and
    // written once.
    CombinePatterns(*m_image, area, &mask.Pattern(), &dots.Pattern(), m_state.brushOrg, drawable ? &*drawable : nullptr);
    TouchedArea(area);
    return true;
}

// ---- Block transfers

bool CDeviceContext::Transfer(const QRect& target, const QImage& source, const QRect& sourceRect, std::uint32_t rop,
                              bool sourceAlpha)
{
    const auto mode = ModeForRop(rop);
    if (!mode)
        return false;
    if (!UsesSource(rop)) {
        // PatBlt maps its arguments again, so the device rectangle is first taken back to logical
        // units.
        const Rect logical = DPtoLP(FromQRect(target));
        return PatBlt(logical.left, logical.top, logical.Width(), logical.Height(), rop);
    }
    if (!Begin())
        return false;
    if (target.isEmpty() || sourceRect.isEmpty() || source.isNull())
        return true;
    // Only the part of the source that exists is transferred; the target shrinks with it.
    const QRect src = sourceRect.intersected(source.rect());
    if (src.isEmpty())
        return true;
    // The factors come from the full request, not the part that exists, so a cut picture keeps its
    // scale and place. For source -2..8 drawn 20 pixels wide at 0, sx is 2 and the existing 8
    // columns land at 4..20.
    const double sx = double(target.width()) / sourceRect.width();
    const double sy = double(target.height()) / sourceRect.height();
    const QRectF dst(target.left() + (src.left() - sourceRect.left()) * sx, target.top() + (src.top() - sourceRect.top()) * sy,
                     src.width() * sx, src.height() * sy);

    // The place may be fractional after the cut, so the record takes the smallest whole-pixel box
    // around it.
    TouchedArea(dst.toAlignedRect());
    if (sourceAlpha) {
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
        // At equal size the picture is drawn at a point, which keeps the painter from scaling it.
        if (dst.width() == src.width() && dst.height() == src.height())
            m_painter->drawImage(QPointF(dst.left(), dst.top()), source, src);
        else
            m_painter->drawImage(dst, source, QRectF(src));
        return true;
    }
    QImage part;
    QRect from = src;
    const QImage* image = &source;
    QPainter::CompositionMode composition = *mode;
    // One-bit pictures have no colours of their own: 0 bits take the text colour and 1 bits the
    // background colour.
    if (source.depth() == 1) {
        part = source.copy(src);
        part.setColorTable({ToQRgb(m_state.textColour), ToQRgb(m_state.bkColour)});
        part = part.convertToFormat(QImage::Format_RGB32);
        // The copy starts at (0, 0), so the source rectangle has to follow it.
        from = part.rect();
        image = &part;
    }
    if (rop == SRCCOPY && m_state.bkMode == NEWTRANSPARENT) {
        part = image == &part ? part.convertToFormat(QImage::Format_ARGB32)
                              : source.copy(src).convertToFormat(QImage::Format_ARGB32);
        // Pixels in the background colour become transparent, compared without their alpha byte.
        // For a one-bit picture, whose 1 bits have just become that colour, only the 0 bits are
        // drawn unless both colours are equal.
        const QRgb key = ToQRgb(m_state.bkColour) & 0x00FFFFFF;
        const int width = part.width(), height = part.height();
        for (int y = 0; y < height; ++y) {
            QRgb* line = reinterpret_cast<QRgb*>(part.scanLine(y));
            for (int x = 0; x < width; ++x) {
                if ((line[x] & 0x00FFFFFF) == key)
                    line[x] = 0;
            }
        }
        from = part.rect();
        image = &part;
        composition = QPainter::CompositionMode_SourceOver;
    }
    // Shrinking fails this test, since a target 5 wide from a source 10 wide leaves a remainder of
    // 5. The factors below are therefore at least 1.
    const bool wholeFactors = target.width() % sourceRect.width() == 0 && target.height() % sourceRect.height() == 0;
    // Comparing with &source rules out converted copies, whose rectangle no longer matches src.
    if (composition == QPainter::CompositionMode_Source && wholeFactors && image == &source && m_own &&
        m_image->format() == QImage::Format_RGB32 &&
        (source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32)) {
        // Whole factors, one among them (a large map shown pixel for pixel), copy row by row,
        // within each rectangle of the clip.
        const int kx = target.width() / sourceRect.width();
        const int ky = target.height() / sourceRect.height();
        // This is the place of dst in whole numbers, which ScaleCopy needs for its divisions.
        const QRect whole(target.left() + (src.left() - sourceRect.left()) * kx,
                          target.top() + (src.top() - sourceRect.top()) * ky, src.width() * kx, src.height() * ky);
        const auto& drawable = Drawable();
        ScaleCopy(*m_image, whole, source, src, kx, ky, drawable ? &*drawable : nullptr);
        return true;
    }
    m_painter->setCompositionMode(composition);
    if (dst.width() == from.width() && dst.height() == from.height())
        m_painter->drawImage(QPointF(dst.left(), dst.top()), *image, from);
    else
        m_painter->drawImage(dst, *image, QRectF(from));
    return true;
}

bool CDeviceContext::BitBlt(int x, int y, int width, int height, const CDeviceContext& source, int sx, int sy,
                            std::uint32_t rop)
{
    // The same width and height are given for the source, but in the source's own units, so the
    // copy still scales when the two mappings differ.
    return StretchBlt(x, y, width, height, source, sx, sy, width, height, rop);
}

bool CDeviceContext::BitBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy,
                            std::uint32_t rop)
{
    // A picture has one unit per pixel: its size in our device pixels follows our mapping.
    return Transfer(DeviceRect(x, y, x + width, y + height), source, QRect(sx, sy, width, height), rop);
}

bool CDeviceContext::StretchBlt(int x, int y, int width, int height, const CDeviceContext& source, int sx, int sy,
                                int sw, int sh, std::uint32_t rop)
{
    static const QImage kNone;
    // The source rectangle goes through the mapping of the source's context, not through ours.
    const QRect from = source.DeviceRect(sx, sy, sx + sw, sy + sh);
    const QImage& image = source.m_image ? *source.m_image : kNone;
    // A missing source image matters only to operations that read one; the others carry on with
    // the empty stand-by image.
    if (UsesSource(rop) && image.isNull())
        return false;
    return Transfer(DeviceRect(x, y, x + width, y + height), image, from, rop);
}

bool CDeviceContext::StretchBlt(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw,
                                int sh, std::uint32_t rop)
{
    return Transfer(DeviceRect(x, y, x + width, y + height), source, QRect(sx, sy, sw, sh), rop);
}

bool CDeviceContext::BlendPixels(const CPixelRuns& pixels, QPoint offset)
{
    // The blend writes into m_image itself, so it is refused while a lent painter is the real
    // target.
    if (!m_image || (m_painter && m_painter != m_own.get()) || !Begin())
        return false;
    const auto& drawable = Drawable();
    // The rectangles are collected only while touches are recorded.
    std::vector<QRect> drawn;
    if (!pixels.Blend(*m_image, offset, drawable ? &*drawable : nullptr, m_touched ? &drawn : nullptr))
        return false;
    for (const QRect& r : drawn)
        Touched(r);
    return true;
}

bool CDeviceContext::AlphaBlend(int x, int y, int width, int height, const QImage& source, int sx, int sy, int sw,
                                int sh)
{
    // SRCCOPY merely passes the check of the operation; the final argument makes Transfer use the
    // picture's own alpha.
    return Transfer(DeviceRect(x, y, x + width, y + height), source, QRect(sx, sy, sw, sh), SRCCOPY, true);
}

// ---- Regions and clipping

namespace {

// The pixels whose centres lie in the ellipse inscribed in r, one band of rows per run of equal
// spans. The painter's own elliptic region is built from a curve and costs several times more;
// the battle smoke is made of such regions in every frame.
QRegion EllipseRegion(const QRect& r)
{
    // For a 4 by 4 square at 0, row 0 covers columns 1..2, rows 1 and 2 cover 0..3, and row 3
    // covers 1..2 again, which makes three bands. The caller must leave out empty rectangles,
    // since b is a divisor.
    const double a = r.width() / 2.0, b = r.height() / 2.0;
    const double cx = r.left() + a, cy = r.top() + b;
    QList<QRect> bands;
    int runLeft = 0, runRight = -1, runTop = 0, runRows = 0;
    auto flush = [&] {
        if (runRows > 0 && runRight >= runLeft)
            bands.append(QRect(runLeft, runTop, runRight - runLeft + 1, runRows));
        runRows = 0;
    };
    for (int y = r.top(); y < r.top() + r.height(); ++y) {
        const double dy = (y + 0.5 - cy) / b;
        const double reach = dy * dy < 1.0 ? a * std::sqrt(1.0 - dy * dy) : -1.0;
        int left = 0, right = -1;
        if (reach >= 0) {
            // The centre of pixel x is at x + 0.5. Subtracting that half turns the span of the
            // curve into the first and last pixel whose centre is inside.
            left = static_cast<int>(std::ceil(cx - reach - 0.5));
            right = static_cast<int>(std::floor(cx + reach - 0.5));
        }
        if (runRows > 0 && left == runLeft && right == runRight) {
            ++runRows;
            continue;
        }
        flush();
        if (right >= left) {
            runLeft = left;
            runRight = right;
            runTop = y;
            runRows = 1;
        }
    }
    // The last run has no following row to close it.
    flush();
    QRegion out;
    // setRects expects sorted rectangles that do not overlap, which the walk from top to bottom
    // provides.
    if (!bands.isEmpty())
        out.setRects(bands.constData(), static_cast<int>(bands.size()));
    return out;
}

}  // namespace

QRegion CDeviceContext::DeviceRegion(const CRgn& region) const
{
    // The same shapes at the same device places as last time give the same region: the smoke's
    // clouds, the union of many ellipses, change far less often than frames are drawn.
    std::vector<std::pair<QRect, bool>> shapes;
    shapes.reserve(region.Shapes().size());
    for (const CRgn::Shape& s : region.Shapes())
        shapes.emplace_back(DeviceRect(s.rect.left, s.rect.top, s.rect.right, s.rect.bottom), s.ellipse);
    // Device rectangles are compared, so a change of mapping that moves a shape also misses the
    // cache.
    if (shapes == m_lastRegionShapes)
        return m_lastRegion;
    QRegion out;
    for (const auto& [r, ellipse] : shapes)
        if (!r.isEmpty())
            out += ellipse ? EllipseRegion(r) : QRegion(r);
    m_lastRegionShapes = std::move(shapes);
    m_lastRegion = out;
    return out;
}

namespace {

int RegionType(const QRegion& r)
{
    // An empty region is told apart first, because it has no rectangle to count.
    if (r.isEmpty())
        return NULLREGION;
    return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

int CDeviceContext::SelectClipRgn(const CRgn* region)
{
    ClipChanged();
    // Null removes the clip, but a limit set by LimitTo still holds.
    if (!region) {
        m_state.clip.reset();
        return SIMPLEREGION;
    }
    // The clip is stored in device pixels, so later changes of the mapping do not move it.
    m_state.clip = DeviceRegion(*region);
    return RegionType(*m_state.clip);
}

int CDeviceContext::ExcludeClipRect(int left, int top, int right, int bottom)
{
    // Without a clip there is nothing to subtract from, so the whole target serves as the starting
    // region.
    const QRegion base = m_state.clip ? *m_state.clip : QRegion(QRect(QPoint(0, 0), m_bounds));
    m_state.clip = base.subtracted(DeviceRect(left, top, right, bottom));
    ClipChanged();
    return RegionType(*m_state.clip);
}

int CDeviceContext::IntersectClipRect(int left, int top, int right, int bottom)
{
    const QRegion base = m_state.clip ? *m_state.clip : QRegion(QRect(QPoint(0, 0), m_bounds));
    m_state.clip = base.intersected(DeviceRect(left, top, right, bottom));
    ClipChanged();
    return RegionType(*m_state.clip);
}

int CDeviceContext::GetClipBox(Rect& box) const
{
    // Starting from the bounds gives a finite box even without a clip. The limit counts as well,
    // and the box is returned in logical units.
    QRegion area(QRect(QPoint(0, 0), m_bounds));
    if (const auto& drawable = Drawable())
        area = area.intersected(*drawable);
    box = DPtoLP(FromQRect(area.boundingRect()));
    return RegionType(area);
}

bool CDeviceContext::FillRgn(const CRgn& region, const CBrush& brush)
{
    if (!Begin())
        return false;
    QRegion area = DeviceRegion(region);
    if (const auto& drawable = Drawable())
        area = area.intersected(*drawable);
    if (area.isEmpty() || brush.GetKind() == CBrush::Kind::Null)
        return true;
    // The region is already cut to the clip, so its rectangles are recorded directly.
    if (m_touched)
        for (const QRect& r : area)
            m_touched->Touch(r);
    SetPainterClip(area);
    // The painter now carries the region as its clip. Marking it stale makes the next Begin put
    // the regular clip back; without this, later drawing would stay confined to the region.
    m_clipDirty = true;
    m_painter->setCompositionMode(QPainter::CompositionMode_Source);
    ApplyBrush(*m_painter, brush);
    // Filling the box is enough because the clip trims it to the region.
    m_painter->fillRect(area.boundingRect(), m_painter->brush());
    return true;
}

bool CDeviceContext::PaintRgn(const CRgn& region)
{
    if (!Begin())
        return false;
    QRegion area = DeviceRegion(region);
    if (const auto& drawable = Drawable())
        area = area.intersected(*drawable);
    if (area.isEmpty() || m_state.brush.GetKind() == CBrush::Kind::Null)
        return true;
    if (m_touched)
        for (const QRect& r : area)
            m_touched->Touch(r);
    SetPainterClip(area);
    m_clipDirty = true;
    // Unlike FillRgn, this respects the mix mode and uses the selected brush.
    m_painter->setCompositionMode(ModeForMix(m_state.rop2));
    ApplyBrush(*m_painter, m_state.brush);
    m_painter->fillRect(area.boundingRect(), m_painter->brush());
    return true;
}

// ---- Text

QFont CDeviceContext::DeviceFont() const
{
    const int height = m_state.font.Height();
    // ScaleY drops the sign, so a negative height is scaled as a positive one and negated again:
    // -20 at half scale gives -10. A height of 0 stands for 16 device pixels.
    const int device = height == 0 ? 16 : height > 0 ? ScaleY(height) : -ScaleY(-height);
    // A font scaled down to nothing is asked for at size 1 instead of 0.
    return m_state.font.ToQFont(device == 0 ? 1 : device);
}

void CDeviceContext::DrawTextLine(const QString& line, int x, int baseline, bool expandTabs, int tabWidth,
                                  const QFont& font, int width)
{
    const QFontMetrics fm(font);
    // The background covers the measured width from ascent to descent, and is drawn first so that
    // the letters lie on top.
    if (m_state.bkMode == OPAQUE)
        m_painter->fillRect(QRect(x, baseline - fm.ascent(), width, fm.ascent() + fm.descent()),
                            ToQColor(m_state.bkColour));
    if (m_touched) {
        // The line's advance, and a margin for letters that lean past it and their smoothed edges.
        const int margin = 2 + fm.height() / 4;
        Touched(QRect(x, baseline - fm.ascent(), width, fm.ascent() + fm.descent()).adjusted(-margin, -margin, margin, margin));
    }
    m_painter->setPen(ToQColor(m_state.textColour));
    if (!expandTabs || tabWidth <= 0 || !line.contains(u'\t')) {
        m_painter->drawText(QPoint(x, baseline), line);
        return;
    }
    // Each piece starts at a tab stop counted from the line's own start, not from the edge of the
    // target.
    int at = 0;
    const QStringList parts = line.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        m_painter->drawText(QPoint(x + at, baseline), parts[i]);
        at += fm.horizontalAdvance(parts[i]);
        if (i + 1 < parts.size())
            at = (at / tabWidth + 1) * tabWidth;
    }
}

bool CDeviceContext::TextOut(int x, int y, const std::string& text)
{
    if (!Begin())
        return false;
    const QFont font = DeviceFont();
    const QFontMetrics fm(font);
    const QString s = QString::fromUtf8(text);
    const Point d = LPtoDP(Point{x, y});
    const int width = fm.horizontalAdvance(s);
    const unsigned align = m_state.textAlign;
    int left = d.x;
    // Centring is tested first and on all its bits, because in the Windows values it includes the
    // bit for right alignment. The baseline test below does the same for the bottom bit.
    if ((align & TA_CENTER) == TA_CENTER)
        left -= width / 2;
    else if (align & TA_RIGHT)
        left -= width;
    // By default y is the top of the text, so the baseline lies one ascent below it.
    int baseline = d.y + fm.ascent();
    if ((align & TA_BASELINE) == TA_BASELINE)
        baseline = d.y;
    else if (align & TA_BOTTOM)
        baseline = d.y - fm.descent();
    m_painter->setFont(font);
    m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    DrawTextLine(s, left, baseline, false, 0, font, width);
    return true;
}

int CDeviceContext::DrawText(const std::string& text, Rect& rect, unsigned flags)
{
    const QFont font = DeviceFont();
    const QFontMetrics fm(font);
    QString s = QString::fromUtf8(text);
    if (!(flags & DT_NOPREFIX))
        s = StripPrefix(s);
    const bool expandTabs = flags & DT_EXPANDTABS;
    const int tabWidth = 8 * fm.averageCharWidth();
    const Rect d = LPtoDP(rect);
    // This QRect constructor takes the last pixel inside as its second corner, hence the -1 on the
    // exclusive edges.
    const QRect box(QPoint(std::min(d.left, d.right), std::min(d.top, d.bottom)),
                    QPoint(std::max(d.left, d.right) - 1, std::max(d.top, d.bottom) - 1));

    QStringList lines;
    if (flags & DT_SINGLELINE) {
        // A single line turns line feeds into blanks and drops carriage returns, so a Windows line
        // end leaves one blank.
        s.remove(u'\r');
        s.replace(u'\n', u' ');
        lines << s;
    } else {
        // Pairs are replaced first; otherwise each would count as two line ends and add an empty
        // line.
        s.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        s.replace(u'\r', u'\n');
        for (const QString& paragraph : s.split(u'\n')) {
            if (flags & DT_WORDBREAK)
                lines << WrapParagraph(fm, paragraph, box.width(), expandTabs, tabWidth);
            else
                lines << paragraph;
        }
    }
    const int lineHeight = fm.ascent() + fm.descent();
    const int total = lineHeight * static_cast<int>(lines.size());
    // Layout is done in device pixels, while the caller gets the height back in its own units.
    const int logicalTotal = std::abs(MulDivRound(total, m_state.windowExt.height(), m_state.viewportExt.height()));

    // Measuring changes only the right and bottom of the rectangle. It needs no painter, so it
    // works before an image is selected.
    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const QString& line : lines)
            widest = std::max(widest, TabbedWidth(fm, line, expandTabs, tabWidth));
        rect.right = rect.left + std::abs(MulDivRound(widest, m_state.windowExt.width(), m_state.viewportExt.width()));
        rect.bottom = rect.top + logicalTotal;
        return logicalTotal;
    }
    if (!Begin())
        return 0;
    int y = box.top();
    // Vertical placement applies to single lines only; several lines start at the top of the box.
    if (flags & DT_SINGLELINE) {
        if (flags & DT_VCENTER)
            y = box.top() + (box.height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = box.top() + box.height() - lineHeight;
    }
    if (!(flags & DT_NOCLIP)) {
        const auto& drawable = Drawable();
        SetPainterClip(drawable ? drawable->intersected(box) : QRegion(box));
        // The clip to the box is meant for this text alone, so the next Begin must restore the
        // regular one.
        m_clipDirty = true;
    }
    m_painter->setFont(font);
    for (const QString& line : lines) {
        const int width = TabbedWidth(fm, line, expandTabs, tabWidth);
        int x = box.left();
        if (flags & DT_CENTER)
            x = box.left() + (box.width() - width) / 2;
        else if (flags & DT_RIGHT)
            x = box.left() + box.width() - width;
        DrawTextLine(line, x, y + fm.ascent(), expandTabs, tabWidth, font, width);
        y += lineHeight;
    }
    // This is the full height of the laid-out lines, including any that the box cut off.
    return logicalTotal;
}

QSize CDeviceContext::GetTextExtent(const std::string& text) const
{
    // The text is measured with the font it would be drawn in and the result converted back, so
    // the extent follows the rounding of the device font.
    const QFontMetrics fm(DeviceFont());
    const int w = fm.horizontalAdvance(QString::fromUtf8(text));
    const int h = fm.ascent() + fm.descent();
    return QSize(std::abs(MulDivRound(w, m_state.windowExt.width(), m_state.viewportExt.width())),
                 std::abs(MulDivRound(h, m_state.windowExt.height(), m_state.viewportExt.height())));
}

TextMetrics CDeviceContext::GetTextMetrics() const
{
    const QFontMetrics fm(DeviceFont());
    // Heights and widths are converted separately because the two axes may have different scales.
    auto y = [&](int v) { return std::abs(MulDivRound(v, m_state.windowExt.height(), m_state.viewportExt.height())); };
    auto x = [&](int v) { return std::abs(MulDivRound(v, m_state.windowExt.width(), m_state.viewportExt.width())); };
    TextMetrics tm;
    tm.ascent = y(fm.ascent());
    tm.descent = y(fm.descent());
    tm.height = y(fm.ascent() + fm.descent());
    tm.aveCharWidth = x(fm.averageCharWidth());
    tm.externalLeading = y(fm.leading());
    return tm;
}

RgbColour CDeviceContext::GetPixel(int x, int y) const
{
    // The coordinates are pixels of the image itself and are not mapped. A place outside it, or no
    // image, gives a default colour.
    if (!m_image || !m_image->valid(x, y))
        return {};
    const QRgb p = m_image->pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p))};
}
