#include "desktop/present/video_dialog.h"
#include "desktop/present/video_wnd.h"

#include "core/toolkit/data_paths.h"
#include "desktop/app/sound_player.h"
#include "desktop/app/window_helpers.h"
#include "desktop/present/title_wnd.h"
#include "desktop/test_app.h"
#include "temp_dir.h"

#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

// One film stands for the whole set: the tests that open Z_DRFL.AVI and ENDDAY2.AVI rely on this
// check too.
bool FilmsGenerated()
{
    return std::filesystem::exists(std::string(BRV_BIN_DIR) + "/VIDEO/ENDDAY1.AVI");
}

// Does nothing unless BRV_SCREENSHOTS is set. The directory must already exist, as saving does not
// create it, and a failed save goes unnoticed.
void Keep(QWidget& widget, const char* name)
{
    if (const char* dir = std::getenv("BRV_SCREENSHOTS"))
        widget.grab().save(QString(dir) + "/" + name + ".png");
}

TEST(FitFilm, KeepsTheFilmsProportionsCentred)
{
    // The tighter side sets the scale and the spare room is halved. For 240x144 in 318x238 the
    // height is 318 * 144 / 240 = 190.8, rounded to 191, and the top is 1 + 47 / 2 = 24. An empty
    // film gives an empty rectangle at the area's corner.
    const struct {
        QSize film;
        QRect area;
        QRect expected;
    } cases[] = {
        {{240, 144}, {0, 0, 238, 156}, {0, 6, 238, 143}},  // the film dialog's frame
        {{160, 96}, {0, 0, 160, 100}, {0, 2, 160, 96}},    // the zone window's
        {{240, 144}, {1, 1, 318, 238}, {1, 24, 318, 191}},  // inside a bordered window
        {{100, 200}, {10, 20, 200, 100}, {85, 20, 50, 100}},
        {{32, 24}, {0, 0, 64, 48}, {0, 0, 64, 48}},
        {{0, 0}, {5, 5, 10, 10}, {5, 5, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitFilm(c.film, c.area), c.expected) << c.film.width() << "x" << c.film.height();
}

// A film presentation is shown at the largest whole multiple of its size that fits the screen,
// and the film in it at the same multiple of its own.
TEST(FilmScale, TheWholeMultipleThatFitsEachScreen)
{
    const QSize dialog = CVideoDialog::BaseSize();
    ASSERT_EQ(dialog, QSize(547, 479));
    const struct {
        QSize screen;
        int scale;
    } cases[] = {
        {{640, 480}, 1},    // smaller than the presentation: never less than its own size
        {{1024, 768}, 1},   {{1280, 1024}, 2}, {{1920, 1080}, 2}, {{1920, 1050}, 2},
        {{1600, 900}, 1},   {{2560, 1440}, 3}, {{3840, 2160}, 4}, {{1094, 958}, 2}, {{1093, 958}, 1},
    };
    const QSize film(240, 144);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.screen.width());
        SCOPED_TRACE(c.screen.height());
        const int k = WholeMultipleThatFits(dialog, c.screen);
        EXPECT_EQ(k, c.scale);
        // In its frame, scaled with the dialog, the film is shown at the same multiple.
        const QRect frame(0, 0, 240 * k, 156 * k);
        EXPECT_EQ(FitFilmWhole(film, frame).size(), film * k);
    }
}

TEST(FitFilm, AWholeMultipleCentredOrFittedWhenTooLarge)
{
    const struct {
        QSize film;
        QRect area;
        QRect expected;
    } cases[] = {
        {{240, 144}, {0, 0, 480, 312}, {0, 12, 480, 288}},
        {{240, 144}, {0, 0, 479, 312}, {119, 84, 240, 144}},  // not twice: once, centred
        {{160, 96}, {10, 10, 500, 300}, {20, 16, 480, 288}},
        {{240, 144}, {0, 0, 238, 156}, {0, 6, 238, 143}},     // larger than the area: fitted
        {{0, 0}, {5, 5, 10, 10}, {5, 5, 0, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FitFilmWhole(c.film, c.area), c.expected) << c.area.width() << "x" << c.area.height();
}

class ListeningParent final : public QWidget, public IMediaNotifyTarget
{
public:
    void OnMediaNotify(std::uint32_t code, MediaDeviceId) override { heard.push_back(code); }
    std::vector<std::uint32_t> heard;
};

// Stepping goes on, five frames a step, until the film's first or last frame; the parent hears
// every step.
TEST(VideoWnd, StepsAllTheWayToEitherEndAndTellsItsParent)
{
    TestApp();
    if (!FilmsGenerated())
        GTEST_SKIP() << "films not generated";
    CSoundPlayer sound;
    // Declared before the video window so that the child is destroyed first; a QWidget deletes the
    // children it still has, which must not happen to one on the stack.
    ListeningParent parent;
    parent.resize(320, 240);
    CVideoWnd video(DataFilePath(DATA_VIDEO, "ENDDAY1.AVI"));
    ASSERT_TRUE(video.Create(&parent, QRect(0, 0, 320, 240), 1001));
    EXPECT_EQ(GetControl(&parent, 1001), &video);
    CAviPlayer& player = *video.Player();
    const std::uint32_t length = player.GetLength();
    // More than ten frames means at least three steps each way.
    ASSERT_GT(length, 10u);

    video.StepForwardAll();
    EXPECT_EQ(video.GetMode(), CVideoWnd::kSteppingForward);
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.GetPosition() == length; }, 5000)) << player.GetPosition();
    // Rounded up, because the last step may be short: 12 frames take three steps, to 5, 10 and 12,
    // and three back, to 7, 2 and 0.
    const std::size_t forwardSteps = (length + 4) / 5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent.heard.size() == forwardSteps; }, 2000)) << parent.heard.size();

    video.StepBackAll();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.GetPosition() == 0u; }, 5000)) << player.GetPosition();
    ASSERT_TRUE(QTest::qWaitFor([&] { return parent.heard.size() == 2 * forwardSteps; }, 2000)) << parent.heard.size();
    // Leaves time for a surplus notification to arrive before the count is checked again.
    QTest::qWait(100);
    EXPECT_EQ(parent.heard.size(), 2 * forwardSteps);  // and no step beyond the first frame
    for (std::uint32_t code : parent.heard)
        EXPECT_EQ(code, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(video.Screen()->Frame().size(), QSize(240, 144));

    CVideoWnd missing("/no/such/film.avi");
    EXPECT_FALSE(missing.Create(&parent, QRect(0, 0, 320, 240), 1002));
    EXPECT_EQ(missing.Player(), nullptr);
    missing.StartPlay();  // a window without a film plays nothing and does not fall over
}

