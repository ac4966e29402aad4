/*
 * Checks picture loading, colour-key masks, the three ways of drawing and the sprites built on
 * them, down to single pixels. Small helpers make one-row pictures or .BMP bytes of known colours,
 * the code under test draws them through a CDeviceContext onto a plain canvas, and the tests read
 * the canvas back. Making a mask alters the source picture by blackening its key colour, so the
 * order of drawing and masking matters within a test.
 */
#include "desktop/gfx/masked_bitmap.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "core/host/bitmap_resources.h"
#include "desktop/gfx/anim_sprite.h"
#include "desktop/gfx/bitmap_resources.h"
#include "desktop/test_app.h"
#include "scoped_state.h"
#include "temp_dir.h"

namespace {

constexpr RgbColour kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{255, 0, 0}, kGreen{0, 255, 0},
    kBlue{0, 0, 255}, kOlive{128, 128, 0}, kGrey{128, 128, 128}, kYellow{255, 255, 0};

QRgb Q(RgbColour c)
{
    return qRgb(c.r, c.g, c.b);
}

RgbColour At(const QImage& image, int x, int y)
{
    const QRgb p = image.pixel(x, y);
    return {static_cast<std::uint8_t>(qRed(p)), static_cast<std::uint8_t>(qGreen(p)), static_cast<std::uint8_t>(qBlue(p))};
}

QImage Canvas(int w, int h, RgbColour fill)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Q(fill));
    return image;
}

// A one-row picture of the given colours.
CMaskedBitmap Strip(std::initializer_list<RgbColour> colours)
{
    QImage image(static_cast<int>(colours.size()), 1, QImage::Format_RGB32);
    int x = 0;
    for (RgbColour c : colours)
        image.setPixel(x++, 0, Q(c));
    CMaskedBitmap bitmap;
    bitmap.Attach(image);
    return bitmap;
}

// A bottom-up 8-bit .BMP of one row, colours as its table and pixels 0, 1, 2, ...
std::vector<std::uint8_t> EightBitBmp(const std::vector<RgbColour>& colours)
{
    const std::uint32_t n = static_cast<std::uint32_t>(colours.size());
    // Rows in a .BMP are padded to four bytes: three pixels take a row of 4, the pixels start at
    // 14 + 40 + 12 = 66, and the whole comes to 70 bytes.
    const std::uint32_t stride = (n + 3) / 4 * 4;
    const std::uint32_t offset = 14 + 40 + 4 * n;
    std::vector<std::uint8_t> b(offset + stride, 0);
    // Writes the low byte first, as a .BMP wants it, whatever the byte order of the machine.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, static_cast<std::uint32_t>(b.size()));
    put32(10, offset);
    put32(14, 40);
    put32(18, n);
    put32(22, 1);
    b[26] = 1;
    b[28] = 8;
    put32(46, n);
    for (std::uint32_t i = 0; i < n; ++i) {
        // A table entry is stored as blue, green, red and a fourth byte that stays 0. Pixel i
        // names entry i in a single byte, so more than 256 colours would wrap around.
        b[54 + 4 * i] = colours[i].b;
        b[55 + 4 * i] = colours[i].g;
        b[56 + 4 * i] = colours[i].r;
        b[offset + i] = static_cast<std::uint8_t>(i);
    }
    return b;
}

// Serves bitmaps from a map the test fills; an id that is not in it yields nullopt, which the test
// uses as a failing load.
class FakeResources final : public host::IBitmapResources
{
public:
    std::map<std::uint16_t, std::vector<std::uint8_t>> bitmaps;
    std::optional<std::vector<std::uint8_t>> Find(std::uint16_t id) override
    {
        auto it = bitmaps.find(id);
        return it == bitmaps.end() ? std::nullopt : std::optional(it->second);
    }
};

