#pragma once

#include "desktop/gfx/bitmap_resources.h"
#include "desktop/view/piece_pictures.h"

#include <QApplication>

// The one QApplication of the desktop test program (offscreen). It is never destroyed:
// Qt's own globals made after it would go first at exit and take it down with them.
// The game's pictures are installed with it, as main() installs them and the map view its
// pieces' pictures, for the whole run: whichever test comes first, every test finds them.
// A test that serves other pictures installs them for its own scope (ScopedBitmapResources).
inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        auto* made = new QApplication(argc, argv);
        InstallBitmapResources();
        InstallPiecePictures();
        return made;
    }();
    return *app;
}
