/*
 * One mutex guards the way from waiting to running to done, and the thread that finds the work
 * waiting plays it: a planner's through Run, or the battle's through Wait. Cancel takes waiting
 * work straight to done. The plan or the exception is stored before the state turns to done, so a
 * waiter woken by m_finished reads a complete result.
 */
#include "core/game/planner.h"

CPlanWork::CPlanWork(Rollouts rollouts) : m_rollouts(std::move(rollouts)) {}

bool CPlanWork::Run()
{
    std::unique_lock lock(m_mutex);
    if (m_state != State::waiting)
        return false;
    Play(lock);
    return true;
}

void CPlanWork::Play(std::unique_lock<std::mutex>& lock)
{
    m_state = State::running;
    // Taken while the lock is held and played without it, so IsDone and Cancel need not wait for
    // the rollouts.
    Rollouts rollouts = std::move(m_rollouts);
    m_rollouts = nullptr;
    lock.unlock();
    int plan = -1;
    std::exception_ptr error;
    try {
        plan = rollouts(m_cancelled);
    } catch (...) {
        error = std::current_exception();
    }
    // The copies go here, on the thread that played them, before anyone is told.
    rollouts = nullptr;
    lock.lock();
    m_plan = plan;
    m_error = error;
    m_state = State::done;
    m_finished.notify_all();
}

bool CPlanWork::IsDone() const
{
    std::lock_guard lock(m_mutex);
    return m_state == State::done;
}

int CPlanWork::Wait()
{
    std::unique_lock lock(m_mutex);
    if (m_state == State::waiting)
        Play(lock);
    m_finished.wait(lock, [this] { return m_state == State::done; });
    if (m_error)
        std::rethrow_exception(m_error);
    return m_plan;
}

void CPlanWork::Cancel()
{
    // Set before the state is looked at, because rollouts already running can be stopped only
    // through this flag.
    m_cancelled.store(true);
    Rollouts dropped;
    {
        std::lock_guard lock(m_mutex);
        if (m_state != State::waiting)
            return;
        dropped = std::move(m_rollouts);
        m_rollouts = nullptr;
        m_state = State::done;
        m_finished.notify_all();
    }
    // The copies go outside the lock.
}

int IPlanner::Finish(CPlanWork& work, const PlanRequest& /*request*/)
{
    return work.Wait();
}

namespace {

class CImmediatePlanner final : public IPlanner
{
public:
    void Start(std::shared_ptr<CPlanWork> work) override { work->Run(); }
};

}  // namespace

IPlanner& ImmediatePlanner()
{
    static CImmediatePlanner planner;
    return planner;
}
