/*
 * Plays whole network battles between two games in one process and checks that they stay the same
 * game. A test builds a CNetBattle from two PlayerSetup values, calls Start to run the handshake,
 * waits with RunUntil for both sessions to play or end, then compares the two documents, logs and
 * end messages. Time is the link's simulated clock, so the limits are in link milliseconds. Orders
 * are given to a session for a later turn; the turn hold set through Play or HoldAt stops both
 * games at the same turn, which makes their states comparable.
 */
#include "net_battle.h"

#include "core/host/settings_store.h"
#include "core/net/state_hash.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

namespace {

using namespace nettest;
using net::EndKind;
using net::NetOrderKind;
using net::SessionState;

// Two setups made with the defaults agree on the program, so a test that wants a mismatch passes
// its own. The name follows the side: SIDE_UNION gives "Blue" and anything else "Grey". The role
// is left alone because CNetBattle overwrites it.
net::SessionSetup PlayerSetup(int side, std::string program = "1.0")
{
    net::SessionSetup s;
    s.side = side;
    s.program = std::move(program);
    s.playerName = side == SIDE_UNION ? "Blue" : "Grey";
    return s;
}

// An order one of the players gives when his game is about to run that turn.
struct Scheduled
{
    // The earliest turn at which the order is given, not the turn it takes effect: that comes an
    // input delay later.
    std::uint32_t turn;
    bool byHost;
    // Called only when the order is given, with the giver's own battle, so brigades and places are
    // those of that moment rather than of the start.
    std::function<net::NetOrder(const CBattle&)> order;
};

class NetSession : public ::testing::Test
{
protected:
    // Plays until both games are at turn `turns`, giving the scheduled orders; every order must
    // be taken.
    static void Play(CNetBattle& battle, std::vector<Scheduled> script, std::uint32_t turns)
    {
        // Without the hold the game that is ahead would run on while the other catches up, and the
        // two would be compared at different turns. It stays set after Play returns, so later
        // steps only poll until another Play or HoldAt moves it. Keep the script's turns no
        // greater than `turns`, since a game held there never reaches a later one.
        battle.HoldAt(turns);
        std::vector<bool> given(script.size(), false);
        // RunUntil tests this before each step, the first included, so an order for turn 0 can go
        // out before the clock of the link moves again.
        const bool reached = battle.RunUntil([&] {
            for (std::size_t i = 0; i < script.size(); ++i) {
                Player& p = script[i].byHost ? battle.Host() : battle.Joiner();
                // At or past the turn, not exactly on it: a game may already have run some turns
                // when Play is called, and an order for turn 0 must still be given then.
                if (!given[i] && p.session->State() == SessionState::playing &&
                    p.session->NextTurn() >= script[i].turn) {
                    const OrderResult r = p.session->Give(script[i].order(*p.doc));
                    EXPECT_TRUE(r.ok) << r.message;
                    // Marked even when the order was refused, so a refusal is reported once and
                    // not repeated at every step.
                    given[i] = true;
                }
            }
            // An ended session would never reach the turn. Leaving here at once lets the assertion
            // below print both end messages instead of running to the time limit.
            if (!battle.BothPlaying())
                return true;
            return battle.Host().session->NextTurn() >= turns && battle.Joiner().session->NextTurn() >= turns;
        });
        // A fatal failure leaves Play but not the test that called it, so checks after the call
        // still run.
        ASSERT_TRUE(reached);
        ASSERT_TRUE(battle.BothPlaying())
            << battle.Host().session->EndMessage() << " / " << battle.Joiner().session->EndMessage();
    }

