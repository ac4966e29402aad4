/*
 * Plays wave files and songs behind numbered devices, and loose clips behind handles, by mixing
 * them into one output. Play and PlayClip each add a voice to a table that the audio callback
 * reads under m_mixLock. The callback only marks a voice finished and wakes the owner of the pump;
 * Pump then turns finished device voices into notices and delivers them. Without an audio device
 * no callback runs, and the clock decides when a voice has ended.
 */
#include "av/media_engine.h"

#include "core/archive/game_file.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cctype>
#include <filesystem>

namespace av {
namespace {

std::uint32_t SteadyMs()
{
    using namespace std::chrono;
    // The cut to 32 bits wraps after about 49.7 days. Times are only compared by unsigned
    // subtraction, which survives that: from 0xFFFFFF00 to 0x100 is still 512 ms.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Only a is lowered, so b must already be in lower case.
bool SameType(const std::string& a, const char* b)
{
    std::string lower = a;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == b;
}

}  // namespace

// If SDL or the audio device fails to start, the engine is still usable: m_sdlDevice is 0 and
// voices run silently by the clock.
CMediaEngine::CMediaEngine(Output output, Clock clock) : m_clock(clock ? std::move(clock) : Clock(SteadyMs))
{
    QuietDecoders();
    if (output != Output::Device)
        return;
    // SDL would otherwise take SIGINT and SIGTERM for an event queue the game never reads,
    // so neither Ctrl+C nor a logout would end it; the game handles them itself.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return;
    SDL_AudioSpec want{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &CMediaEngine::AudioCallback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes to the format are allowed, so SDL converts where the hardware differs and Mix can
    // rely on the rate, channels and sample type asked for.
    m_sdlDevice = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (m_sdlDevice == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    SDL_PauseAudioDevice(m_sdlDevice, 0);
}

CMediaEngine::~CMediaEngine()
{
    if (m_sdlDevice != 0) {
        // Closing waits for a running callback to end, so the renderer must not be destroyed
        // before this.
        SDL_CloseAudioDevice(m_sdlDevice);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    // The mixer has stopped, so no song is read any more.
    m_renderer.reset();
}

void CMediaEngine::SetWake(std::function<void()> wake) { m_completions.SetWake(std::move(wake)); }

// On failure id is 0. A wave file is only probed here and decoded at its first Play, while a song
// is read whole and measured at once.
std::uint32_t CMediaEngine::Open(const std::string& type, const std::string& path, MediaDeviceId& id)
{
    id = 0;
    const bool wave = SameType(type, kWaveAudio);
    const bool sequencer = SameType(type, kSequencer);
    if (!wave && !sequencer)
        return MCIERR_INVALID_DEVICE_NAME;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec))
        return MCIERR_FILE_NOT_FOUND;
    Device device;
    device.type = wave ? kWaveAudio : kSequencer;
    device.path = path;
    if (wave) {
        if (!ProbeAudioFile(path))
            return MCIERR_INVALID_FILE;
    } else {
        auto song = std::make_shared<std::vector<std::uint8_t>>();
        try {
            *song = ReadWholeFile(path, kMaxMidiFileBytes);
        } catch (const std::exception&) {
            return MCIERR_FILE_NOT_FOUND;
        }
        if (song->size() > kMaxMidiFileBytes || !MidiDurationMs(*song, device.durationMs))
            return MCIERR_INVALID_FILE;
        // However long the tempo map says the song is, it plays for minutes at most.
        device.durationMs = std::min(device.durationMs, kMaxMidiMs);
        device.song = std::move(song);
    }
    // Ids run from 1 to 65535 and then start again at 1, passing over those still open; 0 is not
    // given out.
    do {
        m_lastId = m_lastId >= 0xFFFF ? 1 : m_lastId + 1;
    } while (m_devices.count(m_lastId));
    id = m_lastId;
    m_devices.emplace(id, std::move(device));
    return 0;
}

std::uint32_t CMediaEngine::Product(MediaDeviceId id, std::string& product)
{
    if (!m_devices.count(id))
        return MCIERR_INVALID_DEVICE_ID;
    product = HasDevice() ? "Brellhaven mixer" : "Brellhaven silent mixer";
    return 0;
}

// Ends a play before its time and queues the one notice it owes. The zeroed voice marks the device
// as idle, so a second call queues nothing. A sound that has run out but has not yet been seen by
// Pump still counts as playing, so its owner gets this code and not the successful one.
void CMediaEngine::EndPlay(Device& device, MediaDeviceId id, std::uint32_t code)
{
    if (device.voice == 0)
        return;
    RemoveVoice(device.voice);
    device.voice = 0;
    m_completions.Queue(device.target, code, id);
    device.target = nullptr;
}

std::uint32_t CMediaEngine::SeekToStart(MediaDeviceId id)
{
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    EndPlay(it->second, id, MCI_NOTIFY_ABORTED);
    return 0;
}

std::uint32_t CMediaEngine::Play(MediaDeviceId id, IMediaNotifyTarget* target)
{
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    Device& device = it->second;
    Voice voice;
    if (device.type == kWaveAudio) {
        // The decoded clip stays with the device, so later plays need no decoding.
        if (!device.clip) {
            auto clip = std::make_shared<PcmClip>();
            std::string error;
            if (!DecodeAudioFile(device.path, *clip, error))
                return MCIERR_INVALID_FILE;
            device.durationMs = clip->DurationMs();
            device.clip = std::move(clip);
        }
        voice.clip = device.clip;
        voice.frames = device.clip->Frames();
    } else {
        // The song's own length decides when it has ended, with a device or without.
        voice.frames = static_cast<std::size_t>(device.durationMs) * kSampleRate / 1000;
        if (HasDevice()) {
            if (SoundFontPath().empty())
                return MCIERR_INVALID_FILE;
            if (!m_renderer)
                m_renderer = std::make_unique<CMidiRenderer>();
            voice.stream = m_renderer->Start(device.song, voice.frames);
        }
    }
    // Comes after the checks that can refuse, so a Play that returns an error leaves the earlier
    // play running. It must come before the new target is stored, or the notice would go to the
    // new owner.
    EndPlay(device, id, MCI_NOTIFY_SUPERSEDED);
    device.voice = StartVoice(std::move(voice), 0);
    device.target = target;
    return 0;
}

std::uint32_t CMediaEngine::Stop(MediaDeviceId id)
{
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    EndPlay(it->second, id, MCI_NOTIFY_ABORTED);
    return 0;
}

std::uint32_t CMediaEngine::Close(MediaDeviceId id)
{
    auto it = m_devices.find(id);
    if (it == m_devices.end())
        return MCIERR_INVALID_DEVICE_ID;
    EndPlay(it->second, id, MCI_NOTIFY_ABORTED);
    m_devices.erase(it);
    return 0;
}

// Sounds already playing go on; with the target cleared, their end queues no notice.
void CMediaEngine::Forget(IMediaNotifyTarget* target)
{
    m_completions.Forget(target);
    for (auto& [id, device] : m_devices)
        if (device.target == target)
            device.target = nullptr;
}

void CMediaEngine::Pump()
{
    // This loop ends before Deliver is called, because an owner told there may open or close
    // devices and so change m_devices.
    for (auto& [id, device] : m_devices) {
        bool failed = false;
        if (device.voice != 0 && VoiceFinished(device.voice, &failed)) {
            RemoveVoice(device.voice);
            device.voice = 0;
            m_completions.Queue(device.target, failed ? MCI_NOTIFY_FAILURE : MCI_NOTIFY_SUCCESSFUL, id);
            device.target = nullptr;
        }
    }
    {
        std::lock_guard lock(m_mixLock);
        std::erase_if(m_voices, [this](const auto& v) {
            return v.first >= 0x80000000u && (v.second.finished ||
                                              (m_sdlDevice == 0 && m_clock() - v.second.startMs >= v.second.DurationMs()));
        });
    }
    m_completions.Deliver();
}

std::uint32_t CMediaEngine::StartVoice(Voice voice, std::size_t from)
{
    std::lock_guard lock(m_mixLock);
    // Voice numbers use the lower 31 bits and skip 0, which means no voice.
    m_nextVoice = (m_nextVoice + 1) & 0x7FFFFFFFu;
    if (m_nextVoice == 0)
        m_nextVoice = 1;
    voice.position = std::min(from, voice.frames);
    // A voice that starts partway in gets an earlier start time, so the clock agrees with its
    // position: one second in means a start 1000 ms ago.
    voice.startMs = m_clock() - static_cast<std::uint32_t>(voice.position * 1000 / kSampleRate);
    m_voices[m_nextVoice] = std::move(voice);
    return m_nextVoice;
}

void CMediaEngine::RemoveVoice(std::uint32_t voice)
{
    // The mixer holds the same lock while it reads voices, so after this returns it no longer
    // touches this one.
    std::lock_guard lock(m_mixLock);
    auto it = m_voices.find(voice);
    if (it == m_voices.end())
        return;
    if (it->second.stream)
        it->second.stream->Cancel();
    m_voices.erase(it);
}

bool CMediaEngine::VoiceFinished(std::uint32_t voice, bool* failed)
{
    std::lock_guard lock(m_mixLock);
    auto it = m_voices.find(voice);
    // A voice already removed counts as finished, which is why IsClipPlaying gives false for a
    // stopped clip.
    if (it == m_voices.end())
        return true;
    if (failed)
        *failed = it->second.failed;
    if (m_sdlDevice != 0)
        return it->second.finished;
    return m_clock() - it->second.startMs >= it->second.DurationMs();
}

std::uint32_t CMediaEngine::PlayClip(std::shared_ptr<const PcmClip> clip, std::size_t fromFrame)
{
    if (!clip)
        return 0;
    // Clip handles carry the top bit, so they never meet a device's voice.
    Voice voice;
    voice.frames = clip->Frames();
    voice.clip = std::move(clip);
    return StartVoice(std::move(voice), fromFrame) | 0x80000000u;
}

void CMediaEngine::StopClip(std::uint32_t handle)
{
    if (handle != 0)
        RemoveVoice(handle & 0x7FFFFFFFu);
}

bool CMediaEngine::IsClipPlaying(std::uint32_t handle) { return handle != 0 && !VoiceFinished(handle & 0x7FFFFFFFu); }

void CMediaEngine::Mix(std::int16_t* out, int frames)
{
    // Sums in 32 bits and clips only at the end, so loud voices can still cancel each other out:
    // 30000 + 10000 - 15000 gives 25000, while 30000 + 10000 alone is held at 32767.
    std::vector<std::int32_t> acc(static_cast<std::size_t>(frames) * kChannels, 0);
    bool ended = false;
    {
        std::lock_guard lock(m_mixLock);
        for (auto& [id, v] : m_voices) {
            if (v.finished)
                continue;
            // StartVoice caps the position at frames, so the difference starts out at zero or
            // more.
            const std::size_t want = std::min<std::size_t>(static_cast<std::size_t>(frames), v.frames - v.position);
            std::size_t n = 0;
            if (v.clip) {
                n = want;
                const std::int16_t* src = v.clip->samples.data() + v.position * kChannels;
                for (std::size_t i = 0; i < n * kChannels; ++i)
                    acc[i] += src[i];
            } else if (v.stream) {
                // A song plays what has been rendered; it starts as soon as there is some.
                m_songFrames.resize(want * kChannels);
                n = v.stream->Read(m_songFrames.data(), want);
                for (std::size_t i = 0; i < n * kChannels; ++i)
                    acc[i] += m_songFrames[i];
                if (v.stream->Failed())
                    v.failed = true;
            }
            // Moves on by what was really read: a song whose rendering lags leaves a gap of
            // silence but loses none of its frames.
            v.position += n;
            if (v.position >= v.frames || v.failed || (!v.clip && !v.stream)) {
                v.finished = true;
                ended = true;
            }
        }
    }
    for (std::size_t i = 0; i < acc.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::clamp(acc[i], -32768, 32767));
    // Called after m_mixLock is released, so the hook does not run with the voices locked.
    if (ended)
        m_completions.Wake();
}

void CMediaEngine::AudioCallback(void* self, std::uint8_t* stream, int bytes)
{
    // SDL gives the length in bytes; one frame is 2 bytes for each channel.
    static_cast<CMediaEngine*>(self)->Mix(reinterpret_cast<std::int16_t*>(stream), bytes / (2 * kChannels));
}

}  // namespace av
