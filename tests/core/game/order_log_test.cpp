/*
 * Tests the stored form of a battle's order log and the undo and redo that rest on that log. One
 * sample record is stored and read back, then changed one field at a time; where bytes are edited
 * by hand the checksum is stamped anew, so that the reader gets as far as the check under test.
 * The undo fixture saves a test game and opens it again through the document, because the log
 * begins with an opened game. Its tests give orders through the document's commands and compare
 * each brigade's standing orders from before and after.
 */
#include "core/game/app_options.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/hard_commander.h"
#include "core/game/order_log.h"
#include "core/host/scripted_message_box.h"
#include "core/units/brigade.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace {

// The damage cases below reach into the entries by position: 1 is the undo, 2 the options, 3 the
// fresh Hard commander and 4 the reload. Keep that order, and keep the ticks rising (3, 3, 4, 5,
// 9) up to an end tick of 12, or cases will be refused for another reason than the one they name.
ReplayRecord SampleRecord()
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    ReplayRecord r;
    r.game = doc.StoreGame();
    r.startHash = GameHash(r.game);
    r.start.seed = 77;
    r.start.params = {{"Wounded", "60"}};
    OrderEntry path;
    path.tick = 3;
    path.kind = OrderKind::path;
    OrderedBrigade b;
    b.index = 4;
    b.before.path.fill(kNoPoint);
    b.after.path.fill(kNoPoint);
    b.after.path[0] = {100, 120};
    path.brigades = {b};
    path.waypoints = {{100, 120}};
    OrderEntry undo;
    undo.tick = 3;
    undo.kind = OrderKind::undo;
    // The value is the position in the log of the order taken back, here the path at 0. It has to
    // lie before the undo itself, which stands at 1.
    undo.value = 0;
    OrderEntry hardOpponent;
    hardOpponent.tick = 4;
    hardOpponent.kind = OrderKind::options;
    hardOpponent.options = PlayOptions{PLAY_FREE, SIDE_UNION, true, false, 1};
    OrderEntry afresh;
    afresh.tick = 5;
    afresh.kind = OrderKind::hardAfresh;
    afresh.value = SIDE_CONFEDERATE;
    OrderEntry reload;
    reload.tick = 9;
    reload.kind = OrderKind::reload;
    reload.context.seed = 5;
    reload.context.hard.opponents = {0, 1};
    reload.context.hard.lookAhead = false;
    // Command and memory go together: side 1 is in command and has a state, side 0 has neither.
    // The reader refuses one without the other.
    reload.context.hard.inCommand = {false, true};
    reload.context.hard.state[1] = CHardCommander(SIDE_CONFEDERATE).StoreState();
    reload.gameHash = 1234;
    r.entries = {path, undo, hardOpponent, afresh, reload};
    r.hardVersion = kHardVersion;
    r.endTick = 12;
    r.endTime = kTestGameStartTime + 120;
    r.endHash = 42;
    r.endHard = reload.context.hard;
    return r;
}

