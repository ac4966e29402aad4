#pragma once

#include <QImage>
#include <QSize>
#include <cstdint>
#include <string>
#include <vector>

#include "core/toolkit/helpers.h"
#include "core/toolkit/palette.h"
#include "desktop/gfx/device_context.h"

// A picture of a window or of the map: loaded once from a .BMP file or a bitmap resource, with
// an optional one-bit mask for drawing it with holes. The palette objects passed in belong to the
// caller; on a true-colour display they only record the colours the picture asked for.
//
// In every drawing call a width or height of 0 means the picture's own.
//
// A picture may carry larger drawings of itself, two and three times its size (the game's
// pictures of the map have them, for zoomed and high-density views). Sizes and positions are
// always the picture's own; when a drawing call covers whole multiples of device pixels for each
// of the picture's pixels, it copies from the largest drawing whose scale divides that multiple,
// so the result is sharp instead of a blown-up copy of the small pixels.
class CMaskedBitmap
{
public:
    static constexpr int kLargestScale = 3;

    CMaskedBitmap() = default;

    // Full path of a .BMP file; an empty palette object gets the file's identity palette.
    bool LoadFile(const std::string& path, CPalette* palette = nullptr, unsigned first = 0, unsigned count = 0);
    // Bitmap resource id; an empty palette object gets all of the resource's colours.
    bool LoadResource(std::uint16_t id, CPalette* palette = nullptr, unsigned first = 0, unsigned count = 0);
    // Adopts a picture made in memory.
    void Attach(QImage image);
    // Reads the larger drawings of bitmap resource id that the game has (call after loading the
    // picture itself); returns how many there were. A drawing whose size is not its scale times
    // the picture's is left out.
    int LoadLargerResources(std::uint16_t id);
    // Adopts a larger drawing made in memory (scale 2 or 3, exactly that many times the size).
    bool AttachLarger(int scale, QImage image);
    // The drawing at scale (2 or 3), if the picture has one.
    const CMaskedBitmap* GetLarger(int scale) const;

    // Builds the mask: 1 where source (this picture by default) has the transparent colour. With
    // any colour but black, those pixels of the source become black so that the picture can be
    // painted over the masked destination. A mask of the whole picture is made for its larger
    // drawings too.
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
    // The drawing to copy width x height of the picture's pixels at (x, y) from, in the units of
    // dc, and its scale.
    const CMaskedBitmap& DrawingFor(const CDeviceContext& dc, int x, int y, int width, int height, int& scale) const;

    std::string m_name = "Resource";
    bool m_loaded = false;
    QImage m_image;  // RGB32
    QImage m_mask;   // one bit per pixel; 1 is transparent
    bool m_maskValid = false;
    std::vector<CMaskedBitmap> m_larger;  // [scale - 2]; a null picture where there is none
    // The picture with its pure green left out, made the first time it is drawn so (pieces are
    // drawn so every frame).
    mutable QImage m_greenKeyed;
};
