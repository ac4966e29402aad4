/*
 * Starts the desktop program: it reads the command line, installs the message box and settings,
 * then runs the application object under Qt's event loop. The exit code is 2 for a refused command
 * line and 1 when initialisation fails.
 */
#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "desktop/app/brellhaven_app.h"
#include "desktop/app/command_line.h"
#include "desktop/app/qt_message_box.h"
#include "desktop/app/qt_settings_store.h"
#include "desktop/app/quit_signals.h"
#include "desktop/gfx/bitmap_resources.h"

#include <QApplication>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    const CommandLine line = ParseCommandLine(QCoreApplication::arguments());
    if (!line.message.isEmpty()) {
        std::fputs(line.message.toLocal8Bit().constData(), line.ok ? stdout : stderr);
        return line.ok ? 0 : 2;
    }
    CQtMessageBox messageBox;
    CQtSettingsStore settings;
    host::ScopedMessageBox installedBox(messageBox);
    host::ScopedSettings installedSettings(settings);
    InstallBitmapResources();

    CBrellhavenApp app;
    // Installed before the media engine starts, so nothing else takes the signals first.
    CQuitSignals quitSignals([&app](int) { app.EndWithoutQuestion(); });
    if (!app.InitInstance(line.options))
        return 1;
    // An end asked for during InitInstance comes before the loop runs, where exec() would not
    // notice it, so the loop is skipped.
    const int result = app.IsEnding() ? 0 : qtApp.exec();
    app.ExitInstance();
    return result;
}
