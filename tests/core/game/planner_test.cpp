/*
 * Tests that a battle whose Hard commanders plan on another thread is the same battle as one that
 * plans at once. The first tests take a single piece of planning work and check who plays it, how
 * it is given up and where its errors go. Then planners that pause at random, or that never start
 * anything, are set on whole battles, which are compared with an undisturbed battle by stored
 * game, orders and, in one test, random state. The last part notes calls to process-wide services
 * from threads other than the test's own.
 */
#include "core/game/battle.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/planner.h"
#include "core/game/thread_planner.h"
#include "core/host/message_box.h"
#include "core/host/piece_pictures.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/toolkit/format.h"
#include "scoped_state.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// ---- The work of one planning moment

TEST(PlanWork, TheRolloutsArePlayedOnceWhoeverAsksAndWhenever)
{
    // The rollouts sleep 0 to 400 microseconds in turn (round 7 sleeps 200), which shifts the
    // overlap of the two threads and the waiting test from round to round.
    for (int round = 0; round < 50; ++round) {
        std::atomic<int> played{0};
        CPlanWork work([&](const std::atomic<bool>&) {
            ++played;
            std::this_thread::sleep_for(std::chrono::microseconds(round % 5 * 100));
            return 2;
        });
        // Run is true only for the thread that played the rollouts. The total is 0 rather than 1
        // when Wait below got there first and played them on the test's thread.
        std::atomic<int> ranOnThreads{0};
        std::thread a([&] { ranOnThreads += work.Run() ? 1 : 0; });
        std::thread b([&] { ranOnThreads += work.Run() ? 1 : 0; });
        // Waiting comes before the joins on purpose, so that three threads compete for the same
        // work.
        const int plan = work.Wait();
        a.join();
        b.join();
        EXPECT_EQ(plan, 2);
        EXPECT_EQ(played.load(), 1);
        EXPECT_LE(ranOnThreads.load(), 1);
        EXPECT_TRUE(work.IsDone());
        EXPECT_FALSE(work.Run());
    }
}

TEST(PlanWork, RolloutsNobodyStartedArePlayedByTheOneWhoNeedsThePlan)
{
    // A plain variable will do, as no second thread is involved here.
    std::thread::id playedOn;
    CPlanWork work([&](const std::atomic<bool>&) {
        playedOn = std::this_thread::get_id();
        return 1;
    });
    EXPECT_FALSE(work.IsDone());
    EXPECT_EQ(work.Wait(), 1);
    EXPECT_EQ(playedOn, std::this_thread::get_id());
    EXPECT_EQ(work.Wait(), 1);
}

TEST(PlanWork, WorkNobodyWantsIsNeverPlayedOrStopsWhereItIs)
{
    // Given up before anyone started it: it is never played.
    bool played = false;
    CPlanWork unstarted([&](const std::atomic<bool>&) {
        played = true;
        return 0;
    });
    unstarted.Cancel();
    EXPECT_TRUE(unstarted.IsCancelled());
    // Work given up counts as done, so IsDone alone does not say that there is a plan.
    EXPECT_TRUE(unstarted.IsDone());
    EXPECT_FALSE(unstarted.Run());
    EXPECT_FALSE(played);

    // Given up under way: the rollouts see it and stop.
    std::atomic<bool> started{false};
    CPlanWork underWay([&](const std::atomic<bool>& cancelled) {
        started = true;
        while (!cancelled.load())
            std::this_thread::sleep_for(1ms);
        return -1;
    });
    std::thread worker([&] { underWay.Run(); });
    // Giving up before the rollouts have begun would repeat the case above, so the test first
    // waits for them to be running. They end only by looking at the flag; Cancel does not break
    // them off.
    while (!started.load())
        std::this_thread::sleep_for(1ms);
    underWay.Cancel();
    worker.join();
    EXPECT_TRUE(underWay.IsDone());
}

TEST(PlanWork, TheWorkIsGivenUpWhenItsLastHoldGoes)
{
    // The test's own pointer keeps the object alive for the checks but is no hold: only the
    // CPlanHold objects decide whether the work is still wanted.
    auto work = std::make_shared<CPlanWork>([](const std::atomic<bool>&) { return 0; });
    auto first = std::make_shared<CPlanHold>(work);
    std::shared_ptr<CPlanHold> second = first;  // a copy of the battle shares the plan
    first.reset();
    EXPECT_FALSE(work->IsCancelled());
    second.reset();
    EXPECT_TRUE(work->IsCancelled());
}