    // Declared before m_settings, which refers to it: members are destroyed in reverse order, so
    // the store outlives the scope that uses it.
    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings{m_store};
};

// A script with orders from both players, for brigades and for the clock. Several pairs fall on
// the same or neighbouring turns (3 and 3, 60 and 61, 110 and 111), so orders from both sides
// cross on the link and must still be applied in one order in both games.
std::vector<Scheduled> BothSidesOrder()
{
    auto march = [](int side, std::size_t first, int dx, int dy) {
        // Captures by copy, because the returned function is called long after march has returned
        // and its parameters are gone.
        return [=](const CBattle& b) {
            // Three brigades from the first-th on, round the side's brigades on the field.
            const std::vector<std::uint16_t> all = BrigadesOnField(b, side, 1000);
            // With first = 3 and four brigades the picks are indexes 3, 0 and 1. Taking no more
            // than the side has keeps a brigade from being named twice. March reads the front
            // brigade, so the side needs at least one on the field.
            std::vector<std::uint16_t> some;
            for (std::size_t k = 0; k < std::min<std::size_t>(3, all.size()); ++k)
                some.push_back(all[(first + k) % all.size()]);
            return March(b, some, dx, dy);
        };
    };
    auto clock = [](NetOrderKind kind, std::uint8_t value = 0) {
        return [=](const CBattle&) { return ClockOrder(kind, value); };
    };
    auto engage = [](int side) {
        return [=](const CBattle& b) {
            net::NetOrder o;
            o.kind = NetOrderKind::engagement;
            o.brigades = BrigadesOnField(b, side, 4);
            o.value = 1;
            return o;
        };
    };
    return {
        {0, true, clock(NetOrderKind::start)},
        {3, true, march(SIDE_UNION, 0, 40, 10)},
        {3, false, march(SIDE_CONFEDERATE, 0, -30, 20)},
        {40, false, clock(NetOrderKind::speed, SPEED_FAST)},
        {60, true, engage(SIDE_UNION)},
        {61, false, engage(SIDE_CONFEDERATE)},
        // Orders given while the clock stands take effect before its next tick, in both games.
        {90, true, clock(NetOrderKind::stop)},
        {110, false, march(SIDE_CONFEDERATE, 3, 25, -15)},
        {111, true, march(SIDE_UNION, 3, -20, 30)},
        {130, false, clock(NetOrderKind::step)},
        {160, false, clock(NetOrderKind::start)},
        {170, true, clock(NetOrderKind::speed, SPEED_TURBO)},
        {200, false, march(SIDE_CONFEDERATE, 0, 10, 10)},
    };
}

TEST_F(NetSession, TwoGamesOverAnyLinkPlayOneBattleOrderForOrder)
{
    // The delay is one way, so 75 makes the 150 ms round trip. The seed is fixed for each link,
    // which makes a failure repeatable.
    const LinkSetup links[] = {
        {0, 0, 1},     // both in one room
        {75, 15, 3},   // 150 ms round trip, give or take 30
        {150, 120, 9}, // a bad line: deliveries bunch up and come late
    };
    for (const LinkSetup& link : links) {
        SCOPED_TRACE(testing::Message() << "delay " << link.delayMs << " jitter " << link.jitterMs);
        CNetBattle battle(link, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
        battle.Start("july1.brv", 5);
        // Waiting for either outcome makes a refused handshake fail at once with its message,
        // instead of after the whole time limit.
        ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying() || battle.BothEnded(); }));
        ASSERT_TRUE(battle.BothPlaying()) << battle.Host().session->EndMessage();
        // Both games must use one delay, as it fixes the turn an order belongs to.
        EXPECT_EQ(battle.Host().session->InputDelay(), battle.Joiner().session->InputDelay());
        EXPECT_GE(battle.Host().session->InputDelay(), net::kMinInputDelay);
        EXPECT_EQ(battle.Host().session->PeerName(), "Grey");
        EXPECT_EQ(battle.Joiner().session->PeerName(), "Blue");

        // The hold at turn 400 outlasts this call, so in the extra second of link time messages
        // still arrive but neither game runs another turn.
        Play(battle, BothSidesOrder(), 400);
        // Let the last hashes cross before looking.
        battle.RunUntil([] { return false; }, 1000);

        CBrellhavenDoc& a = *battle.Host().doc;
        CBrellhavenDoc& b = *battle.Joiner().doc;
        // Turns keep running while the clock stands, but ticks do not, so 400 turns give fewer
        // ticks. The tick count also sets how many agreed hashes are wanted below: 300 ticks are
        // 50 steps of six, of which at least 48 must be agreed.
        EXPECT_GT(a.GetTicks(), 200u);
        EXPECT_EQ(a.GetTicks(), b.GetTicks());
        EXPECT_EQ(a.StoreGame(), b.StoreGame());
        EXPECT_EQ(net::BattleStateHash(a), net::BattleStateHash(b));
        // Both logs hold every order of both players at the same ticks.
        EXPECT_EQ(a.GetOrderLog(), b.GetOrderLog());
        std::size_t brigadeOrders = 0;
        for (const OrderEntry& e : a.GetOrderLog().entries)
            brigadeOrders += IsBrigadeOrder(e.kind) ? 1 : 0;
        // (An order that changes nothing a brigade had is not logged.)
        EXPECT_GE(brigadeOrders, 5u);
        // A hash after every step, and every one agreed.
        EXPECT_GE(battle.Host().session->AgreedSteps(), a.GetTicks() / 6 - 2);
        EXPECT_TRUE(battle.Host().session->TakeRefusals().empty());
        // The speed the joiner chose last is both games'.
        EXPECT_EQ(a.GetClock().GetSpeed(), SPEED_TURBO);
        // SPEED_TURBO comes from the host's speed order at turn 170, which follows the joiner's
        // SPEED_FAST at turn 40.
        EXPECT_EQ(b.GetClock().GetSpeed(), SPEED_TURBO);
    }
}

