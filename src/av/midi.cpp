/*
 * Turns a MIDI file's bytes into 16-bit stereo frames with FluidSynth, either whole into a clip or
 * bit by bit into a stream. Start puts a stream on a list, one renderer thread fills its ring, and
 * the reader drains it through Read. The frame counters, flags and list sit behind a single lock,
 * which the thread lets go while it loads a sound font, renders a block or frees a synthesizer, so
 * a reader waits for short copies at most. A stream leaves the list once rendered, failed or
 * cancelled, yet its holder can still read what the ring has left.
 */
#include "av/midi_stream.h"
#include "av/pcm.h"

#include "core/archive/game_file.h"
#include "core/toolkit/midi_file.h"

#include <fluidsynth.h>

#include <algorithm>
#include <filesystem>

namespace av {

// FluidSynth with the General MIDI sound font, playing one file.
class CMidiSynth
{
public:
    CMidiSynth() = default;
    // The player uses the synthesizer and the synthesizer uses the settings, so they go in the
    // reverse order of their making. Open can stop at any stage, hence the null checks.
    ~CMidiSynth()
    {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
        }
        if (m_synth)
            delete_fluid_synth(m_synth);
        if (m_settings)
            delete_fluid_settings(m_settings);
    }
    CMidiSynth(const CMidiSynth&) = delete;
    CMidiSynth& operator=(const CMidiSynth&) = delete;

    // Call it once per object: the pointers are overwritten without being freed. After a failure
    // the destructor clears up whatever was made.
    bool Open(const std::vector<std::uint8_t>& file, std::string& error)
    {
        const std::string font = SoundFontPath();
        if (font.empty()) {
            error = "no General MIDI sound font is installed";
            return false;
        }
        // FluidSynth's log functions belong to the whole process, and Open can run on the renderer
        // thread and on a caller of RenderMidiFile at once.
        static std::once_flag quiet;
        std::call_once(quiet, [] {
            fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
            fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
            fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
        });
        m_settings = new_fluid_settings();
        if (!m_settings) {
            error = "cannot start the synthesizer";
            return false;
        }
        fluid_settings_setnum(m_settings, "synth.sample-rate", kSampleRate);
        fluid_settings_setint(m_settings, "synth.chorus.active", 0);
        m_synth = new_fluid_synth(m_settings);
        bool ok = m_synth && fluid_synth_sfload(m_synth, font.c_str(), 1) != FLUID_FAILED;
        m_player = ok ? new_fluid_player(m_synth) : nullptr;
        // Each step runs only if the one before it succeeded, so no player is made for a
        // synthesizer without a font.
        ok = ok && m_player && fluid_player_add_mem(m_player, file.data(), file.size()) == FLUID_OK &&
             fluid_player_play(m_player) == FLUID_OK;
        if (!ok)
            error = "cannot render the song";
        return ok;
    }

    // The next frames of the song, interleaved stereo.
    void Write(std::int16_t* out, int frames) { fluid_synth_write_s16(m_synth, frames, out, 0, 2, out, 1, 2); }

private:
    fluid_settings_t* m_settings = nullptr;
    fluid_synth_t* m_synth = nullptr;
    fluid_player_t* m_player = nullptr;
};

namespace {

constexpr int kBlock = 1024;                          // frames rendered at a time
constexpr std::size_t kAhead = kSampleRate;           // frames kept ready: a second
// 44100 + 1024 = 45124 frames. A block is rendered only while fewer than 44100 frames wait, which
// leaves at least 1025 free, so it never overwrites unread sound.
constexpr std::size_t kRing = kAhead + kBlock;        // room for a block beyond that

bool ReadMidiFile(const std::string& path, std::vector<std::uint8_t>& bytes)
{
    try {
        bytes = ReadWholeFile(path, kMaxMidiFileBytes);
    } catch (const std::exception&) {
        return false;
    }
    return bytes.size() <= kMaxMidiFileBytes;
}

// 1500 ms gives 66150 frames. The cast comes before the product because the longest song, 300000
// ms, makes 13230000000 before the division, too much for 32 bits.
std::size_t FramesOf(std::uint32_t ms)
{
    return static_cast<std::size_t>(std::min(ms, kMaxMidiMs)) * kSampleRate / 1000;
}

}  // namespace

