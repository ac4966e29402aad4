/*
 * Decodes pictures from files or resources, derives a one-bit mask from a key colour, and copies
 * them to a device context plainly, with pure green left out, or through the mask. Loading or
 * attaching comes first, then the larger drawings, then CreateMask, because each step resets or
 * builds on what the next one uses. The draw methods ask DrawingFor which drawing suits the device
 * scale and then multiply their source positions by that scale.
 */
#include "desktop/gfx/masked_bitmap.h"

#include "core/media/dib.h"
#include "desktop/gfx/bitmap_resources.h"

#include <QFile>
#include <cstdlib>

namespace {

constexpr RgbColour kPureGreen{0, 255, 0};
constexpr RgbColour kBlack{0, 0, 0};
constexpr RgbColour kWhite{255, 255, 255};

QRgb Rgb(RgbColour c)
{
    return qRgb(c.r, c.g, c.b);
}

}  // namespace

bool CMaskedBitmap::LoadFile(const std::string& path, CPalette* palette, unsigned first, unsigned count)
{
    // The name is set before decoding, so a failed load leaves the new path in GetName() together
    // with an empty picture.
    m_name = path;
    DeleteMask();
    m_larger.clear();
    m_greenKeyed = QImage();
    m_image = QImage();
    CTDib dib;
    RgbImage decoded;
    m_loaded = dib.Load_win32(path, palette, first, count) && dib.ToBitmap(decoded, palette);
    if (m_loaded)
        m_image = ToQImage(std::move(decoded));
    m_loaded = m_loaded && !m_image.isNull();
    return m_loaded;
}

bool CMaskedBitmap::LoadResource(std::uint16_t id, CPalette* palette, unsigned, unsigned)
{
    // What was derived from the old picture goes before the new one is decoded, so a failure can't
    // leave an old mask or green-keyed copy beside an empty image.
    DeleteMask();
    m_larger.clear();
    m_greenKeyed = QImage();
    m_image = QImage();
    CTDib dib;
    RgbImage decoded;
    m_loaded = dib.LoadResource(id, palette) && dib.ToBitmap(decoded, palette);
    if (m_loaded)
        m_image = ToQImage(std::move(decoded));
    m_loaded = m_loaded && !m_image.isNull();
    return m_loaded;
}

void CMaskedBitmap::Attach(QImage image)
{
    DeleteMask();
    m_larger.clear();
    m_greenKeyed = QImage();
    // CreateMask walks the pixels as QRgb, so whatever format comes in is brought to 32 bits here.
    // A null image stays null and leaves the picture unloaded.
    m_image = image.convertToFormat(QImage::Format_RGB32);
    m_loaded = !m_image.isNull();
}

int CMaskedBitmap::LoadLargerResources(std::uint16_t id)
{
    int found = 0;
    for (int scale = 2; scale <= kLargestScale; ++scale) {
        QFile file(BitmapResourcePath(id, scale));
        // A scale without a file is passed over rather than ending the search, so a picture can
        // have a drawing at 3 and none at 2.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = file.readAll();
        const auto dib = ReadDIBResource({reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                          static_cast<std::size_t>(bytes.size())});
        RgbImage decoded;
        if (dib && DIBToBitmap(decoded, *dib) && AttachLarger(scale, ToQImage(std::move(decoded))))
            ++found;
    }
    return found;
}

bool CMaskedBitmap::AttachLarger(int scale, QImage image)
{
    // The size must match exactly: for a 40 x 30 picture, scale 3 takes 120 x 90 and nothing else,
    // since source positions are simply multiplied by the scale.
    if (!m_loaded || scale < 2 || scale > kLargestScale || image.size() != m_image.size() * scale)
        return false;
    // Both slots are made at once, so attaching the second scale later doesn't move the first.
    if (m_larger.size() < static_cast<std::size_t>(kLargestScale - 1))
        m_larger.resize(static_cast<std::size_t>(kLargestScale - 1));
    CMaskedBitmap& larger = m_larger[static_cast<std::size_t>(scale - 2)];
    larger.m_name = m_name;
    larger.m_image = image.convertToFormat(QImage::Format_RGB32);
    larger.m_loaded = !larger.m_image.isNull();
    larger.m_greenKeyed = QImage();
    // The slot starts without a mask even when the picture has one, so CreateMask has to follow
    // for this drawing to be used with holes.
    larger.DeleteMask();
    return larger.m_loaded;
}

