#include "desktop/app/plan_worker.h"

#include "core/toolkit/calendar.h"
#include "core/units/battle_params.h"

#include <chrono>

Q_LOGGING_CATEGORY(lcPlans, "brellhaven.plans", QtInfoMsg)

namespace {

const char* SideName(int side)
{
    return side == SIDE_UNION ? "Union" : "Confederate";
}

const char* NeedText(PlanNeed need)
{
    return need == PlanNeed::orders ? "where its orders take effect" : "before the battle stood still";
}

}  // namespace

CPlanWorker::~CPlanWorker()
{
    {
        std::lock_guard lock(m_mutex);
        m_ending = true;
        // Rollouts not started stay with their battle, which plays them itself if it still
        // needs the plan; those under way are finished (or stop, given up).
        m_queue.clear();
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CPlanWorker::Start(std::shared_ptr<CPlanWork> work)
{
    std::lock_guard lock(m_mutex);
    if (m_ending)
        return;  // the battle plays it itself when it needs the plan
    m_queue.push_back(std::move(work));
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Loop(); });
    m_wake.notify_all();
}

int CPlanWorker::Finish(CPlanWork& work, const PlanRequest& request)
{
    const CBattleTime when(request.battleTime);
    if (work.IsDone()) {
        qCDebug(lcPlans, "%s plan ready on %s at %s, %s", SideName(request.side), DateText(when).c_str(),
                TimeText(when).c_str(), NeedText(request.need));
        return work.Wait();
    }
    const auto start = std::chrono::steady_clock::now();
    const int plan = work.Wait();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    qCInfo(lcPlans, "%s plan waited for %.1f ms on %s at %s, %s", SideName(request.side), ms,
           DateText(when).c_str(), TimeText(when).c_str(), NeedText(request.need));
    return plan;
}

void CPlanWorker::SetBeforePlaying(std::function<void()> pause)
{
    std::lock_guard lock(m_mutex);
    m_beforePlaying = std::move(pause);
}

void CPlanWorker::Loop()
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
        work->Run();
    }
}