TEST(PlanWork, WhatTheRolloutsThrewReachesWhoeverWaits)
{
    // The exception must stay inside Run, as one that left the worker's function would end the
    // process. It is kept and thrown again from Wait, on the thread that asks for the plan.
    CPlanWork work([](const std::atomic<bool>&) -> int { throw std::runtime_error("out of memory"); });
    std::thread worker([&] { work.Run(); });
    worker.join();
    EXPECT_THROW(work.Wait(), std::runtime_error);
}

// ---- Planners

// The game's threaded planner, each planning moment paused at random first (a busy machine):
// the rollouts are sometimes done long before the battle needs the plan, sometimes under way
// when it does, sometimes not yet started, so that the battle plays them itself.
class CDelayedPlanner final : public CThreadPlanner
{
public:
    explicit CDelayedPlanner(unsigned seed, int longestPauseMs = 40) : m_dice(seed)
    {
        // Only the planner's thread rolls these.
        SetBeforePlaying([this, longestPauseMs] {
            // A third of the moments start at once, a third after 0 to 3 ms and a third after the
            // longest pause. The seed fixes the pauses but not how the threads fall out, so the
            // results compared must not depend on either.
            const int roll = static_cast<int>(m_dice() % 3);
            const int pause = roll == 0 ? 0 : roll == 1 ? static_cast<int>(m_dice() % 4) : longestPauseMs;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause));
        });
    }

    int Finished() const { return m_finished; }
    int Waited() const { return m_waited; }
    const std::vector<PlanNeed>& Needs() const { return m_needs; }

protected:
    void OnTaken(const PlanRequest& request, bool ready, std::chrono::duration<double, std::milli>) override
    {
        // Taking up a plan happens on the battle's thread, which is why the counters and the list
        // below need no lock.
        EXPECT_EQ(std::this_thread::get_id(), m_battleThread);
        ++m_finished;
        m_waited += ready ? 0 : 1;
        m_needs.push_back(request.need);
    }

private:
    std::mt19937 m_dice;
    int m_finished = 0;
    int m_waited = 0;
    std::vector<PlanNeed> m_needs;
    // Taken when the planner is made, so it has to be made on the thread that will play the
    // battle.
    std::thread::id m_battleThread = std::this_thread::get_id();
};

TEST(ThreadPlanner, RolloutsItHadNotStartedWhenItEndedStayWithTheirBattle)
{
    std::vector<std::shared_ptr<CPlanWork>> works;
    std::atomic<int> played{0};
    {
        // The inner scope ends the planner while its 30 ms pause before each piece of work makes
        // it likely that most are still waiting. Ending it must leave those unstarted and not
        // given up.
        CThreadPlanner worker;
        worker.SetBeforePlaying([] { std::this_thread::sleep_for(30ms); });
        for (int i = 0; i < 3; ++i) {
            works.push_back(std::make_shared<CPlanWork>([&played, i](const std::atomic<bool>&) {
                ++played;
                return i;
            }));
            worker.Start(works.back());
        }
    }
    // None was given up: each is played by whoever needs it.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(works[static_cast<std::size_t>(i)]->IsCancelled());
        EXPECT_EQ(works[static_cast<std::size_t>(i)]->Wait(), i);
    }
    // Three in all, however they were divided between the planner's thread and the waits above.
    EXPECT_EQ(played.load(), 3);
}

// Keeps the work and plays nothing: the plan stays in the making until the battle needs it.
class CParkedPlanner final : public IPlanner
{
public:
    void Start(std::shared_ptr<CPlanWork> work) override { m_works.push_back(std::move(work)); }
    // Since nothing was started, Wait plays the rollouts here, on the battle's thread, at the
    // moment the plan is needed.
    int Finish(CPlanWork& work, const PlanRequest& request) override
    {
        m_needs.push_back(request.need);
        return work.Wait();
    }
    const std::vector<std::shared_ptr<CPlanWork>>& Works() const { return m_works; }
    const std::vector<PlanNeed>& Needs() const { return m_needs; }

private:
    // Shared ownership, so that tests can still ask about a piece of work after its battle has let
    // go of it.
    std::vector<std::shared_ptr<CPlanWork>> m_works;
    std::vector<PlanNeed> m_needs;
};

// ---- Battles planned on another thread