// The checksum made right again after a change, so that the fields behind it are read.
std::vector<std::uint8_t> Restamped(std::vector<std::uint8_t> bytes)
{
    // The last eight bytes are the checksum and are left out of their own sum. The input must have
    // at least eight bytes, as the subtraction is unsigned.
    const std::uint64_t sum = GameHash(std::span(bytes).first(bytes.size() - 8));
    // Least significant byte first: a sum of 0x0102 is written as 02, 01 and six zeros.
    for (std::size_t i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    return bytes;
}

TEST(ReplayFile, StoresAndReadsBackEveryField)
{
    const ReplayRecord r = SampleRecord();
    EXPECT_EQ(ReadReplay(StoreReplay(r)), r);
}

TEST(ReplayFile, RefusesDamagedFilesWithTheirReason)
{
    const std::vector<std::uint8_t> good = StoreReplay(SampleRecord());
    // Both offsets count from the start of the stored bytes and have to move with the layout of
    // the header.
    const std::size_t versionAt = 9;
    // After the format and the Hard commander's version.
    const std::size_t scenarioAt = 15;
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
        // Only a part of the reader's message, searched for in the whole text.
        const char* message;
    };
    auto flipped = good;
    // Flipping a bit always changes the byte, and the sum is left as it was, so the checksum is
    // what fails.
    flipped[good.size() / 2] ^= 0x40;
    auto version = good;
    version[versionAt] = 9;
    // Thirty bytes are the eight of the checksum and 22 of the fields before it. Restamping then
    // writes over eight more bytes of fields, so the sum is right but the reader runs out of data.
    auto truncated = std::vector<std::uint8_t>(good.begin(), good.end() - 30);
    auto noGame = good;
    noGame[scenarioAt] = 3;  // a name of three letters, and the game's bytes as well
    auto forwardUndo = SampleRecord();
    forwardUndo.entries[1].value = 2;
    auto thirdOpponent = SampleRecord();
    thirdOpponent.entries[2].options.opponent = 2;
    auto thirdSidesCommander = SampleRecord();
    thirdSidesCommander.start.hard.opponents[0] = 7;
    auto afreshForNoSide = SampleRecord();
    afreshForNoSide.entries[3].value = SIDE_BOTH;
    // Side 1 stays in command but its memory is empty; the next case is the reverse, with memory
    // kept and command taken away.
    auto inCommandWithoutMemory = SampleRecord();
    inCommandWithoutMemory.endHard.state[1].clear();
    auto memoryOutOfCommand = SampleRecord();
    memoryOutOfCommand.endHard.inCommand[1] = false;
    auto unreadableMemory = SampleRecord();
    // Three bytes rather than none: the memory is present, so it passes the check for missing
    // memory and fails only when it is parsed.
    unreadableMemory.endHard.state[1].resize(3);
    auto memoryOfTheOtherSide = SampleRecord();
    memoryOfTheOtherSide.entries[4].context.hard.state[1] = CHardCommander(SIDE_UNION).StoreState();
    auto endsEarly = SampleRecord();
    // The reload at tick 9 now comes after the end.
    endsEarly.endTick = 4;
    auto endsAfterTheBattle = SampleRecord();
    endsAfterTheBattle.endTime = kCalendarLast.GetTime() + 1;
    auto endsAtTheEndOf32Bits = SampleRecord();
    // The largest 32-bit value, where adding even one second in 32 bits would overflow; the range
    // check has to refuse it like the case one second past the calendar.
    endsAtTheEndOf32Bits.endTime = std::numeric_limits<std::int32_t>::max();
    const Case cases[] = {
        {"text",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!', '!', '!', '!', '!', '!'},
         "This is not a replay file."},
        {"empty", {}, "This is not a replay file."},
        {"a flipped byte", flipped, "checksum"},
        {"truncated", truncated, "checksum"},
        {"truncated and restamped", Restamped(truncated), "damaged"},
        {"another version", Restamped(version), "another version of the game"},
        {"both a scenario and a game", Restamped(noGame), "damaged"},
        {"an undo of a later order", StoreReplay(forwardUndo), "undo of an order"},
        {"a third kind of opponent", StoreReplay(thirdOpponent), "opponent"},
        {"a third kind of commander with the computer on both sides", StoreReplay(thirdSidesCommander), "commander"},
        {"the Hard commander afresh for both sides", StoreReplay(afreshForNoSide), "side the battle does not have"},
        {"in command without memory", StoreReplay(inCommandWithoutMemory), "without its memory"},
        {"memory of a commander not in command", StoreReplay(memoryOutOfCommand), "without its memory"},
        {"memory cut short", StoreReplay(unreadableMemory), "memory cannot be read"},
        {"the other side's memory", StoreReplay(memoryOfTheOtherSide), "other side"},
        {"ends before its orders", StoreReplay(endsEarly), "ends before its last order"},
        {"ends after the battle", StoreReplay(endsAfterTheBattle), "outside the battle"},
        {"ends at the last second of 32 bits", StoreReplay(endsAtTheEndOf32Bits), "outside the battle"},
    };
    for (const Case& c : cases) {
        // Only the reader's own error is caught. An exception of another type leaves the loop and
        // fails the test, so damaged input may not surface as, say, a failed allocation.
        try {
            ReadReplay(c.bytes);
            ADD_FAILURE() << c.name << " was read";
        } catch (const CReplayFileError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

// A replay the game wrote before it had the Hard opponent: the classic commander throughout, and
// its version of the Hard opponent no reason to refuse it.
TEST(ReplayFile, AReplayOfTheFirstFormatReadsAsTheClassicCommander)
{
    const ReplayRecord r = ReadReplayFile(std::string(BRV_TEST_FIXTURES) + "/first_format.brvreplay");
    EXPECT_EQ(r.scenario, "july1.brv");
    EXPECT_FALSE(r.entries.empty());
    EXPECT_EQ(r.hardVersion, 0u);
    EXPECT_FALSE(HasHardSide(r));
    EXPECT_EQ(r.start.hard, HardContext{});
    EXPECT_EQ(r.endHard, HardContext{});
    EXPECT_EQ(r.start.options.opponent, 0);
    for (const OrderEntry& e : r.entries)
        EXPECT_EQ(e.options.opponent, 0);
    // Written again, it is of the present format and holds the same.
    EXPECT_EQ(ReadReplay(StoreReplay(r)), r);
}

// The extension is replaced whatever its case, and a name without one gets it appended. The dot in
// "/saves.d" belongs to a folder and must not be taken for the start of an extension.
TEST(ReplayFile, PathBesideTheGame)
{
    EXPECT_EQ(ReplayPathFor("/saves/evening.brv"), "/saves/evening.brvreplay");
    EXPECT_EQ(ReplayPathFor("/saves/EVENING.BRV"), "/saves/EVENING.brvreplay");
    EXPECT_EQ(ReplayPathFor("/saves.d/evening"), "/saves.d/evening.brvreplay");
}

// The test game opened as a player opens a game, so that its log begins.
class UndoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CBrellhavenDoc maker;
        BuildTestGame(maker);
        // Brigades still off the board are put off by thirty days of 86400 seconds, so that no
        // arrival changes the field while a test ticks.
        for (const auto& b : maker.GetBrigades())
            if (!b->IsOnBoard())
                b->SetArrivalTime(kTestGameStartTime + 30 * 86400);
        ASSERT_TRUE(maker.SaveGame(m_dir / "game.brv").ok);
        m_doc = std::make_unique<CBrellhavenDoc>();
        m_doc->SetPlayOptions(PlayOptions{PLAY_FREE, SIDE_BOTH, true, false});
        ASSERT_TRUE(m_doc->OnOpenDocument(m_dir / "game.brv"));
    }

    CBrigade& B(int i) { return *m_doc->GetBrigades()[static_cast<std::size_t>(i)]; }

    // The player's orders, through the battle's commands.
    OrderGiver Player() const { return m_doc->PlayerGiver(); }
    void Path(std::vector<int> brigades, std::span<const Point> path)
    {
        // The path's first point also serves as the third field of the order, so the path must not
        // be empty. A failed assertion here ends only this helper; the test itself goes on.
        const PathOrder order{path, FORMATION_CONVERGE, path[0], Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT}, false};
        const OrderResult r = m_doc->OrderPath(Player(), brigades, order);
        ASSERT_TRUE(r) << r.message;
    }
    void Tick()
    {
        // The clock must run before its timer is fired by hand, with its own id; no real time has
        // to pass.
        m_doc->OnStart();
        m_doc->GetClock().OnTimer(m_doc->GetClock().GetTimerId());
    }

    // Members go in reverse order: the document before the folder its game came from, and the
    // guard before the boxes it refers to.
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_guard{m_boxes};
    TempDir m_dir{"brv-undo-test"};
    std::unique_ptr<CBrellhavenDoc> m_doc;
};

