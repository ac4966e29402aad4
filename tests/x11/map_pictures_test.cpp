// The battle map as the X server shows it: the third morning's lines at every zoom, with the
// pieces at their own size and with Large Troop Icons, on an ordinary screen and on one of two
// device pixels to the window pixel (QT_SCALE_FACTOR=2). What the server shows of the map is the
// view's composed frame pixel for pixel, so nothing on the way blurs it. With BRV_X11_SHOTS set
// every stage is saved for looking at.

#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/app_fixture.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/info/modal_driver.h"
#include "desktop/info/picture_dialog.h"
#include "desktop/info/troop_stats_dlg.h"
#include "desktop/view/view_input.h"
#include "x11/x_session.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <climits>
#include <cmath>
#include <filesystem>

using namespace x11test;

namespace {

class XMapPictures : public AppHarness
{
protected:
    // The scale factor the application is made with (it can be set only while this process has
    // no application yet).
    virtual const char* ScaleFactor() const { return nullptr; }

    void SetUp() override
    {
        if (ScaleFactor() && !QCoreApplication::instance())
            qputenv("QT_SCALE_FACTOR", ScaleFactor());
        AppHarness::SetUp();
    }

    // Starts the game on the third morning's scenario, maximised.
    void StartOnTheThirdMorning()
    {
        const std::string scenario = std::string(BRV_BIN_DIR) + "/july3.brv";
        if (!std::filesystem::exists(scenario))
            GTEST_SKIP() << "the scenarios are built with the game data";
        box.SetFallback(host::MsgAnswer::Yes);
        StartOptions options;
        options.firstGame = scenario;
        Start(options);
        if (HasFatalFailure())
            return;
        view = app->GetView();
        ASSERT_TRUE(ActivateAndWait(frame));
        ASSERT_TRUE(WaitUntil([&] { return view->width() > 600; }));
    }

    bool Run(std::uint16_t id) { return frame->Commands().Execute(id); }

    // The middle of the closest pair of brigades of the two sides: where the lines meet; the Union
    // brigade of the pair goes to nearest.
    Point Front(CBrigade*& nearest) const
    {
        const CBrigadeList& brigades = doc->GetBrigades();
        int best = INT_MAX;
        Point front{320, 212};
        nearest = nullptr;
        for (const auto& a : brigades)
            for (const auto& b : brigades)
                if (a->IsOnBoard() && b->IsOnBoard() && a->GetSide() == 0 && b->GetSide() == 1) {
                    const Point p = a->GetPoint(0), q = b->GetPoint(0);
                    const int d = std::abs(p.x - q.x) + std::abs(p.y - q.y);
                    if (d < best) {
                        best = d;
                        front = {(p.x + q.x) / 2, (p.y + q.y) / 2};
                        nearest = a.get();
                    }
                }
        return front;
    }

    void ShowAt(int zoom, bool large, Point centre)
    {
        while (view->GetScroller().GetZoom() < zoom)
            Run(ID_ZOOM_IN);
        while (view->GetScroller().GetZoom() > zoom)
            Run(ID_ZOOM_OUT);
        if (view->IsShowingLargeIcons() != large)
            Run(ID_LARGE_TROOP_ICONS);
        view->GetScroller().CenterOn(centre);
        view->GetScroller().ClampOrigin();
        view->RedrawAll();
    }

    // How many of a grid of the map's device pixels the X server shows as the view composed them,
    // out of how many were compared (the edge bars drawn over the map are left out, and so is
    // the place of the window over it, when there is one, as the server has it). The view's
    // corner is found to the device pixel: a window manager may place the frame at an odd one
    // while the window's own coordinates count in pairs of them.
    std::pair<int, int> ScreenMatchesTheView(const QWidget* over = nullptr)
    {
        QScreen* screen = QGuiApplication::primaryScreen();
        const QImage shown = screen->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& composed = view->GetScreenImage();
        const qreal ratio = screen->devicePixelRatio();
        const QPoint corner = view->mapToGlobal(QPoint(0, 0)) * ratio;
        const int margin = static_cast<int>(std::ceil(10 * ratio));
        const int edge = static_cast<int>(std::ceil(2 * ratio));
        const QRect covered = over ? ScreenRectOf(over->winId()).adjusted(-edge, -edge, edge, edge) : QRect();
        std::pair<int, int> best{0, 0};
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                int same = 0, compared = 0;
                for (int y = 0; y < composed.height() - margin; y += 5)
                    for (int x = 0; x < composed.width() - margin; x += 7) {
                        const QPoint at = corner + QPoint(x + dx, y + dy);
                        if (!shown.valid(at) || covered.contains(at))
                            continue;
                        ++compared;
                        same += (shown.pixel(at) & 0xFFFFFF) == (composed.pixel(x, y) & 0xFFFFFF);
                    }
                if (same > best.first)
                    best = {same, compared};
            }
        return best;
    }

