#pragma once

#include "av/completion_queue.h"
#include "av/midi_stream.h"
#include "av/pcm.h"
#include "core/media/media_device.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace av {

// The game's media engine. Wave files (and films' sound) are decoded with FFmpeg, MIDI files
// rendered with FluidSynth while they play (on a thread of their own, at most kMaxMidiMs of a
// song), and everything that plays is mixed into one SDL output. Without a sound device it runs
// silent: every play still lasts as long as its sound and ends with the same completion, so the
// game behaves as on a machine with speakers.
//
// Completions are queued and handed out by Pump on the user-interface thread; the mixer thread
// only marks voices finished. SetWake is told (from any thread) when Pump has something to do.
class CMediaEngine final : public IMediaEngine
{
public:
    enum class Output { Silent, Device };
    using Clock = std::function<std::uint32_t()>;  // milliseconds

    // Device output falls back to silent when no sound device opens.
    explicit CMediaEngine(Output output, Clock clock = {});
    ~CMediaEngine() override;
    CMediaEngine(const CMediaEngine&) = delete;
    CMediaEngine& operator=(const CMediaEngine&) = delete;

    bool HasDevice() const { return m_sdlDevice != 0; }

    std::uint32_t Open(const std::string& type, const std::string& path, MediaDeviceId& id) override;
    std::uint32_t Product(MediaDeviceId id, std::string& product) override;
    std::uint32_t SeekToStart(MediaDeviceId id) override;
    std::uint32_t Play(MediaDeviceId id, IMediaNotifyTarget* target) override;
    std::uint32_t Stop(MediaDeviceId id) override;
    std::uint32_t Close(MediaDeviceId id) override;
    void Forget(IMediaNotifyTarget* target) override;

    // Delivers the completions due now, in order.
    void Pump();
    void SetWake(std::function<void()> wake);

    // A clip of sound that no device owns (a film's track), from a frame on; its handle for
    // StopClip. It ends by itself without completion.
    std::uint32_t PlayClip(std::shared_ptr<const PcmClip> clip, std::size_t fromFrame = 0);
    void StopClip(std::uint32_t handle);
    bool IsClipPlaying(std::uint32_t handle);

    // Devices and voices, for tests.
    std::size_t OpenDevices() const { return m_devices.size(); }

private:
    // A clip, a song being rendered, or (silent) only a length.
    struct Voice
    {
        std::shared_ptr<const PcmClip> clip;
        std::shared_ptr<CMidiStream> stream;
        std::size_t frames = 0;
        std::size_t position = 0;
        std::uint32_t startMs = 0;
        bool finished = false;
        bool failed = false;
        std::uint32_t DurationMs() const { return static_cast<std::uint32_t>(frames * 1000 / kSampleRate); }
    };
    struct Device
    {
        std::string type;
        std::string path;
        std::shared_ptr<const PcmClip> clip;  // wave: decoded on the first play
        std::shared_ptr<const std::vector<std::uint8_t>> song;  // MIDI: the file
        std::uint32_t durationMs = 0;
        IMediaNotifyTarget* target = nullptr;
        std::uint32_t voice = 0;  // 0 when not playing
    };
    void EndPlay(Device& device, MediaDeviceId id, std::uint32_t code);
    std::uint32_t StartVoice(Voice voice, std::size_t from);
    void RemoveVoice(std::uint32_t voice);
    bool VoiceFinished(std::uint32_t voice, bool* failed = nullptr);
    void Mix(std::int16_t* out, int frames);
    static void AudioCallback(void* self, std::uint8_t* stream, int bytes);

    Clock m_clock;
    std::uint32_t m_sdlDevice = 0;
    std::map<MediaDeviceId, Device> m_devices;
    MediaDeviceId m_lastId = 0;
    CCompletionQueue m_completions;

    std::unique_ptr<CMidiRenderer> m_renderer;  // started by the first song played aloud

    std::mutex m_mixLock;  // guards m_voices and m_nextVoice against the mixer thread
    std::map<std::uint32_t, Voice> m_voices;
    std::uint32_t m_nextVoice = 0;
    std::vector<std::int16_t> m_songFrames;  // the mixer thread's, for reading songs
};

}  // namespace av