TEST_F(UndoTest, TakesBackTheLastOrdersExactlyAndGivesThemAgain)
{
    // Brigade 0 marches with a path of its own; 3 and 9 stand.
    const StandingOrders before0 = OrdersOf(B(0));
    const StandingOrders before3 = OrdersOf(B(3));
    const StandingOrders before9 = OrdersOf(B(9));
    const Point path[] = {{200, 100}, {220, 140}, {260, 150}};
    Path({0, 3}, path);
    ASSERT_TRUE(m_doc->OrderAim(Player(), std::vector<int>{3, 9}, AimOrder{45, 80, {}, {}}));
    ASSERT_TRUE(m_doc->OrderEngagement(Player(), std::vector<int>{9}, 2));
    const StandingOrders given3 = OrdersOf(B(3));
    const StandingOrders given9 = OrdersOf(B(9));

    ASSERT_TRUE(m_doc->Undo());
    ASSERT_TRUE(m_doc->Undo());
    EXPECT_EQ(OrdersOf(B(9)), before9);
    // Only the aim is compared, since brigade 3 still has the path from the first order, which the
    // third undo takes back.
    EXPECT_EQ(OrdersOf(B(3)).aim, before3.aim);
    ASSERT_TRUE(m_doc->Undo());
    EXPECT_EQ(OrdersOf(B(0)), before0);
    EXPECT_EQ(OrdersOf(B(3)), before3);
    std::string why;
    EXPECT_FALSE(m_doc->CanUndo(&why));
    EXPECT_NE(why.find("no order"), std::string::npos) << why;

    // The log keeps the orders, marked as taken back, and each undo in its place.
    const std::vector<OrderEntry>& log = m_doc->GetOrderLog().entries;
    ASSERT_EQ(log.size(), 6u);
    // Undos are appended in the order they were made, newest order first: entries 3, 4 and 5 name
    // orders 2, 1 and 0.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(log[static_cast<std::size_t>(i)].undone);
        EXPECT_EQ(log[static_cast<std::size_t>(3 + i)].kind, OrderKind::undo);
        EXPECT_EQ(log[static_cast<std::size_t>(3 + i)].value, 2 - i);
    }

    ASSERT_TRUE(m_doc->Redo());
    ASSERT_TRUE(m_doc->Redo());
    ASSERT_TRUE(m_doc->Redo());
    EXPECT_EQ(OrdersOf(B(3)), given3);
    EXPECT_EQ(OrdersOf(B(9)), given9);
    EXPECT_FALSE(m_doc->CanRedo());
    // Redo clears the mark on the original entry, so that the order counts as given again.
    EXPECT_FALSE(m_doc->GetOrderLog().entries[0].undone);

    // A new order after an undo leaves nothing to redo.
    ASSERT_TRUE(m_doc->Undo());
    ASSERT_TRUE(m_doc->OrderDisengagement(Player(), std::vector<int>{9}, 2));
    EXPECT_FALSE(m_doc->CanRedo());
}

TEST_F(UndoTest, RefusedOnceABrigadeOfTheOrderHasMoved)
{
    const Point path[] = {{200, 100}};
    Path({0}, path);
    ASSERT_TRUE(m_doc->OrderEntrench(Player(), std::vector<int>{3}));
    // Brigade 3 stands: its order can still be taken back after the step...
    Tick();
    std::string why;
    EXPECT_TRUE(m_doc->CanUndo(&why)) << why;
    // Orders come back last first, so the path can be tried only once the entrenchment is out of
    // the way.
    ASSERT_TRUE(m_doc->Undo());
    EXPECT_EQ(B(3).GetEntrenchment(), 0);
    // ...but brigade 0 has marched, so its path stays.
    EXPECT_FALSE(m_doc->CanUndo(&why));
    EXPECT_NE(why.find(B(0).GetName() + " has moved since"), std::string::npos) << why;
    EXPECT_FALSE(m_doc->Undo());
    // A refused undo changes nothing: the path is still in its slot.
    EXPECT_EQ(B(0).GetPathSlots()[0], path[0]);
}

}  // namespace
