#include "view_fixture.h"

#include <QPainter>
#include <functional>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

// Whether the picture stands in frame centred on window point c.
bool PictureCentredAt(const QImage& frame, const CMaskedBitmap& picture, Point c)
{
    const QImage& image = picture.Image();
    return DrawnAt(frame, image, {c.x - image.width() / 2, c.y - image.height() / 2});
}

const CMaskedBitmap& PictureOf(const CBrigade& b)
{
    const CMaskedBitmap* picture = b.GetShownPicture(0);
    EXPECT_NE(picture, nullptr);
    return *picture;
}

TEST(MapFrame, IconsKeepTheirSizeCentredOnTheirPositionsAtEveryZoom)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({ID_TROOP_ICONS});
    const CBrigade& union_ = f.Place(0, {100, 120}, 180);
    const CBrigade& battery = f.Place(kFirstConfederateBrigade + 3, {300, 200}, 0);
    ASSERT_EQ(battery.GetArm(), ARM_ARTILLERY);
    const QImage z1 = f.Frame().copy();
    EXPECT_TRUE(PictureCentredAt(z1, PictureOf(union_), {100, 120}));
    EXPECT_TRUE(PictureCentredAt(z1, PictureOf(battery), {300, 200}));

    f.view->GetScroller().ZoomIn({0, 0});
    ASSERT_EQ(f.view->GetScroller().GetZoom(), 2);
    const Point origin = f.view->GetScroller().GetOrigin();
    const QImage z2 = f.Frame().copy();
    EXPECT_TRUE(PictureCentredAt(z2, PictureOf(union_), {2 * (100 - origin.x), 2 * (120 - origin.y)}));

    // A piece without a picture of its own shows its side's flag.
    CBrigade& bare = f.Place(1, {200, 150}, 180);
    bare.SetPictures(nullptr, nullptr);
    const QImage z2b = f.Frame().copy();
    EXPECT_TRUE(PictureCentredAt(z2b, f.view->GetPictures().DefaultPiece(0, false),
                                 {2 * (200 - origin.x), 2 * (150 - origin.y)}));
}

TEST(MapFrame, ZoneNoteKeepsItsButtonSizeAtZoomThree)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({ID_COMBAT_ZONES});
    CZoneNoteList& notes = f.doc.GetZoneNotes();
    notes.BuildZoneNotes(f.doc.GetBoard(), &f.doc.GetFieldNotes(), f.view.get());
    ASSERT_EQ(notes.GetCount(), 2u);
    notes.GetNote(2)->Activate(false);
    for (int i = 0; i < 2; ++i)
        f.view->GetScroller().ZoomIn({320, 212});
    f.view->GetScroller().CenterOn({480, 212});
    f.view->GetScroller().ClampOrigin();
    const QImage frame = f.Frame().copy();
    const Point at = f.view->GetScroller().BoardToWindow({480, 212});
    const QImage& button = f.view->GetPictures().Resource(CZoneNote::kIconNotHeard).Image();
    ASSERT_EQ(button.size(), QSize(16, 16));
    // The button's corner pixels stand exactly 16 pixels apart; the number is written in white.
    EXPECT_EQ(Opaque(frame.pixel(at.x - 8, at.y - 8)), Opaque(button.pixel(0, 0)));
    EXPECT_EQ(Opaque(frame.pixel(at.x + 7, at.y + 7)), Opaque(button.pixel(15, 15)));
    int light = 0;
    for (int y = at.y - 6; y < at.y + 6; ++y)
        for (int x = at.x - 6; x < at.x + 6; ++x)
            if (qRed(frame.pixel(x, y)) > 220 && qGreen(frame.pixel(x, y)) > 200 && qBlue(frame.pixel(x, y)) > 200)
                ++light;
    EXPECT_GT(light, 3);

    // Combat Zones off takes the note off the map.
    f.view->OnDisplayCommand(ID_COMBAT_ZONES);
    EXPECT_FALSE(notes.GetNote(2)->IsActive());
    EXPECT_EQ(Opaque(f.view->GetScreenImage().pixel(at.x, at.y)), kPlainMap);
}