const CMaskedBitmap* CMaskedBitmap::GetLarger(int scale) const
{
    // Below 2 this wraps to a huge index, but the test of scale comes first in the condition and
    // keeps it from being used.
    const std::size_t i = static_cast<std::size_t>(scale - 2);
    if (scale < 2 || i >= m_larger.size() || !m_larger[i].IsLoaded())
        return nullptr;
    return &m_larger[i];
}

const CMaskedBitmap& CMaskedBitmap::DrawingFor(const CDeviceContext& dc, int x, int y, int width, int height,
                                               int& scale) const
{
    scale = 1;
    if (m_larger.empty() || width <= 0 || height <= 0)
        return *this;
    const Rect d = dc.LPtoDP(Rect{x, y, x + width, y + height});
    // A mapping that flips an axis gives negative extents; only their size matters for the scale.
    const int dw = std::abs(d.Width()), dh = std::abs(d.Height());
    if (dw % width != 0 || dh % height != 0 || dw / width != dh / height)
        return *this;
    const int factor = dw / width;
    // With 20 units on 80 device pixels the factor is 4: 3 doesn't divide it, 2 does, and the copy
    // then doubles the drawing. With factor 3 and no drawing at 3, the picture itself is used.
    for (int s = std::min(factor, kLargestScale); s >= 2; --s)
        if (factor % s == 0)
            if (const CMaskedBitmap* larger = GetLarger(s)) {
                scale = s;
                return *larger;
            }
    return *this;
}

// The mask is stored here while the colours are read, and blackened, in source. With a key other
// than black, a second call with the same key therefore finds none of those pixels until the
// picture is loaded again.
bool CMaskedBitmap::CreateMask(CDeviceContext*, RgbColour transparent, int width, int height, CMaskedBitmap* source)
{
    if (width == 0)
        width = GetWidth();
    if (height == 0)
        height = GetHeight();
    CMaskedBitmap& from = source ? *source : *this;
    // Dropped before the checks, so a call that returns false leaves no mask behind.
    DeleteMask();
    if (!m_loaded || width <= 0 || height <= 0)
        return false;
    QImage mask(width, height, QImage::Format_Mono);
    if (mask.isNull())
        return false;
    mask.setColorTable({Rgb(kBlack), Rgb(kWhite)});
    // Zero means opaque, which is what any part of the mask beyond the source's edges keeps.
    mask.fill(0);

    const QRgb key = Rgb(transparent);
    QImage& image = from.m_image;
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    for (int y = 0; y < h; ++y) {
        uchar* bits = mask.scanLine(y);
        // The non-const scanLine detaches shared data, so QImage copies taken earlier keep the key
        // colour.
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((line[x] | 0xFF000000) != key)
                continue;
            // The leftmost pixel is the highest bit: x = 10 sets 0x80 >> 2 = 0x20 in byte 1.
            bits[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            // Black where the picture is to be transparent, so painting it over the masked
            // destination adds nothing there. With black as the key it is black already.
            line[x] = Rgb(kBlack);
        }
    }
    m_mask = std::move(mask);
    m_maskValid = true;
    m_greenKeyed = QImage();
    // The larger drawings get masks of their own full size from the same key. They carry no larger
    // drawings themselves, so the recursion stops after one level.
    if (!source && width == GetWidth() && height == GetHeight())
        for (CMaskedBitmap& larger : m_larger)
            if (larger.IsLoaded())
                larger.CreateMask(nullptr, transparent);
    return true;
}