// A full-screen play fills a screen of its own, which goes when the play ends.
TEST(VideoWnd, FullScreenPlayFillsTheScreenUntilThePlayEnds)
{
    TestApp();
    if (!FilmsGenerated())
        GTEST_SKIP() << "films not generated";
    CSoundPlayer sound;
    QWidget parent;
    parent.resize(320, 240);
    CVideoWnd video(DataFilePath(DATA_VIDEO, "Z_DRFL.AVI"));
    ASSERT_TRUE(video.Create(&parent, QRect(0, 0, 320, 240), 1001));
    parent.show();
    ASSERT_TRUE(video.Player()->PlayFromStart(nullptr, true));
    QWidget* full = video.Screen()->FullScreen();
    ASSERT_NE(full, nullptr);
    // The full-screen window may appear only after events have run, so its geometry is read once
    // it is visible.
    ASSERT_TRUE(QTest::qWaitFor([&] { return full->isVisible(); }, 2000));
    EXPECT_EQ(full->geometry(), parent.screen()->geometry());
    ASSERT_TRUE(QTest::qWaitFor([&] { return video.Player()->GetPosition() > 4; }, 3000));
    Keep(*full, "film_full_screen");
    const QImage picture = full->grab().toImage();
    const QPoint middle(picture.width() / 2, picture.height() / 2);
    // The mask drops the alpha byte, since opaque black is 0xFF000000.
    EXPECT_NE(picture.pixel(middle) & 0xFFFFFF, 0u);  // the film, not just black
    // The pointer in full must not be used after this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return video.Screen()->FullScreen() == nullptr; }, 6000));
    EXPECT_EQ(video.Player()->GetMode(), std::uint32_t(MCI_MODE_STOP));
}

TEST(TitleWnd, PlaysAFilmWhenGivenOne)
{
    TestApp();
    if (!FilmsGenerated())
        GTEST_SKIP() << "films not generated";
    CSoundPlayer sound;
    // Any case of the extension counts.
    TempDir dir;
    const std::string path = dir / "title.avi";
    std::filesystem::copy_file(DataFilePath(DATA_VIDEO, "ENDDAY2.AVI"), path);
    CTitleWnd title(path);
    EXPECT_EQ(title.GetVideoName(), path);
    EXPECT_FALSE(title.GetPicture().IsLoaded());
    EXPECT_EQ(title.size(), QSize(320, 240));
    CVideoWnd* video = title.GetVideoWindow();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(GetControl(&title, CTitleWnd::kVideoId), video);
    EXPECT_EQ(video->geometry(), QRect(0, 0, 320, 240));
    // Play has already begun in the constructor, before the title is shown.
    EXPECT_EQ(video->GetMode(), CVideoWnd::kPlaying);
    title.show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return video->Player()->GetPosition() > 12; }, 5000));
    EXPECT_EQ(video->Player()->GetMode(), std::uint32_t(MCI_MODE_PLAY));
    Keep(title, "title_film");
    // The film stands at its proportions: bands above and below, the picture between.
    const QImage shot = title.grab().toImage();
    // A 240x144 film scaled to 320 wide is 192 high, which leaves about 24 black rows above and
    // below; rows 10 and 230 fall inside them.
    EXPECT_EQ(shot.pixel(160, 10) & 0xFFFFFF, 0u);
    EXPECT_EQ(shot.pixel(160, 230) & 0xFFFFFF, 0u);
    EXPECT_NE(shot.pixel(160, 120) & 0xFFFFFF, 0u);

    // A film that cannot be opened leaves no video window, yet the title keeps its size.
    CTitleWnd missing("/no/such/title.AVI");
    EXPECT_EQ(missing.GetVideoWindow(), nullptr);
    EXPECT_EQ(missing.size(), QSize(320, 240));
}

}  // namespace
