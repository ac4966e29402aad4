/*
 * Turns font requests into Qt fonts, prepares pattern brushes and keeps regions as lists of
 * shapes. A font first has its face mapped to an installed family, then gets a pixel size, either
 * directly or by measuring candidates; measured sizes stay in a cache shared by all fonts. Regions
 * are combined by joining their lists, and their type and bounding box are worked out from the
 * list on request.
 */
#include "desktop/gfx/gfx_objects.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <cstdlib>

// A null picture gives a Null brush, and m_brush then keeps its default, which paints nothing.
CBrush::CBrush(const QImage& pattern)
    : m_kind(pattern.isNull() ? Kind::Null : Kind::Pattern), m_pattern(pattern.convertToFormat(QImage::Format_RGB32))
{
    if (m_kind == Kind::Pattern)
        m_brush = QBrush(m_pattern);
}

// The table is searched without regard to case or outer spaces. An unlisted name is returned as
// given; family decides only when the name is blank.
QString MapFontFace(const std::string& face, int family)
{
    static const QHash<QString, QString> kFaces = {
        {"arial", "Liberation Sans"},       {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"}, {"ms shell dlg", "Liberation Sans"},
        {"system", "Liberation Sans"},      {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},      {"ms serif", "Liberation Serif"},
        {"courier new", "Liberation Mono"}, {"courier", "Liberation Mono"},
    };
    const QString key = QString::fromStdString(face).trimmed().toLower();
    if (auto it = kFaces.find(key); it != kFaces.end())
        return *it;
    if (!key.isEmpty())
        return QString::fromStdString(face);
    // The mask drops the low four bits, so 0x12 still counts as FF_ROMAN.
    switch (family & 0xF0) {
    case FF_ROMAN:
        return "Liberation Serif";
    case FF_MODERN:
        return "Liberation Mono";
    default:
        return "Liberation Sans";
    }
}

void InstallFontSubstitutes()
{
    for (const char* face : {"Arial", "Helvetica", "MS Sans Serif", "MS Shell Dlg", "Times New Roman", "Courier New"})
        QFont::insertSubstitution(face, MapFontFace(face));
}

QFont CFont::ToQFont(int pixelHeight) const
{
    QFont font(MapFontFace(m_face, m_family));
    // Weight 0 means normal; other weights are held within 100 to 900.
    font.setWeight(static_cast<QFont::Weight>(std::clamp(m_weight == 0 ? FW_NORMAL : m_weight, 100, 900)));
    font.setItalic(m_italic);
    if (pixelHeight < 0) {
        font.setPixelSize(-pixelHeight);
        return font;
    }
    // A positive height is the whole character cell: take the size whose ascent and descent come
    // nearest to it, as the game's fonts were measured.
    static QHash<QString, int> sizeForCell;
    // The key holds whatever changes the measured cell: family, weight, slant and height.
    const QString key = font.family() + QString::number(font.weight()) + (m_italic ? "i" : "") + "/" +
                        QString::number(pixelHeight);
    auto it = sizeForCell.find(key);
    if (it == sizeForCell.end()) {
        QFont probe = font;
        probe.setPixelSize(100);
        const QFontMetricsF reference(probe);
        // If ascent and descent total 115 at size 100, a cell of 23 gives an estimate of 20, and
        // sizes 18 to 22 are tried.
        const int estimate = std::max(1, static_cast<int>(std::lround(pixelHeight * 100.0 / (reference.ascent() + reference.descent()))));
        int best = estimate;
        int bestError = -1;
        for (int size = std::max(1, estimate - 2); size <= estimate + 2; ++size) {
            probe.setPixelSize(size);
            const QFontMetrics fm(probe);
            const int error = std::abs(fm.ascent() + fm.descent() - pixelHeight);
            // The strict comparison keeps the smaller size when two are equally near.
            if (bestError < 0 || error < bestError) {
                best = size;
                bestError = error;
            }
        }
        it = sizeForCell.insert(key, best);
    }
    font.setPixelSize(*it);
    return font;
}

void CRgn::CreateRectRgn(int left, int top, int right, int bottom)
{
    // Corners may come in either order; sorting them keeps width and height from going negative.
    m_shapes = {Shape{{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)}, false}};
}

void CRgn::CreateEllipticRgn(int left, int top, int right, int bottom)
{
    m_shapes = {Shape{{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)}, true}};
}

int CRgn::CombineRgn(const CRgn& a, const CRgn& b, int mode)
{
    // Working on a copy lets this region also be a or b. Other modes, RGN_AND included, return
    // before m_shapes is touched.
    std::vector<Shape> shapes = a.m_shapes;
    if (mode == RGN_OR)
        shapes.insert(shapes.end(), b.m_shapes.begin(), b.m_shapes.end());
    else if (mode != RGN_COPY)
        return ERROR_REGION;
    m_shapes = std::move(shapes);
    Rect box;
    return GetRgnBox(box);
}

int CRgn::GetRgnBox(Rect& box) const
{
    box = {};
    bool first = true;
    for (const Shape& s : m_shapes) {
        // Shapes without area are skipped so that they cannot stretch the box.
        if (s.rect.Width() <= 0 || s.rect.Height() <= 0)
            continue;
        if (first) {
            box = s.rect;
            first = false;
        } else {
            box = {std::min(box.left, s.rect.left), std::min(box.top, s.rect.top), std::max(box.right, s.rect.right),
                   std::max(box.bottom, s.rect.bottom)};
        }
    }
    if (first)
        return NULLREGION;
    // Two rectangles count as complex even when one covers the other, since overlaps are not
    // merged.
    const bool simple = std::count_if(m_shapes.begin(), m_shapes.end(), [](const Shape& s) {
                            return s.rect.Width() > 0 && s.rect.Height() > 0;
                        }) == 1 && !m_shapes.front().ellipse;
    return simple ? SIMPLEREGION : COMPLEXREGION;
}

bool CRgn::IsEmpty() const
{
    Rect box;
    // A region holding only shapes without area is empty too, such as a rectangle with left equal
    // to right.
    return GetRgnBox(box) == NULLREGION;
}
