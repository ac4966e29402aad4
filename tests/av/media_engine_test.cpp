/*
 * Exercises the media engine, the MIDI code, the wave decoder and the film reader and writer on
 * small files that the tests build in a temporary folder. Silent engines run on m_now, which a
 * test moves by hand, so their ends are exact to the millisecond; Device engines run in real time
 * and their tests allow slack, or skip without an audio driver. In both cases a play's end is
 * queued and reaches the listener at a later Pump, so the tests go Play, let time pass, Pump, and
 * then read what was heard.
 */
#include "av/film.h"
#include "av/media_engine.h"
#include "av/midi_stream.h"
#include "av/pcm.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct Heard
{
    std::uint32_t code;
    MediaDeviceId id;
};

// Keeps every notice in order of arrival, so a test can tell a missing notice from a doubled one.
// The engine holds a plain pointer to it: it has to outlive the last Pump that may reach it, or be
// passed to Forget first.
class CListener final : public IMediaNotifyTarget
{
public:
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override { heard.push_back({code, id}); }
    std::vector<Heard> heard;
};

// Makes interleaved stereo whose right channel is the negative of the left, so swapped or merged
// channels would not compare equal. The length is in frames, two samples each, and a fraction of a
// frame is cut off.
av::PcmClip Tone(int ms, double hz = 440.0)
{
    av::PcmClip clip;
    const int frames = av::kSampleRate * ms / 1000;
    for (int i = 0; i < frames; ++i) {
        const auto s = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / av::kSampleRate));
        clip.samples.push_back(s);
        clip.samples.push_back(static_cast<std::int16_t>(-s));
    }
    return clip;
}

// One quarter note at the default tempo (500 ms) followed by the end of the track.
std::vector<std::uint8_t> QuarterNoteMidi()
{
    // The header sets 0x01E0 = 480 ticks a quarter. The delta time 0x83 0x60 is a variable-length
    // number, 3 * 128 + 96 = 480, so the note lasts exactly one quarter. The track length 13 is
    // the sum of the three events, 4 + 5 + 4 bytes, and must change with them.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 13,
            0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
}

// 36 bytes that claim to play for years: the slowest tempo, one tick a quarter and the longest
// delta time before the end of the track.
std::vector<std::uint8_t> EndlessMidi()
{
    // The tempo is 0xFFFFFF microseconds, about 16.8 seconds a tick, and the delta time is
    // 0x0FFFFFFF ticks. That makes some 4.5e12 ms, far more than 32 bits hold, so a length
    // computed in 32 bits would wrap around.
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x00, 0x01, 'M', 'T', 'r', 'k', 0, 0, 0, 14,
            0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00};
}

class AvTest : public ::testing::Test
{
protected:
    std::string Path(const char* name) const { return m_dir / name; }
    std::string Write(const char* name, const std::vector<std::uint8_t>& bytes) const
    {
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete on disk before its path is returned.
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                          static_cast<std::streamsize>(bytes.size()));
        return Path(name);
    }

    TempDir m_dir{"brv-av"};
    // Milliseconds, read by the silent engines through a lambda over this field. Their time stands
    // still until a test changes it, and the change shows at their next look at the clock.
    std::uint32_t m_now = 5000;
};

