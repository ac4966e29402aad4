#include "av/completion_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

struct Told
{
    std::string owner;
    std::uint32_t code;
    MediaDeviceId id;
    std::thread::id thread;
    bool operator==(const Told&) const = default;
};

// Writes what it is told into a log the test keeps, so that an owner that has gone and is told
// all the same shows up (and under the sanitizers, fails at the call itself).
class COwner final : public IMediaNotifyTarget
{
public:
    COwner(std::string name, std::vector<Told>& log) : m_name(std::move(name)), m_log(log) {}
    void OnMediaNotify(std::uint32_t code, MediaDeviceId id) override
    {
        m_log.push_back({m_name, code, id, std::this_thread::get_id()});
        if (auto act = std::exchange(onFirstNotice, {}))
            act();
    }
    std::function<void()> onFirstNotice;

private:
    std::string m_name;
    std::vector<Told>& m_log;
};

TEST(CompletionQueue, OwnersAreToldInOrderAndOneForgottenOnTheWayIsNotToldAtAll)
{
    av::CCompletionQueue queue;
    std::vector<Told> log;
    COwner first("first", log);
    COwner third("third", log);
    auto second = std::make_unique<COwner>("second", log);
    const auto here = std::this_thread::get_id();

    queue.Queue(&first, MCI_NOTIFY_SUPERSEDED, 1);
    queue.Queue(second.get(), MCI_NOTIFY_SUCCESSFUL, 2);
    queue.Queue(nullptr, MCI_NOTIFY_SUCCESSFUL, 3);  // a play nobody asked to hear of
    queue.Queue(&third, MCI_NOTIFY_ABORTED, 4);
    queue.Queue(second.get(), MCI_NOTIFY_ABORTED, 5);
    queue.Queue(&first, MCI_NOTIFY_SUCCESSFUL, 6);
    EXPECT_TRUE(log.empty());  // nobody is told from inside the call that queues

    // Told first, the owner plays again, the second owner goes away, and a pump from inside
    // the delivery hands out nothing early.
    first.onFirstNotice = [&] {
        queue.Queue(&first, MCI_NOTIFY_SUCCESSFUL, 7);
        queue.Forget(second.get());
        second.reset();
        queue.Deliver();
    };
    queue.Deliver();
    EXPECT_EQ(log, (std::vector<Told>{{"first", MCI_NOTIFY_SUPERSEDED, 1, here},
                                      {"third", MCI_NOTIFY_ABORTED, 4, here},
                                      {"first", MCI_NOTIFY_SUCCESSFUL, 6, here}}));

    // What was queued during the delivery comes with the next one; what is forgotten before a
    // delivery never comes.
    log.clear();
    queue.Queue(&third, MCI_NOTIFY_SUCCESSFUL, 8);
    queue.Forget(&third);
    queue.Deliver();
    EXPECT_EQ(log, (std::vector<Told>{{"first", MCI_NOTIFY_SUCCESSFUL, 7, here}}));
    log.clear();
    queue.Deliver();
    EXPECT_TRUE(log.empty());
}

TEST(CompletionQueue, NoticesFromAnotherThreadAreToldOnlyByTheInterfaceThreadsDeliver)
{
    av::CCompletionQueue queue;
    std::vector<Told> log;
    COwner owner("owner", log);
    const auto here = std::this_thread::get_id();
    const auto idsInOrder = [&](MediaDeviceId count) {
        ASSERT_EQ(log.size(), count);
        for (MediaDeviceId i = 0; i < count; ++i) {
            ASSERT_EQ(log[i].id, i + 1);
            ASSERT_EQ(log[i].thread, here);
        }
    };

    // A thread queues; the hook is woken from that thread, and only Deliver tells the owner.
    constexpr MediaDeviceId kCount = 500;
    std::atomic<MediaDeviceId> wakes = 0;
    queue.SetWake([&] { ++wakes; });
    std::thread mixer([&] {
        for (MediaDeviceId id = 1; id <= kCount; ++id)
            queue.Queue(&owner, MCI_NOTIFY_SUCCESSFUL, id);
    });
    mixer.join();
    EXPECT_EQ(wakes, kCount);
    EXPECT_TRUE(log.empty());
    queue.Deliver();
    idsInOrder(kCount);

    // A thread goes on queueing while the interface thread delivers and takes the hook away:
    // every notice is told once, in order, and the hook is not called once it has been replaced.
    // Halfway the queueing thread waits until the hook is gone, so that on a busy machine it
    // cannot finish before the interface thread has looked.
    log.clear();
    std::atomic<bool> replaced = false;
    std::atomic<bool> calledAfterReplaced = false;
    std::atomic<MediaDeviceId> queued = 0;
    queue.SetWake([&] {
        if (replaced)
            calledAfterReplaced = true;
    });
    constexpr MediaDeviceId kMore = 20000;
    std::thread renderer([&] {
        while (queued < kMore) {
            queue.Queue(&owner, MCI_NOTIFY_SUCCESSFUL, ++queued);
            if (queued == kMore / 2)
                while (!replaced)
                    std::this_thread::yield();
        }
    });
    while (queued < kMore) {
        queue.Deliver();
        if (!replaced && queued >= kMore / 2) {
            queue.SetWake({});
            replaced = true;
        }
    }
    renderer.join();
    queue.Deliver();
    EXPECT_FALSE(calledAfterReplaced);
    EXPECT_TRUE(replaced);
    idsInOrder(kMore);
}

}  // namespace