    // ScreenMatchesTheView once the server shows the view's frame, or as it stands after
    // timeoutMs: the frame reaches the screen in the server's own time, far later on a busy
    // machine than on an idle one.
    std::pair<int, int> ScreenMatchesTheViewOnceShown(const QWidget* over = nullptr, int timeoutMs = 5000)
    {
        std::pair<int, int> seen{0, 0};
        WaitUntil(
            [&] {
                seen = ScreenMatchesTheView(over);
                return seen.second > 0 && seen.first >= seen.second * 99 / 100;
            },
            timeoutMs);
        return seen;
    }

    void Check(const QString& name)
    {
        const auto [same, compared] = ScreenMatchesTheViewOnceShown();
        SaveShot(name);
        EXPECT_GT(compared, 1000) << name.toStdString();
        EXPECT_GE(same, compared * 99 / 100) << name.toStdString() << ": " << same << " of " << compared;
    }

    void EveryZoomBothSizes(const QString& prefix)
    {
        // A little of the morning's fighting, then the clock stands while the pictures are taken.
        Run(ID_SPEED_FAST);
        Run(ID_CMD_START);
        for (int i = 0; i < 240; ++i)
            frame->OnTimer(doc->GetClock().GetTimerId());
        Run(ID_CMD_STOP);
        CBrigade* nearest = nullptr;
        const Point front = Front(nearest);
        // One brigade selected, to see its bright picture and line among the others.
        if (nearest)
            view->SelectPiece(nearest, true);
        for (int zoom = 1; zoom <= 3; ++zoom)
            for (bool large : {false, true}) {
                SCOPED_TRACE(testing::Message() << "zoom " << zoom << " large " << large);
                ShowAt(zoom, large, front);
                Check(QString("%1zoom%2-%3").arg(prefix).arg(zoom).arg(large ? "large" : "own"));
            }
    }

    CBattleMapView* view = nullptr;
};

class XDenseMapPictures : public XMapPictures
{
protected:
    const char* ScaleFactor() const override { return "2"; }
};

TEST_F(XMapPictures, TheScreenShowsTheComposedMapAtEveryZoomWithPiecesAtTheirOwnSizeAndLarge)
{
    StartOnTheThirdMorning();
    if (IsSkipped() || HasFatalFailure())
        return;
    if (view->devicePixelRatioF() != 1.0)
        GTEST_SKIP() << "this process already runs at another scale factor";
    EXPECT_EQ(view->DeviceScale(), 1);
    EveryZoomBothSizes("map-");
}

TEST_F(XDenseMapPictures, AtScaleFactorTwoTheMapPiecesAndWindowsAreDrawnInDevicePixels)
{
    StartOnTheThirdMorning();
    if (IsSkipped() || HasFatalFailure())
        return;
    if (view->devicePixelRatioF() != 2.0)
        GTEST_SKIP() << "this process made its application before the scale factor could be set";
    EXPECT_EQ(view->DeviceScale(), 2);
    EXPECT_EQ(view->GetScreenImage().size(), view->GetScroller().GetBufferWindowSize() * 2);
    EveryZoomBothSizes("scale2-map-");

    // The tool windows over the map, as a player on such a screen sees them.
    view->SelectPiece(doc->GetBrigades()[0], true);
    Run(ID_VIEW_TROOP_STATS);
    Run(ID_VIEW_FIELD_NOTES);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app->GetTroopStats()));
    EXPECT_TRUE(QTest::qWaitForWindowExposed(app->GetFieldNotes()));
    SaveShot("scale2-windows");

    // The picture dialogs: their texts in device pixels over their pictures, and the map standing
    // behind them as it was, still pixel for pixel.
    bool shown = false;
    WhenModal<CPictureDialog>([&](CPictureDialog& dialog) {
        shown = QTest::qWaitForWindowExposed(&dialog);
        EXPECT_TRUE(view->IsDrawingSuspended());
        const auto [same, compared] = ScreenMatchesTheViewOnceShown(&dialog);
        EXPECT_GT(compared, 1000);
        EXPECT_GE(same, compared * 99 / 100) << same << " of " << compared;
        SaveShot("scale2-unit-info");
    });
    // As a double click on a piece opens it: play suspended round the window.
    ASSERT_TRUE(view->GetHooks().unitInfo);
    doc->SuspendPlay();
    view->GetHooks().unitInfo(0, 0, SELECT_BRIGADE);
    doc->ResumePlay();
    EXPECT_TRUE(shown);
    shown = false;
    WhenModal<CPictureDialog>([&](CPictureDialog& dialog) {
        shown = QTest::qWaitForWindowExposed(&dialog);
        SaveShot("scale2-battle-summary");
    });
    Run(ID_HIST_BATTLE_SUMMARY);
    EXPECT_TRUE(shown);
}

}  // namespace
