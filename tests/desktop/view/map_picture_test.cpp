// The battle map as a player sees it: the second morning played on for a while, drawn at zoom 1
// and 2 on the real maps, written to map_shots/ in the build folder for looking at.

#include "view_fixture.h"

#include "core/game/app_options.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/toolkit/random.h"
#include "scoped_state.h"

#include <QDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Loads a scenario, drives the battle clock by hand until evening, then draws the view and
// compares a small patch around each visible brigade with the bare map picture. One document and
// one view serve the whole test, so every step starts from the state the last one left: zoom 2
// follows zoom 1, and the antique map is drawn at zoom 2. The pictures are saved for people to
// look at; the assertions read pixels in memory.
TEST(MapPicture, BattleOfTheSecondDayShowsEveryBrigadeOnTheMap)
{
    const std::string scenario = std::string(BRV_BIN_DIR) + "/july2.brv";
    if (!std::filesystem::exists(scenario))
        GTEST_SKIP() << "july2.brv is not built";
    TestApp();
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox installedBoxes(boxes);
    ResetPresentationRandom();

    AppSettings app;
    app.PlayType = PLAY_HISTORICAL;
    app.Side = SIDE_BOTH;
    app.CombatZones = true;
    ScopedAppSettings installedApp(app);
    CBrellhavenDoc doc;
    doc.GetHistory().Load(std::string(BRV_BIN_DIR) + "/INFO/history.txt", &doc.GetFieldNotes(), nullptr);
    ASSERT_TRUE(doc.OnOpenDocument(scenario));
    doc.OnSpeed(3);
    doc.OnStart();
    // Play on into the evening fighting of the second day.
    const std::int32_t evening = CBattleTime::FromFields(2000, 7, 2, 19, 20)->GetTime();
    // Firing the timer by hand needs no event loop. The cap ends the loop if the clock never
    // reaches evening, and the assertion after it then reports that.
    for (int i = 0; i < 20000 && doc.GetClock().GetTime() < evening; ++i)
        doc.GetClock().OnTimer(doc.GetClock().GetTimerId());
    ASSERT_GE(doc.GetClock().GetTime(), evening);

    CBrellhavenView view;
    view.SetDocument(&doc);
    view.SetAppSettings(&g_app);
    view.resize(1280, 848);
    view.OnDisplayCommand(ID_SHOW_CASUALTIES);
    const std::string shots = std::string(BRV_BIN_DIR) + "/../map_shots";
    QDir().mkpath(QString::fromStdString(shots));

    // Held by value, so the comparison at the end still has these pixels after the view has
    // changed to the other map.
    const QImage bare = view.GetScroller().GetMapPicture().Image();
    ASSERT_FALSE(bare.isNull()) << "terrain.bmp is not built";
    int sides[2] = {0, 0};
    for (int zoom = 1; zoom <= 2; ++zoom) {
        if (zoom == 2) {
            // At zoom 2 the board of 640 x 424 points takes 1280 x 848 pixels, the size given to
            // the view. Zooming in centres on the clicked point, so the view is then set on the
            // board's middle and clamped.
            view.GetScroller().ZoomIn({640, 424});
            view.GetScroller().CenterOn({320, 212});
            view.GetScroller().ClampOrigin();
        }
        view.RedrawAll();
        const QImage frame = view.grab().toImage();
        frame.save(QString::fromStdString(shots + "/july2_zoom" + std::to_string(zoom) + ".png"));
        if (zoom == 2) {
            // The fighting close up: around the first firing brigade.
            for (const auto& b : doc.GetBrigades())
                if (b->IsOnBoard() && b->GetFiring()) {
                    const Point w = view.GetScroller().BoardToWindow(b->GetPoint(0));
                    // Half of 320 x 240 is taken off each way to put the brigade in the middle.
                    // Near an edge QImage::copy fills what lies outside the frame with blank
                    // pixels.
                    frame.copy(w.x - 160, w.y - 120, 320, 240)
                        .scaled(960, 720)
                        .save(QString::fromStdString(shots + "/july2_zoom2_fighting.png"));
                    break;
                }
        }
        // Every brigade on the visible map has changed the map where it stands.
        for (const auto& b : doc.GetBrigades()) {
            const Point p = b->GetPoint(0);
            if (!b->IsOnBoard() || !view.GetScroller().GetVisibleRect().Contains(p.x, p.y))
                continue;
            const Point w = view.GetScroller().BoardToWindow(p);
            int changed = 0;
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const QPoint s(w.x + dx, w.y + dy);
                    const int k = view.GetScroller().GetMapScale();
                    // The same spot in the bare picture, which has k pixels to the board point
                    // where the window has zoom. With p.x 300, dx 1, zoom 2 and k 3 this is (600 +
                    // 1) * 3 / 2 = 901 in whole numbers.
                    const QPoint m((p.x * zoom + dx) * k / zoom, (p.y * zoom + dy) * k / zoom);
                    if (frame.rect().contains(s) && bare.rect().contains(m) &&
                        Opaque(frame.pixel(s)) != Opaque(bare.pixel(m)))
                        ++changed;
                }
            EXPECT_GT(changed, 0) << b->GetName();
            // Counted at both zooms, so a brigade can count twice; the checks below only need each
            // side to have appeared.
            ++sides[b->GetSide()];
        }
    }
    EXPECT_GT(sides[0], 0);
    EXPECT_GT(sides[1], 0);

    // The antique map is the same land engraved.
    view.OnDisplayCommand(ID_MAP_ANTIQUE);
    ASSERT_TRUE(view.GetScroller().HasMap()) << "sepia.bmp is not built";
    EXPECT_NE(view.GetScroller().GetMapPicture().Image().pixel(100, 100), bare.pixel(100, 100));
    view.RedrawAll();
    view.grab().toImage().save(QString::fromStdString(shots + "/july2_antique_zoom2.png"));
}

} // namespace