TEST_F(NetSession, AnOrderTakesEffectInBothGamesAfterTheInputDelay)
{
    CNetBattle battle({75, 15, 2}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    battle.Start("july1.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    Play(battle, {{0, true, [](const CBattle&) { return ClockOrder(NetOrderKind::start); }}}, 20);

    CBrellhavenDoc& host = *battle.Host().doc;
    CBrellhavenDoc& joiner = *battle.Joiner().doc;
    // An index found in the host's game is used in the joiner's too: both opened the same starting
    // game, so an index names the same brigade in each.
    const std::uint16_t brigade = BrigadesOnField(host, SIDE_CONFEDERATE, 1).front();
    const StandingOrders before = OrdersOf(*joiner.GetBrigades()[brigade]);
    const std::uint32_t given = battle.Joiner().session->NextTurn();
    ASSERT_TRUE(battle.Joiner().session->Give(March(joiner, {brigade}, 30, 30)).ok);
    // Play left both games about to run turn 20, so with an input delay of 6 the order is due at
    // turn 26. Holding at 26 stops both before that turn, and holding at 27 lets exactly that one
    // turn run.
    const std::uint32_t due = given + static_cast<std::uint32_t>(battle.Joiner().session->InputDelay());

    // Neither game has it before its turn...
    Play(battle, {}, due);
    EXPECT_EQ(OrdersOf(*joiner.GetBrigades()[brigade]), before);
    EXPECT_EQ(OrdersOf(*host.GetBrigades()[brigade]), before);
    // ... and both have it once that turn ran.
    Play(battle, {}, due + 1);
    EXPECT_NE(OrdersOf(*joiner.GetBrigades()[brigade]), before);
    // The check before this shows that the joiner's orders changed; this one shows that the host's
    // changed to the same thing.
    EXPECT_EQ(OrdersOf(*host.GetBrigades()[brigade]), OrdersOf(*joiner.GetBrigades()[brigade]));
}

TEST_F(NetSession, ABattleHourAtNormalSpeedTakesNoLongerThanAlone)
{
    // 150 ms round trip, give or take 30: an order's turn comes long after the order has crossed,
    // so neither game waits for the other.
    CNetBattle battle({75, 15, 4}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    battle.Start("july1.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    // Measured from tick 1 to tick 361, which is 360 intervals, so the handshake and the input
    // delay of the start order do not count.
    std::optional<std::int64_t> firstTick;
    std::optional<std::int64_t> hourDone;
    // Given directly and not through Play, so no hold is set and both games run freely.
    ASSERT_TRUE(battle.Host().session->Give(ClockOrder(NetOrderKind::start)).ok);
    ASSERT_TRUE(battle.RunUntil([&] {
        // The lower of the two counts, so the time is that of the slower game.
        const std::uint32_t ticks = std::min(battle.Host().doc->GetTicks(), battle.Joiner().doc->GetTicks());
        if (!firstTick && ticks >= 1)
            firstTick = battle.Link().Now();
        if (ticks >= 361)
            hourDone = battle.Link().Now();
        return hourDone.has_value();
    }));
    const double alone = 360.0 * TimerIntervalFor(SPEED_NORMAL);
    // A game's timer is only looked at every kStepMs, so a turn can start a little after it is
    // due. With an interval of 100 ms, alone would be 36000 and the limit 36000 * 1.02 + 10 =
    // 36730 ms.
    EXPECT_LE(static_cast<double>(*hourDone - *firstTick), alone * 1.02 + CNetBattle::kStepMs * 2);
    EXPECT_TRUE(battle.BothPlaying());
}

TEST_F(NetSession, OneBrigadeChangedInOneGameIsCaughtWithinAStepAndBothSave)
{
    // Declared before the battle, so the folder outlives the sessions that save into it.
    TempDir dir;
    net::SessionSetup host = PlayerSetup(SIDE_UNION);
    net::SessionSetup joiner = PlayerSetup(SIDE_CONFEDERATE);
    // Each game needs a folder of its own, since both saves get the same file name.
    host.saveFolder = (dir.Path() / "host").string();
    joiner.saveFolder = (dir.Path() / "joiner").string();
    std::filesystem::create_directories(host.saveFolder);
    std::filesystem::create_directories(joiner.saveFolder);
    CNetBattle battle({40, 10, 6}, host, joiner);
    battle.Start("july1.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    // Here the joiner starts the clock; either player may.
    Play(battle, {{0, false, [](const CBattle&) { return ClockOrder(NetOrderKind::start); }}}, 60);
    ASSERT_GE(battle.Joiner().doc->GetTicks(), 20u);

    // One brigade loses men in the joiner's game alone.
    CBrigade& b =
        *battle.Joiner().doc->GetBrigades()[BrigadesOnField(*battle.Joiner().doc, SIDE_UNION, 1).front()];
    // Set on the document itself and not through an order, so nothing is sent and only the
    // comparison of state hashes can show it. The brigade must have at least 50 men, or the 16-bit
    // strength would wrap to a large number.
    b.SetStrength(static_cast<std::uint16_t>(b.GetStrength() - 50));
    const std::uint32_t changedAt = battle.Joiner().doc->GetTicks();

    // Play left both games held at turn 60, where they would never reach the end of the step.
    battle.HoldAt(std::nullopt);
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothEnded(); }, 60000));
    for (Player* p : {&battle.Host(), &battle.Joiner()}) {
        EXPECT_EQ(p->session->Ending(), EndKind::parted) << p->session->EndMessage();
        EXPECT_FALSE(p->doc->GetClock().IsRunning());
        // Caught at the end of the step it happened in.
        EXPECT_LE(p->doc->GetTicks(), changedAt + 6);
        // The first multiple of six after the change: 50 gives (8 + 1) * 6 = 54, and 48, already a
        // multiple, gives 54 too.
        const std::string tick = std::to_string((changedAt / 6 + 1) * 6);
        EXPECT_NE(p->session->EndMessage().find("by tick " + tick), std::string::npos)
            << p->session->EndMessage();
        ASSERT_FALSE(p->session->PartedSave().empty()) << p->session->EndMessage();
        EXPECT_NE(p->session->PartedSave().find("july1-parted-at-tick-" + tick + ".brv"), std::string::npos);
        EXPECT_TRUE(std::filesystem::exists(p->session->PartedSave()));
        EXPECT_TRUE(std::filesystem::exists(ReplayPathFor(p->session->PartedSave())));
    }
}

TEST_F(NetSession, AHandshakeThatDoesNotMatchIsRefusedSayingWhatDiffers)
{
    const std::vector<std::uint8_t> july1 = ReadBytes(Scenario("july1.brv"));
    std::vector<std::uint8_t> other = july1;
    // One bit differs and the length stays the same, so only the contents can tell the copies
    // apart. back() needs at least one byte, and ReadBytes returns none for a file it cannot open.
    other.back() ^= 1;
    const struct Case
    {
        const char* what;
        net::SessionSetup host;
        net::SessionSetup joiner;
        // Empty means the finder answers that the joiner has no such game.
        std::optional<std::vector<std::uint8_t>> joinerGame; // the joiner's copy of july1.brv
        const char* message;                                 // in both games' messages
    } cases[] = {
        {"version", PlayerSetup(SIDE_UNION, "1.0"), PlayerSetup(SIDE_CONFEDERATE, "1.1"), july1,
         "version 1.0"},
        {"game", PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE), other, "july1.brv"},
        {"missing game", PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE), std::nullopt,
         "does not have"},
        {"sides", PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_UNION), july1,
         "Both players would command the Union"},
        {"end", PlayerSetup(SIDE_UNION),
         [] {
             net::SessionSetup s = PlayerSetup(SIDE_CONFEDERATE);
             // Only the joiner asks for an end time; the host's comes from Start, which is given 0
             // here.
             s.until = kBattleStart.GetTime() + 3600;
             return s;
         }(),
         july1, "ends at"},
        {"wrong password",
         [] {
             net::SessionSetup s = PlayerSetup(SIDE_UNION);
             s.password = "picket";
             return s;
         }(),
         [] {
             net::SessionSetup s = PlayerSetup(SIDE_CONFEDERATE);
             s.password = "pickett";
             return s;
         }(),
         july1, "password"},
        {"no password",
         [] {
             net::SessionSetup s = PlayerSetup(SIDE_UNION);
             s.password = "picket";
             return s;
         }(),
         PlayerSetup(SIDE_CONFEDERATE), july1, "password"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetBattle battle({20, 0, 1}, c.host, c.joiner);
        const auto game = c.joinerGame;
        // This finder ignores the name and hash it is asked for, unlike the default one, which
        // answers nothing when the hash differs. The altered copy therefore reaches the session,
        // and the session itself has to notice it.
        battle.Start("july1.brv", 1, 0, [game](const std::string&, std::uint64_t) { return game; });
        ASSERT_TRUE(battle.RunUntil([&] { return battle.BothEnded(); }, 5000));
        for (Player* p : {&battle.Host(), &battle.Joiner()}) {
            EXPECT_EQ(p->session->Ending(), EndKind::refused);
            EXPECT_NE(p->session->EndMessage().find(c.message), std::string::npos)
                << p->session->EndMessage();
            // Nothing was opened.
            EXPECT_EQ(p->doc->GetBrigades().GetSize(), 0u);
        }
    }
}

