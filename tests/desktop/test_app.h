#pragma once

#include <QApplication>

// The one QApplication of the desktop test program (offscreen). It is never destroyed:
// Qt's own globals made after it would go first at exit and take it down with them.
inline QApplication& TestApp()
{
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}
