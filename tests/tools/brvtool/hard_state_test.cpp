// The Hard opponent across saves: a battle saved and opened again plays on as if it had never
// stopped, its replay reaches the saved game, and a change of commander or of the computer's
// side starts the Hard opponent afresh, in the log.

#include "brvtool/headless_run.h"
#include "brvtool/policies.h"
#include "brvtool/replay_run.h"
#include "core/archive/archive.h"
#include "core/archive/game_file.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/planner.h"
#include "core/game/thread_planner.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/random.h"
#include "core/units/brigade.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <thread>

namespace {

const std::string kScenarios = BRV_BIN_DIR;

std::int32_t July(int day, int hour)
{
    return CBattleTime::FromFields(2000, 7, day, hour)->GetTime();
}

struct HardOrderAt
{
    std::uint32_t tick = 0;
    int brigade = -1;
    std::string kind;
    int engagement = 0;
    int target = -1;
    std::string task;
    int division = -1;

    friend bool operator==(const HardOrderAt&, const HardOrderAt&) = default;
};

std::ostream& operator<<(std::ostream& out, const HardOrderAt& o)
{
    return out << "tick " << o.tick << " brigade " << o.brigade << " " << o.kind << " engagement " << o.engagement
               << " target " << o.target << " task " << o.task << " division " << o.division;
}

// Every brigade as a game file holds it, at one moment; and the whole game as a file holds it
// but for the battle manager's counters, which a load starts again by design.
struct Sample
{
    std::int32_t time = 0;
    std::vector<std::vector<std::uint8_t>> brigades;
    std::vector<std::uint8_t> game;
};

std::vector<std::uint8_t> GameButCounters(CBattle& battle)
{
    CArchive ar;
    battle.GetClock().Serialize(ar);
    battle.GetBoard().Serialize(ar);
    battle.GetArmies().Serialize(ar);
    battle.GetCorpsList().Serialize(ar);
    battle.GetDivisions().Serialize(ar);
    battle.GetBrigades().Serialize(ar);
    return ar.TakeBytes();
}

// Where two runs' orders part: the first order that differs, or empty when they are the same.
std::string FirstDifference(const std::vector<HardOrderAt>& a, const std::vector<HardOrderAt>& b)
{
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (!(a[i] == b[i])) {
            std::ostringstream out;
            out << "order " << i << ": " << a[i] << " against " << b[i];
            return out.str();
        }
    }
    if (a.size() == b.size())
        return "";
    std::ostringstream out;
    out << a.size() << " orders against " << b.size() << ", the first left over: " << (a.size() > n ? a[n] : b[n]);
    return out.str();
}

// How the battle was decided: at which tick, who won, on which basis.
struct Decision
{
    std::uint32_t tick = 0;
    int winner = -1;
    int basis = -1;
};

class OrderWatch final : public IBattleEvents
{
public:
    explicit OrderWatch(const CBrellhavenDoc& doc) : m_doc(&doc) {}
    // A game opened again in another document goes on counting there.
    void Watch(const CBrellhavenDoc& doc) { m_doc = &doc; }
    void OnHardOrder(const HardOrderEvent& e) override
    {
        orders.push_back({m_doc->GetTicks(), e.brigade, e.kind, e.engagement, e.target, e.task, e.division});
    }
    void OnDecision(int winner, int basis, const SideStats&, const SideStats&) override
    {
        if (!decision)
            decision = Decision{m_doc->GetTicks(), winner, basis};
    }
    std::vector<HardOrderAt> orders;
    // The first decision of the battle.
    std::optional<Decision> decision;

private:
    const CBrellhavenDoc* m_doc;
};

// Victory scenes end with Continue Battle.
class ContinueScenes final : public host::IScenes
{
public:
    void RunNight(int, const SideStats&, const SideStats&) override {}
    int RunVictory(int, int, const SideStats&, const SideStats&) override { return host::kVictoryContinue; }
};

// Free play against the computer, the player's side (the Union unless told) played by a plan.
class HardBattle
{
public:
    explicit HardBattle(std::uint8_t opponent, const char* plan = "high-ground", int player = SIDE_UNION)
        : m_settings(m_store)
    {
        ResetPresentationRandom();
        m_boxes.SetFallback(host::MsgAnswer::Yes);
        host::SetScenes(&m_scenes);
        m_doc = std::make_unique<CBrellhavenDoc>();
        m_doc->SetPlayOptions(PlayOptions{PLAY_FREE, player, true, false, opponent});
        m_doc->Random().Reset(7);
        m_watch = std::make_unique<OrderWatch>(*m_doc);
        m_doc->SetEventListener(m_watch.get());
        brvtool::PlanChoice choice;
        choice.plans[static_cast<std::size_t>(player)] = plan;
        m_plans = std::make_unique<brvtool::CPlayerPlans>(choice);
    }
    ~HardBattle() { host::SetScenes(nullptr); }

