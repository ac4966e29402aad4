// The game's start-up as the player waits for it: from nothing to the first painted map of
// july1.brv, on the offscreen platform with a 1920 x 1080 screen. Start-up runs as main() runs
// it (settings, title picture, document, frame and view, tool windows, the first game, the
// sound player, the history notes, the clock), then the event loop until the map view's first
// paint has finished.
//
// BM_FirstStartUp is the process's first start: Qt's application object, its fonts and the
// platform plugin are made inside the timing, as in a fresh process (only loading the program
// and its libraries is left out). BM_StartUpAgain repeats the game's own start-up in the same
// process, with Qt already warm.

#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "desktop/app/brellhaven_app.h"
#include "desktop/gfx/bitmap_resources.h"
#include "desktop/view/view_input.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace {

QApplication* g_qt = nullptr;

// A 1920 x 1080 offscreen screen (unless the caller chose a platform) and no sound device.
void PrepareEnvironment(QTemporaryDir& folder)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (std::getenv("QT_QPA_PLATFORM"))
        return;
    const QString config = folder.filePath("screen.json");
    QFile f(config);
    if (f.open(QIODevice::WriteOnly))
        f.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1920, "height": 1080,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    f.close();
    ::setenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.toStdString()).c_str(), 1);
}

// Made once and left to the end of the process: Qt tears its own globals down first.
void MakeQt()
{
    static int argc = 1;
    static char name[] = "bench_desktop_startup";
    static char* argv[] = {name, nullptr};
    g_qt = new QApplication(argc, argv);
    InstallBitmapResources();
}

// Notes when the map view receives its first paint; once the event has been delivered the
// view has painted.
class FirstMapPaint final : public QObject
{
public:
    bool painted = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && dynamic_cast<CBattleMapView*>(watched))
            painted = true;
        return false;
    }
};

// One start-up of the game, timed from startedAt to the end of the first map paint; the game
// is taken down afterwards, outside the timing. False (with the reason) when it went wrong.
bool StartOnce(benchmark::State& state, const QElapsedTimer& startedAt, bool makeQt)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings installedStore(store);
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox installedBoxes(boxes);
    if (makeQt)
        MakeQt();
    FirstMapPaint watch;
    g_qt->installEventFilter(&watch);

    g_app = AppSettings{};
    auto app = std::make_unique<CBrellhavenApp>();
    const bool started = app->InitInstance();
    while (started && !watch.painted && startedAt.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    state.SetIterationTime(static_cast<double>(startedAt.nsecsElapsed()) / 1e9);

    g_qt->removeEventFilter(&watch);
    const bool loaded = app->GetDocument() && !app->GetDocument()->GetPathName().empty() && boxes.Calls().empty();
    if (app->GetDocument())
        app->GetDocument()->SetModifiedFlag(false);
    app.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!started || !watch.painted) {
        state.SkipWithError("the map was never painted");
        return false;
    }
    if (!loaded) {
        state.SkipWithError("july1.brv did not open (is it built?)");
        return false;
    }
    return true;
}

void BM_FirstStartUp(benchmark::State& state)
{
    if (g_qt) {
        state.SkipWithError("only the process's first start-up counts; run this one first");
        return;
    }
    static QTemporaryDir folder;
    for (auto _ : state) {
        QElapsedTimer startedAt;
        startedAt.start();
        PrepareEnvironment(folder);
        if (!StartOnce(state, startedAt, true))
            return;
    }
}
BENCHMARK(BM_FirstStartUp)->MeasureProcessCPUTime()->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartUpAgain(benchmark::State& state)
{
    static QTemporaryDir folder;
    if (!g_qt) {
        PrepareEnvironment(folder);
        MakeQt();
    }
    for (auto _ : state) {
        QElapsedTimer startedAt;
        startedAt.start();
        if (!StartOnce(state, startedAt, false))
            return;
    }
}
BENCHMARK(BM_StartUpAgain)->MeasureProcessCPUTime()->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace
