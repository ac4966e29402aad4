/*
 * Drives the video engine through a film of eight grey frames that SetUp writes, where the grey
 * level tells which frame it is. The engine asks a CParent for a window, and that window logs what
 * is presented and whether it is shown, full screen or still alive. Time is m_now, moved by hand:
 * At sets it and pumps, which brings the picture up to date and delivers the queued notices. Two
 * tests also install the engine globally, for listeners that go away and for the player, which is
 * handed no engine.
 */
#include "av/film.h"
#include "av/media_engine.h"
#include "av/video_engine.h"
#include "core/media/video_device.h"
#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

namespace {

constexpr int kW = 16;
constexpr int kH = 16;
constexpr int kFrames = 8;
// With eight frames the film lasts 2000 ms, and frame n is due n * 250 ms after a play from the
// start.
constexpr int kRate = 4;  // a frame every 250 ms

struct Heard
{
    std::uint32_t code;
    MediaDeviceId id;
};

class CListener final : public IMediaNotifyTarget
{
public:
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override { heard.push_back({code, id}); }
    std::vector<Heard> heard;
};

// What the engine did to a film's window.
struct WindowLog
{
    // The log belongs to the parent and not to the window, so it can still be read after the
    // engine has destroyed the window.
    bool alive = false;
    bool shown = false;
    bool fullScreen = false;
    std::vector<int> frames;  // the frames presented, by their grey level
};

// Writes through a reference into the parent's log, even from its destructor. The film therefore
// has to be closed before the parent goes out of scope.
class CWindow final : public IVideoWindow
{
public:
    explicit CWindow(WindowLog& log) : m_log(log) { m_log.alive = true; }
    ~CWindow() override { m_log.alive = false; }
    void Show(bool shown) override { m_log.shown = shown; }
    void Present(const std::uint32_t* pixels, int width, int height) override
    {
        EXPECT_EQ(width, kW);
        EXPECT_EQ(height, kH);
        // Frame n is grey 30 n; the pictures are compressed, so take the nearest.
        const int grey = static_cast<int>((pixels[kW * kH / 2 + kW / 2] >> 8) & 0xFF);
        // Rounds to the nearest multiple of 30, so a level from 75 to 104 counts as frame 3, whose
        // true level is 90.
        m_log.frames.push_back((grey + 15) / 30);
    }
    void SetFullScreen(bool on) override { m_log.fullScreen = on; }

private:
    WindowLog& m_log;
};

// Serves as both the source of the film's window and a target for notices, so a test can pass it
// to Play or Step as the one to be told. It has a single log, which a second window would
// overwrite.
class CParent final : public IVideoParent
{
public:
    std::unique_ptr<IVideoWindow> CreateVideoWindow() override { return std::make_unique<CWindow>(window); }
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override { heard.push_back({code, id}); }
    WindowLog window;
    std::vector<Heard> heard;
};

class VideoEngineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Runs before each test with a new folder. If an assertion fails here, the test body is
        // not run.
        av::CFilmWriter writer;
        std::string error;
        ASSERT_TRUE(writer.Open(Film(), kW, kH, kRate, av::PcmClip{}, error)) << error;
        for (int n = 0; n < kFrames; ++n) {
            const std::uint32_t grey = static_cast<std::uint32_t>(30 * n);
            // The shifts bind tighter than the bars: for n = 7 the level is 210, 0xD2, and the
            // pixel becomes 0xFFD2D2D2.
            std::vector<std::uint32_t> px(kW * kH, 0xFF000000u | grey << 16 | grey << 8 | grey);
            ASSERT_TRUE(writer.AddFrame(px.data()));
        }
        ASSERT_TRUE(writer.Finish());
    }

    std::string Film() const { return (m_dir / "film.avi"); }
    MediaDeviceId Open(IVideoParent* parent, const std::string& alias = "VidF1")
    {
        MediaDeviceId id = 0;
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one. After a failure the caller goes on with whatever id was
        // written.
        EXPECT_EQ(m_engine.OpenFile(Film(), alias, parent, id), 0u);
        return id;
    }
    std::uint32_t Position(MediaDeviceId id)
    {
        std::uint32_t p = 0;
        EXPECT_EQ(m_engine.GetPosition(id, p), 0u);
        return p;
    }
    std::uint32_t Mode(MediaDeviceId id)
    {
        std::uint32_t m = 0;
        EXPECT_EQ(m_engine.GetMode(id, m), 0u);
        return m;
    }
    void At(std::uint32_t ms)
    {
        // Takes an absolute time. A call such as At(m_now + 20) works because the argument is
        // computed before the clock is set.
        m_now = ms;
        m_engine.Pump();
    }

    TempDir m_dir;
    std::uint32_t m_now = 1000;
    // Declared last and so destroyed first, while the clock its lambda reads and the folder
    // holding its film still exist.
    av::CVideoEngine m_engine{nullptr, [this] { return m_now; }};
};