TEST_F(AvTest, SilentEngineKeepsTheSoundsLengthAndEndsEachPlayOnce)
{
    ASSERT_TRUE(av::WriteWaveFile(Path("half.wav"), Tone(500)));
    av::CMediaEngine engine(av::CMediaEngine::Output::Silent, [this] { return m_now; });
    CListener listener;
    MediaDeviceId id = 0;
    ASSERT_EQ(engine.Open(kWaveAudio, Path("half.wav"), id), 0u);
    std::string product;
    EXPECT_EQ(engine.Product(id, product), 0u);
    EXPECT_EQ(product, "Brellhaven silent mixer");

    ASSERT_EQ(engine.Play(id, &listener), 0u);
    // The sound lasts 500 ms: at 499 the play is still running, and one millisecond later it is
    // over.
    m_now += 499;
    engine.Pump();
    EXPECT_TRUE(listener.heard.empty());
    m_now += 1;
    engine.Pump();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_SUCCESSFUL);
    EXPECT_EQ(listener.heard[0].id, id);
    m_now += 1000;
    engine.Pump();
    EXPECT_EQ(listener.heard.size(), 1u);

    // Each way of ending a play early, with its code; none is told inside the call.
    const struct {
        const char* what;
        std::function<void()> end;
        std::uint32_t code;
    } cases[] = {
        {"play again", [&] { engine.Play(id, &listener); }, MCI_NOTIFY_SUPERSEDED},
        {"seek", [&] { engine.SeekToStart(id); }, MCI_NOTIFY_ABORTED},
        {"stop", [&] { engine.Stop(id); }, MCI_NOTIFY_ABORTED},
    };
    for (const auto& c : cases) {
        listener.heard.clear();
        ASSERT_EQ(engine.Play(id, &listener), 0u);
        // 100 ms is well short of the sound's 500, so the play is still running when the case ends
        // it.
        m_now += 100;
        engine.Pump();
        c.end();
        // The notice is only queued by the call. Hearing it here would mean the listener can be
        // entered while its own call into the engine is still going on.
        EXPECT_TRUE(listener.heard.empty()) << c.what;
        engine.Pump();
        ASSERT_EQ(listener.heard.size(), 1u) << c.what;
        EXPECT_EQ(listener.heard[0].code, c.code) << c.what;
        // The "play again" case leaves its second play running. It is stopped and its notice
        // pumped out here, before the next case clears the list; otherwise that notice would be
        // counted there.
        engine.Stop(id);
        engine.Pump();
    }

    // A closed device's play ends as aborted; a forgotten target hears nothing.
    listener.heard.clear();
    engine.Play(id, &listener);
    // The play's notice outlives the device: it is delivered by the Pump after the close, although
    // the id is refused from now on.
    EXPECT_EQ(engine.Close(id), 0u);
    engine.Pump();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_ABORTED);
    EXPECT_EQ(engine.Play(id, &listener), MCIERR_INVALID_DEVICE_ID);
    {
        CListener gone;
        ASSERT_EQ(engine.Open(kWaveAudio, Path("half.wav"), id), 0u);
        engine.Play(id, &gone);
        engine.Stop(id);
        // Stop has queued a notice for this listener, which dies at the closing brace. Forget has
        // to come between the two, or the Pump below would call through a dangling pointer.
        engine.Forget(&gone);
    }
    engine.Pump();
}

