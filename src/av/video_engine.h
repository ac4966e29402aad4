#pragma once

#include "av/completion_queue.h"
#include "av/film.h"
#include "av/pcm.h"
#include "core/media/video_device.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace av {

class CMediaEngine;

// The game's film device. Films are decoded with FFmpeg one frame at a time and shown in their
// windows in time with the clock; their sound plays through the media engine's mixer. Pump
// shows the frames that are due and delivers the completions, on the user-interface thread;
// SetWake is told when a completion is waiting. Film ids lie above the sound devices' (which
// stay below 0x10000), so a window that hears both can tell them apart.
class CVideoEngine final : public IVideoEngine
{
public:
    using Clock = std::function<std::uint32_t()>;  // milliseconds

    // sound: where the films' tracks are heard; none plays them silent.
    explicit CVideoEngine(CMediaEngine* sound = nullptr, Clock clock = {});
    ~CVideoEngine() override;
    CVideoEngine(const CVideoEngine&) = delete;
    CVideoEngine& operator=(const CVideoEngine&) = delete;

    std::uint32_t OpenDevice(const std::string& type, const std::string& alias, MediaDeviceId& id) override;
    std::uint32_t OpenFile(const std::string& path, const std::string& alias, IVideoParent* parent,
                           MediaDeviceId& id) override;
    std::uint32_t Product(MediaDeviceId id, std::string& product) override;
    MediaDeviceId DeviceByName(const std::string& name) override;
    std::uint32_t GetWindow(MediaDeviceId id, IVideoWindow*& window) override;
    std::uint32_t GetLength(MediaDeviceId id, std::uint32_t& length) override;
    std::uint32_t GetMode(MediaDeviceId id, std::uint32_t& mode) override;
    std::uint32_t GetPosition(MediaDeviceId id, std::uint32_t& position) override;
    std::uint32_t SetTimeFormat(MediaDeviceId id, VideoTimeFormat format) override;
    std::uint32_t SeekToStart(MediaDeviceId id) override;
    std::uint32_t Play(MediaDeviceId id, IMediaNotifyTarget* target, bool fullScreen) override;
    std::uint32_t Pause(MediaDeviceId id) override;
    std::uint32_t Step(MediaDeviceId id, std::uint32_t frames, bool reverse, IMediaNotifyTarget* target) override;
    std::uint32_t Stop(MediaDeviceId id) override;
    std::uint32_t Realize(MediaDeviceId id, bool background) override;
    std::uint32_t Close(MediaDeviceId id) override;
    void Forget(IMediaNotifyTarget* target) override;

    void Pump();
    void SetWake(std::function<void()> wake);

    // Devices and films open, for tests.
    std::size_t OpenDevices() const { return m_devices.size(); }

private:
    struct Device
    {
        std::string alias;
        // A film; none for the device opened by type.
        std::unique_ptr<CFilmReader> film;
        std::string path;
        std::unique_ptr<IVideoWindow> window;
        std::shared_ptr<const PcmClip> sound;
        bool soundRead = false;
        std::uint32_t clip = 0;
        VideoTimeFormat format = VideoTimeFormat::Frames;
        std::uint32_t mode = MCI_MODE_STOP;
        int frames = 0;
        double rate = 0;
        int position = 0;  // 0..frames; at frames the last frame shows
        int shown = -1;    // the frame in the window
        int playFrom = 0;
        std::uint32_t playStartMs = 0;
        IMediaNotifyTarget* target = nullptr;
        bool fullScreen = false;
    };
    Device* FindFilm(MediaDeviceId id, std::uint32_t& error);
    // Where a playing film has got to; false when it has reached its end.
    bool Advance(Device& film);
    bool ShowFrame(Device& film, int frame);
    void EndPlay(Device& film, MediaDeviceId id, std::uint32_t code, std::uint32_t mode);
    // Ends a play, as aborted, at the frame it has reached, which stays in the window, and puts
    // the film in mode.
    void HoldWhereItStands(Device& film, MediaDeviceId id, std::uint32_t mode);
    std::uint32_t ToUnits(const Device& film, int frames) const;

    CMediaEngine* m_sound;
    Clock m_clock;
    std::map<MediaDeviceId, Device> m_devices;
    MediaDeviceId m_lastId = 0;
    CCompletionQueue m_completions;
};

}  // namespace av