TEST(MapFrame, TroopLineLiesAcrossTheAim)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({ID_TROOP_LINES});
    CBrigade& union_ = f.Place(0, {200, 100}, 0);  // aimed west: a north-south line
    f.Place(kFirstConfederateBrigade, {400, 100}, 90);  // aimed north: an east-west line
    const QImage frame = f.Frame().copy();
    const QRgb navy = qRgb(0, 0, 128), black = qRgb(0, 0, 0);
    EXPECT_GT(CountPixels(frame, QRect(199, 89, 3, 22), navy), 30);
    EXPECT_EQ(CountPixels(frame, QRect(186, 99, 8, 3), navy), 0);
    EXPECT_EQ(CountPixels(frame, QRect(206, 99, 8, 3), navy), 0);
    EXPECT_GT(CountPixels(frame, QRect(389, 99, 22, 3), black), 30);
    EXPECT_EQ(CountPixels(frame, QRect(399, 86, 3, 8), black), 0);

    // Aimed north-east (135): the line runs from north-west to south-east.
    union_.SetAim(135, 0);
    const QImage turned = f.Frame().copy();
    EXPECT_GT(CountPixels(turned, QRect(191, 91, 4, 4), navy), 0);
    EXPECT_GT(CountPixels(turned, QRect(205, 105, 4, 4), navy), 0);
    EXPECT_EQ(CountPixels(turned, QRect(205, 91, 4, 4), navy), 0);
    EXPECT_EQ(CountPixels(turned, QRect(191, 105, 4, 4), navy), 0);
}

TEST(MapFrame, PathEndsInATriangleAlongItsLastLeg)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({ID_TROOP_MOVEMENT});
    CBrigade& b = f.Place(0, {100, 100}, 180);
    const Point path[] = {{150, 100}, {150, 160}};
    b.SetPath(path, 2);
    const QImage frame = f.Frame().copy();
    const QRgb blue = qRgb(0, 0, 255);
    EXPECT_GT(CountPixels(frame, QRect(110, 100, 30, 1), blue), 25);
    EXPECT_GT(CountPixels(frame, QRect(150, 110, 1, 30), blue), 25);
    // The triangle points south: its base lies above the last waypoint.
    EXPECT_GT(CountPixels(frame, QRect(144, 150, 13, 10), blue), 20);
    EXPECT_EQ(CountPixels(frame, QRect(144, 162, 13, 6), blue), 0);
}

TEST(MapFrame, ZoneNumbersAndOutlinesShowWithCombatZones)
{
    ViewFixture f(QSize(640, 424));
    const QRgb darkRed = qRgb(128, 0, 0);
    f.ShowOnly({});
    const QImage off = f.Frame().copy();
    EXPECT_EQ(CountPixels(off, QRect(150, 200, 20, 24), darkRed), 0);

    f.ShowOnly({ID_COMBAT_ZONES});
    const QImage on = f.Frame().copy();
    // The test game's zone 1 has its label at (160, 212) and its right edge at x = 319.
    int dark = 0;
    for (int y = 200; y < 224; ++y)
        for (int x = 150; x < 170; ++x)
            if (Opaque(on.pixel(x, y)) != kPlainMap)
                ++dark;
    EXPECT_GT(dark, 5);
    EXPECT_EQ(CountPixels(on, QRect(319, 50, 1, 100), darkRed), 100);
    // Over a designer overlay, which fills every cell, the outlines still show.
    f.ShowOnly({ID_COMBAT_ZONES, ID_VIEW_TERRAIN});
    EXPECT_EQ(CountPixels(f.Frame(), QRect(319, 50, 1, 100), darkRed), 100);
}

