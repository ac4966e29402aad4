#include "desktop/gfx/masked_bitmap.h"

#include "core/media/dib.h"
#include "desktop/gfx/bitmap_resources.h"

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
    m_name = path;
    DeleteMask();
    m_image = QImage();
    CTDib dib;
    RgbImage decoded;
    m_loaded = dib.Load_win32(path, palette, first, count) && dib.ToBitmap(decoded, palette);
    if (m_loaded)
        m_image = ToQImage(decoded);
    m_loaded = m_loaded && !m_image.isNull();
    return m_loaded;
}

bool CMaskedBitmap::LoadResource(std::uint16_t id, CPalette* palette, unsigned, unsigned)
{
    DeleteMask();
    m_image = QImage();
    CTDib dib;
    RgbImage decoded;
    m_loaded = dib.LoadResource(id, palette) && dib.ToBitmap(decoded, palette);
    if (m_loaded)
        m_image = ToQImage(decoded);
    m_loaded = m_loaded && !m_image.isNull();
    return m_loaded;
}

void CMaskedBitmap::Attach(QImage image)
{
    DeleteMask();
    m_image = image.convertToFormat(QImage::Format_RGB32);
    m_loaded = !m_image.isNull();
}

bool CMaskedBitmap::CreateMask(CDeviceContext*, RgbColour transparent, int width, int height, CMaskedBitmap* source)
{
    if (width == 0)
        width = GetWidth();
    if (height == 0)
        height = GetHeight();
    CMaskedBitmap& from = source ? *source : *this;
    DeleteMask();
    if (!m_loaded || width <= 0 || height <= 0)
        return false;
    QImage mask(width, height, QImage::Format_Mono);
    if (mask.isNull())
        return false;
    mask.setColorTable({Rgb(kBlack), Rgb(kWhite)});
    mask.fill(0);

    const QRgb key = Rgb(transparent);
    QImage& image = from.m_image;
    const int w = std::min(width, image.width());
    const int h = std::min(height, image.height());
    for (int y = 0; y < h; ++y) {
        uchar* bits = mask.scanLine(y);
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            if ((line[x] | 0xFF000000) != key)
                continue;
            bits[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            // Black where the picture is to be transparent, so painting it over the masked
            // destination adds nothing there. With black as the key it is black already.
            line[x] = Rgb(kBlack);
        }
    }
    m_mask = std::move(mask);
    m_maskValid = true;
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
}

bool CMaskedBitmap::Draw(CDeviceContext& dc, CPalette*, int x, int y, int width, int height, int sx, int sy,
                         std::uint32_t rop) const
{
    return dc.BitBlt(x, y, width ? width : GetWidth(), height ? height : GetHeight(), m_image, sx, sy, rop);
}

bool CMaskedBitmap::DrawGreenKeyed(CDeviceContext& dc, CPalette*, int x, int y, int width, int height, int sx,
                                   int sy) const
{
    const int mode = dc.SetBkMode(NEWTRANSPARENT);
    const RgbColour colour = dc.SetBkColor(kPureGreen);
    const bool done = dc.BitBlt(x, y, width ? width : GetWidth(), height ? height : GetHeight(), m_image, sx, sy, SRCCOPY);
    dc.SetBkMode(mode);
    dc.SetBkColor(colour);
    return done;
}

bool CMaskedBitmap::DrawTransparent(CDeviceContext& dc, CPalette*, int x, int y, int width, int height, int sx,
                                    int sy) const
{
    const int w = width ? width : GetWidth();
    const int h = height ? height : GetHeight();
    const RgbColour colour = dc.SetBkColor(kWhite);
    bool done;
    if (m_maskValid)
        done = dc.BitBlt(x, y, w, h, m_mask, sx, sy, SRCAND) && dc.BitBlt(x, y, w, h, m_image, sx, sy, SRCPAINT);
    else
        done = dc.BitBlt(x, y, w, h, m_image, sx, sy, SRCCOPY);
    dc.SetBkColor(colour);
    return done;
}
