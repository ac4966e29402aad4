#include "desktop/app_fixture.h"

#include "core/archive/game_file.h"
#include "core/game/order_log.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/view/view_input.h"

#include <QAction>

#include <fstream>
#include <tuple>

namespace {

class Replays : public GameFixture
{
protected:
    CBrigade& B(int i) { return *doc->GetBrigades()[static_cast<std::size_t>(i)]; }
    CBattleMapView& View() { return *static_cast<CBattleMapView*>(frame->GetView()); }
    void Select(int brigade) { View().SelectPiece(&B(brigade), true); }
    bool Enabled(std::uint16_t id) { return frame->Commands().Query(id).IsEnabled(); }
    QString Prompt(std::uint16_t id)
    {
        // The status tip holds the text of the last update, so the commands are refreshed before
        // it is read.
        frame->Commands().UpdateAll();
        return frame->Commands().Action(id)->statusTip();
    }

    // A short battle with an entrenchment order and a path, saved with its replay.
    std::string PlayAndSave()
    {
        Run(ID_CMD_START);
        Tick(18);
        // The order needs a selected brigade, and the 18 ticks before it put it in the middle of
        // the battle, where a replay has to reach it.
        Select(3);
        EXPECT_TRUE(Run(ID_CMD_ENTRENCH));
        Run(ID_SPEED_FAST);
        Tick(30);
        const std::string saved = Path("saved.brv");
        // Saving through the document asks for no path, so files.answers stays empty for the test
        // that follows.
        EXPECT_TRUE(doc->OnSaveDocument(saved));
        return saved;
    }
};

TEST_F(Replays, UndoTakesBackTheLastOrderUntilItsBrigadesMove)
{
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(Prompt(ID_EDIT_UNDO).contains("no order")) << Prompt(ID_EDIT_UNDO).toStdString();

    // Brigade 3 stands and digs in; Undo and Redo take the order back and give it again.
    Select(3);
    ASSERT_EQ(B(3).GetEntrenchment(), 0);
    ASSERT_TRUE(Run(ID_CMD_ENTRENCH));
    EXPECT_EQ(B(3).GetEntrenchment(), 1);
    ASSERT_TRUE(Run(ID_EDIT_UNDO));
    EXPECT_EQ(B(3).GetEntrenchment(), 0);
    // One order was given, so one Undo leaves nothing more to take back, and below one Redo leaves
    // nothing more to give again.
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    ASSERT_TRUE(Run(ID_EDIT_REDO));
    EXPECT_EQ(B(3).GetEntrenchment(), 1);
    EXPECT_FALSE(Enabled(ID_EDIT_REDO));

    // Brigade 6 is on the march: once a step has moved it, its order stays given.
    Select(6);
    ASSERT_TRUE(Run(ID_CMD_ENTRENCH));
    // The clock has not started yet, so the brigade has not moved and the order can still be taken
    // back.
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
    Run(ID_CMD_START);
    Tick(6);
    EXPECT_FALSE(Enabled(ID_EDIT_UNDO));
    EXPECT_TRUE(Prompt(ID_EDIT_UNDO).contains(QString::fromStdString(B(6).GetName() + " has moved since")))
        << Prompt(ID_EDIT_UNDO).toStdString();
    EXPECT_FALSE(Run(ID_EDIT_UNDO));
}

TEST_F(Replays, WatchReplayPlaysTheSavedBattleToItsEndWithTheOrdersHeldBack)
{
    const std::string saved = PlayAndSave();
    const std::int32_t savedTime = doc->GetClock().GetTime();
    doc->SetModifiedFlag(false);

    // An empty queue counts as a cancelled dialog, so without this answer the command would have
    // no replay to open.
    files.answers.push_back(ReplayPathFor(saved));
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    ASSERT_TRUE(doc->IsReplaying());
    EXPECT_TRUE(doc->GetClock().IsRunning());
    for (std::uint16_t id : {ID_CMD_ENTRENCH, ID_CMD_AIM, ID_CMD_ENGAGE, ID_CMD_DISENGAGE, ID_EDIT_UNDO,
                             ID_PLAY_FREE_UNION})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_TRUE(Enabled(ID_FILE_TAKE_COMMAND));

    // The speeds set the pace of the ticks; the battle keeps the speed it was played at.
    const std::int32_t speed = doc->GetClock().GetSpeed();
    ASSERT_TRUE(Run(ID_SPEED_TURBO));
    EXPECT_EQ(frame->GetPlaybackInterval(), 30u);
    EXPECT_EQ(doc->GetClock().GetSpeed(), speed);
    EXPECT_TRUE(frame->Commands().Query(ID_SPEED_TURBO).GetCheck() == 1);

    // Stop holds the replay, Start goes on.
    ASSERT_TRUE(Run(ID_CMD_STOP));
    const std::int32_t stopped = doc->GetClock().GetTime();
    // Tick calls the frame's timer handler directly, so these expiries arrive although the clock
    // is stopped; the time must still not advance.
    Tick(5);
    EXPECT_EQ(doc->GetClock().GetTime(), stopped);
    ASSERT_TRUE(Run(ID_CMD_START));
    // Drops earlier messages, so that the single call counted below is the one shown at the end of
    // the replay.
    box.Clear();
    // The battle was played in 18 + 30 = 48 ticks; the limit of 200 makes a replay that does not
    // finish fail at the next assertion instead of looping forever.
    for (int i = 0; i < 200 && !doc->IsReplayFinished(); ++i)
        Tick();
    ASSERT_TRUE(doc->IsReplayFinished());
    EXPECT_EQ(doc->GetClock().GetTime(), savedTime);
    EXPECT_TRUE(doc->ReplayReachedSavedGame());
    EXPECT_FALSE(doc->GetClock().IsRunning());
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_NE(box.Calls()[0].text.find("exactly as it was saved"), std::string::npos) << box.Calls()[0].text;
    EXPECT_EQ(B(3).GetEntrenchment() > 0, true);
}

// A replay made by hand whose entrenchment order would leave its brigade with engagement order
// 255: watching stops at that order and says so, and the battle taken over and saved opens again.
TEST_F(Replays, ACraftedOrderStopsTheWatchAndTheSavedGameOpens)
{
    const std::string saved = PlayAndSave();
    doc->SetModifiedFlag(false);
    ReplayRecord crafted = ReadReplayFile(ReplayPathFor(saved));
    bool changed = false;
    for (OrderEntry& e : crafted.entries) {
        if (e.kind == OrderKind::entrench && !e.brigades.empty()) {
            e.brigades[0].after.engagement = 255;
            changed = true;
        }
    }
    ASSERT_TRUE(changed);
    const std::string path = Path("crafted.brvreplay");
    {
        const std::vector<std::uint8_t> bytes = StoreReplay(crafted);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    files.answers.push_back(path);
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    for (int i = 0; i < 200 && doc->GetReplayFault().empty(); ++i)
        Tick();
    EXPECT_NE(doc->GetReplayFault().find("engagement order 255"), std::string::npos) << doc->GetReplayFault();
    ASSERT_TRUE(Run(ID_FILE_TAKE_COMMAND));
    const std::string taken = Path("taken.brv");
    ASSERT_TRUE(doc->OnSaveDocument(taken));
    CBrellhavenDoc check;
    EXPECT_TRUE(check.LoadGame(taken).ok);
    for (const auto& b : check.GetBrigades())
        EXPECT_LT(b->GetEngagementOrder(), kEngagementOrderCount);
}

TEST_F(Replays, TakeCommandHandsTheReplayedBattleToThePlayer)
{
    const std::string saved = PlayAndSave();
    doc->SetModifiedFlag(false);
    files.answers.push_back(ReplayPathFor(saved));
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    // 24 lies between the 18 ticks played before the entrenchment order and the 48 played before
    // the save, so command is taken after the order but before the end.
    Tick(24);
    ASSERT_TRUE(Run(ID_FILE_TAKE_COMMAND));
    EXPECT_FALSE(doc->IsReplaying());
    EXPECT_EQ(frame->GetPlaybackInterval(), 0u);
    EXPECT_TRUE(Enabled(ID_CMD_ENTRENCH));
    EXPECT_FALSE(Enabled(ID_FILE_TAKE_COMMAND));

    // The log goes on from the replayed orders: the entrenchment is in it, and the
    // player's next order comes after it.
    const std::size_t replayed = doc->GetOrderLog().entries.size();
    ASSERT_GT(replayed, 0u);
    Select(6);
    ASSERT_TRUE(Run(ID_CMD_ENTRENCH));
    ASSERT_EQ(doc->GetOrderLog().entries.size(), replayed + 1);
    EXPECT_EQ(doc->GetOrderLog().entries.back().tick, doc->GetTicks());
    EXPECT_TRUE(Enabled(ID_EDIT_UNDO));
}

// A watched replay of free play against the computer plays with the commander it was recorded
// with: the opponent items are disabled until the battle is taken over.
TEST_F(Replays, TheOpponentIsChosenOnlyOnceTheReplayedBattleIsTakenOver)
{
    ASSERT_TRUE(Run(ID_PLAY_FREE_UNION));
    ASSERT_TRUE(Enabled(ID_OPT_OPPONENT_HARD));
    const std::string saved = PlayAndSave();
    doc->SetModifiedFlag(false);
    files.answers.push_back(ReplayPathFor(saved));
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    ASSERT_TRUE(doc->IsReplaying());
    // The choice of free play is the replay's first order.
    Tick();
    ASSERT_EQ(doc->GetPlayOptions().playType, PLAY_FREE);
    ASSERT_EQ(doc->GetPlayOptions().side, SIDE_UNION);
    for (std::uint16_t id : {ID_OPT_OPPONENT_CLASSIC, ID_OPT_OPPONENT_HARD})
        EXPECT_FALSE(Enabled(id)) << id;
    EXPECT_FALSE(Run(ID_OPT_OPPONENT_HARD));
    EXPECT_EQ(doc->GetPlayOptions().opponent, 0);

    Tick(12);
    ASSERT_TRUE(Run(ID_FILE_TAKE_COMMAND));
    EXPECT_TRUE(Enabled(ID_OPT_OPPONENT_HARD));
    ASSERT_TRUE(Run(ID_OPT_OPPONENT_HARD));
    EXPECT_EQ(doc->GetPlayOptions().opponent, 1);
}

TEST_F(Replays, DamagedReplayIsRefusedAndTheGameStays)
{
    const std::string path = Path("broken.brvreplay");
    {
        ReplayRecord record;
        record.scenario = "july1.brv";
        std::vector<std::uint8_t> bytes = StoreReplay(record);
        // Flipping one bit in the middle keeps the length right, so the damage shows only in the
        // content.
        bytes[bytes.size() / 2] ^= 1;
        CAtomicFile(path).Commit(bytes);
    }
    const std::string before = doc->GetPathName();
    files.answers.push_back(path);
    // The command counts as run even though the replay is refused; the refusal shows in the
    // message box and in the unchanged document.
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    EXPECT_FALSE(doc->IsReplaying());
    EXPECT_EQ(doc->GetPathName(), before);
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_NE(box.Calls()[0].text.find("damaged"), std::string::npos) << box.Calls()[0].text;
}

// A replay recorded with other battle parameters and options than the player's (a file from
// elsewhere, or made by hand): what the settings hold after a watched replay, taken over or not.
class ReplayedSettings : public Replays
{
protected:
    std::string CraftedReplay()
    {
        const std::string saved = PlayAndSave();
        doc->SetModifiedFlag(false);
        ReplayRecord r = ReadReplayFile(ReplayPathFor(saved));
        for (auto& [key, value] : r.start.params) {
            if (key == "Missing")
                value = "77";
            if (key == "RifleCasual")
                value = "999";
            if (key == "Horse")
                value = "5";
        }
        r.start.options = PlayOptions{PLAY_FREE, SIDE_CONFEDERATE, false, true};
        const std::string path = Path("crafted.brvreplay");
        CAtomicFile(path).Commit(StoreReplay(r));
        return path;
    }
    void ExpectThePlayersSettingsStored()
    {
        for (const auto& [section, key, value] :
             std::vector<std::tuple<const char*, const char*, const char*>>{
                 {"Params", "Missing", "20"},
                 {"Params", "RifleCasual", "13"},
                 {"Params", "Horse", "704"},
                 {"Options", "PlayType", "0"},
                 {"Options", "Side", "2"},
                 {"Options", "HistoricalNotes", "ON"}})
            EXPECT_EQ(store.GetString(section, key, "<none>"), value) << section << "/" << key;
    }
};

TEST_F(ReplayedSettings, WatchingAndTakingCommandLeaveThePlayersSettingsAsTheyWere)
{
    files.answers.push_back(CraftedReplay());
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    ASSERT_TRUE(doc->IsReplaying());
    EXPECT_EQ(doc->Params().Missing, 77);
    Tick(6);
    ASSERT_TRUE(Run(ID_FILE_TAKE_COMMAND));
    // The battle taken over plays on with the replay's parameters and options.
    EXPECT_EQ(doc->Params().Missing, 77);
    EXPECT_EQ(doc->Params().MunitionTable[MUNITION_RIFLE].Casual, 999);
    EXPECT_EQ(doc->GetPlayOptions().side, SIDE_CONFEDERATE);
    doc->SetModifiedFlag(false);
    app->ExitInstance();
    ExpectThePlayersSettingsStored();
}

TEST_F(ReplayedSettings, FileNewAfterAReplayPlaysWithThePlayersSettings)
{
    files.answers.push_back(CraftedReplay());
    ASSERT_TRUE(Run(ID_FILE_WATCH_REPLAY));
    Tick(6);
    doc->SetModifiedFlag(false);
    ASSERT_TRUE(Run(ID_FILE_NEW));
    EXPECT_FALSE(doc->IsReplaying());
    EXPECT_EQ(doc->Params(), BattleParams{});
    EXPECT_EQ(doc->GetPlayOptions(), (PlayOptions{PLAY_HISTORICAL, SIDE_BOTH, true, g_app.CombatZones}));
    app->ExitInstance();
    ExpectThePlayersSettingsStored();
}

}  // namespace
