// A replay plays with the parameters and options of the battle it recorded. They stay that
// battle's, also once the player takes command, until another game is opened; they never become
// the player's, and the player's own come back with the next game.

#include "core/game/brellhaven_doc.h"
#include "core/game/order_log.h"
#include "core/game/settings.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/sim/clock_speed.h"
#include "core/toolkit/random.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// The settings' text of the battle parameters a context holds.
std::map<std::string, std::string> ParamsOf(const BattleContext& context)
{
    return {context.params.begin(), context.params.end()};
}

class ReplaySettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetPresentationRandom();
        // The player's own settings: the game's first-run values, but for a few.
        store.WriteInt("Params", "RandomHi", 130);
        store.WriteString("Options", "HistoricalNotes", "OFF");
        store.WriteInt("Options", "Side", SIDE_UNION);
        CBrellhavenDoc maker;
        BuildTestGame(maker);
        for (const auto& b : maker.GetBrigades())
            if (!b->IsOnBoard())
                b->SetArrivalTime(kTestGameStartTime + 30 * 86400);
        ASSERT_TRUE(maker.SaveGame(game, CBrellhavenDoc::WithRecord::no).ok);

        // A replay of that game played with other parameters, options and speed.
        {
            CBrellhavenDoc recorded;
            ASSERT_TRUE(recorded.OnOpenDocument(game));
            ASSERT_TRUE(recorded.OnSaveDocument(dir / "recorded.brv"));
        }
        crafted = ReadReplayFile(ReplayPathFor(dir / "recorded.brv"));
        for (auto& [key, value] : crafted.start.params) {
            if (key == "Missing")
                value = "77";
            if (key == "RifleCasual")
                value = "999";
            if (key == "Horse")
                value = "5";
        }
        crafted.start.options = replayed;
        crafted.start.speed = SPEED_GRADUAL;
        crafted.start.computerBoth = true;
    }

    // What the player's own settings give: the store's parameters, its options, Normal speed.
    BattleParams StoredParams() const
    {
        AppSettings app;
        BattleParams params;
        LoadSettings(store, app, params);
        return params;
    }
    static void ExpectReplayed(const CBrellhavenDoc& doc)
    {
        EXPECT_TRUE(doc.HasReplayedSettings());
        EXPECT_EQ(doc.Params().Missing, 77);
        EXPECT_EQ(doc.Params().MunitionTable[MUNITION_RIFLE].Casual, 999);
        EXPECT_EQ(doc.Params().Horse, 5);
        EXPECT_EQ(doc.GetPlayOptions(), replayed);
        EXPECT_TRUE(doc.IsComputerCommandingBoth());
    }

    static constexpr PlayOptions player{PLAY_HISTORICAL, SIDE_UNION, false, true};
    static constexpr PlayOptions replayed{PLAY_FREE, SIDE_CONFEDERATE, false, false};

    host::CMemorySettingsStore store;
    host::ScopedSettings scopedStore{store};
    host::CScriptedMessageBox boxes;
    host::ScopedMessageBox scopedBoxes{boxes};
    TempDir dir{"brv-replay-settings-test"};
    const std::string game = dir / "game.brv";
    ReplayRecord crafted;
};

