#include "brvtool/battle_report.h"
#include "brvtool/cli.h"
#include "brvtool/replay_run.h"
#include "core/archive/game_file.h"
#include "core/game/app_options.h"
#include "core/game/battle_record.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/host/map_view.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/helpers.h"
#include "core/toolkit/random.h"
#include "core/units/brigade.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <stdexcept>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <sys/stat.h>

namespace {

std::vector<std::uint8_t> FileBytes(const std::string& path)
{
    return ReadWholeFile(path, 64u << 20);
}

// Binary mode keeps the line ends as they were written, so that two event logs can be compared
// exactly. A file that cannot be opened gives an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFileOf(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Returns the last line that is not empty: "a\nb\n\n" gives "b". The replay's outcome is read this
// way, whatever is printed before it.
std::string LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string line;
    std::string last;
    while (std::getline(in, line))
        if (!line.empty())
            last = line;
    return last;
}

// Victory scenes end with Continue Battle, as a player who plays on would.
class ContinueScenes final : public host::IScenes
{
public:
    void RunNight(int, const SideStats&, const SideStats&) override {}
    int RunVictory(int, int, const SideStats&, const SideStats&) override { return host::kVictoryContinue; }
};

// A battle played as in the game, but with orders from the test: the player's session
// from opening a game to saving it, with every event written down.
class PlayedBattle
{
public:
    PlayedBattle(std::uint16_t playType, std::int32_t side) : m_settings(m_store)
    {
        ResetPresentationRandom();
        m_boxes.SetFallback(host::MsgAnswer::Yes);
        host::SetScenes(&m_scenes);
        m_doc = std::make_unique<CBrellhavenDoc>();
        m_doc->SetPlayOptions(PlayOptions{playType, side, true, false});
        m_doc->GetHistory().Load(DataFilePath(DATA_TEXT, "history.txt"), &m_doc->GetFieldNotes(),
                                 &host::MapWindow());
        m_log = std::make_unique<brvtool::CEventLog>(*m_doc, &m_events);
        m_doc->SetEventListener(m_log.get());
        m_doc->GetFieldNotes().AddObserver(m_log.get());
    }
    ~PlayedBattle()
    {
        m_doc->GetFieldNotes().RemoveObserver(m_log.get());
        host::SetScenes(nullptr);
    }

    CBrellhavenDoc& Doc() { return *m_doc; }
    CBrigade& Brigade(int i) { return *m_doc->GetBrigades()[static_cast<std::size_t>(i)]; }

    void Open(const std::string& path)
    {
        const std::size_t shown = m_boxes.Calls().size();
        ASSERT_TRUE(m_doc->OnOpenDocument(path))
            << (m_boxes.Calls().size() > shown ? m_boxes.Calls().back().text : std::string()) << " "
            << m_doc->LoadGame(path).detail;
    }
    void Save(const std::string& path) { ASSERT_TRUE(m_doc->OnSaveDocument(path)); }
    void Ticks(int n)
    {
        CTimeMgr& clock = m_doc->GetClock();
        for (int i = 0; i < n; ++i) {
            if (!clock.IsRunning())
                m_doc->OnStart();
            clock.OnTimer(clock.GetTimerId());
        }
    }
    // One tick by the Step command, from a stopped clock.
    void Step()
    {
        m_doc->OnStop();
        m_doc->OnStep();
        m_doc->GetClock().OnTimer(m_doc->GetClock().GetTimerId());
    }
    // The player's orders, through the battle's commands.
    OrderGiver Player() const { return m_doc->PlayerGiver(); }
    void Path(std::vector<int> brigades, std::vector<Point> points)
    {
        const PathOrder order{points, FORMATION_CONVERGE, points[0], Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT}, false};
        const OrderResult r = m_doc->OrderPath(Player(), brigades, order);
        ASSERT_TRUE(r) << r.message;
    }

    // What was written since the mark, dropped: a stretch the player abandoned by
    // opening the saved game again.
    std::size_t Mark() const { return m_events.str().size(); }
    // Cuts the event text back to the length Mark returned.
    void DropSince(std::size_t mark)
    {
        const std::string kept = m_events.str().substr(0, mark);
        m_events.str(kept);
        // Setting the text puts the write position back at its start. Without this seek the next
        // event would overwrite the kept lines instead of following them.
        m_events.seekp(0, std::ios::end);
    }
    std::string Events() const { return m_events.str(); }
    // Dumped without indentation, the outcome is a single line and can be compared directly with
    // the last line the replay prints.
    std::string Outcome() const { return brvtool::OutcomeJson(*m_doc, m_doc->GetTicks(), *m_log).dump(); }
    const host::CScriptedMessageBox& Boxes() const { return m_boxes; }