TEST(MaskedBitmap, LoadsFilesAndResourcesThroughTheGamesReader)
{
    TestApp();
    const TempDir dir;
    const std::string path = dir / "flags.bmp";
    {
        const auto bytes = EightBitBmp({kRed, kGreen, kBlue});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    CMaskedBitmap picture;
    EXPECT_EQ(picture.GetName(), "Resource");
    CPalette palette;
    ASSERT_TRUE(picture.LoadFile(path, &palette));
    EXPECT_EQ(picture.GetName(), path);
    EXPECT_EQ(picture.GetSize(), QSize(3, 1));
    EXPECT_EQ(At(picture.Image(), 0, 0), kRed);
    EXPECT_EQ(At(picture.Image(), 2, 0), kBlue);
    // Three colours all fall among the display's reserved ones.
    ASSERT_TRUE(palette.HasPalette());
    EXPECT_EQ(palette.Get()->entries.size(), 3u);

    CMaskedBitmap missing;
    EXPECT_FALSE(missing.LoadFile(dir / "none.bmp"));
    EXPECT_TRUE(missing.GetSize().isEmpty());
    // No picture means no mask: the failed load leaves an empty size and CreateMask reports false.
    EXPECT_FALSE(missing.CreateMask(kGreen));

    // Declared outside the block below, so that it outlives the scope object that is given it.
    FakeResources resources;
    resources.bitmaps[178] = EightBitBmp({kGreen, kYellow});
    {
        ScopedBitmapResources installed(resources);
        CMaskedBitmap strip;
        EXPECT_TRUE(strip.LoadResource(178));
        EXPECT_EQ(At(strip.Image(), 1, 0), kYellow);
        CPalette resourcePalette;
        EXPECT_TRUE(strip.LoadResource(178, &resourcePalette));
        EXPECT_EQ(resourcePalette.Get()->entries[0], (PaletteEntry{0, 255, 0, 0}));
        EXPECT_FALSE(strip.LoadResource(179));
    }

    EXPECT_EQ(BitmapResourcePath(30012), ":/bmp/30012.bmp");
}

TEST(MaskedBitmap, MaskMarksTheKeyAndBlackensItInTheSource)
{
    TestApp();
    CMaskedBitmap piece = Strip({kOlive, kRed, kOlive, kBlack});
    // Mask bits are 1 where the destination will show through and 0 where the picture covers it.
    // The black pixel at x 3 stays 0 although the keyed pixels end up black too, because the mask
    // reflects the colours from before the blackening.
    ASSERT_TRUE(piece.CreateMask(kOlive));
    ASSERT_TRUE(piece.HasMask());
    EXPECT_EQ(piece.Mask().pixelIndex(0, 0), 1);
    EXPECT_EQ(piece.Mask().pixelIndex(1, 0), 0);
    EXPECT_EQ(piece.Mask().pixelIndex(2, 0), 1);
    EXPECT_EQ(piece.Mask().pixelIndex(3, 0), 0);
    EXPECT_EQ(At(piece.Image(), 0, 0), kBlack);
    EXPECT_EQ(At(piece.Image(), 1, 0), kRed);

    // Black as the key marks the black pixels and leaves the picture as it was.
    CMaskedBitmap dark = Strip({kBlack, kBlue});
    ASSERT_TRUE(dark.CreateMask(kBlack));
    EXPECT_EQ(dark.Mask().pixelIndex(0, 0), 1);
    EXPECT_EQ(dark.Mask().pixelIndex(1, 0), 0);
    EXPECT_EQ(At(dark.Image(), 1, 0), kBlue);

    // A mask of another picture changes that picture.
    CMaskedBitmap frame = Strip({kRed, kRed});
    CMaskedBitmap source = Strip({kGreen, kRed});
    // The mask is kept by frame but worked out from source, and it is source whose key pixels turn
    // black; frame's own colours stay.
    ASSERT_TRUE(frame.CreateMask(kGreen, 0, 0, &source));
    EXPECT_EQ(frame.Mask().pixelIndex(0, 0), 1);
    EXPECT_EQ(At(source.Image(), 0, 0), kBlack);
    EXPECT_EQ(At(frame.Image(), 0, 0), kRed);

    piece.DeleteMask();
    EXPECT_FALSE(piece.HasMask());
}

TEST(MaskedBitmap, TheThreeTransfersOnKnownPixels)
{
    TestApp();
    // Green, red, olive, blue over a grey destination, at x 1 of a 6-pixel row.
    const auto draw = [](const CMaskedBitmap& picture, auto transfer) {
        QImage dest = Canvas(6, 1, kGrey);
        CDeviceContext dc(&dest);
        transfer(picture, dc);
        return dest;
    };
    CMaskedBitmap picture = Strip({kGreen, kRed, kOlive, kBlue});

    // Picture pixel x lands at x + 1, so columns 0 and 5 must keep the grey.
    const QImage copied = draw(picture, [](const CMaskedBitmap& p, CDeviceContext& dc) { p.Draw(dc, nullptr, 1, 0); });
    EXPECT_EQ(At(copied, 0, 0), kGrey);
    EXPECT_EQ(At(copied, 1, 0), kGreen);
    EXPECT_EQ(At(copied, 3, 0), kOlive);
    EXPECT_EQ(At(copied, 5, 0), kGrey);

    const QImage keyed =
        draw(picture, [](const CMaskedBitmap& p, CDeviceContext& dc) { p.DrawGreenKeyed(dc, nullptr, 1, 0); });
    EXPECT_EQ(At(keyed, 1, 0), kGrey);
    EXPECT_EQ(At(keyed, 2, 0), kRed);
    EXPECT_EQ(At(keyed, 4, 0), kBlue);

    // No mask yet: a plain copy.
    const QImage plain =
        draw(picture, [](const CMaskedBitmap& p, CDeviceContext& dc) { p.DrawTransparent(dc, nullptr, 1, 0); });
    EXPECT_EQ(plain, copied);

    // From here on the olive pixel of picture is black for plain copies as well, which is why the
    // unmasked draws come first.
    ASSERT_TRUE(picture.CreateMask(kOlive));
    const QImage masked = draw(picture, [](const CMaskedBitmap& p, CDeviceContext& dc) {
        // A background colour set by the caller must survive DrawTransparent, so a distinct one is
        // set here and read back after the draw.
        const RgbColour before = dc.SetBkColor(kYellow);
        p.DrawTransparent(dc, nullptr, 1, 0);
        EXPECT_EQ(dc.GetBkColor(), kYellow);  // restored
        dc.SetBkColor(before);
    });
    EXPECT_EQ(At(masked, 1, 0), kGreen);
    EXPECT_EQ(At(masked, 2, 0), kRed);
    EXPECT_EQ(At(masked, 3, 0), kGrey);
    EXPECT_EQ(At(masked, 4, 0), kBlue);

    // A part of the picture: two pixels from source x 1.
    const QImage part =
        draw(picture, [](const CMaskedBitmap& p, CDeviceContext& dc) { p.Draw(dc, nullptr, 0, 0, 2, 1, 1, 0); });
    EXPECT_EQ(At(part, 0, 0), kRed);
    EXPECT_EQ(At(part, 1, 0), kBlack);  // the olive was blackened by the mask
    EXPECT_EQ(At(part, 2, 0), kGrey);
}

// Frames 0, 1, 2 are 3 x 1 pictures of red, green and blue.
struct Frames
{
    CMaskedBitmap frame[3];
    Frames()
    {
        const RgbColour colours[3] = {kRed, kGreen, kBlue};
        for (int i = 0; i < 3; ++i) {
            frame[i] = Strip({colours[i], colours[i], colours[i]});
            // None of the three colours is black, so the mask marks nothing and the frames draw in
            // full.
            frame[i].CreateMask(kBlack);
        }
    }
};

TEST(AnimSprite, ThreeFramesOncePerTickThenNothing)
{
    TestApp();
    Frames frames;
    CAnimSpriteList list;
    EXPECT_EQ(list.Add(5, 2, frames.frame, 3, false), 0);
    EXPECT_EQ(list.Add(5, 2, frames.frame, 3, true), 1);
    // Centred on (5, 2): 3 / 2 = 1 to the left, 1 / 2 = 0 up.
    EXPECT_EQ(list.GetAt(0).GetLeft(), 4);
    EXPECT_EQ(list.GetAt(0).GetTop(), 2);

    // Here the position is the frame's top left corner, not its centre as in list.Add, so the
    // picture starts at x 4 and x 3 stays white.
    CAnimSprite sprite(4, 2, frames.frame, 3, false);
    const RgbColour expected[] = {kRed, kGreen, kBlue, kWhite, kWhite};
    // Step already returns true on the tick that draws the last frame, and goes on doing so
    // afterwards while drawing nothing.
    const bool finished[] = {false, false, true, true, true};
    for (int tick = 0; tick < 5; ++tick) {
        SCOPED_TRACE(tick);
        QImage once = Canvas(10, 4, kWhite);
        {
            CDeviceContext dc(&once);
            EXPECT_EQ(sprite.Step(dc), finished[tick]);
        }
        EXPECT_EQ(At(once, 4, 2), expected[tick]);
        EXPECT_EQ(At(once, 3, 2), kWhite);
    }
    EXPECT_FALSE(sprite.IsActive());
    EXPECT_EQ(sprite.GetCurrent(), 2);
    EXPECT_EQ(sprite.GetNext(), 2);
}

TEST(AnimSprite, LoopingStartsOverAndTheListStepsEverySprite)
{
    TestApp();
    Frames frames;
    CAnimSpriteList list;
    list.Add(1, 0, frames.frame, 2, true);
    // The second sprite starts one frame into the array: green, then blue, then nothing, while the
    // looping one alternates between red and green.
    list.Add(6, 0, frames.frame + 1, 2, false);
    const RgbColour first[] = {kRed, kGreen, kRed, kGreen};
    const RgbColour second[] = {kGreen, kBlue, kWhite, kWhite};
    for (int tick = 0; tick < 4; ++tick) {
        SCOPED_TRACE(tick);
        QImage image = Canvas(10, 1, kWhite);
        {
            CDeviceContext dc(&image);
            list.DrawAll(dc);
        }
        EXPECT_EQ(At(image, 1, 0), first[tick]);
        EXPECT_EQ(At(image, 6, 0), second[tick]);
    }
    EXPECT_TRUE(list.GetAt(0).IsActive());
    EXPECT_FALSE(list.GetAt(1).IsActive());
    // A finished sprite is not taken out of the list, so index 1 still names it.
    EXPECT_EQ(list.GetSize(), 2);
}

}  // namespace
