#pragma once

#include "core/game/planner.h"

#include <QLoggingCategory>

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The game's log of the Hard commander's planning ("brellhaven.plans"): a wait for a plan is
// logged at info level; with debug on (QT_LOGGING_RULES="brellhaven.plans.debug=true") also the
// plans that were ready when needed.
Q_DECLARE_LOGGING_CATEGORY(lcPlans)

// The desktop's planner: the Hard commander's rollouts are played on a thread of their own,
// one planning moment after another, while the map goes on. The battle waits for a plan only
// at the cycle where it takes effect, or when it must stand still (a save, undo, a jump of the
// clock); each wait is logged with its milliseconds and the battle time. Rollouts that have not
// started when the plan is needed are played by the battle's own thread, so a slow worker never
// makes the battle wait longer than playing them would.
class CPlanWorker final : public IPlanner
{
public:
    CPlanWorker() = default;
    // Ends the thread once the rollouts under way are played (or, given up, have stopped).
    ~CPlanWorker() override;
    CPlanWorker(const CPlanWorker&) = delete;
    CPlanWorker& operator=(const CPlanWorker&) = delete;

    void Start(std::shared_ptr<CPlanWork> work) override;
    int Finish(CPlanWork& work, const PlanRequest& request) override;

    // Called on the worker's thread before each planning moment's rollouts (tests pause there,
    // as a busy machine would).
    void SetBeforePlaying(std::function<void()> pause);

private:
    void Loop();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<std::shared_ptr<CPlanWork>> m_queue;
    std::function<void()> m_beforePlaying;
    bool m_ending = false;
    // Started with the first planning moment.
    std::thread m_thread;
};
