/*
 * Checks that planning on a worker thread changes when a plan is computed but not the battle that
 * follows. Pairs of battles start from the same state, one planned at once and one on CPlanWorker
 * with pauses put in, and play the same number of ticks; their saved bytes and their Hard orders
 * must then match. Another test calls Finish() directly and reads the log line that tells how long
 * the battle had to wait. CPlanLog gathers those lines and CHardOrders the orders, each for as
 * long as it is installed.
 */
#include "desktop/app/plan_worker.h"

#include "core/game/brellhaven_doc.h"
#include "core/toolkit/format.h"
#include "desktop/app_fixture.h"

#include <QFile>
#include <QString>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The planning log's messages while a scope lasts.
class CPlanLog
{
public:
    // The pointer is set before the handler goes in, and the destructor takes the handler out
    // before clearing it, so Handle() finds a log while it is installed. There is one static
    // pointer, so two of these must not be alive together.
    CPlanLog()
    {
        s_log = this;
        m_previous = qInstallMessageHandler(&CPlanLog::Handle);
    }
    ~CPlanLog()
    {
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    CPlanLog(const CPlanLog&) = delete;
    CPlanLog& operator=(const CPlanLog&) = delete;

    // The messages of info level and above.
    std::vector<std::string> Lines() const
    {
        // Messages can arrive from the worker's thread while the test reads, so the lines are
        // copied under the lock.
        std::lock_guard lock(m_mutex);
        return m_lines;
    }

private:
    static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        // The category may be null, and building a std::string from null is undefined, so that is
        // tested first. Messages that don't match are dropped, not passed on to the previous
        // handler.
        if (!s_log || !context.category || std::string(context.category) != "brellhaven.plans" ||
            type == QtDebugMsg)
            return;
        std::lock_guard lock(s_log->m_mutex);
        s_log->m_lines.push_back(text.toStdString());
    }

    static inline CPlanLog* s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
    mutable std::mutex m_mutex;
    std::vector<std::string> m_lines;
};

// July 1, 10:30 AM.
constexpr std::int32_t kMorning = 962447400;

