#pragma once

#include "core/media/media_device.h"

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

namespace av {

// The "finished" notices an engine owes the owners of its plays. A notice may be queued from any
// thread (the user-interface thread, the mixer, a renderer); the owners are told only by Deliver,
// which the engine's Pump calls on the user-interface thread, in the order the notices were
// queued. An owner forgotten before or during a delivery hears nothing more, and an owner being
// told may play, stop, forget or pump again.
class CCompletionQueue
{
public:
    CCompletionQueue() = default;
    CCompletionQueue(const CCompletionQueue&) = delete;
    CCompletionQueue& operator=(const CCompletionQueue&) = delete;

    // Queues a notice for target (nothing without one) and wakes the pump. Any thread.
    void Queue(IMediaNotifyTarget* target, std::uint32_t code, MediaDeviceId id);
    // Tells the wake hook that the pump has something to do. Any thread.
    void Wake();
    // The hook is called on whichever thread queues or wakes, so it only asks for a Pump later;
    // it never pumps in place. Once SetWake returns, the hook it replaced is not called again.
    void SetWake(std::function<void()> wake);

    // Drops target's notices, also those of a delivery under way. User-interface thread.
    void Forget(IMediaNotifyTarget* target);
    // Tells the owners of the notices queued so far. Called again from inside a delivery it
    // does nothing: what is queued meanwhile waits for the next Deliver. User-interface thread.
    void Deliver();

private:
    struct Notice
    {
        IMediaNotifyTarget* target;
        std::uint32_t code;
        MediaDeviceId id;
    };

    std::mutex m_lock;  // guards m_queued and m_delivering
    std::vector<Notice> m_queued;
    std::vector<Notice> m_delivering;  // the delivery under way; a forgotten owner's are cleared
    bool m_busy = false;               // a delivery is under way
    std::mutex m_wakeLock;             // held while the hook is called or replaced
    std::function<void()> m_wake;
};

}  // namespace av