// The Hard commanders' orders as a headless run's events tell them, with the moment.
class CHardOrders final : public IBattleEvents
{
public:
    // Keeps a reference, so the battle must stay at the same address for as long as orders are
    // noted.
    explicit CHardOrders(const CBattle& battle) : m_battle(battle) {}
    void OnHardOrder(const HardOrderEvent& e) override
    {
        // The battle's time leads the line, so equal lists mean the same orders at the same
        // moments and not only in the same sequence.
        m_lines.push_back(StrFormat("%d %d %s %d %d %s %d", m_battle.GetClock().GetTime(), e.brigade, e.kind,
                                    e.engagement, e.target, e.task, e.division));
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    const CBattle& m_battle;
    std::vector<std::string> m_lines;
};

struct Opening
{
    const char* scenario;
    PlayOptions play;
    bool computerBoth;
    std::uint32_t seed;
    std::int32_t speed;
    // Given to both sides by Open, whichever of them the computer commands.
    Opponent opponent = Opponent::hard;
};

constexpr PlayOptions kFree{PLAY_FREE, SIDE_BOTH, true, false};
// Against the Hard commander.
constexpr PlayOptions kFreeUnion{PLAY_FREE, SIDE_UNION, true, true, 1};
constexpr PlayOptions kFreeConfederate{PLAY_FREE, SIDE_CONFEDERATE, true, false, 1};

class PlannedBattle : public ::testing::Test
{
protected:
    // Questions without a scripted answer get Yes, so that a battle is never held up by a box.
    void SetUp() override { m_boxes.SetFallback(host::MsgAnswer::Yes); }

    struct Game
    {
        // On the heap, so that the battle keeps its address when a Game is returned and the
        // orders' reference to it stays good.
        std::unique_ptr<CBrellhavenDoc> doc;
        std::unique_ptr<CHardOrders> orders;
    };

    Game Open(const Opening& s, IPlanner* planner = nullptr)
    {
        Game game{std::make_unique<CBrellhavenDoc>(), nullptr};
        CBrellhavenDoc& doc = *game.doc;
        doc.SetPlayOptions(s.play);
        // The seed is set before the scenario is opened, so that two games from the same Opening
        // draw the same random numbers from the start.
        doc.Random().Reset(s.seed);
        EXPECT_TRUE(doc.OnOpenDocument(std::string(BRV_BIN_DIR) + "/" + s.scenario));
        doc.SetComputerCommandsBoth(s.computerBoth);
        doc.SetOpponent(SIDE_UNION, s.opponent);
        doc.SetOpponent(SIDE_CONFEDERATE, s.opponent);
        // With a null planner the battle plays its rollouts itself; this is the battle the others
        // are measured against.
        doc.SetPlanner(planner);
        doc.OnSpeed(s.speed);
        doc.OnStart();
        game.orders = std::make_unique<CHardOrders>(doc);
        // The listener comes last, so orders given before this point are not noted. That holds for
        // each game opened here and does not upset the comparisons.
        doc.SetEventListener(game.orders.get());
        return game;
    }

    static void Play(CBattle& battle, int ticks)
    {
        CTimeMgr& clock = battle.GetClock();
        // Each round fires the timer once by hand. A clock that has stopped ends the loop early,
        // so fewer ticks than asked may be played.
        for (int i = 0; i < ticks && clock.IsRunning(); ++i)
            clock.OnTimer(clock.GetTimerId());
    }

    // Ticks until a Hard commander has a plan in the making; the ticks played.
    static int PlayToPlanning(CBattle& battle, int side, int limit = 2000)
    {
        // Gives 0 when the commander is already planning, so a caller looking for the next moment
        // must first play past the present one.
        int ticks = 0;
        while (!battle.GetHardCommander(side).IsPlanning() && ticks < limit) {
            Play(battle, 1);
            ++ticks;
        }
        EXPECT_TRUE(battle.GetHardCommander(side).IsPlanning());
        return ticks;
    }