bool MidiDurationMs(const std::vector<std::uint8_t>& bytes, std::uint32_t& ms)
{
    // The leading :: reaches the parser outside av; the overloads in av take no span.
    return ::MidiDurationMs(std::span<const std::uint8_t>(bytes), ms);
}

bool MidiDurationMs(const std::string& path, std::uint32_t& ms)
{
    std::vector<std::uint8_t> bytes;
    return ReadMidiFile(path, bytes) && MidiDurationMs(bytes, ms);
}

// The paths are tried in order and the first that exists wins. With none, CMidiSynth::Open fails
// and so does the song.
std::string SoundFontPath()
{
    for (const char* p : {"/usr/share/sounds/sf2/TimGM6mb.sf2", "/usr/share/sounds/sf2/default-GM.sf2",
                          "/usr/share/sounds/sf2/FluidR3_GM.sf2"})
        if (std::filesystem::exists(p))
            return p;
    return {};
}

bool RenderMidiFile(const std::string& path, PcmClip& clip, std::string& error)
{
    clip.samples.clear();
    std::vector<std::uint8_t> bytes;
    std::uint32_t ms = 0;
    if (!ReadMidiFile(path, bytes) || !MidiDurationMs(bytes, ms)) {
        error = path + " is not a MIDI file";
        return false;
    }
    CMidiSynth synth;
    if (!synth.Open(bytes, error))
        return false;
    // The song plus a second for the last notes to die away, within the longest a song plays.
    const std::size_t frames = FramesOf(ms) + std::min<std::size_t>(kSampleRate, FramesOf(kMaxMidiMs) - FramesOf(ms));
    // A song of 10 s gets 441000 + 44100 = 485100 frames; one of 299.5 s gets only the 22050 left
    // before the limit. The last of the blocks below is cut to what remains, 748 frames in the
    // first case, so nothing is written past the clip.
    clip.samples.resize(frames * kChannels);
    for (std::size_t done = 0; done < frames; done += kBlock)
        synth.Write(clip.samples.data() + done * kChannels, static_cast<int>(std::min<std::size_t>(kBlock, frames - done)));
    return true;
}

// --- streams ---------------------------------------------------------------------

struct CMidiStream::Shared
{
    std::mutex lock;
    std::condition_variable wake;  // the renderer: a stream started, was read or cancelled
    // The list shares ownership, so a stream its player has dropped lives on until the renderer
    // takes it off.
    std::vector<std::shared_ptr<CMidiStream>> streams;
    bool quit = false;
};

CMidiStream::CMidiStream(std::shared_ptr<Shared> shared, std::shared_ptr<const std::vector<std::uint8_t>> file,
                         std::size_t frames)
    : m_shared(std::move(shared)), m_file(std::move(file)), m_frames(frames), m_ring(kRing * kChannels)
{
}

// Defined here because m_synth can only be destroyed where CMidiSynth is a complete type.
CMidiStream::~CMidiStream() = default;

std::size_t CMidiStream::Read(std::int16_t* out, std::size_t frames)
{
    std::lock_guard guard(m_shared->lock);
    const std::size_t n = std::min(frames, m_written - m_read);
    for (std::size_t i = 0; i < n; ++i) {
        // The counters run on from the song's start and wrap only here: frame 45123 lies at sample
        // 90246, frame 45124 at sample 0 again.
        const std::size_t at = (m_read + i) % kRing * kChannels;
        out[i * kChannels] = m_ring[at];
        out[i * kChannels + 1] = m_ring[at + 1];
    }
    m_read += n;
    // A read that took nothing made no room, so there is no reason to wake the renderer.
    if (n != 0)
        m_shared->wake.notify_one();
    return n;
}

bool CMidiStream::Ended() const
{
    std::lock_guard guard(m_shared->lock);
    // A short Read may only mean that the renderer is behind; this tells the end apart from that.
    // A failure ends the stream even with frames unread.
    return m_failed || m_read >= m_frames;
}

bool CMidiStream::Failed() const
{
    std::lock_guard guard(m_shared->lock);
    return m_failed;
}

void CMidiStream::Cancel()
{
    std::lock_guard guard(m_shared->lock);
    m_cancelled = true;
    // The renderer may be asleep over a full ring that nobody will read again; it must wake to
    // drop the stream and free its synthesizer.
    m_shared->wake.notify_one();
}

