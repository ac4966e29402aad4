/*
 * Stands in for the film player: while an instance lives it is the engine installed through
 * SetVideoEngine, and its destructor puts back the one before it. Both kinds of open take ids from
 * one counter, and later commands look the id up in open, most of them adding a line to log when
 * it is known. Nothing plays and no completion is sent, so a test sets mode, position and length
 * itself and can notify through lastTarget. Instances that overlap must be destroyed in reverse
 * order, or a stale engine is put back.
 */
#pragma once

#include "core/media/video_device.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A video engine that plays nothing: it logs the commands that change something and answers the
// status questions from what the test set.
class CFakeVideoEngine final : public IVideoEngine
{
public:
    class Window final : public IVideoWindow
    {
    public:
        void Show(bool shown) override { this->shown = shown; }
        void Present(const std::uint32_t*, int, int) override {}
        void SetFullScreen(bool) override {}
        bool shown = false;
    };

    CFakeVideoEngine() : m_previous(SetVideoEngine(this)) {}
    ~CFakeVideoEngine() override { SetVideoEngine(m_previous); }

    // failDevice and failFile refuse the opens; failStatus refuses the length, mode and position
    // queries even for an open id.
    bool failDevice = false;
    bool failFile = false;
    bool failStatus = false;
    // Play, Pause and Stop leave these three values alone: after a play, GetMode still answers
    // MCI_MODE_STOP until the test changes mode.
    std::uint32_t mode = MCI_MODE_STOP;
    std::uint32_t position = 0;
    std::uint32_t length = 72;
    std::vector<std::string> log;  // "device Vid0", "file VidF1", "seek", "play", "pause", "step 3 back", "close 2"
    // Holds the aliases of failed opens too, since it is filled before the failure switches are
    // tested; a failed open leaves no line in log.
    std::vector<std::string> aliases;
    IMediaNotifyTarget* lastTarget = nullptr;
    std::map<MediaDeviceId, std::string> open;  // id -> alias

    std::uint32_t OpenDevice(const std::string&, const std::string& alias, MediaDeviceId& id) override
    {
        aliases.push_back(alias);
        if (failDevice)
            return MCIERR_CANNOT_LOAD_DRIVER;
        id = ++m_lastId;
        open[id] = alias;
        log.push_back("device " + alias);
        return 0;
    }
    std::uint32_t OpenFile(const std::string&, const std::string& alias, IVideoParent*,
                           MediaDeviceId& id) override
    {
        aliases.push_back(alias);
        if (failFile)
            return MCIERR_FILE_NOT_FOUND;
        id = ++m_lastId;
        open[id] = alias;
        // An id from OpenDevice has no window, so GetWindow gives null and
        // MCIERR_UNSUPPORTED_FUNCTION for it.
        m_windows[id] = std::make_unique<Window>();
        log.push_back("file " + alias);
        return 0;
    }
    std::uint32_t Product(MediaDeviceId, std::string& product) override
    {
        product = "fake film driver";
        return 0;
    }
    MediaDeviceId DeviceByName(const std::string& name) override
    {
        for (const auto& [id, alias] : open)
            if (alias == name)
                return id;
        return 0;
    }
    std::uint32_t GetWindow(MediaDeviceId id, IVideoWindow*& window) override
    {
        window = m_windows.count(id) ? m_windows[id].get() : nullptr;
        return window ? 0u : std::uint32_t(MCIERR_UNSUPPORTED_FUNCTION);
    }
    std::uint32_t GetLength(MediaDeviceId id, std::uint32_t& value) override { return Answer(id, length, value); }
    std::uint32_t GetMode(MediaDeviceId id, std::uint32_t& value) override { return Answer(id, mode, value); }
    std::uint32_t GetPosition(MediaDeviceId id, std::uint32_t& value) override { return Answer(id, position, value); }
    std::uint32_t SetTimeFormat(MediaDeviceId id, VideoTimeFormat) override { return Known(id); }
    std::uint32_t SeekToStart(MediaDeviceId id) override { return Logged(id, "seek"); }
    std::uint32_t Play(MediaDeviceId id, IMediaNotifyTarget* target, bool fullScreen) override
    {
        // Set before the id is checked, so a play refused for an unknown id still replaces the
        // target.
        lastTarget = target;
        return Logged(id, fullScreen ? "play full" : "play");
    }
    std::uint32_t Pause(MediaDeviceId id) override { return Logged(id, "pause"); }
    std::uint32_t Step(MediaDeviceId id, std::uint32_t frames, bool reverse, IMediaNotifyTarget* target) override
    {
        lastTarget = target;
        return Logged(id, "step " + std::to_string(frames) + (reverse ? " back" : ""));
    }
    std::uint32_t Stop(MediaDeviceId id) override { return Logged(id, "stop"); }
    std::uint32_t Realize(MediaDeviceId id, bool) override { return Known(id); }
    std::uint32_t Close(MediaDeviceId id) override
    {
        // erase returns 0 for an id that is not open, so closing an id twice fails and logs once.
        // Closing a file also destroys its window, leaving pointers from GetWindow or WindowOf
        // dangling.
        if (!open.erase(id))
            return MCIERR_INVALID_DEVICE_ID;
        m_windows.erase(id);
        log.push_back("close " + std::to_string(id));
        return 0;
    }
    void Forget(IMediaNotifyTarget* target) override
    {
        if (lastTarget == target)
            lastTarget = nullptr;
    }

    Window* WindowOf(MediaDeviceId id) { return m_windows.count(id) ? m_windows[id].get() : nullptr; }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

private:
    // Returns an error code, not a truth value: 0 means the id is open.
    std::uint32_t Known(MediaDeviceId id) const { return open.count(id) ? 0u : std::uint32_t(MCIERR_INVALID_DEVICE_ID); }
    std::uint32_t Answer(MediaDeviceId id, std::uint32_t v, std::uint32_t& out) const
    {
        // An unknown id gets the same error as failStatus, and out keeps its old value.
        if (failStatus || Known(id) != 0)
            return MCIERR_UNSUPPORTED_FUNCTION;
        out = v;
        return 0;
    }
    std::uint32_t Logged(MediaDeviceId id, const std::string& what)
    {
        if (Known(id) != 0)
            return MCIERR_INVALID_DEVICE_ID;
        log.push_back(what);
        return 0;
    }

    IVideoEngine* m_previous;
    MediaDeviceId m_lastId = 0;
    std::map<MediaDeviceId, std::unique_ptr<Window>> m_windows;
};
