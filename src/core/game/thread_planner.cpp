/*
 * Start puts work in a queue, one thread takes it out in order and plays it, and Finish collects
 * the plan for the battle. CPlanWork decides who plays a piece, so queued work the battle has
 * already played is passed over. m_mutex is let go before the pause and the rollouts, which keeps
 * Start from waiting on them.
 */
#include "core/game/thread_planner.h"

#include <system_error>

CThreadPlanner::~CThreadPlanner()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CThreadPlanner::Start(std::shared_ptr<CPlanWork> work)
{
    std::lock_guard lock(m_mutex);
    if (m_ending)
        return;
    if (!m_thread.joinable()) {
        try {
            // Loop needs m_mutex, so the new thread waits until the work is queued below.
            m_thread = std::thread([this] { Loop(); });
        } catch (const std::system_error&) {
            // No thread to be had: the battle plays the rollouts itself when it needs the plan.
            return;
        }
    }
    m_queue.push_back(std::move(work));
    m_wake.notify_all();
}

int CThreadPlanner::Finish(CPlanWork& work, const PlanRequest& request)
{
    // Asked before Wait, after which it would be true in every case.
    if (work.IsDone()) {
        const int plan = work.Wait();
        OnTaken(request, true, {});
        return plan;
    }
    const auto start = std::chrono::steady_clock::now();
    const int plan = work.Wait();
    OnTaken(request, false, std::chrono::steady_clock::now() - start);
    return plan;
}

void CThreadPlanner::SetBeforePlaying(std::function<void()> pause)
{
    std::lock_guard lock(m_mutex);
    m_beforePlaying = std::move(pause);
}

void CThreadPlanner::Loop()
{
    for (;;) {
        std::shared_ptr<CPlanWork> work;
        std::function<void()> pause;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_ending || !m_queue.empty(); });
            if (m_ending)
                return;
            work = std::move(m_queue.front());
            m_queue.pop_front();
            pause = m_beforePlaying;
        }
        if (pause)
            pause();
        // Run returns false for work already played or cancelled elsewhere, so that is not
        // counted.
        if (work->Run())
            ++m_played;
    }
}