    // Each service is declared before the guard that installs it, so that the guard goes first.
    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings{m_store};
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_scopedBoxes{m_boxes};
};

TEST_F(PlannedBattle, PlannedOnAnotherThreadWithRandomPausesItIsTheBattlePlannedAtOnce)
{
    const struct Case
    {
        Opening setup;
        int ticks;
    } cases[] = {
        // Hard on both sides, their planning moments falling on the same ticks.
        {{"july2.brv", kFree, true, 4, SPEED_FAST}, 1500},
        // Against an idle Union, at Turbo (fewer ticks to each rollout).
        {{"july1.brv", kFreeUnion, false, 2, SPEED_TURBO}, 1500},
        // The Hard Union against an idle Confederate player, over the evening and the night.
        {{"july3.brv", kFreeConfederate, false, 5, SPEED_NORMAL}, 2500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup.scenario);
        Game atOnce = Open(c.setup);
        CDelayedPlanner planner(c.setup.seed);
        Game onThread = Open(c.setup, &planner);
        // Steps of 60 ticks: 1500 makes 25 comparisons, while 2500 is rounded up to 42 steps or
        // 2520 ticks. Comparing along the way shows roughly where two battles part.
        for (int done = 0; done < c.ticks; done += 60) {
            Play(*atOnce.doc, 60);
            Play(*onThread.doc, 60);
            // Storing a game takes up a plan in the making, so it is itself an event in the
            // battle. Both games have to be stored at the same ticks.
            ASSERT_EQ(onThread.doc->StoreGame(), atOnce.doc->StoreGame()) << "after " << done + 60 << " ticks";
        }
        EXPECT_EQ(onThread.orders->Lines(), atOnce.orders->Lines());
        EXPECT_EQ(onThread.doc->GetRecord().Events(), atOnce.doc->GetRecord().Events());
        EXPECT_EQ(onThread.doc->Random().State(), atOnce.doc->Random().State());
        // These two checks keep the test from passing on nothing: there must be orders to compare,
        // and more than two plans must have been taken from the planner.
        EXPECT_FALSE(atOnce.orders->Lines().empty());
        EXPECT_GT(planner.Finished(), 2);
    }
}

TEST_F(PlannedBattle, WhatNeedsTheBattleAtRestTakesUpThePlanInTheMaking)
{
    TempDir dir;
    const Opening setup{"july2.brv", kFreeUnion, false, 3, SPEED_FAST};
    const struct Case
    {
        const char* what;
        // Does it; false when it could not.
        bool (*act)(CBrellhavenDoc& doc, const std::string& folder);
        // Whether it leaves the battle as it stood (a jump of the clock starts the tick's
        // phases afresh; undo may leave an order's traces).
        bool leavesTheBattle;
        // Whether the plan is waited for and kept; a jump of the clock gives it up, as the
        // commander starts afresh from the moment it jumped to.
        bool keepsThePlan = true;
    } cases[] = {
        {"save", [](CBrellhavenDoc& doc, const std::string& folder) {
             // Saving needs a whole battle, so the rollouts are finished first and their plan
             // kept.
             return doc.SaveGameWithReplay(folder + "/mid-plan.brv").ok;
         }, true},
        {"game bytes", [](CBrellhavenDoc& doc, const std::string&) { return !doc.StoreGame().empty(); }, true},
        {"set time", [](CBrellhavenDoc& doc, const std::string&) {
             return doc.SetDateTime("7/2/00", "3:00 PM");
         }, false, false},
        {"undo", [](CBrellhavenDoc& doc, const std::string&) {
             // The player's order to a Union brigade on the field, taken back at once.
             for (std::size_t i = 0; i < doc.GetBrigades().GetSize(); ++i) {
                 const CBrigade& b = *doc.GetBrigades()[i];
                 if (b.GetSide() == SIDE_UNION && b.IsOnBoard()) {
                     const int one[] = {static_cast<int>(i)};
                     // Picks an order other than the standing one: 1 for a brigade at 2, and 2 for
                     // the rest.
                     const int order = b.GetEngagementOrder() == 2 ? 1 : 2;
                     if (!doc.OrderEngagement(doc.PlayerGiver(), one, order))
                         return false;
                     return doc.Undo();
                 }
             }
             return false;
         }, false},
    };
    // The battle planned at once, settled at the same tick, is what each must give.
    Game reference = Open(setup);
    // The number of ticks to the first planning moment. The same setup reaches it after as many
    // ticks with the parked planner, which lets each case below stop exactly there.
    const int ticks = PlayToPlanning(*reference.doc, SIDE_CONFEDERATE);
    const std::vector<std::uint8_t> bytes = reference.doc->StoreGame();
    // Read after the game was stored, as storing is what settles the plan. A value of -1 would
    // mean that no plan is pending.
    const int pending = reference.doc->GetHardCommander(SIDE_CONFEDERATE).GetPendingPlan();
    ASSERT_GE(pending, 0);
    Play(*reference.doc, 600);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CParkedPlanner planner;
        Game game = Open(setup, &planner);
        Play(*game.doc, ticks);
        const CHardCommander& hard = game.doc->GetHardCommander(SIDE_CONFEDERATE);
        ASSERT_TRUE(hard.IsPlanning());
        ASSERT_FALSE(planner.Works().empty());
        // The parked planner starts nothing, so if the work is done further down, the act under
        // test has done it.
        ASSERT_FALSE(planner.Works().back()->IsDone());

        ASSERT_TRUE(c.act(*game.doc, dir.Path().string()));
        EXPECT_FALSE(hard.IsPlanning());
        // Holds for both outcomes, as work given up also counts as done; the branch below tells
        // them apart.
        EXPECT_TRUE(planner.Works().back()->IsDone());
        if (!c.keepsThePlan) {
            EXPECT_TRUE(planner.Works().back()->IsCancelled());
            EXPECT_EQ(hard.GetPendingPlan(), -1);
            // The planner was never asked to finish the work: a plan that is given up must not
            // cost the wait for its rollouts.
            EXPECT_TRUE(planner.Needs().empty());
            continue;
        }
        EXPECT_EQ(hard.GetPendingPlan(), pending);
        ASSERT_FALSE(planner.Needs().empty());
        // The reason given is the need for a battle at rest, not that its plan has fallen due.
        EXPECT_EQ(planner.Needs().back(), PlanNeed::atRest);
        // Undo may leave traces, so there only the pending plan is compared and not the bytes.
        if (c.leavesTheBattle) {
            EXPECT_EQ(game.doc->StoreGame(), bytes);
        }

        // And the battle goes on as if nothing had stopped it.
        Play(*game.doc, 600);
        if (c.leavesTheBattle) {
            EXPECT_EQ(game.doc->StoreGame(), reference.doc->StoreGame());
            EXPECT_EQ(game.orders->Lines(), reference.orders->Lines());
        }
    }
}