// Run uses m_shared at once, so m_shared must stay declared before m_thread in the class.
CMidiRenderer::CMidiRenderer() : m_shared(std::make_shared<CMidiStream::Shared>()), m_thread([this] { Run(); }) {}

CMidiRenderer::~CMidiRenderer()
{
    {
        std::lock_guard guard(m_shared->lock);
        m_shared->quit = true;
        m_shared->wake.notify_one();
    }
    m_thread.join();
}

std::shared_ptr<CMidiStream> CMidiRenderer::Start(std::shared_ptr<const std::vector<std::uint8_t>> file,
                                                  std::size_t frames)
{
    // The constructor is private, which rules out make_shared. A song that cannot be rendered is
    // not reported here but later, through Failed.
    std::shared_ptr<CMidiStream> stream(new CMidiStream(m_shared, std::move(file), frames));
    std::lock_guard guard(m_shared->lock);
    m_shared->streams.push_back(stream);
    m_shared->wake.notify_one();
    return stream;
}

// Each pass gives a stream at most one step, a synthesizer or one block, so several songs advance
// in turn and none starves the others.
void CMidiRenderer::Run()
{
    CMidiStream::Shared& shared = *m_shared;
    std::vector<std::int16_t> block(kBlock * kChannels);
    std::unique_lock lock(shared.lock);
    while (!shared.quit) {
        bool worked = false;
        // Streams may start while the lock is let go for the slow parts, so go over a copy.
        const std::vector<std::shared_ptr<CMidiStream>> streams = shared.streams;
        for (const std::shared_ptr<CMidiStream>& s : streams) {
            if (shared.quit)
                break;
            if (s->m_cancelled || s->m_failed || s->m_written >= s->m_frames)
                continue;
            if (!s->m_synth) {
                // Loading the sound font takes a while; the reader does not wait for it.
                lock.unlock();
                auto synth = std::make_unique<CMidiSynth>();
                std::string error;
                const bool ok = synth->Open(*s->m_file, error);
                lock.lock();
                if (ok)
                    s->m_synth = std::move(synth);
                else
                    s->m_failed = true;
                worked = true;
                continue;
            }
            const std::size_t space = kRing - (s->m_written - s->m_read);
            // The last block is cut to the song's length: 2500 frames are rendered as 1024, 1024
            // and 452.
            const std::size_t n = std::min<std::size_t>(kBlock, s->m_frames - s->m_written);
            if (s->m_written - s->m_read >= kAhead || space < n)
                continue;
            // Only this thread moves m_written, and a reader can only free more room meanwhile, so
            // the space found above still holds when the lock is back.
            lock.unlock();
            s->m_synth->Write(block.data(), static_cast<int>(n));
            lock.lock();
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t at = (s->m_written + i) % kRing * kChannels;
                s->m_ring[at] = block[i * kChannels];
                s->m_ring[at + 1] = block[i * kChannels + 1];
            }
            s->m_written += n;
            worked = true;
        }
        // Songs rendered to the end or let go free their synthesizers here, on this thread.
        std::vector<std::unique_ptr<CMidiSynth>> done;
        std::erase_if(shared.streams, [&](const std::shared_ptr<CMidiStream>& s) {
            if (!(s->m_cancelled || s->m_failed || s->m_written >= s->m_frames))
                return false;
            done.push_back(std::move(s->m_synth));
            return true;
        });
        if (!done.empty()) {
            lock.unlock();
            done.clear();
            lock.lock();
            // The lock was let go, so a wake-up may have been missed; look again instead of
            // waiting.
            continue;
        }
        // A pass that did no work never released the lock, so no notification can have slipped in
        // before this wait.
        if (!worked)
            shared.wake.wait(lock);
    }
    // Whatever still plays ends here.
    std::vector<std::unique_ptr<CMidiSynth>> done;
    for (const std::shared_ptr<CMidiStream>& s : shared.streams) {
        // A song already rendered to its end is not failed: its reader can still finish the ring.
        s->m_failed = s->m_written < s->m_frames;
        done.push_back(std::move(s->m_synth));
    }
    shared.streams.clear();
    // The synthesizers in done are freed as the function returns, so the lock must be gone by
    // then.
    lock.unlock();
}

}  // namespace av
