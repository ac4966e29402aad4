#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>

#include "core/toolkit/helpers.h"
#include "core/toolkit/palette.h"
#include "desktop/gfx/device_context.h"

// A picture of a window or of the map: loaded once from a .BMP file or a bitmap resource, with
// an optional one-bit mask for drawing it with holes. The palette objects passed in belong to the
// caller; on a true-colour display they only record the colours the picture asked for.
//
// In every drawing call a width or height of 0 means the picture's own.
class CMaskedBitmap
{
public:
    CMaskedBitmap() = default;

    // Full path of a .BMP file; an empty palette object gets the file's identity palette.
    bool LoadFile(const std::string& path, CPalette* palette = nullptr, unsigned first = 0, unsigned count = 0);
    // Bitmap resource id; an empty palette object gets all of the resource's colours.
    bool LoadResource(std::uint16_t id, CPalette* palette = nullptr, unsigned first = 0, unsigned count = 0);
    // Adopts a picture made in memory.
    void Attach(QImage image);

    // Builds the mask: 1 where source (this picture by default) has the transparent colour. With
    // any colour but black, those pixels of the source become black so that the picture can be
    // painted over the masked destination.
    bool CreateMask(CDeviceContext* dc, RgbColour transparent, int width = 0, int height = 0,
                    CMaskedBitmap* source = nullptr);
    bool CreateMask(RgbColour transparent, int width = 0, int height = 0, CMaskedBitmap* source = nullptr);
    void DeleteMask();

    bool Draw(CDeviceContext& dc, CPalette* palette, int x, int y, int width = 0, int height = 0, int sx = 0,
              int sy = 0, std::uint32_t rop = SRCCOPY) const;
    // A copy that leaves out pure green.
    bool DrawGreenKeyed(CDeviceContext& dc, CPalette* palette, int x, int y, int width = 0, int height = 0,
                        int sx = 0, int sy = 0) const;
    // The mask and then the picture, so the transparent colour lets the destination show; a plain
    // copy while there is no mask.
    bool DrawTransparent(CDeviceContext& dc, CPalette* palette, int x, int y, int width = 0, int height = 0,
                         int sx = 0, int sy = 0) const;

    QSize GetSize() const { return m_image.size(); }
    int GetWidth() const { return m_image.width(); }
    int GetHeight() const { return m_image.height(); }

    const std::string& GetName() const { return m_name; }
    bool IsLoaded() const { return m_loaded; }
    bool HasMask() const { return m_maskValid; }
    const QImage& Image() const { return m_image; }
    const QImage& Mask() const { return m_mask; }

private:
    std::string m_name = "Resource";
    bool m_loaded = false;
    QImage m_image;  // RGB32
    QImage m_mask;   // one bit per pixel; 1 is transparent
    bool m_maskValid = false;
};