TEST_F(PlannedBattle, ACopyMadeWhileThePlanIsInTheMakingGoesOnAsTheOriginal)
{
    const Opening setup{"july2.brv", kFree, true, 6, SPEED_FAST};
    CParkedPlanner planner;
    Game game = Open(setup, &planner);
    PlayToPlanning(*game.doc, SIDE_UNION);
    ASSERT_FALSE(planner.Works().back()->IsDone());
    // The copy shares the plan in the making with the original; neither has played its rollouts
    // yet.
    CBattle copy(*game.doc);
    EXPECT_TRUE(copy.GetHardCommander(SIDE_UNION).IsPlanning());
    CHardOrders copyOrders(copy);
    copy.SetEventListener(&copyOrders);
    // The copy's listener starts empty, so only the original's later orders can match it: with 3
    // lines here, the copy's first line answers to the original's fourth.
    const std::size_t before = game.orders->Lines().size();

    // The copy plans at once: it plays the shared rollouts itself, and the original then
    // finds them done.
    Play(copy, 400);
    EXPECT_TRUE(planner.Works().front()->IsDone());
    Play(*game.doc, 400);
    EXPECT_EQ(copy.StoreGame(), game.doc->StoreGame());
    const std::vector<std::string> after(game.orders->Lines().begin() + static_cast<std::ptrdiff_t>(before),
                                         game.orders->Lines().end());
    EXPECT_EQ(copyOrders.Lines(), after);
}

TEST_F(PlannedBattle, OpeningAnotherGameGivesUpThePlanInTheMaking)
{
    CParkedPlanner planner;
    Game game = Open({"july1.brv", kFreeUnion, false, 1, SPEED_FAST}, &planner);
    PlayToPlanning(*game.doc, SIDE_CONFEDERATE);
    // Kept beyond the opening of the next game, to see what became of the work.
    const std::shared_ptr<CPlanWork> work = planner.Works().back();
    ASSERT_TRUE(game.doc->OnOpenDocument(std::string(BRV_BIN_DIR) + "/july2.brv"));
    EXPECT_FALSE(game.doc->GetHardCommander(SIDE_CONFEDERATE).IsPlanning());
    EXPECT_TRUE(work->IsCancelled());
    // A planner thread that reached this work only now would play nothing.
    EXPECT_FALSE(work->Run());
    EXPECT_TRUE(planner.Needs().empty());
}

