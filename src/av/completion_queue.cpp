/*
 * Carries notices from the threads that cause them to their owners on the thread that calls
 * Deliver. Queue stores a notice and then calls the wake hook, which leads to a later Deliver.
 * Deliver swaps the waiting list out and works through it, while Forget edits both lists. The
 * lists and the hook have separate locks, so the hook runs without the list lock held.
 */
#include "av/completion_queue.h"

#include <algorithm>
#include <utility>

namespace av {

void CCompletionQueue::Queue(IMediaNotifyTarget* target, std::uint32_t code, MediaDeviceId id)
{
    if (!target)
        return;
    {
        std::lock_guard lock(m_lock);
        m_queued.push_back({target, code, id});
    }
    Wake();
}

void CCompletionQueue::Wake()
{
    std::lock_guard lock(m_wakeLock);
    // Runs under m_wakeLock, so a hook that calls Queue, Wake or SetWake would deadlock.
    if (m_wake)
        m_wake();
}

void CCompletionQueue::SetWake(std::function<void()> wake)
{
    std::function<void()> replaced;
    {
        std::lock_guard lock(m_wakeLock);
        replaced = std::exchange(m_wake, std::move(wake));
    }
    // The replaced hook (and what it holds) goes outside the lock.
}

void CCompletionQueue::Forget(IMediaNotifyTarget* target)
{
    std::lock_guard lock(m_lock);
    std::erase_if(m_queued, [target](const Notice& n) { return n.target == target; });
    for (Notice& n : m_delivering)
        if (n.target == target)
            n.target = nullptr;
}

void CCompletionQueue::Deliver()
{
    if (m_busy)
        return;
    m_busy = true;
    std::size_t count = 0;
    {
        std::lock_guard lock(m_lock);
        m_delivering.swap(m_queued);
        count = m_delivering.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        Notice n;
        {
            std::lock_guard lock(m_lock);
            // Copied afresh each round, so a Forget made by an earlier owner is seen.
            n = m_delivering[i];
        }
        // Told without the lock: the owner may queue, forget or deliver again.
        if (n.target)
            n.target->OnMediaNotify(n.code, n.id);
    }
    {
        std::lock_guard lock(m_lock);
        m_delivering.clear();
    }
    m_busy = false;
}

}  // namespace av