    CBrellhavenDoc& Doc() { return *m_doc; }
    const std::vector<HardOrderAt>& Orders() const { return m_watch->orders; }
    const std::optional<Decision>& Decided() const { return m_watch->decision; }
    const std::vector<Sample>& Samples() const { return m_samples; }
    const host::CScriptedMessageBox& Boxes() const { return m_boxes; }

    void Open(const std::string& path)
    {
        ASSERT_TRUE(m_doc->OnOpenDocument(path)) << (m_boxes.Calls().empty() ? "" : m_boxes.Calls().back().text);
        m_doc->OnSpeed(SPEED_FAST);
        m_doc->OnStart();
    }
    // The game opened again in a document of its own, as after the game was closed: only the
    // player (his plan, his settings) and the battle's dice go on. The game file leaves the
    // dice to the process, so the new document is handed them where they stood.
    void Reopen(const std::string& path, IPlanner* planner)
    {
        auto fresh = std::make_unique<CBrellhavenDoc>();
        fresh->SetPlayOptions(m_doc->GetPlayOptions());
        fresh->Random().Reset(m_doc->Random().State());
        fresh->SetPlanner(planner);
        m_watch->Watch(*fresh);
        fresh->SetEventListener(m_watch.get());
        m_doc = std::move(fresh);
        Open(path);
    }
    void Save(const std::string& path) { ASSERT_TRUE(m_doc->OnSaveDocument(path)); }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    void PlayTo(std::int32_t until)
    {
        while (m_doc->GetClock().GetTime() < until && m_doc->GetClock().IsRunning())
            Tick();
    }
    // Until the side's Hard commander has a plan in the making (at most a day's ticks).
    void PlayToPlanning(int side)
    {
        for (int i = 0; i < 10000 && !m_doc->GetHardCommander(side).IsPlanning() && m_doc->GetClock().IsRunning(); ++i)
            Tick();
    }
    // Until the clock has run this many ticks since the log began.
    void PlayToTick(std::uint32_t tick)
    {
        while (m_doc->GetTicks() < tick && m_doc->GetClock().IsRunning())
            Tick();
    }
    // Until the battle is decided, or the clock reaches until.
    void PlayToDecision(std::int32_t until)
    {
        while (!Decided() && m_doc->GetClock().GetTime() < until && m_doc->GetClock().IsRunning())
            Tick();
    }

private:
    void Tick()
    {
        CTimeMgr& clock = m_doc->GetClock();
        m_plans->BeforeTick(*m_doc);
        clock.OnTimer(clock.GetTimerId());
        const std::int32_t now = clock.GetTime();
        if (now / 1800 != m_lastHalfHour) {
            m_lastHalfHour = now / 1800;
            Sample s{now, {}, GameButCounters(*m_doc)};
            for (const auto& b : m_doc->GetBrigades()) {
                CArchive ar;
                b->Serialize(ar);
                s.brigades.push_back(ar.TakeBytes());
            }
            m_samples.push_back(std::move(s));
        }
    }

    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings;
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_boxGuard{m_boxes};
    ContinueScenes m_scenes;
    std::unique_ptr<CBrellhavenDoc> m_doc;
    std::unique_ptr<OrderWatch> m_watch;
    std::unique_ptr<brvtool::CPlayerPlans> m_plans;
    std::vector<Sample> m_samples;
    std::int32_t m_lastHalfHour = -1;
};

std::vector<OrderEntry> EntriesOf(const CBrellhavenDoc& doc, OrderKind kind)
{
    std::vector<OrderEntry> found;
    for (const OrderEntry& e : doc.GetOrderLog().entries)
        if (e.kind == kind)
            found.push_back(e);
    return found;
}