private:
    // The order of these members matters: the store comes before the settings guard that uses it,
    // the message box before its guard, and the event stream and document before the log that
    // refers to them. Destruction runs the other way.
    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings;
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_boxGuard{m_boxes};
    ContinueScenes m_scenes;
    std::ostringstream m_events;
    std::unique_ptr<CBrellhavenDoc> m_doc;
    std::unique_ptr<brvtool::CEventLog> m_log;
};

struct Replayed
{
    int code = 0;
    std::string out;
    std::string err;
    std::string events;
};

// Runs a replay with its output captured. An empty eventsPath means no event file is read back, so
// events stays empty; an empty save leaves that option at its empty value.
Replayed Replay(const std::string& file, const std::string& eventsPath, const std::string& save = {})
{
    brvtool::ReplayOptions options;
    options.file = file;
    options.events = eventsPath;
    options.save = save;
    std::ostringstream out;
    std::ostringstream err;
    Replayed r;
    r.code = brvtool::RunReplay(options, out, err);
    r.out = out.str();
    r.err = err.str();
    if (!eventsPath.empty())
        r.events = FileText(eventsPath);
    return r;
}

// The test game with a Union brigade that asks before it fires standing next to a
// Confederate brigade that only holds: the question comes in the first step.
std::string WriteFacingGame(const TempDir& dir)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    // The test game's reinforcements have no road to come by: they stay away.
    for (const auto& b : doc.GetBrigades())
        if (!b->IsOnBoard())
            b->SetArrivalTime(kTestGameStartTime + 30 * 86400);
    CBrigade& asker = *doc.GetBrigades()[3];
    CBrigade& holder = *doc.GetBrigades()[66];
    for (CBrigade* b : {&asker, &holder}) {
        // A path that starts with kNoPoint holds no destination, which clears whatever way the
        // test game gave these two brigades.
        const Point none = kNoPoint;
        b->SetPath(&none, 1);
    }
    // Both position slots get the same point, so neither still holds the brigade's old place. The
    // holder is put 8 units to the side, at x 308 against 300 and the same y.
    asker.SetPoint(300, 200, 0);
    asker.SetPoint(300, 200, 1);
    asker.SetEngagementOrder(3);
    asker.SetAim(180, 0);
    holder.SetPoint(308, 200, 0);
    holder.SetPoint(308, 200, 1);
    holder.SetEngagementOrder(0);
    const std::string path = dir / "facing.brv";
    // This has to be EXPECT, because an ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(doc.SaveGame(path).ok);
    return path;
}