TEST(MapFrame, SmokeHangsOverFiringBrigadesOnly)
{
    ViewFixture f(QSize(640, 424));
    CWarGameBoard& board = f.doc.GetBoard();
    CBrigade& firing = f.Place(0, {404, 300}, 180);
    firing.SetFiringFlag(1);
    board.GetCell(37, 50)->SetCombatActivity(40);
    board.GetCell(37, 51)->SetCombatActivity(40);
    // Activity where nobody fires makes no smoke.
    f.Place(1, {100, 100}, 180);
    board.GetCell(12, 12)->SetCombatActivity(60);

    f.ShowOnly({ID_COMBAT_ACTION});
    const QImage frame = f.Frame().copy();
    auto changed = [&](const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (Opaque(frame.pixel(x, y)) != kPlainMap)
                    ++n;
        return n;
    };
    // Centre (408, 300), radius 80 / 8 + 20 = 30.
    EXPECT_GT(changed(QRect(398, 290, 20, 20)), 40);
    EXPECT_EQ(changed(QRect(440, 290, 20, 20)), 0);
    EXPECT_EQ(changed(QRect(70, 70, 60, 60)), 0);

    f.ShowOnly({});
    EXPECT_EQ(changed(QRect(0, 0, 1, 1)), 0);
    const QImage clear = f.Frame().copy();
    EXPECT_EQ(Opaque(clear.pixel(408, 300)), kPlainMap);
}

TEST(MapFrame, StagedFrameShowsOnlyWhenPresentedAndRepaintsUseCommittedPositions)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({ID_TROOP_ICONS});
    CBrigade& b = f.Place(0, {100, 100}, 180);
    f.Frame();
    const CMaskedBitmap& picture = PictureOf(b);
    ASSERT_TRUE(PictureCentredAt(f.view->GetScreenImage(), picture, {100, 100}));

    // The step moves the brigade; phases 2 to 4 compose, the window still shows the old frame.
    b.SetPoint(200, 150, 1);
    f.view->StageMap();
    f.view->StageOverlays();
    f.view->StagePieces();
    EXPECT_TRUE(f.view->IsStagedPending());
    EXPECT_TRUE(PictureCentredAt(f.view->GetScreenImage(), picture, {100, 100}));
    f.view->Present();
    EXPECT_FALSE(f.view->IsStagedPending());
    EXPECT_TRUE(PictureCentredAt(f.view->GetScreenImage(), picture, {200, 150}));

    // An ordinary repaint draws the committed position.
    f.view->Invalidate();
    const QImage repainted = f.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(PictureCentredAt(repainted, picture, {100, 100}));
    b.CommitPosition();
    f.view->Invalidate();
    const QImage committed = f.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(PictureCentredAt(committed, picture, {200, 150}));
}

// A whole frame drawn away from the clock's phases (a pan, a zoom, a display command) while the
// clock stands between a step and its commit: the pieces stand where they are committed, where a
// click finds them, not at the step still to be committed.
TEST(MapFrame, AWholeFrameDrawnBetweenTheStepAndItsCommitShowsTheCommittedPositions)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({ID_TROOP_ICONS});
    CBrigade& b = f.Place(0, {100, 100}, 180);
    const CMaskedBitmap& picture = PictureOf(b);
    b.SetPoint(200, 150, 1);
    const QImage& frame = f.Frame();
    EXPECT_TRUE(PictureCentredAt(frame, picture, {100, 100}));
    EXPECT_FALSE(PictureCentredAt(frame, picture, {200, 150}));
}