void WriteReplay(const std::string& path, const ReplayRecord& record)
{
    const std::vector<std::uint8_t> bytes = StoreReplay(record);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct Replayed
{
    int code = 0;
    std::string err;
};

Replayed ReplayWithTool(const std::string& file)
{
    brvtool::ReplayOptions options;
    options.file = file;
    std::ostringstream out;
    std::ostringstream err;
    const int code = brvtool::RunReplay(options, out, err);
    return {code, err.str()};
}

// Plays the replay in a document of its own to its end; whether it reached the saved game. The
// Hard commanders as the replayed battle holds them at its end go to hardAtEnd.
bool ReplayReachesSavedGame(const std::string& replayPath, std::vector<HardOrderAt>* orders = nullptr,
                            HardContext* hardAtEnd = nullptr)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox boxGuard(boxes);
    ContinueScenes scenes;
    host::SetScenes(&scenes);
    CBrellhavenDoc doc;
    OrderWatch watch(doc);
    doc.SetEventListener(&watch);
    const GameFileResult started = doc.StartReplay(ReadReplayFile(replayPath), {kScenarios});
    EXPECT_TRUE(started.ok) << started.message;
    CTimeMgr& clock = doc.GetClock();
    while (started.ok && !doc.IsReplayFinished() && doc.GetReplayFault().empty()) {
        if (!clock.IsRunning())
            doc.OnStart();
        clock.OnTimer(clock.GetTimerId());
    }
    host::SetScenes(nullptr);
    EXPECT_EQ(doc.GetReplayFault(), "");
    if (orders)
        *orders = watch.orders;
    if (hardAtEnd)
        *hardAtEnd = doc.CaptureHard();
    return doc.ReplayReachedSavedGame();
}

struct SavedAtNoon
{
    const char* name;
    const char* scenario;
    int day;
    int player;
    const char* plan;
    // The Hard army's plan from its first cycle on, without looking ahead (its strikes hold over
    // the save); or its own choice.
    int hardPlan = -1;
};

class HardSavedAtNoon : public ::testing::TestWithParam<SavedAtNoon>
{
};

// A morning of each side's Hard commander: against a player who takes the high ground, and
// against one who attacks, so that brigades are spent and rally before the save.
INSTANTIATE_TEST_SUITE_P(Mornings, HardSavedAtNoon,
                         ::testing::Values(SavedAtNoon{"HardConfederates", "july1.brv", 1, SIDE_UNION, "high-ground"},
                                           SavedAtNoon{"HardUnion", "july2.brv", 2, SIDE_CONFEDERATE, "attack"},
                                           SavedAtNoon{"HardConfederatesStandingOff", "july2.brv", 2, SIDE_UNION, "hold",
                                                       CHardCommander::kStandOff}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(HardSavedAtNoon, OpenedAgainItPlaysOnAsTheUnbrokenBattle)
{
    const SavedAtNoon& c = GetParam();
    const int hardSide = c.player == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION;
    const TempDir dir("brv-hard-state");
    const std::string noon = dir / "noon.brv";
    const std::string evening = dir / "evening.brv";

    auto begin = [&](HardBattle& battle) {
        battle.Open(kScenarios + "/" + c.scenario);
        if (c.hardPlan >= 0) {
            battle.Ticks(6);
            battle.Doc().SetHardPlan(hardSide, c.hardPlan);
        }
    };
    HardBattle unbroken(1, c.plan, c.player);
    begin(unbroken);
    unbroken.PlayTo(July(c.day, 12));
    const std::uint32_t noonTick = unbroken.Doc().GetTicks();
    unbroken.PlayTo(July(c.day, 16));

    HardBattle broken(1, c.plan, c.player);
    begin(broken);
    broken.PlayTo(July(c.day, 12));
    ASSERT_EQ(broken.Doc().GetTicks(), noonTick);
    broken.Save(noon);
    broken.Open(noon);
    broken.PlayTo(July(c.day, 16));
    broken.Save(evening);

    // The same orders at the same ticks, after the reload as before it.
    ASSERT_FALSE(unbroken.Orders().empty());
    EXPECT_EQ(broken.Orders(), unbroken.Orders());
    bool afterNoon = false;
    for (const HardOrderAt& o : unbroken.Orders())
        afterNoon = afterNoon || o.tick > noonTick;
    EXPECT_TRUE(afterNoon);

    // Every brigade as the game saves it, at each half hour.
    ASSERT_EQ(broken.Samples().size(), unbroken.Samples().size());
    for (std::size_t i = 0; i < unbroken.Samples().size(); ++i) {
        const Sample& a = unbroken.Samples()[i];
        const Sample& b = broken.Samples()[i];
        ASSERT_EQ(a.time, b.time);
        ASSERT_EQ(a.brigades.size(), b.brigades.size());
        std::string differing;
        for (std::size_t j = 0; j < a.brigades.size(); ++j)
            if (a.brigades[j] != b.brigades[j])
                differing += " " + std::to_string(j);
        EXPECT_EQ(differing, "") << "brigades unlike the unbroken battle's at " << TimeText(CBattleTime(a.time));
    }

    // The commander orders only its own brigades.
    for (const HardOrderAt& o : unbroken.Orders())
        EXPECT_EQ(unbroken.Doc().GetBrigades()[static_cast<std::size_t>(o.brigade)]->GetSide(), hardSide) << o;

    // It took command once, at the first tick; the reload carried its memory on.
    const std::vector<OrderEntry> afresh = EntriesOf(broken.Doc(), OrderKind::hardAfresh);
    ASSERT_EQ(afresh.size(), 1u);
    EXPECT_EQ(afresh[0].value, hardSide);
    EXPECT_LE(afresh[0].tick, 6u);
    const std::vector<OrderEntry> reloads = EntriesOf(broken.Doc(), OrderKind::reload);
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_TRUE(reloads[0].context.hard.inCommand[static_cast<std::size_t>(hardSide)]);
    EXPECT_FALSE(reloads[0].context.hard.state[static_cast<std::size_t>(hardSide)].empty());

    // The replay gives the same orders and reaches the evening's game byte for byte (a plan
    // forced on the army is the test's, outside the battle's log).
    if (c.hardPlan >= 0)
        return;
    std::vector<HardOrderAt> replayed;
    EXPECT_TRUE(ReplayReachesSavedGame(ReplayPathFor(evening), &replayed));
    EXPECT_EQ(replayed, broken.Orders());
}

// Holds every planning moment's rollouts back: none is played until the battle needs the plan,
// so from each planning moment to the cycle that takes its plan up, a plan is in the making.
class CHeldPlanner final : public IPlanner
{
public:
    void Start(std::shared_ptr<CPlanWork> work) override { m_last = work; }
    int Finish(CPlanWork& work, const PlanRequest& request) override
    {
        needs.push_back(request.need);
        return work.Wait();
    }
    // Whether the latest planning moment's rollouts are still unplayed.
    bool Holding() const
    {
        const std::shared_ptr<CPlanWork> work = m_last.lock();
        return work && !work->IsDone();
    }
    std::vector<PlanNeed> needs;

private:
    std::weak_ptr<CPlanWork> m_last;
};

// The game's own planner thread, slow to start each planning moment: at the save its rollouts
// are under way there, or not yet begun.
class CSlowThreadPlanner final : public CThreadPlanner
{
public:
    CSlowThreadPlanner()
    {
        SetBeforePlaying([] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); });
    }
};

