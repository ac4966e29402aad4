#pragma once

#include <QApplication>

// The one QApplication of the desktop test program (offscreen).
inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
