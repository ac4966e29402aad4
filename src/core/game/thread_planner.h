#pragma once

#include "core/game/planner.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// Plays the Hard commander's rollouts on a thread of its own, one planning moment after
// another, while the battle goes on. The battle waits for a plan only when it needs it (the
// cycle where the plan takes effect, or a save, undo); rollouts the thread has not started by
// then are played by the battle's own thread, so a slow thread never makes the battle wait
// longer than playing them would. A frontend derives from it to report the waits.
class CThreadPlanner : public IPlanner
{
public:
    CThreadPlanner() = default;
    // Ends the thread once the rollouts under way are played (or, given up, have stopped);
    // rollouts not started stay with their battle, which plays them itself if it still needs
    // the plan.
    ~CThreadPlanner() override;
    CThreadPlanner(const CThreadPlanner&) = delete;
    CThreadPlanner& operator=(const CThreadPlanner&) = delete;

    void Start(std::shared_ptr<CPlanWork> work) override;
    int Finish(CPlanWork& work, const PlanRequest& request) final;

    // Called on the planner's thread before each planning moment's rollouts (tests pause there,
    // as a busy machine would).
    void SetBeforePlaying(std::function<void()> pause);
    // How many planning moments the planner's thread has played.
    int Played() const { return m_played.load(); }

protected:
    // Told on the battle's thread once a plan is taken up: whether it was ready when asked
    // for, and how long the battle waited for it otherwise.
    virtual void OnTaken(const PlanRequest& /*request*/, bool /*ready*/,
                         std::chrono::duration<double, std::milli> /*waited*/)
    {
    }

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<CPlanWork>> m_queue;
    std::function<void()> m_beforePlaying;
    bool m_ending = false;
    std::atomic<int> m_played{0};
    // Started with the first planning moment. Declared last, so that it starts and ends with
    // everything above in place.
    std::thread m_thread;
};