// The clock composes its frame over phases 2 to 4 and presents it after the commit of phase 5. A
// whole frame drawn and shown between two of them takes the buffer the clock was composing into;
// the clock's frame is then composed again, so it shows every piece once, where it now stands.
TEST(MapFrame, TheClocksFrameShowsEachPieceOnceWhateverWasDrawnBetweenItsPhases)
{
    struct Case
    {
        const char* name;
        int phasesBefore;  // phases 2.. composed before the whole frame is drawn
    };
    const Case cases[] = {{"before the map", 0}, {"after the map", 1}, {"after the overlays", 2}, {"after the pieces", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewFixture f(QSize(640, 424));
        f.ShowOnly({ID_TROOP_ICONS});
        CBrigade& b = f.Place(0, {100, 100}, 180);
        const CMaskedBitmap& picture = PictureOf(b);
        f.Frame();
        b.SetPoint(200, 150, 1);
        const std::function<void()> phases[] = {[&] { f.view->StageMap(); }, [&] { f.view->StageOverlays(); },
                                                [&] { f.view->StagePieces(); }};
        for (int phase = 0; phase < 3; ++phase) {
            if (phase == c.phasesBefore)
                f.view->RedrawAll();
            phases[phase]();
        }
        if (c.phasesBefore == 3)
            f.view->RedrawAll();
        b.CommitPosition();
        f.view->Present();
        const QImage& shown = f.view->GetScreenImage();
        EXPECT_TRUE(PictureCentredAt(shown, picture, {200, 150}));
        EXPECT_EQ(CountPixels(shown, QRect(92, 92, 16, 16), kPlainMap), 16 * 16) << "nothing is left at the old place";
    }
}

TEST(MapFrame, OutsideTheMapTheWindowShowsTheTiledBackgroundAndASceneLeavesTheMapStanding)
{
    ViewFixture f(QSize(800, 600));
    f.ShowOnly({});
    const CMaskedBitmap& tile = f.view->GetPictures().BackgroundTile();
    ASSERT_TRUE(tile.IsLoaded());
    ASSERT_EQ(tile.GetSize(), QSize(158, 93));
    f.Frame();
    QImage shown = f.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(Opaque(shown.pixel(100, 100)), kPlainMap);
    // Row 5 (odd) starts at x = 0; row 0 (even) half a tile to the left.
    EXPECT_EQ(Opaque(shown.pixel(700, 500)), Opaque(tile.Image().pixel(700 % 158, 500 - 5 * 93)));
    EXPECT_EQ(Opaque(shown.pixel(700, 10)), Opaque(tile.Image().pixel((700 + 79) % 158, 10)));

    // While a scene is up the map stays as it stood, frozen: a brigade put on it meanwhile
    // does not show until the scene is over.
    auto pieceShows = [&](const QImage& image) {
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx)
                if (Opaque(image.pixel(100 + dx, 100 + dy)) != kPlainMap)
                    return true;
        return false;
    };
    f.view->OnDisplayCommand(ID_TROOP_ICONS);
    f.view->SuspendDrawing(true);
    f.Place(0, {100, 100}, 0);
    f.view->RedrawAll();
    shown = f.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_FALSE(pieceShows(shown));
    EXPECT_EQ(Opaque(shown.pixel(100, 100)), kPlainMap);
    EXPECT_EQ(Opaque(shown.pixel(700, 500)), Opaque(tile.Image().pixel(700 % 158, 500 - 5 * 93)));
    f.view->SuspendDrawing(false);
    shown = f.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_TRUE(pieceShows(shown));
}

TEST(MapFrame, DisplayCommandsCarryTheirCheckMarks)
{
    ViewFixture f;
    EXPECT_EQ(f.view->IsDisplayCommandChecked(ID_MAP_TERRAIN), true);
    EXPECT_EQ(f.view->IsDisplayCommandChecked(ID_MAP_ANTIQUE), false);
    EXPECT_EQ(f.view->IsDisplayCommandChecked(ID_TROOP_ICONS), true);
    EXPECT_EQ(f.view->IsDisplayCommandChecked(ID_SHOW_CASUALTIES), false);
    EXPECT_EQ(f.view->IsDisplayCommandChecked(ID_ZOOM_IN), std::nullopt);
    f.view->OnDisplayCommand(ID_MAP_ANTIQUE);
    EXPECT_EQ(f.view->GetMapCommand(), ID_MAP_ANTIQUE);
    EXPECT_EQ(f.view->IsDisplayCommandChecked(ID_MAP_TERRAIN), false);
    f.view->OnDisplayCommand(ID_COMBAT_ZONES);
    EXPECT_TRUE(f.app.CombatZones);
    EXPECT_FALSE(f.view->OnDisplayCommand(32840));
}

} // namespace

namespace {

TEST(MapFrame, MuzzleFlashesPlayTheirFramesOnTheWindowAndThenGo)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({});
    f.Frame();
    const CMaskedBitmap* frames = f.view->GetPictures().MuzzleFlashFrames();
    ASSERT_TRUE(frames[0].IsLoaded());
    f.view->AddMuzzleFlash(200, 200);
    f.view->AddBurst(700, 200);  // off the board: no burst
    EXPECT_EQ(f.view->GetSprites().GetSize(), 1);