TEST(BrvtoolReplay, ScriptedBattleWithReloadReplaysToTheSameEventsOutcomeAndGame)
{
    const TempDir dir("brv-replay-test");
    const std::string start = WriteFacingGame(dir);
    const std::string midway = dir / "midway.brv";
    const std::string final = dir / "final.brv";

    std::string events;
    std::string outcome;
    {
        PlayedBattle battle(PLAY_FREE, SIDE_BOTH);
        battle.Open(start);
        battle.Doc().OnSpeed(SPEED_NORMAL);
        battle.Ticks(12);
        // Paths for two Union brigades towards the Confederates, one on its own.
        battle.Path({0, 6}, {{200, 120}, {320, 160}});
        battle.Path({12}, {{300, 220}});
        ASSERT_TRUE(battle.Doc().OrderAim(battle.Player(), std::vector<int>{9}, AimOrder{90, 70, {}, {}}));
        ASSERT_TRUE(battle.Doc().OrderEngagement(battle.Player(), std::vector<int>{0, 6, 12}, 1));
        ASSERT_TRUE(battle.Doc().OrderDisengagement(battle.Player(), std::vector<int>{69}, 2));
        battle.Ticks(30);
        battle.Doc().OnSpeed(SPEED_FAST);
        battle.Step();
        battle.Ticks(40);
        ASSERT_TRUE(battle.Doc().OrderEntrench(battle.Player(), std::vector<int>{15}));
        battle.Save(midway);
        const std::size_t mark = battle.Mark();

        // Played on past the save, then abandoned by opening the saved game again.
        battle.Path({18}, {{100, 100}});
        battle.Ticks(25);
        battle.DropSince(mark);
        battle.Open(midway);

        battle.Path({66, 72}, {{250, 200}});
        battle.Doc().OnSpeed(SPEED_TURBO);
        battle.Ticks(90);
        battle.Save(final);
        events = battle.Events();
        outcome = battle.Outcome();
        // The battle asked its question, and the log holds the answer.
        ASSERT_FALSE(battle.Boxes().Calls().empty());
        bool answered = false;
        for (const OrderEntry& e : battle.Doc().GetOrderLog().entries)
            answered = answered || e.kind == OrderKind::fireAnswer;
        EXPECT_TRUE(answered);
    }
    ASSERT_NE(events.find("\"event\""), std::string::npos);

    const std::string replayedGame = dir / "replayed.brv";
    const Replayed r = Replay(ReplayPathFor(final), dir / "replayed.jsonl", replayedGame);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), outcome);
    EXPECT_EQ(r.events, events);
    EXPECT_EQ(FileBytes(replayedGame), FileBytes(final));

    // The midway file's own replay ends where that save was made.
    const Replayed m = Replay(ReplayPathFor(midway), "", dir / "replayed-midway.brv");
    ASSERT_EQ(m.code, 0) << m.err;
    EXPECT_EQ(FileBytes(dir / "replayed-midway.brv"), FileBytes(midway));
}

// Covers a clock that crosses the night. The battle starts at 7:40 PM, the first 70 ticks must
// reach the night and the next 40 the morning; both are asserted, so a change in tick lengths
// cannot quietly turn this into a daytime test.
TEST(BrvtoolReplay, BattleThroughTheNightWithASpeedChosenInItReplaysExactly)
{
    const TempDir dir("brv-replay-test");
    const std::string start = WriteFacingGame(dir);
    const std::string saved = dir / "morning.brv";
    std::string events;
    std::string outcome;
    {
        PlayedBattle battle(PLAY_FREE, SIDE_BOTH);
        battle.Open(start);
        battle.Doc().OnSpeed(SPEED_FAST);
        ASSERT_TRUE(battle.Doc().SetDateTime("7/1/00", "7:40 PM"));
        battle.Path({0}, {{200, 120}});
        battle.Ticks(70);
        ASSERT_TRUE(battle.Doc().GetClock().IsNight());
        // Chosen during the night: the morning brings it back.
        battle.Doc().OnSpeed(SPEED_TURBO);
        battle.Ticks(40);
        ASSERT_FALSE(battle.Doc().GetClock().IsNight());
        battle.Save(saved);
        events = battle.Events();
        outcome = battle.Outcome();
    }
    // Proves that the night was written to the events, so that the comparison below really
    // includes it.
    ASSERT_NE(events.find("\"night\""), std::string::npos);
    const Replayed r = Replay(ReplayPathFor(saved), dir / "replayed.jsonl", dir / "replayed.brv");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), outcome);
    EXPECT_EQ(r.events, events);
    EXPECT_EQ(FileBytes(dir / "replayed.brv"), FileBytes(saved));
}

// A battle played with parameters of the player's own: its replay plays with those, not with
// the defaults of the machine that replays it nor with the parameters of the game watching it.
TEST(BrvtoolReplay, ReplayPlaysWithTheBattleParametersItRecorded)
{
    const TempDir dir("brv-replay-test");
    const std::string start = WriteFacingGame(dir);
    const std::string saved = dir / "evening.brv";
    BattleParams own;
    own.MunitionTable[MUNITION_RIFLE].Casual = 40;
    own.Wounded = 30;
    own.Missing = 45;
    own.RandomLow = 50;
    own.RetreatThreshold = 5;
    own.WeightAlive = 60;
    ASSERT_NE(own, BattleParams{});
    std::string events;
    std::string outcome;
    {
        PlayedBattle battle(PLAY_FREE, SIDE_BOTH);
        battle.Doc().Params() = own;
        battle.Open(start);
        battle.Doc().OnSpeed(SPEED_NORMAL);
        battle.Path({0, 6}, {{280, 180}, {300, 200}});
        battle.Ticks(80);
        battle.Save(saved);
        events = battle.Events();
        outcome = battle.Outcome();
    }
    ASSERT_NE(events.find("\"retreat\""), std::string::npos) << "the parameters should shape the battle";

    const Replayed r = Replay(ReplayPathFor(saved), dir / "replayed.jsonl", dir / "replayed.brv");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), outcome);
    EXPECT_EQ(r.events, events);
    EXPECT_EQ(FileBytes(dir / "replayed.brv"), FileBytes(saved));

    // Watched in a game whose parameters are others again, the replay takes its own.
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    CBrellhavenDoc watching;
    watching.Params().MunitionTable[MUNITION_RIFLE].Casual = 7;
    watching.Params().Wounded = 75;
    const GameFileResult started = watching.StartReplay(ReadReplayFile(ReplayPathFor(saved)), {dir.Path().string()});
    ASSERT_TRUE(started.ok) << started.message;
    EXPECT_EQ(watching.Params(), own);
}

