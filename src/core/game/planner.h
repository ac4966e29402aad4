#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

// The Hard commander's look-ahead, made at one planning moment and finished later, possibly on
// another thread.
//
// Everything that decides the chosen plan is fixed when the work is made (the battle's copies,
// their dice): the rollouts only step those copies, so the plan is the same whichever thread
// runs them and whenever. A planner decides where they run; the battle holds one, and the
// commander asks it for the plan at the cycle where the plan takes effect.

// The rollouts of one planning moment and the plan they choose.
class CPlanWork
{
public:
    // Plays the rollouts and returns the chosen plan; it may stop early, with any result, once
    // cancelled says so (the plan is then wanted by nobody).
    using Rollouts = std::function<int(const std::atomic<bool>& cancelled)>;

    explicit CPlanWork(Rollouts rollouts);
    CPlanWork(const CPlanWork&) = delete;
    CPlanWork& operator=(const CPlanWork&) = delete;

    // Plays the rollouts on the calling thread, unless someone has already started them or
    // nobody wants them any more; true when it played them. Any thread.
    bool Run();
    // Whether the plan is chosen (or the work was given up).
    bool IsDone() const;
    // The chosen plan. Rollouts nobody has started yet are played here and now; ones under way
    // elsewhere are waited for. Rethrows what the rollouts threw.
    int Wait();
    // Nobody wants the plan: rollouts not yet started never run, ones under way stop soon.
    void Cancel();
    bool IsCancelled() const { return m_cancelled.load(); }

private:
    enum class State { waiting, running, done };
    // Plays the rollouts claimed by this thread and publishes the plan.
    void Play(std::unique_lock<std::mutex>& lock);

    mutable std::mutex m_mutex;
    std::condition_variable m_finished;
    State m_state = State::waiting;
    int m_plan = -1;
    std::exception_ptr m_error;
    std::atomic<bool> m_cancelled{false};
    // The rollouts own their battles; they are let go as soon as the plan is chosen.
    Rollouts m_rollouts;
};

// A commander's hold on a plan in the making. Copies of a battle share it; when the last hold
// goes (a load empties the battle, the battle is destroyed), the work is cancelled.
class CPlanHold
{
public:
    explicit CPlanHold(std::shared_ptr<CPlanWork> work) : m_work(std::move(work)) {}
    ~CPlanHold() { m_work->Cancel(); }
    CPlanHold(const CPlanHold&) = delete;
    CPlanHold& operator=(const CPlanHold&) = delete;
    CPlanWork& Work() const { return *m_work; }

private:
    std::shared_ptr<CPlanWork> m_work;
};

// Why the battle asks for a plan.
enum class PlanNeed : std::uint8_t {
    orders,  // the cycle where the plan takes effect
    atRest,  // a save, undo: nothing may be in the making
};

// The moment a plan is asked for, for a planner that reports its waits.
struct PlanRequest
{
    int side = 0;
    std::int32_t battleTime = 0;
    PlanNeed need = PlanNeed::orders;
};

// Where the rollouts run.
class IPlanner
{
public:
    virtual ~IPlanner() = default;
    // A planning moment's work, just made on the battle's thread.
    virtual void Start(std::shared_ptr<CPlanWork> work) = 0;
    // The chosen plan, when the battle needs it; waits for it if need be.
    virtual int Finish(CPlanWork& work, const PlanRequest& request);
};

// Runs the rollouts at once on the thread that plans, so finishing never waits: headless runs,
// tools and tests. Holds no state; every battle starts with it.
IPlanner& ImmediatePlanner();
