#include "desktop/present/video_dialog.h"

#include "core/host/scripted_message_box.h"
#include "desktop/app/sound_player.h"
#include "desktop/present/video_wnd.h"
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.IsPlaying() && dialog.CurrentFrame() > 12; }, 5000));
    if (const char* dir = std::getenv("BRV_SCREENSHOTS"))
        dialog.grab().save(QString(dir) + "/video_dialog_playing.png");
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsPlaying(); }, 10000));
    if (const char* dir = std::getenv("BRV_SCREENSHOTS"))
        dialog.grab().save(QString(dir) + "/video_dialog_still.png");

    // A click on the picture plays it again from the start; the close spot ends the dialog.
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.VideoRect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.IsPlaying(); }, 2000));
    EXPECT_LT(dialog.CurrentFrame(), 12);
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.CloseRect().center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

bool AllBlack(const QImage& picture, int row)
{
    for (int x = 0; x < picture.width(); x += 7)
        if ((picture.pixel(x, row) & 0xFFFFFF) != 0)
            return false;
    return true;
}

// The film keeps its proportions in the frame: bands of black above and below it. A click on
// the film while it plays starts it again and it stays in view; the close spot ends the dialog
// while the film plays and the film closes with it.
TEST(VideoDialog, FilmKeepsItsShapeReplaysInViewAndClosesWithTheDialog)
{
    TestApp();
    if (!std::filesystem::exists(std::string(BRV_BIN_DIR) + "/VIDEO/RIFLES.AVI"))
        GTEST_SKIP() << "films not generated";
    CSoundPlayer sound;
    CVideoDialog dialog;
    dialog.SetPicture("VBG_RIFL.BMP");
    dialog.SetVideo("RIFLES.AVI");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.IsPlaying() && dialog.CurrentFrame() > 3; }, 5000));
    QWidget* frame = dialog.VideoFrame();
    ASSERT_TRUE(frame->isVisible());
    // The frame holds the film at its own width (at this screen's size, once).
    ASSERT_EQ(dialog.Scale(), 1);
    ASSERT_EQ(frame->size(), QSize(240, 156));
    const QImage film = frame->grab().toImage();
    for (int row : {0, 5, 150, 155})
        EXPECT_TRUE(AllBlack(film, row)) << row;
    for (int row : {6, 77, 149})
        EXPECT_FALSE(AllBlack(film, row)) << row;

    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.CurrentFrame() > 24; }, 5000));
    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.VideoRect().center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.CurrentFrame() < 12; }, 2000));
    QTest::qWait(200);  // what the first play reports on the way
    EXPECT_TRUE(dialog.IsPlaying());
    EXPECT_TRUE(frame->isVisible());

    QTest::mouseClick(&dialog, Qt::LeftButton, {}, dialog.CloseRect().center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_FALSE(dialog.IsVideoOpen());
    EXPECT_EQ(sound.Films().OpenDevices(), 0u);
}

// F11 shows the film over the whole screen; Escape there comes back to the dialog, which stays.
TEST(VideoDialog, TheFullScreenKeyShowsTheFilmOnTheWholeScreenAndEscapeComesBack)
{
    TestApp();
    if (!std::filesystem::exists(std::string(BRV_BIN_DIR) + "/VIDEO/RIFLES.AVI"))
        GTEST_SKIP() << "films not generated";
    CSoundPlayer sound;
    CVideoDialog dialog;
    dialog.SetPicture("VBG_RIFL.BMP");
    dialog.SetVideo("RIFLES.AVI");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.IsPlaying() && dialog.CurrentFrame() > 3; }, 5000));
    EXPECT_FALSE(dialog.IsFullScreen());
    QTest::keyClick(&dialog, CVideoDialog::kFullScreenKey);
    ASSERT_TRUE(dialog.IsFullScreen());
    QWidget* full = dialog.VideoFrame()->Screen()->FullScreen();
    ASSERT_TRUE(QTest::qWaitFor([&] { return full->isVisible(); }, 2000));
    EXPECT_EQ(full->geometry(), dialog.screen()->geometry());
    QTest::keyClick(full, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsFullScreen(); }, 2000));
    EXPECT_TRUE(dialog.isVisible());
    // The key again, and again to come back from there too.
    QTest::keyClick(&dialog, CVideoDialog::kFullScreenKey);
    EXPECT_TRUE(dialog.IsFullScreen());
    QTest::keyClick(&dialog, CVideoDialog::kFullScreenKey);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.IsFullScreen(); }, 2000));
    EXPECT_TRUE(dialog.isVisible());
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return boxes.Calls().size() == std::size_t(1); }, 2000)) << boxes.Calls().size();
    EXPECT_EQ(boxes.Calls()[0].text, "Cannot open video file: NOFILM.AVI");
    EXPECT_FALSE(dialog.IsVideoOpen());
    EXPECT_TRUE(dialog.isVisible());
}

}  // namespace
