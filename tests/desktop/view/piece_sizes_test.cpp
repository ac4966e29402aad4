// How large the pieces, their lines of battle, the notes' buttons and the muzzle flashes are
// drawn at each zoom, with Large Troop Icons off and on, and on a dense screen.

#include "view_fixture.h"

#include "core/game/zone_notes.h"

#include <gtest/gtest.h>

namespace {

const CMaskedBitmap& Drawing(const CMaskedBitmap& picture, int scale)
{
    const CMaskedBitmap* larger = scale == 1 ? &picture : picture.GetLarger(scale);
    EXPECT_NE(larger, nullptr) << scale;
    return larger ? *larger : picture;
}

struct Sized : ViewFixture
{
    Sized() : ViewFixture(QSize(960, 636)) {}

    void ZoomTo(int zoom, Point centre)
    {
        CMapScroller& s = view->GetScroller();
        while (s.GetZoom() < zoom)
            s.ZoomIn({0, 0});
        while (s.GetZoom() > zoom)
            s.ZoomOut({0, 0});
        s.CenterOn(centre);
        s.ClampOrigin();
    }
    void SetLarge(bool on)
    {
        if (view->IsShowingLargeIcons() != on)
            view->OnDisplayCommand(ID_LARGE_TROOP_ICONS);
    }
};

TEST(PieceSizes, AtZoomThreeAPieceIsThreeTimesItsZoomOneSizeWithLargeIconsAndItsOwnSizeWithout)
{
    Sized f;
    f.ShowOnly({ID_TROOP_ICONS});
    EXPECT_FALSE(f.view->IsShowingLargeIcons());  // a first run shows pieces at their own size
    const CBrigade& b = f.Place(0, {300, 200}, 180);
    const CMaskedBitmap& picture = *b.GetShownPicture(0);
    ASSERT_EQ(picture.GetSize(), QSize(16, 16));

    struct Case {
        bool large;
        int zoom;
        int drawing;  // the scale of the drawing shown, 1 to 3
    };
    for (const Case c : {Case{false, 1, 1}, Case{false, 2, 1}, Case{false, 3, 1}, Case{true, 1, 1},
                         Case{true, 2, 2}, Case{true, 3, 3}}) {
        SCOPED_TRACE(testing::Message() << "large " << c.large << " zoom " << c.zoom);
        f.SetLarge(c.large);
        f.ZoomTo(c.zoom, {300, 200});
        const QImage frame = f.Frame().copy();
        const Point at = f.view->GetScroller().BoardToWindow({300, 200});
        // Pixel for pixel from the drawing of that size: never the map's filtering, never a
        // blown-up small picture.
        const QImage& shown = Drawing(picture, c.drawing).Image();
        EXPECT_EQ(shown.width(), 16 * (c.large ? c.zoom : 1));
        EXPECT_TRUE(DrawnAt(frame, shown, {at.x - shown.width() / 2, at.y - shown.height() / 2}));
    }
}

TEST(PieceSizes, LinesOfBattleKeepTheirProportionToThePiece)
{
    Sized f;
    f.ShowOnly({ID_TROOP_LINES});
    f.Place(0, {300, 200}, 0);  // aimed west: a north-south line 24 points long
    const QRgb navy = qRgb(0, 0, 128);
    struct Case {
        bool large;
        int zoom;
        int halfLength;  // window pixels from the piece's centre to an end of its line
    };
    for (const Case c : {Case{false, 1, 12}, Case{false, 3, 12}, Case{true, 2, 24}, Case{true, 3, 36}}) {
        SCOPED_TRACE(testing::Message() << "large " << c.large << " zoom " << c.zoom);
        f.SetLarge(c.large);
        f.ZoomTo(c.zoom, {300, 200});
        const QImage frame = f.Frame().copy();
        const Point at = f.view->GetScroller().BoardToWindow({300, 200});
        const int width = c.large ? 2 * c.zoom : 2;
        // Solid to within a pixel of each end, nothing beyond the pen's square ends.
        EXPECT_GE(CountPixels(frame, QRect(at.x - width, at.y - c.halfLength + 1, 2 * width, 2 * c.halfLength - 2), navy),
                  width * (2 * c.halfLength - 2));
        EXPECT_EQ(CountPixels(frame, QRect(at.x - 8, at.y - c.halfLength - width - 8, 16, 7), navy), 0);
        EXPECT_EQ(CountPixels(frame, QRect(at.x - 8, at.y + c.halfLength + width + 1, 16, 7), navy), 0);
    }
}

TEST(PieceSizes, NoteButtonsAndMuzzleFlashesComeFromTheirLargerDrawings)
{
    Sized f;
    f.ShowOnly({ID_COMBAT_ZONES});
    CZoneNoteList& notes = f.doc.GetZoneNotes();
    notes.BuildZoneNotes(f.doc.GetBoard(), &f.doc.GetFieldNotes(), f.view.get());
    CZoneNote& note = *notes.GetNote(2);
    note.Activate(false);
    const Point place{note.GetMapX(), note.GetMapY()};
    const CMaskedBitmap& button = f.view->GetPictures().Resource(CZoneNote::kIconNotHeard);
    f.ZoomTo(3, place);
    for (bool large : {false, true}) {
        SCOPED_TRACE(large);
        f.SetLarge(large);
        const QImage frame = f.Frame().copy();
        const Point at = f.view->GetScroller().BoardToWindow(place);
        const int scale = large ? 3 : 1;
        const QImage& shown = Drawing(button, scale).Image();
        const Rect r = f.view->NoteWindowRect(note);
        EXPECT_EQ(r.Width(), 16 * scale);
        // The button's corners where the drawing has them (its middle carries the number).
        EXPECT_EQ(Opaque(frame.pixel(r.left, r.top)), Opaque(shown.pixel(0, 0)));
        EXPECT_EQ(Opaque(frame.pixel(r.right - 1, r.bottom - 1)), Opaque(shown.pixel(shown.width() - 1, shown.height() - 1)));
        EXPECT_EQ(Opaque(frame.pixel(r.left + 2 * scale, r.top + scale)), Opaque(shown.pixel(2 * scale, scale)));
        EXPECT_EQ(r.left, at.x - 8 * scale);
    }

    // A flash is as large as the zoom makes its 16 board points, from the drawing of that size.
    f.SetLarge(false);
    f.ShowOnly({});
    f.Frame();
    f.view->AddMuzzleFlash(place.x, place.y);
    f.view->DrawFrame();
    const CMaskedBitmap& flash = Drawing(f.view->GetPictures().MuzzleFlashFrames()[0], 3);
    const Point corner = f.view->GetScroller().BoardToWindow({place.x - 8, place.y - 8});
    const QImage& shown = f.view->GetScreenImage();
    int compared = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            if (flash.Mask().pixelIndex(x, y) == 0) {
                EXPECT_EQ(Opaque(shown.pixel(corner.x + x, corner.y + y)), Opaque(flash.Image().pixel(x, y)));
                ++compared;
            }
    EXPECT_GT(compared, 200);
}

// On a screen of two device pixels to the window pixel the view draws in device pixels, from
// the drawings twice as large, and still counts the window in window pixels.
TEST(PieceSizes, OnADenseScreenTheViewDrawsInDevicePixelsFromTheLargerDrawings)
{
    Sized f;
    f.view->SetDeviceScale(2);
    f.ShowOnly({ID_TROOP_ICONS});
    const CBrigade& b = f.Place(0, {300, 200}, 180);
    const CMaskedBitmap& picture = *b.GetShownPicture(0);
    const QImage z1 = f.Frame().copy();
    EXPECT_EQ(z1.size(), QSize(1280, 848));
    EXPECT_EQ(f.view->GetScroller().GetMapWindowRect(), (Rect{0, 0, 640, 424}));
    EXPECT_EQ(f.view->GetScroller().BoardToWindow({300, 200}), (Point{300, 200}));
    EXPECT_EQ(f.view->GetScroller().WindowToBoard({300, 200}), (Point{300, 200}));
    EXPECT_TRUE(DrawnAt(z1, Drawing(picture, 2).Image(), {600 - 16, 400 - 16}));

    // At zoom 3 with large icons: six device pixels to the point, the largest drawing doubled.
    f.ZoomTo(3, {300, 200});
    f.SetLarge(true);
    const QImage z3 = f.Frame().copy();
    EXPECT_EQ(z3.size(), QSize(1920, 1272));
    const Point at = f.view->GetScroller().BoardToWindow({300, 200});
    EXPECT_TRUE(DrawnAt(z3, Drawing(picture, 3).Image(), {2 * at.x - 48, 2 * at.y - 48}, 2));
}

}  // namespace