TEST_F(PlannedBattle, APlanningMomentInTheStepOfATickPlaysItsHourAsARunningOne)
{
    const Opening setup{"july2.brv", kFreeUnion, false, 8, SPEED_FAST};
    Game running = Open(setup);
    Game stepped = Open(setup);
    for (int moment = 0; moment < 4; ++moment) {
        // One tick short of the planning tick. If the running game took 200 ticks, the stepped one
        // plays 199 and takes the 200th as a step.
        const int ticks = PlayToPlanning(*running.doc, SIDE_CONFEDERATE) - 1;
        Play(*stepped.doc, ticks);
        // The planning tick as the player's Step.
        stepped.doc->OnStep();
        CTimeMgr& clock = stepped.doc->GetClock();
        clock.OnTimer(clock.GetTimerId());
        // A step stops the clock after its tick. It has to be started again below, since Play does
        // nothing with a stopped clock.
        EXPECT_FALSE(clock.IsRunning());
        stepped.doc->OnStart();
        ASSERT_TRUE(stepped.doc->GetHardCommander(SIDE_CONFEDERATE).IsPlanning());
        // Past this moment on both.
        Play(*running.doc, 6);
        // Both must leave this planning moment behind, or the next PlayToPlanning would return 0
        // at once and the two games would no longer be in line.
        Play(*stepped.doc, 6);
    }
    EXPECT_EQ(stepped.doc->StoreGame(), running.doc->StoreGame());
    EXPECT_EQ(stepped.orders->Lines(), running.orders->Lines());
}

// ---- What the rollouts may touch

// Notes what was called from any thread but the one that made it.
class CThreadWatch
{
public:
    void Note(const char* what)
    {
        // The home thread is set once, when the watch is made, and is read without the lock. Only
        // the set of names is shared between threads and needs it.
        if (std::this_thread::get_id() != m_home) {
            std::lock_guard lock(m_mutex);
            // A set, so a service called a thousand times is named once in the failure message.
            m_strays.emplace(what);
        }
    }
    std::set<std::string> Strays() const
    {
        std::lock_guard lock(m_mutex);
        return m_strays;
    }

private:
    // The watch has to be made on the thread that plays the battle, or the battle's own calls
    // would count as strays.
    std::thread::id m_home = std::this_thread::get_id();
    mutable std::mutex m_mutex;
    std::set<std::string> m_strays;
};

class CWatchedPictures final : public host::IPiecePictures
{
public:
    explicit CWatchedPictures(CThreadWatch& watch) : m_watch(watch) {}
    CMaskedBitmap* Picture(int, int) override
    {
        m_watch.Note("piece pictures");
        return nullptr;
    }

private:
    CThreadWatch& m_watch;
};

class CWatchedSettings final : public host::ISettingsStore
{
public:
    explicit CWatchedSettings(CThreadWatch& watch) : m_watch(watch) {}
    std::optional<std::string> Read(std::string_view section, std::string_view key) const override
    {
        m_watch.Note("settings read");
        // Passes the call on to a real store in memory, so that the battle runs as usual while it
        // is watched.
        return m_store.Read(section, key);
    }
    void Write(std::string_view section, std::string_view key, std::string_view value) override
    {
        m_watch.Note("settings write");
        m_store.Write(section, key, value);
    }

private:
    CThreadWatch& m_watch;
    host::CMemorySettingsStore m_store;
};

class CWatchedBoxes final : public host::IMessageBox
{
public:
    explicit CWatchedBoxes(CThreadWatch& watch) : m_watch(watch) {}
    host::MsgAnswer Show(const std::string&, host::MsgButtons, host::MsgIcon) override
    {
        m_watch.Note("message box");
        // The same answer as the fixture's fallback, so replacing the boxes does not change the
        // course of the battle.
        return host::MsgAnswer::Yes;
    }

private:
    CThreadWatch& m_watch;
};

TEST_F(PlannedBattle, TheRolloutsOnAnotherThreadReachNoServiceOfTheProcess)
{
    // Declared first and so destroyed last, as the three watched services refer to it.
    CThreadWatch watch;
    CWatchedPictures pictures(watch);
    ScopedHostService<host::IPiecePictures, &host::PiecePictures, &host::SetPiecePictures> scopedPictures(pictures);
    CWatchedSettings settings(watch);
    host::ScopedSettings scopedSettings(settings);
    CWatchedBoxes boxes(watch);
    host::ScopedMessageBox scopedBoxes(boxes);

    // With a longest pause of 0 the waits are 3 ms at most, which leaves the planner's thread a
    // good chance to play rollouts before the battle does.
    CDelayedPlanner planner(11, 0);
    Game game = Open({"july2.brv", kFree, true, 9, SPEED_FAST}, &planner);
    Play(*game.doc, 1200);
    // Without a rollout played by the planner, an empty list of strays would prove nothing.
    EXPECT_GT(planner.Played(), 0);
    EXPECT_EQ(watch.Strays(), std::set<std::string>{});
}

}  // namespace