TEST(BrvtoolReplay, ScenarioBattleReplaysFromTheScenarioBesideTheProgram)
{
    const TempDir dir("brv-replay-test");
    // A copy of the first morning, under its own name, so that the log names the scenario.
    const std::string scenario = dir / "july1.brv";
    std::filesystem::copy_file(ModuleFolder() + "/july1.brv", scenario);
    const std::string saved = dir / "afternoon.brv";
    std::string outcome;
    {
        PlayedBattle battle(PLAY_FREE, SIDE_UNION);
        battle.Open(scenario);
        battle.Doc().OnSpeed(SPEED_TURBO);
        battle.Ticks(60);
        int first = -1;
        // Looks through brigades 0 to 65 for the first one on the board after the opening 60
        // ticks. If there is none, first stays -1 and the assertion stops the test before it is
        // used as an index.
        for (int i = 0; i < 66 && first < 0; ++i)
            if (battle.Brigade(i).IsOnBoard())
                first = i;
        ASSERT_GE(first, 0);
        battle.Path({first}, {{320, 200}});
        battle.Ticks(120);
        battle.Save(saved);
        EXPECT_EQ(battle.Doc().GetOrderLog().scenario, "july1.brv");
        // The log names the scenario and carries no starting game, so the replay has to load
        // july1.brv itself.
        EXPECT_TRUE(battle.Doc().GetOrderLog().game.empty());
        outcome = battle.Outcome();
    }
    const Replayed r = Replay(ReplayPathFor(saved), "");
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), outcome);
}

TEST(BrvtoolReplay, ReplayOfAnotherStartingGameIsRefused)
{
    const TempDir dir("brv-replay-test");
    const std::string start = WriteFacingGame(dir);
    const std::string saved = dir / "saved.brv";
    {
        PlayedBattle battle(PLAY_FREE, SIDE_BOTH);
        battle.Open(start);
        battle.Ticks(6);
        battle.Path({0}, {{200, 120}});
        battle.Ticks(30);
        battle.Save(saved);
    }
    // The intact recording; each altered one below starts as a copy of it, so it differs only in
    // what that case changes.
    const ReplayRecord good = ReadReplayFile(ReplayPathFor(saved));

    // Another starting game: the same test game, one brigade elsewhere.
    ReplayRecord other = good;
    {
        CBrellhavenDoc doc;
        ASSERT_TRUE(doc.LoadGameBytes(other.game).ok);
        doc.GetBrigades()[0]->SetPoint(100, 300, 0);
        doc.GetBrigades()[0]->SetPoint(100, 300, 1);
        other.game = doc.StoreGame();
        // The hash is renewed to match the altered game. The start therefore agrees with its own
        // record, and the refusal has to come from the battle taking another course than the one
        // recorded.
        other.startHash = GameHash(other.game);
    }
    const std::string otherPath = dir / "other.brvreplay";
    WriteFileOf(otherPath, StoreReplay(other));
    const Replayed refusedOther = Replay(otherPath, "");
    EXPECT_EQ(refusedOther.code, 1);
    EXPECT_NE(refusedOther.err.find("left the battle it recorded"), std::string::npos) << refusedOther.err;

    // A scenario that is not the one the replay was recorded from.
    ReplayRecord scenario = good;
    // With no game inside, the recording relies on the scenario's name, while startHash still
    // belongs to the test game. The two do not match, and that is what the message reports.
    scenario.game.clear();
    scenario.scenario = "july1.brv";
    const std::string scenarioPath = dir / "scenario.brvreplay";
    WriteFileOf(scenarioPath, StoreReplay(scenario));
    const Replayed refusedScenario = Replay(scenarioPath, "");
    EXPECT_EQ(refusedScenario.code, 1);
    EXPECT_NE(refusedScenario.err.find("another version of july1.brv"), std::string::npos) << refusedScenario.err;

    // The game beside a replay that is not its own does not continue that replay.
    PlayedBattle again(PLAY_FREE, SIDE_BOTH);
    std::filesystem::copy_file(start, dir / "foreign.brv");
    // Puts the starting game beside the replay of the later save. Opening it must succeed, but
    // with an empty order log and no ticks, as for a game that has no replay.
    std::filesystem::copy_file(ReplayPathFor(saved), ReplayPathFor(dir / "foreign.brv"));
    again.Open(dir / "foreign.brv");
    EXPECT_TRUE(again.Doc().GetOrderLog().entries.empty());
    EXPECT_EQ(again.Doc().GetTicks(), 0u);
}

