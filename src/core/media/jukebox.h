#pragma once

#include "core/host/timer.h"
#include "core/media/media_device.h"
#include "core/media/sound_table.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CTJukeBox;

// Told when the jukebox's current sound has finished, whatever the way it ended.
class IJukeBoxOwner
{
public:
    virtual void OnJukeBoxDone(std::uint16_t index, CTJukeBox& jukebox) = 0;

protected:
    ~IJukeBoxOwner() = default;
};

enum JukeBoxFlags : std::uint8_t {
    JB_CYCLE = 1,      // after each sound of the range, the next one
    JB_RANDOM = 2,     // after each sound of the range, a random one
    JB_AMBIENT = 4,    // random sounds of the range from a timer
    JB_ON_DEMAND = 8,  // devices made when played instead of all at once
};

// A player of the numbered sounds of a sound table, one at a time. Each request starts, waits in
// the queue or is dropped by its sound's type and priority against the sound that plays.
class CTJukeBox final : private IMediaNotifyTarget, private host::ITimerClient
{
public:
    static constexpr std::uint16_t kNone = 0xFFFF;
    static constexpr std::uint16_t kAmbientTimer = 1;
    // Milliseconds of the platform's tick count; wraps after 49 days, as the checks expect.
    using TickSource = std::function<std::uint32_t()>;

    CTJukeBox(const std::string& tablePath, IJukeBoxOwner* owner, std::uint8_t flags, TickSource ticks = {});
    ~CTJukeBox();
    CTJukeBox(const CTJukeBox&) = delete;
    CTJukeBox& operator=(const CTJukeBox&) = delete;

    bool LoadSoundTable(const std::string& path);
    void SetTimerParams(std::uint16_t intervalMs, std::uint16_t threshold);
    void SetRandomRange(std::uint16_t low, std::uint16_t high);
    void Enable(bool on);
    bool Start();
    bool Play(int index);
    void StopCurrent();

    bool IsEnabled() const { return m_enabled != 0; }
    bool IsBusy() const { return m_busy; }
    std::uint16_t GetCurrent() const { return m_current; }
    std::uint16_t GetPrevious() const { return m_previous; }
    std::uint8_t GetFlags() const { return m_flags; }
    std::uint32_t GetTimerId() const { return m_timerId; }
    std::uint16_t GetRandomLow() const { return m_randomLow; }
    std::uint16_t GetRandomHigh() const { return m_randomHigh; }
    std::size_t GetCount() const { return m_entries.size(); }
    const SoundEntry& GetEntry(std::size_t index) const { return *m_entries.at(index); }
    const std::vector<std::uint16_t>& GetQueue() const { return m_queue; }
    std::size_t GetDeviceCount() const { return m_devices.size(); }

    // The completion of a device's play and the ambient timer's tick, as the platform sends them.
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override;
    void OnTimer(std::uint16_t id) override;

    // A device for a sound file by its ending (".WAV" wave, ".MID" sequencer); opened and closed
    // again to prove it plays; none when it does not open.
    static std::unique_ptr<CTMciDevice> CreateDevice(const std::string& path);

private:
    bool CanPlay(std::uint16_t index);
    void Preload();
    CTMciDevice* CurrentDevice();
    CTMciDevice* DeviceOf(std::uint16_t index);
    bool OnDeviceNotify(MediaDeviceId id, std::uint16_t& finished);

    std::vector<std::unique_ptr<SoundEntry>> m_entries;
    std::vector<std::unique_ptr<CTMciDevice>> m_devices;
    std::vector<std::uint16_t> m_queue;
    std::int32_t m_enabled = 1;
    IJukeBoxOwner* m_owner = nullptr;
    bool m_busy = false;
    std::uint16_t m_current = kNone;
    std::uint16_t m_previous = kNone;
    std::uint8_t m_flags = 0;
    std::uint16_t m_timerInterval = 275;
    std::uint16_t m_threshold = 10;
    std::uint32_t m_timerId = 0;
    std::uint16_t m_randomLow = 0;
    std::uint16_t m_randomHigh = 0;
    TickSource m_ticks;
};

// Milliseconds since the machine started, in 32 bits.
std::uint32_t SystemTickCount();
