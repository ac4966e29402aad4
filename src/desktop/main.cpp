#include "core/host/message_box.h"
#include "core/host/settings_store.h"
#include "desktop/app/main_frame.h"
#include "desktop/app/qt_message_box.h"
#include "desktop/app/qt_settings_store.h"
#include "desktop/gfx/bitmap_resources.h"
#include "desktop/gfx/gfx_objects.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    CQtMessageBox messageBox;
    CQtSettingsStore settings;
    host::ScopedMessageBox installedBox(messageBox);
    host::ScopedSettings installedSettings(settings);
    InstallBitmapResources();
    InstallFontSubstitutes();

    CMainFrame frame;
    frame.show();
    return app.exec();
}
