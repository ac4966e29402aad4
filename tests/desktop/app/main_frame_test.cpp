#include "desktop/app/main_frame.h"
#include "desktop/test_app.h"

#include <gtest/gtest.h>

namespace {

TEST(MainFrame, CaptionIsTheGameTitle)
{
    TestApp();
    CMainFrame frame;
    frame.show();
    EXPECT_EQ(frame.windowTitle().toStdString(), "1863: Brellhaven");
    EXPECT_TRUE(frame.close());
}

} // namespace