    f.view->DrawFrame();
    const QImage first = f.view->GetScreenImage().copy();
    int changed = 0;
    for (int y = 190; y < 210; ++y)
        for (int x = 190; x < 210; ++x)
            changed += Opaque(first.pixel(x, y)) != kPlainMap;
    EXPECT_GT(changed, 0);
    EXPECT_EQ(f.view->GetSprites().GetSize(), 1);
    f.view->DrawFrame();
    // The second frame was the last: nothing runs any more and the list is emptied.
    EXPECT_EQ(f.view->GetSprites().GetSize(), 0);
    // The next composed frame covers the flash again.
    EXPECT_EQ(Opaque(f.Frame().pixel(200, 200)), kPlainMap);
}

TEST(MapFrame, ShotsEndOnTheBoard)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({});
    f.Frame();
    f.view->DrawShot(0, 600, 100, 900, 100);
    const QImage shown = f.view->GetScreenImage();
    EXPECT_GT(CountPixels(shown, QRect(600, 100, 40, 1), qRgb(0, 0, 128)), 35);
    f.view->DrawShot(1, 100, 300, 100, 200);
    EXPECT_GT(CountPixels(f.view->GetScreenImage(), QRect(100, 200, 1, 100), qRgb(128, 128, 128)), 95);
}

} // namespace

namespace {

TEST(MapFrame, InvalidatingAPieceRepaintsOnlyAroundIt)
{
    ViewFixture f(QSize(640, 424));
    f.ShowOnly({ID_TROOP_ICONS, ID_TROOP_LINES});
    CBrigade& b = f.Place(0, {100, 100}, 180);
    f.Frame();
    const CMaskedBitmap& picture = PictureOf(b);
    b.SetPositions({300, 100}, {300, 100});
    f.view->InvalidatePiece(b);
    const QImage shown = f.view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Its new place is drawn, the line of battle too, as the repainted square reaches twice the
    // picture's half size with Troop Lines on; the old place keeps what it showed.
    const QRgb navy = qRgb(0, 0, 128);
    const QRgb centre = Opaque(picture.Image().pixel(8, 8));
    EXPECT_EQ(Opaque(shown.pixel(300, 100)), centre);
    EXPECT_EQ(CountPixels(shown, QRect(299, 86, 3, 3), navy) > 0, true);
    EXPECT_EQ(Opaque(shown.pixel(100, 100)), centre);
    EXPECT_EQ(CountPixels(shown, QRect(99, 86, 3, 3), navy) > 0, true);
    // Beyond the square nothing was composed again.
    EXPECT_EQ(Opaque(shown.pixel(300, 130)), kPlainMap);
}

} // namespace

namespace {

// A map whose every pixel differs from its neighbours, so that a map put back at the wrong
// place shows.
std::string NoiseMapFile(const QTemporaryDir& dir)
{
    QImage map(640, 424, QImage::Format_RGB32);
    for (int y = 0; y < map.height(); ++y)
        for (int x = 0; x < map.width(); ++x)
            map.setPixel(x, y, qRgb((x * 7 + y * 3) % 256, (x * 5 + y * 11) % 256, (x ^ y) % 256));
    const QString path = dir.filePath("noise.bmp");
    map.save(path, "BMP");
    return path.toStdString();
}

// The frame a view that never drew before composes of the same game at the same place.
QImage FreshFrame(ViewFixture& f, const std::string& map, std::initializer_list<int> shown)
{
    CBrellhavenView fresh;
    fresh.SetDocument(&f.doc);
    fresh.SetAppSettings(&f.app);
    fresh.resize(f.view->size());
    fresh.show();
    fresh.GetScroller().LoadMap(map);
    for (int id : {ID_TROOP_ICONS, ID_TROOP_LINES, ID_TROOP_MOVEMENT, ID_COMBAT_ACTION, ID_SHOW_CASUALTIES,
                   ID_COMBAT_ZONES})
        if (fresh.IsDisplayCommandChecked(id).value_or(false))
            fresh.OnDisplayCommand(id);
    for (int id : shown)
        fresh.OnDisplayCommand(id);
    for (int z = 1; z < f.view->GetScroller().GetZoom(); ++z)
        fresh.GetScroller().ZoomIn({0, 0});
    fresh.GetScroller().MoveOriginTo(f.view->GetScroller().GetOrigin());
    fresh.RedrawAll();
    return fresh.GetScreenImage().copy();
}

// Where what the window shows differs from its surface, outside the thin scroll bars drawn
// over the map: whatever a present left stale.
int StaleOnScreen(CBrellhavenView& view)
{
    const QImage shown = view.screen()
                             ->grabWindow(0, view.geometry().x(), view.geometry().y(), view.width(), view.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    const QImage& surface = view.GetScreenImage();
    if (shown.size() != surface.size())
        return -1;
    const QRegion bars = QRegion(view.ScrollTrack(Qt::Horizontal)) + QRegion(view.ScrollTrack(Qt::Vertical));
    int n = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            n += !bars.contains(QPoint(x, y)) && Opaque(shown.pixel(x, y)) != Opaque(surface.pixel(x, y));
    return n;
}

int DifferingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += Opaque(a.pixel(x, y)) != Opaque(b.pixel(x, y));
    return n;
}

}  // namespace

