#pragma once

#include "core/media/media_device.h"

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

// A media engine that plays nothing: it records every command and holds completions until the
// test delivers them, the way a posted message waits for the message loop.
class CFakeMediaEngine final : public IMediaEngine
{
public:
    struct Completion
    {
        IMediaNotifyTarget* target;
        std::uint32_t code;
        MediaDeviceId id;
    };

    CFakeMediaEngine() : m_previous(SetMediaEngine(this)) {}
    ~CFakeMediaEngine() override { SetMediaEngine(m_previous); }

    std::set<std::string> failOpen;  // paths whose open fails
    std::set<std::string> failPlay;  // paths whose play fails
    bool requireFiles = true;        // opening a file that is not there fails
    std::vector<std::string> log;    // "open a.wav", "play a.wav", "stop a.wav", "close a.wav"
    std::vector<Completion> pending;

    std::uint32_t Open(const std::string& type, const std::string& path, MediaDeviceId& id) override
    {
        log.push_back("open " + Leaf(path));
        if (failOpen.count(Leaf(path)) || (requireFiles && !std::filesystem::exists(path)))
            return MCIERR_FILE_NOT_FOUND;
        id = ++m_lastId;
        m_devices[id] = {type, path, nullptr};
        return 0;
    }
    std::uint32_t Product(MediaDeviceId id, std::string& product) override
    {
        product = "fake " + m_devices[id].type;
        return 0;
    }
    std::uint32_t SeekToStart(MediaDeviceId id) override { return Known(id) ? End(id, MCI_NOTIFY_ABORTED) : MCIERR_INVALID_DEVICE_ID; }
    std::uint32_t Play(MediaDeviceId id, IMediaNotifyTarget* target) override
    {
        if (!Known(id))
            return MCIERR_INVALID_DEVICE_ID;
        log.push_back("play " + Leaf(m_devices[id].path));
        if (failPlay.count(Leaf(m_devices[id].path)))
            return MCIERR_INVALID_FILE;
        End(id, MCI_NOTIFY_SUPERSEDED);
        m_devices[id].playing = target;
        return 0;
    }
    std::uint32_t Stop(MediaDeviceId id) override
    {
        if (!Known(id))
            return MCIERR_INVALID_DEVICE_ID;
        log.push_back("stop " + Leaf(m_devices[id].path));
        return End(id, MCI_NOTIFY_ABORTED);
    }
    std::uint32_t Close(MediaDeviceId id) override
    {
        if (!Known(id))
            return MCIERR_INVALID_DEVICE_ID;
        log.push_back("close " + Leaf(m_devices[id].path));
        End(id, MCI_NOTIFY_ABORTED);
        m_devices.erase(id);
        return 0;
    }
    void Forget(IMediaNotifyTarget* target) override
    {
        std::erase_if(pending, [target](const Completion& c) { return c.target == target; });
    }

    // The device now playing path, 0 when none.
    MediaDeviceId Playing(const std::string& leaf) const
    {
        for (const auto& [id, d] : m_devices)
            if (d.playing && Leaf(d.path) == leaf)
                return id;
        return 0;
    }
    // The play of leaf reaches its end.
    void Finish(const std::string& leaf, std::uint32_t code = MCI_NOTIFY_SUCCESSFUL)
    {
        const MediaDeviceId id = Playing(leaf);
        if (id != 0) {
            pending.push_back({m_devices[id].playing, code, id});
            m_devices[id].playing = nullptr;
        }
    }
    // Hands every held completion to its target, in order, including those that cause more.
    void Deliver()
    {
        while (!pending.empty()) {
            Completion c = pending.front();
            pending.erase(pending.begin());
            c.target->OnMediaNotify(c.code, c.id);
        }
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

private:
    struct Device
    {
        std::string type;
        std::string path;
        IMediaNotifyTarget* playing;
    };
    static std::string Leaf(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }
    bool Known(MediaDeviceId id) const { return m_devices.count(id) != 0; }
    std::uint32_t End(MediaDeviceId id, std::uint32_t code)
    {
        Device& d = m_devices[id];
        if (d.playing)
            pending.push_back({d.playing, code, id});
        d.playing = nullptr;
        return 0;
    }

    IMediaEngine* m_previous;
    std::map<MediaDeviceId, Device> m_devices;
    MediaDeviceId m_lastId = 0;
};