TEST_F(VideoEngineTest, FilmPlaysItsFramesInTimeAndReportsTheEnd)
{
    CParent parent;
    const MediaDeviceId id = Open(&parent);
    std::uint32_t length = 0;
    ASSERT_EQ(m_engine.GetLength(id, length), 0u);
    EXPECT_EQ(length, std::uint32_t(kFrames));
    EXPECT_EQ(parent.window.frames, std::vector<int>{0});  // the first frame waits in the hidden window
    EXPECT_FALSE(parent.window.shown);
    EXPECT_EQ(Mode(id), MCI_MODE_STOP);

    CListener listener;
    ASSERT_EQ(m_engine.Play(id, &listener, false), 0u);
    EXPECT_TRUE(parent.window.shown);
    EXPECT_EQ(Mode(id), MCI_MODE_PLAY);
    // 260 ms is in frame 1 and 1010 ms in frame 4. Nothing is pumped in between, so frames 2 and 3
    // are dropped rather than shown late, which the list of frames below confirms.
    At(1000 + 260);
    At(1000 + 1010);
    EXPECT_EQ(Position(id), 4u);
    EXPECT_EQ(parent.window.frames, (std::vector<int>{0, 1, 4}));
    EXPECT_TRUE(listener.heard.empty());
    // At 1999 ms the last frame is still being shown; the film is over only after that frame has
    // had its full 250 ms.
    At(1000 + 1999);
    EXPECT_EQ(Mode(id), MCI_MODE_PLAY);
    At(1000 + 2000);
    EXPECT_EQ(Mode(id), MCI_MODE_STOP);
    // Positions run from 0 to 8, one more than there are frames: 8 means behind the last frame,
    // while the picture stays on frame 7.
    EXPECT_EQ(Position(id), std::uint32_t(kFrames));  // at the end, the last frame showing
    EXPECT_EQ(parent.window.frames.back(), kFrames - 1);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(listener.heard[0].id, id);

    // Playing from the end is over at once; a new play supersedes an old one.
    ASSERT_EQ(m_engine.Play(id, &listener, false), 0u);
    At(3100);
    ASSERT_EQ(listener.heard.size(), 2u);
    EXPECT_EQ(listener.heard[1].code, MCI_NOTIFY_SUCCESSFUL);
    // Without going back to the start, the next play would be over at once like the one above, and
    // there would be nothing to supersede.
    m_engine.SeekToStart(id);
    m_engine.Play(id, &listener, false);
    m_engine.Play(id, &parent, false);
    At(3200);
    ASSERT_EQ(listener.heard.size(), 3u);
    EXPECT_EQ(listener.heard[2].code, MCI_NOTIFY_SUPERSEDED);
    m_engine.Close(id);  // the film's window goes before the parent it reports to
}