TEST_F(AvTest, OpenRefusesWhatCannotPlay)
{
    av::CMediaEngine engine(av::CMediaEngine::Output::Silent, [this] { return m_now; });
    Write("noise.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    std::vector<std::uint8_t> midi = QuarterNoteMidi();
    Write("tune.mid", midi);
    // Five bytes less takes the end-of-track event and the last byte of the note-off, while the
    // track header still claims 13 bytes and only 8 are left.
    midi.resize(midi.size() - 5);
    Write("cut.mid", midi);
    const struct {
        const char* type;
        std::string path;
        std::uint32_t error;
    } cases[] = {
        {kWaveAudio, Path("missing.wav"), MCIERR_FILE_NOT_FOUND},
        {kWaveAudio, Path("noise.wav"), MCIERR_INVALID_FILE},
        {kSequencer, Path("cut.mid"), MCIERR_INVALID_FILE},
        {kSequencer, Path("noise.wav"), MCIERR_INVALID_FILE},
        {"avivideo", Path("tune.mid"), MCIERR_INVALID_DEVICE_NAME},
        {"", Path("tune.mid"), MCIERR_INVALID_DEVICE_NAME},
        {kSequencer, Path("tune.mid"), 0},
    };
    for (const auto& c : cases) {
        // Starts at a value other than 0 so that a refusal must write the 0 itself. The second
        // check works both ways: an id exactly when there is no error.
        MediaDeviceId id = 99;
        EXPECT_EQ(engine.Open(c.type, c.path, id), c.error) << c.path;
        EXPECT_EQ(id == 0, c.error != 0) << c.path;
    }
    // Just the last case opened something, and it was not closed; a refused file must leave no
    // device behind.
    EXPECT_EQ(engine.OpenDevices(), 1u);
}

TEST_F(AvTest, MidiLengthFollowsTheTempoMap)
{
    std::uint32_t ms = 0;
    ASSERT_TRUE(av::MidiDurationMs(QuarterNoteMidi(), ms));
    EXPECT_EQ(ms, 500u);
    // At 250000 microseconds a quarter the same note lasts half as long.
    std::vector<std::uint8_t> fast = QuarterNoteMidi();
    const std::vector<std::uint8_t> tempo = {0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90};
    // Offset 22 is the start of the events, after 14 bytes of file header and 8 of track header,
    // so the tempo applies before the note starts. 0x03D090 is 250000.
    fast.insert(fast.begin() + 22, tempo.begin(), tempo.end());
    // Byte 21 is the low byte of the track length, which grows from 13 to 20 with the 7 bytes put
    // in.
    fast[21] = static_cast<std::uint8_t>(13 + tempo.size());
    ASSERT_TRUE(av::MidiDurationMs(fast, ms));
    EXPECT_EQ(ms, 250u);
    // Every cut of the file is refused or read, never overrun.
    for (std::size_t n = 0; n < fast.size(); ++n) {
        // The result does not matter here. The copy has exactly n bytes, so a read past its end
        // can be caught by a memory checker; n = 0 passes an empty file.
        std::vector<std::uint8_t> cut(fast.begin(), fast.begin() + static_cast<std::ptrdiff_t>(n));
        av::MidiDurationMs(cut, ms);
    }
    // 20 bytes end inside the track header, which runs from byte 14 to 21, so there is no track to
    // measure.
    EXPECT_FALSE(av::MidiDurationMs(std::vector<std::uint8_t>(fast.begin(), fast.begin() + 20), ms));

    // From here on the synthesizer is needed. Skipping now marks the test as skipped, but a
    // failure in the checks above still counts.
    if (av::SoundFontPath().empty())
        GTEST_SKIP() << "no sound font";
    av::PcmClip clip;
    std::string error;
    ASSERT_TRUE(av::RenderMidiFile(Write("tune.mid", QuarterNoteMidi()), clip, error)) << error;
    // The clip is longer than MidiDurationMs says: 500 ms of song and 1000 ms more after its end.
    EXPECT_EQ(clip.Frames(), static_cast<std::size_t>(av::kSampleRate) * 1500 / 1000);
    int peak = 0;
    for (std::int16_t s : clip.samples)
        peak = std::max(peak, std::abs(int(s)));
    EXPECT_GT(peak, 500);
}

TEST_F(AvTest, WaveFilesDecodeToTheSamplesWritten)
{
    const av::PcmClip tone = Tone(250, 1000);
    ASSERT_TRUE(av::WriteWaveFile(Path("tone.wav"), tone));
    av::PcmClip back;
    std::string error;
    ASSERT_TRUE(av::DecodeAudioFile(Path("tone.wav"), back, error)) << error;
    EXPECT_EQ(back.samples, tone.samples);
    EXPECT_FALSE(av::DecodeAudioFile(Path("none.wav"), back, error));
    // The clip still held the tone from the call before, so a failed decode has to empty it rather
    // than leave old samples.
    EXPECT_TRUE(back.samples.empty());
}

TEST_F(AvTest, FilmsDecodeFrameByFrameForwardAndBack)
{
    constexpr int kW = 64, kH = 48, kFrames = 12;
    av::CFilmWriter writer;
    std::string error;
    ASSERT_TRUE(writer.Open(Path("film.avi"), kW, kH, 12, Tone(1000), error)) << error;
    // Frame n: a white bar at x = 4n on dark blue.
    for (int n = 0; n < kFrames; ++n) {
        std::vector<std::uint32_t> px(kW * kH, 0xFF102040u);
        // The bar is 8 pixels wide; in the last frame, n = 11, it covers columns 44 to 51 and
        // stays inside the 64.
        for (int y = 0; y < kH; ++y)
            for (int x = 4 * n; x < 4 * n + 8; ++x)
                px[y * kW + x] = 0xFFFFFFFFu;
        ASSERT_TRUE(writer.AddFrame(px.data()));
    }
    ASSERT_TRUE(writer.Finish());

    av::CFilmReader reader;
    ASSERT_TRUE(reader.Open(Path("film.avi"), error)) << error;
    EXPECT_EQ(reader.Width(), kW);
    EXPECT_EQ(reader.Height(), kH);
    EXPECT_EQ(reader.FrameCount(), kFrames);
    EXPECT_NEAR(reader.FrameRate(), 12.0, 0.01);
    // Finds the bar in a decoded frame: the brightest green value in the middle row, and the
    // leftmost column on a tie, since only a greater value replaces the best.
    auto barAt = [&](int n) {
        std::vector<std::uint32_t> px;
        EXPECT_TRUE(reader.ReadFrame(n, px));
        int brightest = -1, best = -1;
        for (int x = 0; x < kW; ++x) {
            const int g = (px[24 * kW + x] >> 8) & 0xFF;
            if (g > best)
                best = g, brightest = x;
        }
        return brightest;
    };
    // Bars of neighbouring frames start 4 pixels apart, and the tolerance is narrower: frame 5
    // accepts columns 19 to 23, while frames 4 and 6 start at 16 and 24. The order jumps ahead and
    // back, so the reader cannot pass by just decoding the next frame.
    for (int n : {0, 1, 5, 11, 2, 0})
        EXPECT_NEAR(barAt(n), 4 * n + 1, 2) << "frame " << n;
    std::vector<std::uint32_t> px;
    EXPECT_FALSE(reader.ReadFrame(kFrames, px));
    EXPECT_FALSE(reader.ReadFrame(-1, px));

    av::PcmClip sound;
    ASSERT_TRUE(av::DecodeAudioFile(Path("film.avi"), sound, error)) << error;
    EXPECT_NEAR(static_cast<double>(sound.Frames()), av::kSampleRate, av::kSampleRate / 20);

    Write("bad.avi", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '});
    // The reader still has the good film open. A failed Open must leave it closed, not showing the
    // earlier film.
    EXPECT_FALSE(reader.Open(Path("bad.avi"), error));
    EXPECT_FALSE(reader.IsOpen());
}

TEST_F(AvTest, DeviceOutputMixesAndReportsTheEnd)
{
    ASSERT_TRUE(av::WriteWaveFile(Path("short.wav"), Tone(200)));
    av::CMediaEngine engine(av::CMediaEngine::Output::Device);
    if (!engine.HasDevice())
        GTEST_SKIP() << "no audio driver";
    CListener listener;
    MediaDeviceId id = 0;
    ASSERT_EQ(engine.Open(kWaveAudio, Path("short.wav"), id), 0u);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(engine.Play(id, &listener), 0u);
    auto clip = std::make_shared<av::PcmClip>(Tone(100));
    const std::uint32_t handle = engine.PlayClip(clip);
    // The deadline turns a notice that does not come into a failed count below instead of an
    // endless loop. Pump has to be called in the loop, because the notice is told from there.
    while (listener.heard.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(3)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine.Pump();
    }
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_SUCCESSFUL);
    // The sound lasts 200 ms; the bound leaves 50 ms of slack and still shows that the end was not
    // reported right at the start.
    EXPECT_GE(took.count(), 150);
    // The clip of 100 ms was mixed in beside the longer sound, so it has ended by the time that
    // one reports.
    EXPECT_FALSE(engine.IsClipPlaying(handle));
}

// However long a song claims to be, it plays for minutes at most, and a silent engine holds
// nothing for it but its length.
TEST_F(AvTest, ASongPlaysForMinutesAtMost)
{
    av::CMediaEngine engine(av::CMediaEngine::Output::Silent, [this] { return m_now; });
    CListener listener;
    MediaDeviceId id = 0;
    // The song is accepted and its length capped; it is not refused for what it claims.
    ASSERT_EQ(engine.Open(kSequencer, Write("endless.mid", EndlessMidi()), id), 0u);
    ASSERT_EQ(engine.Play(id, &listener), 0u);
    m_now += av::kMaxMidiMs - 1;
    engine.Pump();
    EXPECT_TRUE(listener.heard.empty());
    m_now += 1;
    engine.Pump();
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_SUCCESSFUL);

    // A file too large to be a song of ours is not read at all.
    std::vector<std::uint8_t> huge = QuarterNoteMidi();
    // The bytes added are zeros behind a complete song, so the size, one byte over the limit, is
    // what gets it refused.
    huge.resize(av::kMaxMidiFileBytes + 1);
    EXPECT_EQ(engine.Open(kSequencer, Write("huge.mid", huge), id), MCIERR_INVALID_FILE);
}