struct SavedMidPlan
{
    const char* name;
    const char* scenario;
    int player;
    const char* plan;
    // The save comes at the Hard commander's first planning moment from this hour of the
    // scenario's first day.
    int hour;
    bool onThread;
};

void PrintTo(const SavedMidPlan& c, std::ostream* out)
{
    *out << c.name;
}

class HardSavedMidPlan : public ::testing::TestWithParam<SavedMidPlan>
{
};

INSTANTIATE_TEST_SUITE_P(
    Battles, HardSavedMidPlan,
    ::testing::Values(SavedMidPlan{"HardConfederates", "july1.brv", SIDE_UNION, "hold", 14, false},
                      SavedMidPlan{"HardUnion", "july3.brv", SIDE_CONFEDERATE, "attack", 11, false},
                      SavedMidPlan{"HardUnionPlannedOnAThread", "july3.brv", SIDE_CONFEDERATE, "attack", 11, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A save while the Hard commander's plan is in the making waits for the plan and keeps it as
// the pending plan; the game opened again in a fresh document plays the rest of the battle as
// the unbroken one, to the same decision, and the replays reach both saved games.
TEST_P(HardSavedMidPlan, OpenedAgainItPlaysTheRestOfTheBattleAsTheUnbrokenOne)
{
    const SavedMidPlan& c = GetParam();
    const int hardSide = c.player == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION;
    const std::size_t hs = static_cast<std::size_t>(hardSide);
    const int day = c.scenario[4] - '0';
    const std::int32_t end = July(4, 6);
    const TempDir dir("brv-hard-mid-plan");
    const std::string midPlan = dir / "mid-plan.brv";
    const std::string last = dir / "last.brv";

    HardBattle unbroken(1, c.plan, c.player);
    unbroken.Open(kScenarios + "/" + c.scenario);
    unbroken.PlayTo(July(day, c.hour));
    unbroken.PlayToPlanning(hardSide);
    const std::uint32_t saveTick = unbroken.Doc().GetTicks();
    unbroken.PlayToDecision(end);
    ASSERT_TRUE(unbroken.Decided());

    CHeldPlanner held;
    CSlowThreadPlanner thread;
    IPlanner* planner = c.onThread ? static_cast<IPlanner*>(&thread) : &held;
    HardBattle broken(1, c.plan, c.player);
    broken.Doc().SetPlanner(planner);
    broken.Open(kScenarios + "/" + c.scenario);
    broken.PlayTo(July(day, c.hour));
    broken.PlayToPlanning(hardSide);
    ASSERT_EQ(broken.Doc().GetTicks(), saveTick);
    const CHardCommander& before = broken.Doc().GetHardCommander(hardSide);
    ASSERT_TRUE(before.IsPlanning());
    if (!c.onThread) {
        ASSERT_TRUE(held.Holding());
    }
    broken.Save(midPlan);

    // The save waited for the plan and kept it to take effect at its cycle.
    EXPECT_FALSE(before.IsPlanning());
    const int pending = before.GetPendingPlan();
    EXPECT_GE(pending, 0);
    if (!c.onThread) {
        EXPECT_FALSE(held.Holding());
        ASSERT_FALSE(held.needs.empty());
        EXPECT_EQ(held.needs.back(), PlanNeed::atRest);
    }
    const ReplayRecord saved = ReadReplayFile(ReplayPathFor(midPlan));
    ASSERT_TRUE(saved.endHard.inCommand[hs]);
    EXPECT_TRUE(saved.endHard.state[hs] == before.StoreState()) << "the replay keeps another memory";

    CHeldPlanner heldAgain;
    CSlowThreadPlanner threadAgain;
    broken.Reopen(midPlan, c.onThread ? static_cast<IPlanner*>(&threadAgain) : &heldAgain);
    const CHardCommander& after = broken.Doc().GetHardCommander(hardSide);
    EXPECT_TRUE(broken.Doc().IsHardInCommand(hardSide));
    EXPECT_EQ(after.GetPendingPlan(), pending);
    EXPECT_TRUE(after.StoreState() == saved.endHard.state[hs]) << "the memory taken up is another";
    broken.PlayToDecision(end);
    ASSERT_TRUE(broken.Decided());

    // The same decision. A load starts the battle's assessment afresh (its counters are not the
    // game's to keep), so the decision may be seen a few ticks apart: both battles are played on
    // to the later one, and must be the same battle there.
    const Decision& whole = *unbroken.Decided();
    const Decision& reopened = *broken.Decided();
    EXPECT_EQ(reopened.winner, whole.winner);
    EXPECT_EQ(reopened.basis, whole.basis);
    const std::uint32_t decided = std::max(whole.tick, reopened.tick);
    EXPECT_LT(decided - std::min(whole.tick, reopened.tick), CBattleMgr::kDefaultCheckInterval);
    unbroken.PlayToTick(decided);
    broken.PlayToTick(decided);
    ASSERT_EQ(unbroken.Doc().GetTicks(), decided);
    ASSERT_EQ(broken.Doc().GetTicks(), decided);
    EXPECT_TRUE(GameButCounters(broken.Doc()) == GameButCounters(unbroken.Doc()));
    broken.Save(last);

    // The same orders at the same ticks, the same battle at every half hour.
    ASSERT_FALSE(unbroken.Orders().empty());
    EXPECT_GT(unbroken.Orders().back().tick, saveTick);
    EXPECT_EQ(FirstDifference(broken.Orders(), unbroken.Orders()), "");
    const std::size_t samples = std::min(broken.Samples().size(), unbroken.Samples().size());
    EXPECT_EQ(broken.Samples().size(), unbroken.Samples().size());
    for (std::size_t i = 0; i < samples; ++i) {
        const Sample& a = unbroken.Samples()[i];
        const Sample& b = broken.Samples()[i];
        ASSERT_EQ(a.time, b.time);
        ASSERT_TRUE(a.game == b.game) << "the game unlike the unbroken battle's at " << ShortDateText(CBattleTime(a.time))
                                      << " " << TimeText(CBattleTime(a.time));
    }
    // The new document's plans were made through its own planner.
    if (!c.onThread) {
        EXPECT_FALSE(heldAgain.needs.empty());
    }

    // Each replay reaches its saved game byte for byte, with the Hard commander's memory as
    // saved beside it; the first gives the orders of the battle up to the save.
    HardContext hardAtEnd;
    std::vector<HardOrderAt> replayed;
    EXPECT_TRUE(ReplayReachesSavedGame(ReplayPathFor(midPlan), &replayed, &hardAtEnd));
    EXPECT_TRUE(hardAtEnd == saved.endHard) << "the replayed battle's Hard commanders are not the saved ones";
    std::vector<HardOrderAt> untilSave;
    for (const HardOrderAt& o : unbroken.Orders())
        if (o.tick <= saveTick)
            untilSave.push_back(o);
    EXPECT_EQ(FirstDifference(replayed, untilSave), "");
    EXPECT_TRUE(ReplayReachesSavedGame(ReplayPathFor(last), &replayed, &hardAtEnd));
    EXPECT_TRUE(hardAtEnd == ReadReplayFile(ReplayPathFor(last)).endHard)
        << "the replayed battle's Hard commanders are not the saved ones";
    EXPECT_EQ(FirstDifference(replayed, broken.Orders()), "");
}

TEST(HardAcrossSaves, AChangeOfCommanderOrOfTheComputersSideStartsItAfreshAtTheNextTick)
{
    const TempDir dir("brv-hard-change");
    HardBattle battle(0, "none");
    battle.Open(kScenarios + "/july1.brv");
    CBrellhavenDoc& doc = battle.Doc();
    battle.Ticks(12);
    EXPECT_FALSE(doc.IsHardInCommand(SIDE_CONFEDERATE));
    EXPECT_TRUE(EntriesOf(doc, OrderKind::hardAfresh).empty());

    PlayOptions hard = doc.GetPlayOptions();
    hard.opponent = 1;
    doc.SetPlayOptions(hard);
    // Nothing changes until the next phase 0.
    EXPECT_EQ(doc.GetOpponent(SIDE_CONFEDERATE), Opponent::classic);
    battle.Ticks(1);
    EXPECT_EQ(doc.GetOpponent(SIDE_CONFEDERATE), Opponent::hard);
    EXPECT_TRUE(doc.IsHardInCommand(SIDE_CONFEDERATE));
    const std::vector<OrderEntry> options = EntriesOf(doc, OrderKind::options);
    ASSERT_EQ(options.size(), 1u);
    EXPECT_EQ(options[0].options.opponent, 1);
    EXPECT_EQ(options[0].tick, 12u);
    std::vector<OrderEntry> afresh = EntriesOf(doc, OrderKind::hardAfresh);
    ASSERT_EQ(afresh.size(), 1u);
    EXPECT_EQ(afresh[0].tick, 13u);
    EXPECT_EQ(afresh[0].value, SIDE_CONFEDERATE);

    // Back to the classic commander and to Hard again: a fresh start, with nothing of before.
    battle.Ticks(60);
    PlayOptions classic = doc.GetPlayOptions();
    classic.opponent = 0;
    doc.SetPlayOptions(classic);
    battle.Ticks(6);
    EXPECT_FALSE(doc.IsHardInCommand(SIDE_CONFEDERATE));
    doc.SetPlayOptions(hard);
    battle.Ticks(6);
    afresh = EntriesOf(doc, OrderKind::hardAfresh);
    ASSERT_EQ(afresh.size(), 2u);
    EXPECT_EQ(afresh[1].value, SIDE_CONFEDERATE);

    // The computer takes the Union: its Hard commander starts, the Confederates' is done.
    ASSERT_TRUE(doc.SetPlayMode(PLAY_FREE, SIDE_CONFEDERATE));
    battle.Ticks(6);
    EXPECT_TRUE(doc.IsHardInCommand(SIDE_UNION));
    EXPECT_FALSE(doc.IsHardInCommand(SIDE_CONFEDERATE));
    afresh = EntriesOf(doc, OrderKind::hardAfresh);
    ASSERT_EQ(afresh.size(), 3u);
    EXPECT_EQ(afresh[2].value, SIDE_UNION);

    // The replay takes each change where it came and reaches the saved game.
    battle.Ticks(30);
    const std::string saved = dir / "changes.brv";
    battle.Save(saved);
    EXPECT_TRUE(ReplayReachesSavedGame(ReplayPathFor(saved)));
}

// The designer's Set Date/Time moves the battle under the Hard commander: its marches, posts and
// plans were made for a moment that is gone. It starts afresh at the next phase 0, in the log,
// and the replay takes that fresh start where it came and reaches the saved game.
TEST(HardAcrossSaves, AJumpOfTheClockStartsItAfreshAtTheNextPhaseZero)
{
    const struct Case
    {
        const char* name;
        const char* scenario;
        int player;
        const char* plan;
        std::int32_t from;
        const char* date;
        const char* time;
    } cases[] = {
        {"forward an afternoon", "july1.brv", SIDE_UNION, "high-ground", July(1, 11), "7/1/00", "3:00 PM"},
        {"back a morning", "july3.brv", SIDE_CONFEDERATE, "attack", July(3, 12), "7/3/00", "9:00 AM"},
        {"to the next day", "july1.brv", SIDE_UNION, "hold", July(1, 10), "7/2/00", "8:00 AM"},
    };
    const TempDir dir("brv-hard-jump");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int hardSide = c.player == SIDE_UNION ? SIDE_CONFEDERATE : SIDE_UNION;
        const std::size_t hs = static_cast<std::size_t>(hardSide);
        CHeldPlanner held;
        HardBattle battle(1, c.plan, c.player);
        CBrellhavenDoc& doc = battle.Doc();
        doc.SetPlanner(&held);
        battle.Open(kScenarios + "/" + c.scenario);
        battle.PlayTo(c.from);
        // With a plan in the making, and some memory of the battle so far.
        battle.PlayToPlanning(hardSide);
        const CHardCommander& hard = doc.GetHardCommander(hardSide);
        ASSERT_TRUE(held.Holding());
        ASSERT_TRUE(doc.IsHardInCommand(hardSide));
        ASSERT_FALSE(hard.StoreState() == CHardCommander(hardSide).StoreState());
        const std::size_t asked = held.needs.size();

        ASSERT_TRUE(doc.SetDateTime(c.date, c.time));
        // Forgotten at once, the plan given up without waiting for it.
        EXPECT_FALSE(doc.IsHardInCommand(hardSide));
        EXPECT_FALSE(hard.IsPlanning());
        EXPECT_FALSE(held.Holding());
        EXPECT_EQ(held.needs.size(), asked);
        EXPECT_TRUE(hard.StoreState() == CHardCommander(hardSide).StoreState()) << "it remembers the battle";
        // A save before the next phase 0 keeps no memory: opened again, it starts afresh there too.
        const std::string jumped = dir / "jumped.brv";
        battle.Save(jumped);
        EXPECT_FALSE(ReadReplayFile(ReplayPathFor(jumped)).endHard.inCommand[hs]);

        const std::vector<OrderEntry> setTimes = EntriesOf(doc, OrderKind::setTime);
        ASSERT_EQ(setTimes.size(), 1u);
        battle.Ticks(6);
        EXPECT_TRUE(doc.IsHardInCommand(hardSide));
        const std::vector<OrderEntry> afresh = EntriesOf(doc, OrderKind::hardAfresh);
        ASSERT_EQ(afresh.size(), 2u);
        EXPECT_EQ(afresh[1].value, hardSide);
        EXPECT_GT(afresh[1].tick, setTimes[0].tick);
        EXPECT_LE(afresh[1].tick, setTimes[0].tick + 6);

        battle.Ticks(300);
        const std::string later = dir / "later.brv";
        battle.Save(later);
        std::vector<HardOrderAt> replayed;
        EXPECT_TRUE(ReplayReachesSavedGame(ReplayPathFor(later), &replayed));
        EXPECT_EQ(FirstDifference(replayed, battle.Orders()), "");
        EXPECT_TRUE(ReplayReachesSavedGame(ReplayPathFor(jumped)));
    }
}

// Saved against the Hard Confederates, opened again by a player who now takes the Confederates:
// the log goes on, and the Union's Hard commander starts afresh there.
TEST(HardAcrossSaves, AGameOpenedWithTheComputerOnTheOtherSideStartsThatSidesCommanderAfresh)
{
    const TempDir dir("brv-hard-other-side");
    const std::string game = dir / "morning.brv";
    {
        HardBattle battle(1);
        battle.Open(kScenarios + "/july1.brv");
        battle.Ticks(60);
        battle.Save(game);
    }
    HardBattle reopened(1, "none");
    PlayOptions confederates = reopened.Doc().GetPlayOptions();
    confederates.side = SIDE_CONFEDERATE;
    reopened.Doc().SetPlayOptions(confederates);
    reopened.Open(game);
    const std::uint32_t opened = reopened.Doc().GetTicks();
    ASSERT_EQ(EntriesOf(reopened.Doc(), OrderKind::reload).size(), 1u);
    reopened.Ticks(6);
    EXPECT_TRUE(reopened.Doc().IsHardInCommand(SIDE_UNION));
    EXPECT_FALSE(reopened.Doc().IsHardInCommand(SIDE_CONFEDERATE));
    const std::vector<OrderEntry> afresh = EntriesOf(reopened.Doc(), OrderKind::hardAfresh);
    ASSERT_EQ(afresh.size(), 2u);
    EXPECT_EQ(afresh[0].value, SIDE_CONFEDERATE);
    EXPECT_EQ(afresh[1].value, SIDE_UNION);
    EXPECT_GT(afresh[1].tick, opened);
    reopened.Ticks(30);
    const std::string later = dir / "later.brv";
    reopened.Save(later);
    EXPECT_TRUE(ReplayReachesSavedGame(ReplayPathFor(later)));
}

TEST(HardAcrossSaves, AReplayOfAnotherHardVersionIsRefusedOnlyWhenTheHardOpponentPlayed)
{
    const TempDir dir("brv-hard-version");
    const std::string hardGame = dir / "hard.brv";
    const std::string classicGame = dir / "classic.brv";
    for (const std::uint8_t opponent : {std::uint8_t{1}, std::uint8_t{0}}) {
        HardBattle battle(opponent);
        battle.Open(kScenarios + "/july1.brv");
        battle.Ticks(40);
        battle.Save(opponent == 1 ? hardGame : classicGame);
    }
    for (const std::string& game : {hardGame, classicGame}) {
        ReplayRecord r = ReadReplayFile(ReplayPathFor(game));
        EXPECT_EQ(r.hardVersion, kHardVersion);
        r.hardVersion = kHardVersion + 1;
        WriteReplay(ReplayPathFor(game), r);
    }

    const Replayed hard = ReplayWithTool(ReplayPathFor(hardGame));
    EXPECT_EQ(hard.code, 1);
    EXPECT_NE(hard.err.find("another version of the Hard opponent"), std::string::npos) << hard.err;
    const Replayed classic = ReplayWithTool(ReplayPathFor(classicGame));
    EXPECT_EQ(classic.code, 0) << classic.err;

    // Opened in the game, the Hard one's replay is not carried on: a new log from this game,
    // the player told, and the Hard opponent afresh at the next phase 0, in the new log.
    HardBattle reopened(1);
    reopened.Open(hardGame);
    ASSERT_FALSE(reopened.Boxes().Calls().empty());
    EXPECT_NE(reopened.Boxes().Calls().back().text.find("starts from this moment"), std::string::npos)
        << reopened.Boxes().Calls().back().text;
    EXPECT_TRUE(EntriesOf(reopened.Doc(), OrderKind::reload).empty());
    EXPECT_FALSE(reopened.Doc().GetOrderLog().game.empty());
    // One cycle of the clock holds one phase 0.
    reopened.Ticks(6);
    const std::vector<OrderEntry> afresh = EntriesOf(reopened.Doc(), OrderKind::hardAfresh);
    ASSERT_EQ(afresh.size(), 1u);
    EXPECT_LE(afresh[0].tick, 6u);
}

// A headless battle saved with --save replays to its saved game, whoever commands the
// computer's sides.
TEST(HardAcrossSaves, AHeadlessBattleReplaysToItsSavedGameWhateverTheComputersCommanders)
{
    const struct Case
    {
        const char* name;
        const char* side;
        bool computerBoth;
        const char* opponent;
        bool noLookAhead;
    } cases[] = {
        {"classic on both sides", "both", true, "", false},
        {"Hard and classic", "both", true, "hard,classic", false},
        {"Hard against the player, not looking ahead", "union", false, "hard", true},
    };
    const TempDir dir("brv-hard-headless");
    for (const Case& c : cases) {
        brvtool::RunOptions o;
        o.file = kScenarios + "/july1.brv";
        o.play = "free";
        o.side = c.side;
        o.computerBoth = c.computerBoth;
        o.opponent = c.opponent;
        o.noLookAhead = c.noLookAhead;
        o.until = "7/1/00 10:00 AM";
        o.seed = 2;
        o.save = dir / "run.brv";
        std::ostringstream out;
        std::ostringstream err;
        ASSERT_EQ(brvtool::RunBattle(o, out, err), 0) << c.name << ": " << err.str();
        const Replayed r = ReplayWithTool(ReplayPathFor(o.save));
        EXPECT_EQ(r.code, 0) << c.name << ": " << r.err;
    }
}

}  // namespace