bool CMaskedBitmap::CreateMask(RgbColour transparent, int width, int height, CMaskedBitmap* source)
{
    return CreateMask(nullptr, transparent, width, height, source);
}

void CMaskedBitmap::DeleteMask()
{
    m_mask = QImage();
    m_maskValid = false;
    for (CMaskedBitmap& larger : m_larger)
        larger.DeleteMask();
}

namespace {

// width x height of the picture's pixels from (sx, sy) of a drawing scale times as large.
bool Copy(CDeviceContext& dc, int x, int y, int width, int height, const QImage& drawing, int sx, int sy, int scale,
          std::uint32_t rop)
{
    if (scale == 1)
        return dc.BitBlt(x, y, width, height, drawing, sx, sy, rop);
    // At scale 2, a piece 20 wide from sx = 10 is read as 40 pixels from 40 / 2 * 2 / 2 = 20,
    // while the destination keeps the picture's units.
    return dc.StretchBlt(x, y, width, height, drawing, sx * scale, sy * scale, width * scale, height * scale, rop);
}

}  // namespace

bool CMaskedBitmap::Draw(CDeviceContext& dc, CPalette*, int x, int y, int width, int height, int sx, int sy,
                         std::uint32_t rop) const
{
    const int w = width ? width : GetWidth();
    const int h = height ? height : GetHeight();
    int scale = 1;
    const CMaskedBitmap& drawing = DrawingFor(dc, x, y, w, h, scale);
    return Copy(dc, x, y, w, h, drawing.m_image, sx, sy, scale, rop);
}

bool CMaskedBitmap::DrawGreenKeyed(CDeviceContext& dc, CPalette*, int x, int y, int width, int height, int sx,
                                   int sy) const
{
    const int w = width ? width : GetWidth();
    const int h = height ? height : GetHeight();
    int scale = 1;
    const CMaskedBitmap& drawing = DrawingFor(dc, x, y, w, h, scale);
    // The copy is kept in the drawing that was chosen, so each scale builds its own on first use.
    // Loading, attaching and CreateMask clear it because the pixels change.
    if (drawing.m_greenKeyed.isNull() && !drawing.m_image.isNull()) {
        // What a copy in the transparent background mode leaves of the picture, once for all.
        QImage keyed = drawing.m_image.convertToFormat(QImage::Format_ARGB32);
        const QRgb key = qRgb(kPureGreen.r, kPureGreen.g, kPureGreen.b) & 0x00FFFFFF;
        for (int row = 0; row < keyed.height(); ++row) {
            QRgb* line = reinterpret_cast<QRgb*>(keyed.scanLine(row));
            for (int i = 0; i < keyed.width(); ++i)
                if ((line[i] & 0x00FFFFFF) == key)
                    line[i] = 0;
        }
        drawing.m_greenKeyed = keyed.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    return dc.AlphaBlend(x, y, w, h, drawing.m_greenKeyed, sx * scale, sy * scale, w * scale, h * scale);
}

bool CMaskedBitmap::DrawTransparent(CDeviceContext& dc, CPalette*, int x, int y, int width, int height, int sx,
                                    int sy) const
{
    const int w = width ? width : GetWidth();
    const int h = height ? height : GetHeight();
    int scale = 1;
    const CMaskedBitmap& drawing = DrawingFor(dc, x, y, w, h, scale);
    // In GDI the 1 bits of a one-bit source take the background colour; white there makes SRCAND
    // keep the destination. The previous colour is put back whether or not the copies succeed.
    const RgbColour colour = dc.SetBkColor(kWhite);
    bool done;
    if (drawing.m_maskValid)
        done = Copy(dc, x, y, w, h, drawing.m_mask, sx, sy, scale, SRCAND) &&
               Copy(dc, x, y, w, h, drawing.m_image, sx, sy, scale, SRCPAINT);
    else
        done = Copy(dc, x, y, w, h, drawing.m_image, sx, sy, scale, SRCCOPY);
    dc.SetBkColor(colour);
    return done;
}
