#include "core/game/battle.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The built scenarios, each opened as a headless run opens it.
struct Opening
{
    const char* scenario;
    PlayOptions play;
    bool computerBoth;
    std::uint32_t seed;
    std::int32_t speed;
    Opponent opponent = Opponent::classic;
};

class BattleCopy : public ::testing::Test
{
protected:
    void SetUp() override { m_boxes.SetFallback(host::MsgAnswer::Yes); }

    std::unique_ptr<CBrellhavenDoc> Open(const Opening& s)
    {
        auto doc = std::make_unique<CBrellhavenDoc>();
        doc->SetPlayOptions(s.play);
        doc->Random().Reset(s.seed);
        EXPECT_TRUE(doc->OnOpenDocument(std::string(BRV_BIN_DIR) + "/" + s.scenario));
        doc->SetComputerCommandsBoth(s.computerBoth);
        doc->SetOpponent(SIDE_UNION, s.opponent);
        doc->SetOpponent(SIDE_CONFEDERATE, s.opponent);
        doc->OnSpeed(s.speed);
        doc->OnStart();
        return doc;
    }

    // Ticks of the running clock, as the window timer gives them.
    static void Play(CBattle& battle, int ticks)
    {
        CTimeMgr& clock = battle.GetClock();
        for (int i = 0; i < ticks && clock.IsRunning(); ++i) {
            clock.OnTimer(clock.GetTimerId());
        }
    }

    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings{m_store};
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_scopedBoxes{m_boxes};
};

constexpr PlayOptions kHistorical{PLAY_HISTORICAL, SIDE_BOTH, true, false};
constexpr PlayOptions kFreeUnion{PLAY_FREE, SIDE_UNION, true, true};
constexpr PlayOptions kFree{PLAY_FREE, SIDE_BOTH, true, false};

TEST_F(BattleCopy, ACopySteppedApartFromItsOriginalEndsAsTheOriginalSteppedAsFar)
{
    const struct Case
    {
        Opening setup;
        int before;  // ticks before the copy is made
        int after;   // ticks both play after
    } cases[] = {
        // The script's orders, morning to afternoon.
        {{"july1.brv", kHistorical, false, 1, SPEED_NORMAL}, 300, 1500},
        // The computer against an idle Union, the zone notes counting (Combat Zones on).
        {{"july2.brv", kFreeUnion, false, 7, SPEED_FAST}, 600, 1200},
        // The computer on both sides at Turbo, through the night and the morning's resupply.
        {{"july3.brv", kFree, true, 3, SPEED_TURBO}, 500, 1200},
        // The Hard commander on both sides, its plans and its memory copied with the battle,
        // across two of its planning moments.
        {{"july2.brv", kFree, true, 4, SPEED_FAST, Opponent::hard}, 400, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup.scenario);
        std::unique_ptr<CBrellhavenDoc> original = Open(c.setup);
        Play(*original, c.before);
        CBattle copy(*original);
        EXPECT_EQ(copy.StoreGame(), original->StoreGame());

        const std::vector<std::uint8_t> untouched = original->StoreGame();
        const std::uint32_t dice = original->Random().State();
        Play(copy, c.after);
        EXPECT_EQ(original->StoreGame(), untouched);
        EXPECT_EQ(original->Random().State(), dice);
        EXPECT_NE(copy.StoreGame(), untouched);

        Play(*original, c.after);
        EXPECT_EQ(copy.GetClock().GetTime(), original->GetClock().GetTime());
        EXPECT_EQ(copy.Random().State(), original->Random().State());
        EXPECT_EQ(copy.StoreGame(), original->StoreGame());
        EXPECT_EQ(copy.GetSideStats(SIDE_UNION).m_casualties, original->GetSideStats(SIDE_UNION).m_casualties);
        EXPECT_EQ(copy.GetBattleMgr().GetRetreats(1), original->GetBattleMgr().GetRetreats(1));
    }
}

TEST_F(BattleCopy, ACopyShowsNothingAndKeepsNoRecord)
{
    std::unique_ptr<CBrellhavenDoc> original = Open({"july2.brv", kFree, true, 2, SPEED_NORMAL});
    Play(*original, 200);
    const std::size_t events = original->GetRecord().Events().size();
    CBattle copy(*original);
    EXPECT_FALSE(copy.IsOnScreen());
    Play(copy, 600);
    EXPECT_FALSE(copy.GetRecord().IsStarted());
    EXPECT_EQ(original->GetRecord().Events().size(), events);
    // The copy's pieces are its own: nothing of the original is named on its board.
    for (const auto& b : copy.GetBrigades()) {
        EXPECT_EQ(original->IndexOfBrigade(b.get()), -1);
        for (const CUnit* attacker : b->GetAttackers()) {
            EXPECT_NE(copy.IndexOfBrigade(attacker), -1);
        }
    }
}

TEST_F(BattleCopy, TwoBattlesSteppedInTurnEndAsEachAlone)
{
    const Opening first{"july1.brv", kFree, true, 1, SPEED_TURBO};
    const Opening second{"july2.brv", kFreeUnion, false, 5, SPEED_NORMAL};
    std::unique_ptr<CBrellhavenDoc> a = Open(first);
    std::unique_ptr<CBrellhavenDoc> b = Open(second);
    for (int i = 0; i < 900; ++i) {
        Play(*a, 1);
        Play(*b, 1);
    }
    std::unique_ptr<CBrellhavenDoc> aloneA = Open(first);
    Play(*aloneA, 900);
    std::unique_ptr<CBrellhavenDoc> aloneB = Open(second);
    Play(*aloneB, 900);
    EXPECT_EQ(a->StoreGame(), aloneA->StoreGame());
    EXPECT_EQ(b->StoreGame(), aloneB->StoreGame());
    EXPECT_EQ(a->GetRecord().Events(), aloneA->GetRecord().Events());
    EXPECT_EQ(b->GetRecord().Events(), aloneB->GetRecord().Events());
}

}  // namespace
