#include "desktop/present/video_dialog.h"

#include "core/host/scripted_message_box.h"
#include "desktop/app/sound_player.h"
#include "desktop/test_app.h"

#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

TEST(VideoDialog, PlaysTheFilmThenShowsTheStillAndClosesOnTheSpot)
{
    TestApp();
    if (!std::filesystem::exists(std::string(BRV_BIN_DIR) + "/VIDEO/ENDDAY1.AVI"))
        GTEST_SKIP() << "films not generated";
    CSoundPlayer sound;
    CVideoDialog dialog;
    dialog.SetPicture("VBG_NIT1.BMP");
    dialog.SetVideo("ENDDAY1.AVI");
    dialog.show();
    QTRY_VERIFY_WITH_TIMEOUT(dialog.IsPlaying() && dialog.CurrentFrame() > 12, 5000);
    if (const char* dir = std::getenv("BRV_SCREENSHOTS"))
        dialog.grab().save(QString(dir) + "/video_dialog_playing.png");
    QTRY_VERIFY_WITH_TIMEOUT(!dialog.IsPlaying(), 10000);
    if (const char* dir = std::getenv("BRV_SCREENSHOTS"))
        dialog.grab().save(QString(dir) + "/video_dialog_still.png");

    // A click on the picture plays it again from the start; the close spot ends the dialog.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.VideoRect().center());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.IsPlaying(), 2000);
    EXPECT_LT(dialog.CurrentFrame(), 12);
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.CloseRect().center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(VideoDialog, MissingFilmIsReportedAndTheDialogStays)
{
    TestApp();
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox scoped(boxes);
    CVideoDialog dialog;
    dialog.SetPicture("VBG_NONE.BMP");
    dialog.SetVideo("NOFILM.AVI");
    dialog.show();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.Calls().size(), std::size_t(1), 2000);
    EXPECT_EQ(boxes.Calls()[0].text, "Cannot open video file: NOFILM.AVI");
    EXPECT_FALSE(dialog.IsVideoOpen());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