TEST_F(VideoEngineTest, PauseAndStopHoldTheFrameAndStepsMoveAndReportAtOnce)
{
    CParent parent;
    const MediaDeviceId id = Open(&parent);
    CListener listener;
    // Either ends a play where it has got to, with that frame showing; the pause is last, so
    // the steps below start from it.
    const struct {
        const char* what;
        std::function<std::uint32_t()> end;
        std::uint32_t mode;
    } cases[] = {
        {"stop", [&] { return m_engine.Stop(id); }, MCI_MODE_STOP},
        {"pause", [&] { return m_engine.Pause(id); }, MCI_MODE_PAUSE},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        listener.heard.clear();
        m_engine.SeekToStart(id);
        m_engine.Play(id, &listener, false);
        // The clock moves without a Pump, so Stop and Pause have to work out the position
        // themselves: 760 / 250 gives frame 3, and they must also present it.
        m_now += 760;
        ASSERT_EQ(c.end(), 0u);
        EXPECT_EQ(Mode(id), c.mode);
        EXPECT_EQ(Position(id), 3u);
        EXPECT_EQ(parent.window.frames.back(), 3);
        At(m_now + 5000);  // time passes, the film stays
        EXPECT_EQ(Position(id), 3u);
        ASSERT_EQ(listener.heard.size(), 1u);
        EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_ABORTED);
    }

    // Two back from frame 3, where the pause left the film, is frame 1.
    ASSERT_EQ(m_engine.Step(id, 2, true, &parent), 0u);
    EXPECT_EQ(Position(id), 1u);
    EXPECT_EQ(parent.window.frames.back(), 1);
    EXPECT_TRUE(parent.heard.empty());  // not from inside the call
    m_engine.Pump();
    ASSERT_EQ(parent.heard.size(), 1u);
    EXPECT_EQ(parent.heard[0].code, MCI_NOTIFY_SUCCESSFUL);
    // A step that would leave the film is refused whole, not shortened: 1 - 2 is below 0, and 1 +
    // 8 is beyond 8. The step of 7 that follows lands exactly on 8, which is allowed. All three
    // results depend on the refused steps not moving the film.
    EXPECT_EQ(m_engine.Step(id, 2, true, &parent), MCIERR_OUTOFRANGE);
    EXPECT_EQ(m_engine.Step(id, kFrames, false, &parent), MCIERR_OUTOFRANGE);
    ASSERT_EQ(m_engine.Step(id, kFrames - 1, false, &parent), 0u);
    EXPECT_EQ(Position(id), std::uint32_t(kFrames));

    // Going on from a frame: the rest of the film, in time.
    m_engine.Step(id, 4, true, &parent);
    // Starts from frame 4, as 8 - 4, so four frames or 1000 ms are left: still playing after 990
    // ms, over after 1010.
    m_engine.Play(id, &listener, false);
    At(m_now + 990);
    EXPECT_EQ(Mode(id), MCI_MODE_PLAY);
    At(m_now + 20);
    EXPECT_EQ(Mode(id), MCI_MODE_STOP);

    // Positions in milliseconds once asked for.
    ASSERT_EQ(m_engine.SetTimeFormat(id, VideoTimeFormat::Milliseconds), 0u);
    std::uint32_t length = 0;
    m_engine.GetLength(id, length);
    // The same film in the new unit: 8 frames at 4 a second are 2000 ms, and the end position
    // changes with the length.
    EXPECT_EQ(length, 2000u);
    EXPECT_EQ(Position(id), 2000u);
    m_engine.Close(id);
}

TEST_F(VideoEngineTest, OpeningRefusesWhatItCannotPlayAndAliasesInUse)
{
    MediaDeviceId id = 0;
    EXPECT_EQ(m_engine.OpenFile((m_dir / "none.avi"), "VidF1", nullptr, id), MCIERR_FILE_NOT_FOUND);
    std::ofstream((m_dir / "junk.avi")) << "RIFF not a film at all";
    EXPECT_EQ(m_engine.OpenFile((m_dir / "junk.avi"), "VidF1", nullptr, id), MCIERR_INVALID_FILE);
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(m_engine.OpenDevices(), 0u);

    MediaDeviceId device = 0;
    EXPECT_EQ(m_engine.OpenDevice("waveaudio", "Vid0", device), MCIERR_INVALID_DEVICE_NAME);
    ASSERT_EQ(m_engine.OpenDevice("AVIVideo", "Vid0", device), 0u);
    EXPECT_GE(device, 0x10000u);
    // Aliases are compared without regard to case, so "vid0" clashes with "Vid0", and the lookup
    // of "VID0" below finds it. The lookup goes by alias, not by device type, and gives 0 when
    // nothing matches.
    EXPECT_EQ(m_engine.OpenDevice(kAviVideo, "vid0", id), MCIERR_DUPLICATE_ALIAS);
    EXPECT_EQ(m_engine.DeviceByName("VID0"), device);
    EXPECT_EQ(m_engine.DeviceByName(kAviVideo), 0u);
    std::uint32_t mode = 0;
    EXPECT_EQ(m_engine.GetMode(device, mode), MCIERR_UNSUPPORTED_FUNCTION);  // a device is not a film

    // A film without a window still keeps its time.
    const MediaDeviceId film = Open(nullptr);
    EXPECT_EQ(m_engine.OpenFile(Film(), "VidF1", nullptr, id), MCIERR_DUPLICATE_ALIAS);
    // A made-up address that is not followed. It makes sure the engine writes the null itself
    // instead of leaving the variable as it was.
    IVideoWindow* window = reinterpret_cast<IVideoWindow*>(1);
    ASSERT_EQ(m_engine.GetWindow(film, window), 0u);
    EXPECT_EQ(window, nullptr);
    ASSERT_EQ(m_engine.Play(film, nullptr, false), 0u);
    At(m_now + 2000);
    EXPECT_EQ(Mode(film), MCI_MODE_STOP);
}