TEST_F(ReplaySettings, AReplaysSettingsAreItsBattlesUntilAnotherGameIsOpened)
{
    CBrellhavenDoc doc;
    ASSERT_TRUE(doc.OnOpenDocument(game));
    EXPECT_FALSE(doc.HasReplayedSettings());
    EXPECT_EQ(doc.Params(), StoredParams());
    EXPECT_EQ(doc.GetPlayOptions(), player);
    const std::size_t stored = store.Size();

    ASSERT_TRUE(doc.StartReplay(crafted, {dir.Path().string()}).ok);
    ExpectReplayed(doc);
    EXPECT_EQ(doc.GetClock().GetSpeed(), SPEED_GRADUAL);
    // The player's are kept aside.
    EXPECT_EQ(doc.PlayerParams(), StoredParams());
    EXPECT_EQ(doc.PlayerOptions(), player);
    EXPECT_EQ(doc.PlayerSpeed(), SPEED_NORMAL);

    // Watched, then taken over: still the replayed battle's.
    for (int i = 0; i < 5; ++i) {
        doc.OnStart();
        doc.GetClock().OnTimer(doc.GetClock().GetTimerId());
    }
    doc.TakeCommand();
    ExpectReplayed(doc);
    EXPECT_EQ(doc.PlayerParams(), StoredParams());
    EXPECT_EQ(doc.PlayerOptions(), player);

    // A game that cannot be read leaves the battle in hand as it was.
    EXPECT_FALSE(doc.OnOpenDocument(dir / "missing.brv"));
    ExpectReplayed(doc);

    // The next game plays with the player's own again, and its log starts from them.
    ASSERT_TRUE(doc.OnOpenDocument(game));
    EXPECT_FALSE(doc.HasReplayedSettings());
    EXPECT_EQ(doc.Params(), StoredParams());
    EXPECT_EQ(doc.GetPlayOptions(), player);
    EXPECT_FALSE(doc.IsComputerCommandingBoth());
    EXPECT_EQ(doc.GetClock().GetSpeed(), SPEED_NORMAL);
    EXPECT_EQ(ParamsOf(doc.GetOrderLog().start).at("Missing"), "20");
    EXPECT_EQ(ParamsOf(doc.GetOrderLog().start).at("RandomHi"), "130");
    EXPECT_EQ(doc.GetOrderLog().start.options, player);
    // Nothing of the replay's was written to the settings.
    EXPECT_EQ(store.Size(), stored);
    EXPECT_EQ(StoredParams().Missing, 20);
}

// What the player chooses while a replay's settings are in force is his own: the Play menu, the
// speed and the options, and those alone.
TEST_F(ReplaySettings, ThePlayersChoicesInAReplayedBattleAreHisOwn)
{
    const struct
    {
        const char* what;
        void (*choose)(CBrellhavenDoc&);
        PlayOptions options;
        std::int32_t speed;
    } cases[] = {
        {"nothing", [](CBrellhavenDoc&) {}, player, SPEED_NORMAL},
        {"the Play menu", [](CBrellhavenDoc& d) { ASSERT_TRUE(d.SetPlayMode(PLAY_FREE, SIDE_BOTH)); },
         PlayOptions{PLAY_FREE, SIDE_BOTH, false, true}, SPEED_NORMAL},
        {"the speed", [](CBrellhavenDoc& d) { ASSERT_TRUE(d.OnSpeed(SPEED_FAST)); }, player, SPEED_FAST},
        {"historical notes on, then a tick",
         [](CBrellhavenDoc& d) {
             PlayOptions o = d.GetPlayOptions();
             o.historicalNotes = true;
             d.SetPlayOptions(o);
             d.OnStart();
             d.GetClock().OnTimer(d.GetClock().GetTimerId());
         },
         PlayOptions{PLAY_HISTORICAL, SIDE_UNION, true, true}, SPEED_NORMAL},
        {"Combat Zones switched twice",
         [](CBrellhavenDoc& d) {
             PlayOptions o = d.GetPlayOptions();
             o.combatZones = true;
             d.SetPlayOptions(o);
             d.OnStart();
             d.GetClock().OnTimer(d.GetClock().GetTimerId());
             o.combatZones = false;
             d.SetPlayOptions(o);
         },
         PlayOptions{PLAY_HISTORICAL, SIDE_UNION, false, false}, SPEED_NORMAL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CBrellhavenDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(game));
        ASSERT_TRUE(doc.StartReplay(crafted, {dir.Path().string()}).ok);
        doc.TakeCommand();
        c.choose(doc);
        EXPECT_EQ(doc.PlayerOptions(), c.options);
        EXPECT_EQ(doc.PlayerSpeed(), c.speed);
        EXPECT_EQ(doc.PlayerParams(), StoredParams());
        ASSERT_TRUE(doc.OnOpenDocument(game));
        EXPECT_EQ(doc.GetPlayOptions(), c.options);
        EXPECT_EQ(doc.GetClock().GetChosenSpeed(), c.speed);
        EXPECT_EQ(doc.Params(), StoredParams());
    }
}

} // namespace
