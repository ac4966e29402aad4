#include "desktop/app/main_frame.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

QApplication& App()
{
    static int argc = 1;
    static char name[] = "desktop_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

TEST(MainFrame, CaptionIsTheGameTitle)
{
    App();
    CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.windowTitle().toStdString(), "1863: Brellhaven");
    EXPECT_TRUE(frame.close());
}

}  // namespace