// Frames put the map back only where the frames before them drew: whatever moved, stopped or
// came off the map since leaves nothing behind, at every zoom, and ordinary repaints of a part
// (a piece's place) keep the record of what lies on the map.
TEST(MapFrame, FramesOverEarlierFramesMatchAFrameDrawnAfresh)
{
    ViewFixture f(QSize(640, 424));
    const std::string map = NoiseMapFile(f.dir);
    f.view->GetScroller().LoadMap(map);
    const std::initializer_list<int> shown = {ID_TROOP_ICONS,   ID_TROOP_LINES,     ID_TROOP_MOVEMENT,
                                              ID_COMBAT_ACTION, ID_SHOW_CASUALTIES, ID_COMBAT_ZONES};
    f.ShowOnly(shown);
    CWarGameBoard& board = f.doc.GetBoard();
    CBrigade& a = f.Place(0, {200, 150}, 180);
    CBrigade& b = f.Place(kFirstConfederateBrigade, {260, 170}, 0);
    a.SetFiringFlag(1);
    board.GetCell(18, 25)->SetCombatActivity(60);
    const Point path[] = {{300, 120}, {340, 200}};
    b.SetPath(path, 2);
    CasualtyRecord dead{};
    dead.m_dead = 300;
    board.GetCell(20, 30)->AddCasualties(0, dead);

    // The window's first paint, as when it is shown.
    QCoreApplication::processEvents();
    for (int zoom = 1; zoom <= 3; ++zoom) {
        SCOPED_TRACE(testing::Message() << "zoom " << zoom);
        if (zoom > 1) {
            f.view->GetScroller().ZoomIn({0, 0});
            f.view->GetScroller().CenterOn({240, 170});
            f.view->GetScroller().ClampOrigin();
        }
        f.Frame();
        f.Frame();
        // The fighting moves on: the firing brigade marches off and stops firing, the other
        // leaves the field, the smoke and its path go with them.
        a.SetPositions({230, 190}, {230, 190});
        a.SetFiringFlag(0);
        b.SetOnBoard(0);
        f.Frame();
        // The window was given every part that changed.
        EXPECT_EQ(StaleOnScreen(*f.view), 0);
        EXPECT_EQ(DifferingPixels(f.view->GetScreenImage(), FreshFrame(f, map, shown)), 0);
        // A repaint of one piece's place, then frames again.
        f.view->InvalidatePiece(a);
        f.view->repaint();
        a.SetPositions({215, 165}, {215, 165});
        f.Frame();
        EXPECT_EQ(StaleOnScreen(*f.view), 0);
        EXPECT_EQ(DifferingPixels(f.view->GetScreenImage(), FreshFrame(f, map, shown)), 0);
        // Everything back for the next zoom.
        b.SetOnBoard(1);
        a.SetFiringFlag(1);
        a.SetPositions({200, 150}, {200, 150});
    }
}
