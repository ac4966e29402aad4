// One whole frame of the map as the clock composes it (map, overlays with casualties and combat
// action, every piece and note, then the present) in a 1920 x 1080 window at zoom 1, 2 and 3,
// over the evening fighting of the second day: with the pieces at their own size, with Large
// Troop Icons, and on a screen of two device pixels to the window pixel (a 960 x 540 window of
// 1920 x 1080 device pixels: run those with QT_SCALE_FACTOR=2, the others without).
// Give --benchmark_repetitions=N (5 or more) for medians.

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "desktop/gfx/bitmap_resources.h"
#include "desktop/view/brellhaven_view.h"
#include "desktop/view/piece_pictures.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

// Made once and left to the end of the process: Qt tears its own globals down first.
QApplication& App()
{
    static int argc = 1;
    static char name[] = "bench_desktop_frame";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

// july2.brv played on in historical play of both sides to 7:20 PM of July 2, with the fighting
// under way; null when the scenario is not built.
CBrellhavenDoc* MidBattle()
{
    static std::unique_ptr<CBrellhavenDoc> doc;
    static bool tried = false;
    if (tried)
        return doc.get();
    tried = true;
    static host::CMemorySettingsStore store;
    static host::ScopedSettings settings(store);
    static host::CScriptedMessageBox boxes;
    static host::ScopedMessageBox installedBoxes(boxes);
    ResetPresentationRandom();
    InstallBitmapResources();
    InstallPiecePictures();
    const std::string path = ModuleFolder() + "/july2.brv";
    if (!std::filesystem::exists(path))
        return nullptr;
    g_app.PlayType = PLAY_HISTORICAL;
    g_app.Side = SIDE_BOTH;
    g_app.CombatZones = true;
    doc = std::make_unique<CBrellhavenDoc>();
    doc->GetHistory().Load(DataFilePath(DATA_TEXT, "history.txt"), &doc->GetFieldNotes(), nullptr);
    if (!doc->OnOpenDocument(path)) {
        doc.reset();
        return nullptr;
    }
    doc->OnSpeed(3);
    doc->OnStart();
    const std::int32_t evening = CBattleTime::FromFields(2000, 7, 2, 19, 20)->GetTime();
    for (int i = 0; i < 20000 && doc->GetClock().GetTime() < evening; ++i)
        doc->GetClock().OnTimer(doc->GetClock().GetTimerId());
    return doc.get();
}

void BM_WholeFrame(benchmark::State& state)
{
    App();
    CBrellhavenDoc* doc = MidBattle();
    if (!doc) {
        state.SkipWithError("july2.brv is not built");
        return;
    }
    const int zoom = static_cast<int>(state.range(0));
    const bool large = state.range(1) != 0;
    const int deviceScale = static_cast<int>(state.range(2));
    CBrellhavenView view;
    view.SetDocument(doc);
    view.resize(1920 / deviceScale, 1080 / deviceScale);
    view.show();
    if (view.DeviceScale() != deviceScale) {
        state.SkipWithError("the screen has another device scale (QT_SCALE_FACTOR)");
        return;
    }
    if (!view.GetScroller().HasMap()) {
        state.SkipWithError("terrain.bmp is not built");
        return;
    }
    view.OnDisplayCommand(ID_SHOW_CASUALTIES);
    if (large)
        view.OnDisplayCommand(ID_LARGE_TROOP_ICONS);
    for (int z = 1; z < zoom; ++z)
        view.GetScroller().ZoomIn({960 / deviceScale, 540 / deviceScale});
    // Over the fighting.
    view.GetScroller().CenterOn({400, 200});
    view.GetScroller().ClampOrigin();
    QApplication::processEvents();
    int firing = 0;
    for (const auto& b : doc->GetBrigades())
        firing += b->IsOnBoard() && b->GetFiring();
    for (auto _ : state) {
        view.StageMap();
        view.StageOverlays();
        view.StagePieces();
        view.Present();
    }
    state.counters["firing"] = firing;
    if (large)
        view.OnDisplayCommand(ID_LARGE_TROOP_ICONS);
}
// zoom, Large Troop Icons, device pixels to the window pixel.
BENCHMARK(BM_WholeFrame)
    ->ArgNames({"zoom", "large", "device"})
    ->Args({1, 0, 1})
    ->Args({2, 0, 1})
    ->Args({3, 0, 1})
    ->Args({1, 1, 1})
    ->Args({2, 1, 1})
    ->Args({3, 1, 1})
    ->Args({1, 0, 2})
    ->Args({2, 0, 2})
    ->Args({3, 0, 2})
    ->Unit(benchmark::kMillisecond)
    ->ReportAggregatesOnly(true);

}  // namespace