// A song streamed while it plays sounds exactly as the whole song rendered at once.
TEST_F(AvTest, AStreamedSongIsTheRenderedSong)
{
    if (av::SoundFontPath().empty())
        GTEST_SKIP() << "no sound font";
    av::PcmClip whole;
    std::string error;
    ASSERT_TRUE(av::RenderMidiFile(Write("tune.mid", QuarterNoteMidi()), whole, error)) << error;

    av::CMidiRenderer renderer;
    auto song = std::make_shared<const std::vector<std::uint8_t>>(QuarterNoteMidi());
    const std::shared_ptr<av::CMidiStream> stream = renderer.Start(song, whole.Frames());
    EXPECT_EQ(stream->Frames(), whole.Frames());
    std::vector<std::int16_t> heard;
    std::vector<std::int16_t> chunk(700 * av::kChannels);
    const auto start = std::chrono::steady_clock::now();
    while (!stream->Ended() && std::chrono::steady_clock::now() - start < std::chrono::seconds(20)) {
        // Read hands out at most 700 frames and may return fewer, so only n frames of the chunk
        // are new; the rest is left from earlier reads.
        const std::size_t n = stream->Read(chunk.data(), 700);
        heard.insert(heard.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(n * av::kChannels));
        // No frames before the end means the renderer has not got that far yet. The loop waits and
        // tries again, and does not take it for the end.
        if (n == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(stream->Failed());
    EXPECT_EQ(heard, whole.samples);
    EXPECT_EQ(stream->Read(chunk.data(), 700), 0u);
}

TEST_F(AvTest, ALongSongOnTheDeviceStopsAtOnce)
{
    if (av::SoundFontPath().empty())
        GTEST_SKIP() << "no sound font";
    CListener listener;
    MediaDeviceId id = 0;
    {
        // The inner scope destroys the engine with a song still playing. The listener is declared
        // outside, so it is still alive while that happens.
        av::CMediaEngine engine(av::CMediaEngine::Output::Device);
        if (!engine.HasDevice())
            GTEST_SKIP() << "no audio driver";
        ASSERT_EQ(engine.Open(kSequencer, Write("endless.mid", EndlessMidi()), id), 0u);
        ASSERT_EQ(engine.Play(id, &listener), 0u);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        engine.Pump();
        EXPECT_TRUE(listener.heard.empty());
        EXPECT_EQ(engine.Stop(id), 0u);
        engine.Pump();
        ASSERT_EQ(listener.heard.size(), 1u);
        EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_ABORTED);
        // Played again and left playing when the engine goes.
        ASSERT_EQ(engine.Play(id, &listener), 0u);
    }
    // And a short one on the device ends by itself after its length.
    av::CMediaEngine engine(av::CMediaEngine::Output::Device);
    // Drops the aborted notice of the first engine, so the wait below is for the short song's own
    // notice.
    listener.heard.clear();
    ASSERT_EQ(engine.Open(kSequencer, Write("tune.mid", QuarterNoteMidi()), id), 0u);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(engine.Play(id, &listener), 0u);
    while (listener.heard.empty() && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        engine.Pump();
    }
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].code, MCI_NOTIFY_SUCCESSFUL);
    // The note lasts 500 ms; 50 ms are allowed for the device running slightly ahead.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
}

// The audio library must not take the signals that end the game: with its handlers in place
// SIGINT and SIGTERM only queue an event that nobody reads.
TEST_F(AvTest, DeviceOutputLeavesSigintAndSigtermAlone)
{
    // The word struct is needed because the function sigaction hides the type of the same name.
    // The handlers are read before the engine exists, so the comparison holds whatever the test
    // program has installed.
    struct sigaction before[2], after[2];
    const int signals[2] = {SIGINT, SIGTERM};
    for (int i = 0; i < 2; ++i)
        ASSERT_EQ(sigaction(signals[i], nullptr, &before[i]), 0);
    {
        av::CMediaEngine engine(av::CMediaEngine::Output::Device);
        if (!engine.HasDevice())
            GTEST_SKIP() << "no audio driver";
        for (int i = 0; i < 2; ++i) {
            // A null new action only reads the current one and changes nothing.
            ASSERT_EQ(sigaction(signals[i], nullptr, &after[i]), 0);
            EXPECT_EQ(after[i].sa_handler, before[i].sa_handler) << "signal " << signals[i];
        }
    }
}

}  // namespace