// A replay's scenario is a bare name of one of the battle's three, looked for in the scenarios'
// folders only. Any other name is refused with one message, whatever is there; a bare name that
// is missing or of another version says so.
TEST(BrvtoolReplay, AReplayStartsOnlyFromAScenarioOfTheBattleByItsBareName)
{
    const TempDir dir("brv-replay-test");
    const std::string start = WriteFacingGame(dir);
    const std::string saved = dir / "replays/saved.brv";
    std::filesystem::create_directory(dir / "replays");
    {
        PlayedBattle battle(PLAY_FREE, SIDE_BOTH);
        battle.Open(start);
        battle.Ticks(6);
        battle.Save(saved);
    }
    // A game outside every scenario folder, and the hash the crafted replay gives for it.
    std::filesystem::create_directory(dir / "secret");
    std::filesystem::copy_file(start, dir / "secret/other.brv");
    std::filesystem::copy_file(start, dir / "secret/july1.brv");
    const ReplayRecord good = ReadReplayFile(ReplayPathFor(saved));
    auto replayFrom = [&](const std::string& scenario, std::uint64_t hash) {
        ReplayRecord r = good;
        r.game.clear();
        r.scenario = scenario;
        r.startHash = hash;
        const std::string path = dir / "replays/crafted.brvreplay";
        WriteFileOf(path, StoreReplay(r));
        Replayed played = Replay(path, "");
        // What follows the tool's own "brvtool replay: FILE: ".
        played.err = played.err.substr(played.err.find(".brvreplay: ") + 12);
        return played;
    };
    const std::uint64_t secretHash = GameHash(FileBytes(start));
    const std::string refused =
        "This replay does not start from a scenario of the battle; it cannot be played.\n";
    const struct
    {
        const char* scenario;
        std::uint64_t hash;
        std::string says;
    } cases[] = {
        {"../secret/other.brv", secretHash, refused},
        {"../secret/missing.brv", secretHash, refused},
        {"../secret/july1.brv", secretHash, refused},
        {"secret/july1.brv", secretHash, refused},
        {"/etc/passwd", 1, refused},
        {"..", 1, refused},
        {"other.brv", secretHash, refused},
        {"july4.brv", 1, refused},
        // Bare scenario names, in any letter case: the scenarios' folder has them, but not of
        // this version.
        {"july1.brv", secretHash, "another version of july1.brv"},
        {"JULY2.BRV", secretHash, "another version of JULY2.BRV"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scenario);
        const Replayed r = replayFrom(c.scenario, c.hash);
        EXPECT_EQ(r.code, 1);
        if (c.says == refused)
            EXPECT_EQ(r.err, refused);
        else
            EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }

    // The first morning by its name in capitals, as the scenarios' folder holds it.
    const Replayed capitals = replayFrom("July1.BRV", GameHash(FileBytes(ModuleFolder() + "/july1.brv")));
    EXPECT_EQ(capitals.err.find("cannot"), std::string::npos) << capitals.err;
}