TEST_F(NetSession, TheRightPasswordLetsThePlayersIn)
{
    // The sides are swapped here: the host need not be the Union player.
    net::SessionSetup host = PlayerSetup(SIDE_CONFEDERATE);
    net::SessionSetup joiner = PlayerSetup(SIDE_UNION);
    host.password = joiner.password = "Brellhaven Ridge";
    CNetBattle battle({30, 5, 1}, host, joiner);
    battle.Start("july2.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying() || battle.BothEnded(); }));
    EXPECT_TRUE(battle.BothPlaying())
        << battle.Host().session->EndMessage() << " / " << battle.Joiner().session->EndMessage();
}

TEST_F(NetSession, ChatLinesReachTheOtherPlayerAndOnlyPlainTextIsSent)
{
    CNetBattle battle({30, 5, 1}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    battle.Start("july1.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    EXPECT_TRUE(battle.Host().session->SendChat("Hold the ridge, General."));
    std::string why;
    // The refused lines are an overlong one, one with a control character and an empty one. Each
    // must return false, and the first must also fill in the reason.
    EXPECT_FALSE(battle.Host().session->SendChat(std::string(201, 'a'), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_FALSE(battle.Host().session->SendChat("bell\a", &why));
    EXPECT_FALSE(battle.Host().session->SendChat("", &why));
    std::vector<std::string> lines;
    ASSERT_TRUE(battle.RunUntil(
        [&] {
            for (std::string& l : battle.Joiner().session->TakeChat())
                lines.push_back(l);
            return !lines.empty();
        },
        2000));
    // Comparing the whole list also requires that no other line came with it.
    EXPECT_EQ(lines, std::vector<std::string>{"Hold the ridge, General."});
}

TEST_F(NetSession, APlayerMayNotOrderTheOtherSideNorBrigadesThatAreNotThere)
{
    CNetBattle battle({0, 0, 1}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    battle.Start("july1.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    CBrellhavenDoc& doc = *battle.Host().doc;
    net::NetOrder enemy = March(doc, BrigadesOnField(doc, SIDE_CONFEDERATE, 1), 10, 10);
    EXPECT_FALSE(battle.Host().session->Give(enemy).ok);
    // Copies the refused order and changes only the brigade, to an index with no brigade behind
    // it.
    net::NetOrder none = enemy;
    none.brigades = {60000};
    EXPECT_FALSE(battle.Host().session->Give(none).ok);
    net::NetOrder offMap = March(doc, BrigadesOnField(doc, SIDE_UNION, 1), 10, 10);
    // Board columns run from 0 to BOARD_WIDTH - 1, so this is the first one outside. It has to be
    // set afterwards because March clamps its waypoint onto the board.
    offMap.waypoints = {Point{BOARD_WIDTH, 0}};
    EXPECT_FALSE(battle.Host().session->Give(offMap).ok);
}

TEST_F(NetSession, ADroppedConnectionStopsBothAndGivingUpLeavesTheComputerTheOtherSide)
{
    CNetBattle battle({30, 5, 1}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    battle.Start("july1.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    Play(battle, {{0, true, [](const CBattle&) { return ClockOrder(NetOrderKind::start); }}}, 40);
    battle.Link().Drop();
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothEnded(); }, 1000));
    for (Player* p : {&battle.Host(), &battle.Joiner()}) {
        EXPECT_EQ(p->session->Ending(), EndKind::dropped);
        EXPECT_NE(p->session->EndMessage().find("lost"), std::string::npos);
        EXPECT_FALSE(p->doc->GetClock().IsRunning());
    }
    Player& host = battle.Host();
    const std::uint32_t ticks = host.doc->GetTicks();
    // Called after the session has ended as dropped; it turns that ending into gaveUp and hands
    // the battle back to local play. Start had set SIDE_BOTH, so the checks below see the side
    // narrowed to the host's own.
    host.session->GiveUp();
    EXPECT_EQ(host.session->Ending(), EndKind::gaveUp);
    EXPECT_EQ(host.doc->GetPlayOptions().playType, PLAY_FREE);
    EXPECT_EQ(host.doc->GetPlayOptions().side, SIDE_UNION);
    // The battle goes on from where both games left it, the computer commanding the Confederates.
    host.doc->OnStart();
    // The session no longer drives the clock, so the test fires the timer itself, passing the
    // clock's own timer id. Each call is one tick, hence ticks + 30.
    for (int i = 0; i < 30; ++i)
        host.doc->GetClock().OnTimer(host.doc->GetClock().GetTimerId());
    EXPECT_EQ(host.doc->GetTicks(), ticks + 30);
}

TEST_F(NetSession, TheBattleEndsInBothGamesAtTheHostsEndTime)
{
    const std::int32_t until = kBattleStart.GetTime() + 20 * 60;
    net::SessionSetup joiner = PlayerSetup(SIDE_CONFEDERATE);
    // The end time reaches the two games by different ways: the joiner's through its setup, the
    // host's through Start. They must be equal, or the handshake is refused.
    joiner.until = until;
    CNetBattle battle({10, 2, 1}, PlayerSetup(SIDE_UNION), joiner);
    battle.Start("july1.brv", 3, until);
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    ASSERT_TRUE(battle.Host().session->Give(ClockOrder(NetOrderKind::start)).ok);
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothEnded(); }));
    for (Player* p : {&battle.Host(), &battle.Joiner()}) {
        EXPECT_EQ(p->session->Ending(), EndKind::done) << p->session->EndMessage();
        EXPECT_EQ(p->doc->GetClock().GetTime(), until);
    }
    // Each is told the other got there too, so either may close.
    EXPECT_TRUE(battle.RunUntil(
        [&] { return battle.Host().session->PeerFinished() && battle.Joiner().session->PeerFinished(); },
        1000));
    EXPECT_EQ(battle.Host().doc->StoreGame(), battle.Joiner().doc->StoreGame());
}

} // namespace

namespace {

TEST_F(NetSession, WhatThePeerMayNotSendEndsTheConnectionAndLeavesTheBattleAsItWas)
{
    // Builds a turn message by hand, so it can hold a number or orders the joiner's own session
    // would not send.
    auto turnFrame = [](std::uint32_t turn, std::vector<net::NetOrder> orders) {
        return net::EncodeFrame(net::Turn{turn, std::move(orders)});
    };
    const struct Case
    {
        const char* what;
        std::function<std::vector<std::uint8_t>(CNetBattle&)> frame;
        const char* message;
    } cases[] = {
        {"a message of no type",
         [](CNetBattle&) {
             return std::vector<std::uint8_t>{1, 0, 0, 0, 0xEE};
         },
         "no known type"},
        {"a turn far ahead", [&](CNetBattle&) { return turnFrame(100000, {}); }, "where turn"},
        {"an order for the other side's brigades",
         [&](CNetBattle& b) {
             // Sent as the joiner's next turn, it names the host's own Union brigades.
             const std::uint32_t next = b.Joiner().session->NextTurn() +
                                        static_cast<std::uint32_t>(b.Joiner().session->InputDelay());
             // The turn number has to be the one the host expects next from the joiner; otherwise
             // the frame would be turned down for its turn and the order would never be looked at.
             net::NetOrder halt;
             halt.kind = NetOrderKind::halt;
             halt.brigades = BrigadesOnField(*b.Host().doc, SIDE_UNION, 2);
             return turnFrame(next, {halt});
         },
         "not his to give"},
        {"a handshake during the battle", [](CNetBattle&) { return net::EncodeFrame(net::Welcome{}); },
         "handshake message"},
        {"a refusal during the battle", [](CNetBattle&) { return net::EncodeFrame(net::Refuse{"no"}); },
         "refused a handshake"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CNetBattle battle({0, 0, 1}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
        battle.Start("july1.brv");
        ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
        Play(battle, {{0, true, [](const CBattle&) { return ClockOrder(NetOrderKind::start); }}}, 30);
        // The joiner holds still while its end of the link carries the frame.
        battle.HoldAt(battle.Joiner().session->NextTurn());
        CBrellhavenDoc& host = *battle.Host().doc;
        const std::vector<std::uint8_t> frame = c.frame(battle);
        // Sent on the joiner's end of the link directly, past its session, which knows nothing of
        // the frame.
        ASSERT_TRUE(battle.Link().End(1).Send(frame));
        // Moves the link alone, with no delay set, so the frame is ready to read. Step would also
        // advance the games, and a change of state could then not be put down to the Poll below.
        battle.Link().Advance(1);
        // The session stops the clock when the connection ends; all else stays as it was.
        host.OnStop();
        const std::uint64_t before = net::BattleStateHash(host);
        battle.Host().session->Poll();
        EXPECT_EQ(battle.Host().session->Ending(), EndKind::fault);
        EXPECT_NE(battle.Host().session->EndMessage().find(c.message), std::string::npos)
            << battle.Host().session->EndMessage();
        EXPECT_EQ(net::BattleStateHash(host), before);
        EXPECT_FALSE(host.GetClock().IsRunning());
        EXPECT_FALSE(battle.Host().session->Advance());
        // The other game is told and ends too.
        ASSERT_TRUE(battle.RunUntil([&] { return battle.BothEnded(); }, 1000));
        // The fault is the host's finding; the joiner only learns that the other game has left.
        EXPECT_EQ(battle.Joiner().session->Ending(), EndKind::left);
    }
}

} // namespace

namespace {

TEST_F(NetSession, TheMapsOrdersThroughTheBattlesCommandsGoOutForTheirTurn)
{
    CNetBattle battle({75, 15, 5}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    battle.Start("july1.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    Play(battle, {{0, true, [](const CBattle&) { return ClockOrder(NetOrderKind::start); }}}, 10);

    CBrellhavenDoc& host = *battle.Host().doc;
    CBrellhavenDoc& joiner = *battle.Joiner().doc;
    EXPECT_EQ(host.PlayerGiver().side, SIDE_UNION);
    EXPECT_EQ(joiner.PlayerGiver().side, SIDE_CONFEDERATE);
    const std::vector<std::uint16_t> blue = BrigadesOnField(host, SIDE_UNION, 2);
    // The document's order commands take brigade indexes as int, the network orders as 16-bit
    // numbers.
    const std::vector<int> brigades(blue.begin(), blue.end());
    const StandingOrders before = OrdersOf(*host.GetBrigades()[blue[0]]);
    const Point to{300, 200};
    PathOrder path;
    // The span only points at `to`, which must live until OrderPath has returned.
    path.waypoints = std::span(&to, 1);
    path.formation = FORMATION_CONVERGE;
    path.start = host.GetBrigades()[blue[0]]->GetPoint(0);
    path.bounds = Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT};
    // A document command, not Give: in a network battle it must go through the session as well. An
    // ok result means the order was accepted, not that it has been carried out.
    const OrderResult given = host.OrderPath(host.PlayerGiver(), brigades, path);
    ASSERT_TRUE(given.ok) << given.message;
    // Not given yet in the host's own game either: it waits for its turn.
    EXPECT_EQ(OrdersOf(*host.GetBrigades()[blue[0]]), before);
    const int red[] = {BrigadesOnField(host, SIDE_CONFEDERATE, 1).front()};
    EXPECT_FALSE(host.OrderEngagement(host.PlayerGiver(), red, 1).ok);

    // With the next turn at 10 and a delay of 6 the order is due at turn 16, and playing to 22
    // puts it well behind both games.
    Play(battle, {}, battle.Host().session->NextTurn() + 2 * battle.Host().session->InputDelay());
    EXPECT_NE(OrdersOf(*host.GetBrigades()[blue[0]]), before);
    EXPECT_EQ(OrdersOf(*host.GetBrigades()[blue[0]]), OrdersOf(*joiner.GetBrigades()[blue[0]]));
    EXPECT_EQ(host.GetOrderLog(), joiner.GetOrderLog());
}

} // namespace

namespace {

TEST_F(NetSession, AJoinerWithoutTheStartingGameIsSentItAndKeepsItUnderItsOwnName)
{
    // A saved game, not a scenario: the host's own file, which the joiner has never seen.
    TempDir dir;
    CNetBattle battle({30, 5, 1}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    std::vector<std::uint8_t> kept;
    std::string keptName;
    // Keeps the game in memory and writes no file; the path it returns is just what the session
    // must report later. The unnamed last parameter would take the reason for a failure.
    auto store = [&](const std::vector<std::uint8_t>& bytes, const std::string& suggested,
                     std::string&) -> std::optional<std::string> {
        kept = bytes;
        keptName = suggested;
        return (dir.Path() / suggested).string();
    };
    // The finder has nothing, as in the "missing game" case of the handshake test, but here there
    // is a store, so the game is sent instead of the battle being refused.
    battle.Start(
        "july3.brv", 1, 0, [](const std::string&, std::uint64_t) { return std::nullopt; }, store);
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying() || battle.BothEnded(); }));
    ASSERT_TRUE(battle.BothPlaying()) << battle.Joiner().session->EndMessage();
    EXPECT_EQ(kept, ReadBytes(Scenario("july3.brv")));
    // The name is made from the hash of the contents, so it does not depend on what the host calls
    // the file.
    EXPECT_EQ(keptName, net::CNetSession::ReceivedGameName(GameHash(kept)));
    EXPECT_EQ(battle.Joiner().session->ReceivedGamePath(), (dir.Path() / keptName).string());
    // The joiner's log holds the game itself: it replays without the host's file.
    EXPECT_TRUE(battle.Joiner().doc->GetOrderLog().scenario.empty());
    EXPECT_EQ(battle.Joiner().doc->GetOrderLog().game, kept);

    Play(battle, {{0, true, [](const CBattle&) { return ClockOrder(NetOrderKind::start); }}}, 60);
    battle.RunUntil([] { return false; }, 500);
    EXPECT_EQ(battle.Host().doc->StoreGame(), battle.Joiner().doc->StoreGame());
}

TEST_F(NetSession, AStartingGameThatCannotBeKeptIsRefused)
{
    CNetBattle battle({10, 0, 1}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    auto store = [](const std::vector<std::uint8_t>&, const std::string&,
                    std::string& why) -> std::optional<std::string> {
        // The reason must reach the joiner's end message, and the host must end as refused too,
        // not wait for a joiner who cannot start.
        why = "the disk is full";
        return std::nullopt;
    };
    battle.Start(
        "july1.brv", 1, 0, [](const std::string&, std::uint64_t) { return std::nullopt; }, store);
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothEnded(); }, 5000));
    EXPECT_EQ(battle.Joiner().session->Ending(), EndKind::refused);
    EXPECT_NE(battle.Joiner().session->EndMessage().find("the disk is full"), std::string::npos);
    EXPECT_EQ(battle.Host().session->Ending(), EndKind::refused);
    EXPECT_EQ(battle.Joiner().doc->GetBrigades().GetSize(), 0u);
}

} // namespace

namespace {

TEST_F(NetSession, TheFireQuestionIsAnsweredAtTheSameTickInBothGames)
{
    CNetBattle battle({20, 5, 3}, PlayerSetup(SIDE_UNION), PlayerSetup(SIDE_CONFEDERATE));
    battle.Start("july2.brv");
    ASSERT_TRUE(battle.RunUntil([&] { return battle.BothPlaying(); }));
    // Every brigade of both sides asks before it fires, and the battle runs at Turbo.
    auto ask = [](int side) {
        return [=](const CBattle& b) {
            net::NetOrder o;
            o.kind = NetOrderKind::engagement;
            // One order can name at most kMaxOrderBrigades brigades, so the list is cut there.
            o.brigades = BrigadesOnField(b, side, net::kMaxOrderBrigades);
            o.value = 3;
            return o;
        };
    };
    // The Union marches on the Confederates' first brigade.
    auto advance = [](const CBattle& b) {
        // The march by (0, 0) serves only to fill in the brigades, start and bounds; the formation
        // and waypoint are replaced below.
        net::NetOrder o = March(b, BrigadesOnField(b, SIDE_UNION, 12), 0, 0);
        o.formation = FORMATION_CONVERGE;
        o.waypoints = {b.GetBrigades()[BrigadesOnField(b, SIDE_CONFEDERATE, 1).front()]->GetPoint(0)};
        return o;
    };
    // The questions and the march are given at turn 0 and the clock is started a turn later, so
    // they are in force before the first tick.
    std::vector<Scheduled> script{
        {0, true, ask(SIDE_UNION)},
        {0, false, ask(SIDE_CONFEDERATE)},
        {0, true, advance},
        {1, true, [](const CBattle&) { return ClockOrder(NetOrderKind::speed, SPEED_TURBO); }},
        {1, false, [](const CBattle&) { return ClockOrder(NetOrderKind::start); }}};
    // Counts the answers in the order log, where they stand as entries of their own. The harness's
    // message box answers Yes, so no one has to be at the screen.
    auto answers = [](const CBrellhavenDoc& doc) {
        std::size_t n = 0;
        for (const OrderEntry& e : doc.GetOrderLog().entries)
            n += e.kind == OrderKind::fireAnswer ? 1 : 0;
        return n;
    };
    std::uint32_t turns = 200;
    // Plays in stretches of 200 turns until a brigade has asked, with holds at 200, 400 and so on
    // to 1400, so seven at most.
    while (answers(*battle.Host().doc) == 0 && turns <= 1400) {
        Play(battle, script, turns);
        // Play remembers what it has given only within one call, so a script left in place would
        // be given again in the next stretch.
        script.clear();
        turns += 200;
    }
    battle.RunUntil([] { return false; }, 500);
    ASSERT_GT(answers(*battle.Host().doc), 0u) << "no brigade asked in the first hours";
    EXPECT_EQ(battle.Host().doc->GetOrderLog(), battle.Joiner().doc->GetOrderLog());
    EXPECT_EQ(battle.Host().doc->StoreGame(), battle.Joiner().doc->StoreGame());
    // No ending means the hashes never parted and both games could still go on.
    EXPECT_EQ(battle.Host().session->Ending(), EndKind::none);
}

} // namespace
