#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "desktop/app/brellhaven_app.h"
#include "desktop/app/qt_message_box.h"
#include "desktop/app/qt_settings_store.h"
#include "desktop/gfx/bitmap_resources.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication qtApp(argc, argv);
    CQtMessageBox messageBox;
    CQtSettingsStore settings;
    host::ScopedMessageBox installedBox(messageBox);
    host::ScopedSettings installedSettings(settings);
    InstallBitmapResources();

    CBrellhavenApp app;
    if (!app.InitInstance())
        return 1;
    const int result = qtApp.exec();
    app.ExitInstance();
    return result;
}