TEST(PlanWorker, AWaitForAPlanIsLoggedWithItsMillisecondsAndItsMoment)
{
    const struct Case
    {
        const char* what;
        bool ready;  // the rollouts done before the plan is needed
        PlanRequest request;
        std::string logged;  // what the line begins and ends with; empty: no line
        std::string ending;
    } cases[] = {
        {"ready", true, {SIDE_UNION, kMorning, PlanNeed::orders}, "", ""},
        {"orders", false, {SIDE_CONFEDERATE, kMorning, PlanNeed::orders}, "Confederate plan waited for ",
         " ms on July 1 at 10:30 AM, where its orders take effect"},
        {"at rest", false, {SIDE_UNION, kMorning + 60, PlanNeed::atRest}, "Union plan waited for ",
         " ms on July 1 at 10:31 AM, before the battle stood still"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CPlanLog log;
        CPlanWorker worker;
        std::atomic<bool> started{false};
        auto work = std::make_shared<CPlanWork>([&](const std::atomic<bool>&) {
            started = true;
            std::this_thread::sleep_for(c.ready ? 0ms : 40ms);
            return 1;
        });
        // The loop below ends once the worker has entered the lambda, so Finish() meets work that
        // is under way and not still in the queue.
        worker.Start(work);
        // Under way on the worker (or done) before it is needed.
        while (!started.load())
            std::this_thread::sleep_for(1ms);
        // With the work already done Finish() has nothing to wait for, and the log must stay
        // empty.
        if (c.ready) {
            while (!work->IsDone())
                std::this_thread::sleep_for(1ms);
        }
        IPlanner& planner = worker;
        EXPECT_EQ(planner.Finish(*work, c.request), 1);
        const std::vector<std::string> lines = log.Lines();
        if (c.logged.empty()) {
            // The streamed part is evaluated only when the check fails, and then there is a first
            // line to show.
            EXPECT_TRUE(lines.empty()) << lines.front();
            continue;
        }
        ASSERT_EQ(lines.size(), 1u);
        const std::string& line = lines.front();
        // rfind() with position 0 looks at the start alone, so a result of 0 means that the line
        // begins with this text.
        ASSERT_EQ(line.rfind(c.logged, 0), 0u) << line;
        ASSERT_GT(line.size(), c.ending.size());
        EXPECT_EQ(line.substr(line.size() - c.ending.size()), c.ending) << line;
        // stod() stops at the first character that isn't part of the number: from "38.5 ms on July
        // 1" it takes 38.5.
        const double ms = std::stod(line.substr(c.logged.size()));
        // The work sleeps 40 ms, but part of that passes before Finish() is called; half of it
        // leaves room for this.
        EXPECT_GE(ms, 20.0) << line;
    }
}

// The Hard commanders' orders with their moments.
class CHardOrders final : public IBattleEvents
{
public:
    explicit CHardOrders(const CBattle& battle) : m_battle(battle) {}
    void OnHardOrder(const HardOrderEvent& e) override
    {
        // The clock's time goes in with the order's fields, so comparing the lines finds an order
        // given at another moment as well as a different order.
        m_lines.push_back(StrFormat("%d %d %s %d %d %s %d", m_battle.GetClock().GetTime(), e.brigade, e.kind,
                                    e.engagement, e.target, e.task, e.division));
    }
    const std::vector<std::string>& Lines() const { return m_lines; }

private:
    // Only a reference, so the battle must outlive its listener.
    const CBattle& m_battle;
    std::vector<std::string> m_lines;
};

class PlanWorkerBattle : public AppHarness
{
protected:
    static void Play(CBattle& battle, int ticks)
    {
        CTimeMgr& clock = battle.GetClock();
        // The clock's timer is called by hand, without an event loop, and a clock that stops ends
        // the run before its ticks are used up.
        for (int i = 0; i < ticks && clock.IsRunning(); ++i)
            clock.OnTimer(clock.GetTimerId());
    }

    static std::vector<std::uint8_t> FileBytes(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        // A file that can't be opened gives no bytes, which then fails the comparison with the
        // stored game.
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        return std::vector<std::uint8_t>(all.begin(), all.end());
    }
};

TEST_F(PlanWorkerBattle, ABattlePlannedOnTheWorkerWithRandomPausesIsTheBattlePlannedAtOnce)
{
    const struct Case
    {
        const char* scenario;
        PlayOptions play;
        bool computerBoth;
        std::uint32_t seed;
        std::int32_t speed;
        int ticks;
    } cases[] = {
        {"july2.brv", {PLAY_FREE, SIDE_BOTH, true, false}, true, 4, SPEED_FAST, 1500},
        // Against the Hard Confederates.
        {"july1.brv", {PLAY_FREE, SIDE_UNION, true, true, 1}, false, 7, SPEED_NORMAL, 1500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        // Both battles are set up by the same steps in the same order, with the seed reset before
        // the scenario loads, so the planner is the one thing that differs. A null planner means
        // planning at once.
        auto open = [&](IPlanner* planner) {
            auto doc = std::make_unique<CBrellhavenDoc>();
            doc->SetPlayOptions(c.play);
            doc->Random().Reset(c.seed);
            EXPECT_TRUE(doc->OnOpenDocument(std::string(BRV_BIN_DIR) + "/" + c.scenario));
            doc->SetComputerCommandsBoth(c.computerBoth);
            doc->SetOpponent(SIDE_UNION, Opponent::hard);
            doc->SetOpponent(SIDE_CONFEDERATE, Opponent::hard);
            doc->SetPlanner(planner);
            doc->OnSpeed(c.speed);
            doc->OnStart();
            return doc;
        };
        std::unique_ptr<CBrellhavenDoc> atOnce = open(nullptr);
        CPlanWorker worker;
        std::mt19937 dice(c.seed);
        // Only the worker's thread rolls these.
        worker.SetBeforePlaying([&dice] {
            // The rolls 0 to 3 give pauses of 0, 1, 5 and 40 ms, so plans are ready early at some
            // times and late at others.
            const unsigned roll = dice() % 4;
            std::this_thread::sleep_for(std::chrono::milliseconds(roll == 0 ? 0 : roll == 1 ? 1 : roll == 2 ? 5 : 40));
        });
        std::unique_ptr<CBrellhavenDoc> onWorker = open(&worker);
        CHardOrders atOnceOrders(*atOnce);
        CHardOrders onWorkerOrders(*onWorker);
        atOnce->SetEventListener(&atOnceOrders);
        onWorker->SetEventListener(&onWorkerOrders);

        // Saved now and then, plan in the making or not; the saves change nothing of the course.
        for (int done = 0, save = 0; done < c.ticks; done += 75, ++save) {
            Play(*atOnce, 75);
            Play(*onWorker, 75);
            const std::string path = Path(("planned-" + std::to_string(save) + ".brv").c_str());
            ASSERT_TRUE(onWorker->SaveGame(path).ok);
            ASSERT_EQ(FileBytes(path), atOnce->StoreGame()) << "after " << done + 75 << " ticks";
        }
        EXPECT_EQ(onWorkerOrders.Lines(), atOnceOrders.Lines());
        // Two empty lists would be equal as well, so this makes sure that Hard orders were given.
        EXPECT_FALSE(atOnceOrders.Lines().empty());
        // The listeners are destroyed before the documents, which were declared earlier, so they
        // are taken off first.
        onWorker->SetEventListener(nullptr);
        atOnce->SetEventListener(nullptr);
    }
}

TEST_F(PlanWorkerBattle, TheGamePlansOnItsWorkerAndASaveTakesUpThePlanInTheMaking)
{
    StartOptions options;
    options.showWindows = false;
    options.showMaximized = false;
    Start(options);
    ASSERT_NE(app->GetPlanWorker(), nullptr);
    EXPECT_EQ(&doc->Planner(), app->GetPlanWorker());
    // The pause keeps a plan in the making long enough for the loop below to catch it.
    app->GetPlanWorker()->SetBeforePlaying([] { std::this_thread::sleep_for(20ms); });

    ASSERT_TRUE(doc->SetPlayMode(PLAY_FREE, SIDE_UNION));
    PlayOptions hard = doc->GetPlayOptions();
    hard.opponent = 1;
    doc->SetPlayOptions(hard);
    doc->OnStart();
    // The same battle, planned at once.
    CBattle atOnce(*doc);
    CHardOrders orders(*doc);
    CHardOrders atOnceOrders(atOnce);
    doc->SetEventListener(&orders);
    atOnce.SetEventListener(&atOnceOrders);

    int ticks = 0;
    // The ticks are counted so that the copy can play just as many. After 200 without a plan the
    // loop gives up, and the assertion on IsPlanning() fails.
    while (!doc->GetHardCommander(SIDE_CONFEDERATE).IsPlanning() && ticks < 200) {
        frame->OnTimer(doc->GetClock().GetTimerId());
        ++ticks;
    }
    Play(atOnce, ticks);
    ASSERT_TRUE(doc->GetHardCommander(SIDE_CONFEDERATE).IsPlanning());
    ASSERT_TRUE(doc->OnSaveDocument(Path("mid-plan.brv")));
    // Saving had to finish the plan first: none is in the making any more, and a chosen one,
    // numbered from 0, is pending.
    EXPECT_FALSE(doc->GetHardCommander(SIDE_CONFEDERATE).IsPlanning());
    EXPECT_GE(doc->GetHardCommander(SIDE_CONFEDERATE).GetPendingPlan(), 0);
    EXPECT_EQ(FileBytes(Path("mid-plan.brv")), atOnce.StoreGame());

    // Playing on past the save shows that finishing the plan early for it didn't alter the later
    // course.
    for (int i = 0; i < 900; ++i)
        frame->OnTimer(doc->GetClock().GetTimerId());
    Play(atOnce, 900);
    EXPECT_EQ(doc->StoreGame(), atOnce.StoreGame());
    EXPECT_EQ(orders.Lines(), atOnceOrders.Lines());
    EXPECT_FALSE(orders.Lines().empty());
    // The document belongs to the fixture and outlives the local listener.
    doc->SetEventListener(nullptr);
}

}  // namespace