TEST_F(VideoEngineTest, ClosingEndsThePlayTakesTheWindowAndTargetsThatGoHearNothing)
{
    const ScopedVideoEngine installed(m_engine);
    CParent parent;
    const MediaDeviceId id = Open(&parent);
    CListener stays;
    m_engine.Play(id, &stays, true);
    EXPECT_TRUE(parent.window.fullScreen);
    ASSERT_EQ(m_engine.Close(id), 0u);
    // The window goes within the call to Close, while the aborted notice still waits for the next
    // Pump.
    EXPECT_FALSE(parent.window.alive);
    EXPECT_EQ(m_engine.OpenDevices(), 0u);
    m_engine.Pump();
    ASSERT_EQ(stays.heard.size(), 1u);
    EXPECT_EQ(stays.heard[0].code, MCI_NOTIFY_ABORTED);

    const MediaDeviceId again = Open(&parent);
    {
        // The test makes no Forget call for this listener, so its going out of scope while the
        // engine is installed has to be enough to drop the notice that Stop queued.
        CListener goes;
        m_engine.Play(again, &goes, true);
        m_engine.Stop(again);  // an aborted play owed to a listener about to go
        EXPECT_FALSE(parent.window.fullScreen);
    }
    m_engine.Pump();  // would reach a listener that is gone
    m_engine.Close(again);
}

// The player of the toolkit on the real engine: a film resumed from where it was paused.
TEST_F(VideoEngineTest, PlayerPausesAndResumesWhereItStood)
{
    const ScopedVideoEngine installed(m_engine);
    {
        CParent parent;
        // Declared after the parent and so destroyed before it, which lets the film's window go
        // while the log it writes to still exists.
        CAviPlayer player;
        ASSERT_TRUE(player.OpenFile(Film(), &parent));
        EXPECT_EQ(player.GetLength(), std::uint32_t(kFrames));
        EXPECT_EQ(player.GetVideoWindow() != nullptr, true);
        CListener listener;
        ASSERT_TRUE(player.PlayFromStart(&listener));
        // 1260 / 250 gives frame 5. As nothing has been pumped, Pause has to take the position
        // from the clock itself.
        m_now += 1260;
        ASSERT_TRUE(player.Pause());
        EXPECT_EQ(player.GetPosition(), 5u);
        ASSERT_TRUE(player.Resume());
        EXPECT_EQ(player.GetMode(), std::uint32_t(MCI_MODE_PLAY));
        // Three frames, 750 ms, are left after frame 5. Had the film resumed from the start, it
        // would still be playing now.
        At(m_now + 760);
        EXPECT_EQ(player.GetMode(), std::uint32_t(MCI_MODE_STOP));
        EXPECT_EQ(parent.window.frames.back(), kFrames - 1);
        // The resumed play reports to the parent, the window that hears of the steps.
        ASSERT_FALSE(parent.heard.empty());
        EXPECT_EQ(parent.heard.back().code, MCI_NOTIFY_SUCCESSFUL);
        EXPECT_EQ(m_engine.OpenDevices(), 2u);
    }
    // The player was not closed by hand; its destructor has to give back both devices counted
    // above.
    EXPECT_EQ(m_engine.OpenDevices(), 0u);
}

}  // namespace