// A replay saved with its game, as --save asks, fails when the record beside that game cannot be
// written, naming it.
TEST(BrvtoolReplay, ASaveWhoseRecordCannotBeWrittenFailsNamingTheFile)
{
    const TempDir dir("brv-replay-test");
    const std::string start = WriteFacingGame(dir);
    const std::string saved = dir / "saved.brv";
    {
        PlayedBattle battle(PLAY_FREE, SIDE_BOTH);
        battle.Open(start);
        battle.Ticks(6);
        battle.Save(saved);
    }
    const std::string again = dir / "again.brv";
    const std::string record = RecordPathFor(again);
    std::ofstream(record) << "an old record";
    ASSERT_EQ(::chmod(record.c_str(), 0444), 0);
    const Replayed r = Replay(ReplayPathFor(saved), "", again);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(record), std::string::npos) << r.err;
    EXPECT_EQ(FileBytes(again), FileBytes(saved));
    ::chmod(record.c_str(), 0644);
}

// A replay file made by hand: each holds one order the battle cannot take. The replay stops at
// that order and says which it is; what it saves is a game the game opens.
TEST(BrvtoolReplay, ACraftedOrderStopsTheReplayWhereItStands)
{
    const TempDir dir("brv-replay-test");
    const std::string start = WriteFacingGame(dir);
    const std::string saved = dir / "saved.brv";
    {
        PlayedBattle battle(PLAY_FREE, SIDE_BOTH);
        battle.Open(start);
        battle.Ticks(6);
        battle.Path({0}, {{200, 120}});
        ASSERT_TRUE(battle.Doc().OrderEngagement(battle.Player(), std::vector<int>{6}, 1));
        battle.Ticks(30);
        battle.Save(saved);
    }
    const ReplayRecord good = ReadReplayFile(ReplayPathFor(saved));
    // A new entry in the place of the path order, at its tick.
    auto before = [](ReplayRecord& r, OrderKind kind, std::int32_t value) {
        for (std::size_t i = 0; i < r.entries.size(); ++i) {
            if (r.entries[i].kind == OrderKind::path) {
                OrderEntry e;
                e.tick = r.entries[i].tick;
                e.kind = kind;
                e.value = value;
                r.entries.insert(r.entries.begin() + static_cast<std::ptrdiff_t>(i), e);
                return;
            }
        }
    };
    auto entryOf = [](ReplayRecord& r, OrderKind kind) -> OrderEntry& {
        for (OrderEntry& e : r.entries)
            if (e.kind == kind)
                return e;
        throw std::runtime_error("no such entry");
    };
    constexpr int kFar = std::numeric_limits<int>::max();
    const struct Case
    {
        const char* what;
        std::function<void(ReplayRecord&)> craft;
        const char* says;
    } cases[] = {
        {"a waypoint far off the map",
         [&](ReplayRecord& r) { entryOf(r, OrderKind::path).brigades[0].after.path[0] = {kFar, kFar}; },
         "path order"},
        {"engagement order 255",
         [&](ReplayRecord& r) { entryOf(r, OrderKind::engagement).brigades[0].after.engagement = 255; },
         "engagement order 255"},
        {"a moment before the battle",
         [&](ReplayRecord& r) { before(r, OrderKind::setTime, std::numeric_limits<std::int32_t>::min()); },
         "outside the battle"},
        {"a moment after the battle",
         [&](ReplayRecord& r) { before(r, OrderKind::setTime, std::numeric_limits<std::int32_t>::max()); },
         "outside the battle"},
        // The reader itself refuses these.
        {"an undo of nothing", [&](ReplayRecord& r) { before(r, OrderKind::undo, 99); }, "does not come before it"},
        {"speed 99", [&](ReplayRecord& r) { before(r, OrderKind::speed, 99); }, "speed out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ReplayRecord crafted = good;
        c.craft(crafted);
        const std::string path = dir / "crafted.brvreplay";
        WriteFileOf(path, StoreReplay(crafted));
        const std::string game = dir / (std::string(c.what) + ".brv");
        const Replayed r = Replay(path, "", game);
        EXPECT_EQ(r.code, 1);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // A replay that was played as far as the order leaves a game that opens; one the
        // reader refused leaves none.
        if (std::filesystem::exists(game)) {
            CBrellhavenDoc check;
            EXPECT_TRUE(check.LoadGame(game).ok);
        } else {
            EXPECT_NE(r.err.find("damaged"), std::string::npos) << r.err;
        }
    }
}

}  // namespace
