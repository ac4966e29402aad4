#include "brvtool/cli.h"
#include "core/archive/game_file.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/order_log.h"
#include "core/units/brigade.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

// The test game: brigades 0 to 65 are the Union's, the rest the Confederacy's; every third
// (0, 3, 6, ...) stands on the field at 8:00 AM and the others come on from 8:00 to 9:00, brigade
// i at 8:00 plus (i % 7) x 10 minutes. At Normal speed a tick is 10 seconds, so phase 0 comes
// round once a minute.

namespace {

struct Tool
{
    int code;
    std::string out;
    std::string err;
};

Tool RunTool(std::vector<std::string> args)
{
    args.insert(args.begin(), "brvtool");
    std::vector<const char*> argv;
    for (const std::string& a : args)
        argv.push_back(a.c_str());
    std::ostringstream out;
    std::ostringstream err;
    const int code = brvtool::Run(static_cast<int>(argv.size()), argv.data(), out, err);
    return {code, out.str(), err.str()};
}

void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string LastLine(const std::string& text)
{
    std::istringstream in(text);
    std::string last;
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            last = line;
    return last;
}

std::vector<int> Indexes(const OrderEntry& e)
{
    std::vector<int> brigades;
    for (const OrderedBrigade& b : e.brigades)
        brigades.push_back(b.index);
    return brigades;
}

std::vector<int> OnFieldAtStart(int side)
{
    std::vector<int> brigades;
    for (int i = side == 0 ? 0 : kFirstConfederateBrigade;
         i < (side == 0 ? kFirstConfederateBrigade : kBrigadeCount); ++i)
        if (i % 3 == 0)
            brigades.push_back(i);
    return brigades;
}

class OrderScriptRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        WriteGame([](CBrellhavenDoc&) {});
    }

    // The test game, changed as the test needs it.
    void WriteGame(const std::function<void(CBrellhavenDoc&)>& change)
    {
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        change(doc);
        ASSERT_TRUE(doc.SaveGame(m_game).ok);
    }

    // The script played on the test game to until, the game saved at the end.
    Tool Play(const std::string& script, const std::string& side = "union",
              const char* until = "7/1/00 9:00 AM")
    {
        WriteText(m_script, script);
        return RunTool({"run", m_game, "--play", "free", "--side", side, "--until", until, "--orders",
                        m_script, "--save", m_saved});
    }

    // The orders to brigades the saved game's replay holds.
    std::vector<OrderEntry> BrigadeOrders() const
    {
        std::vector<OrderEntry> orders;
        for (const OrderEntry& e : ReadReplayFile(ReplayPathFor(m_saved)).entries)
            if (IsBrigadeOrder(e.kind))
                orders.push_back(e);
        return orders;
    }

    const TempDir m_dir{"brv-order-run-test"};
    const std::string m_game = m_dir / "game.brv";
    const std::string m_script = m_dir / "orders.txt";
    const std::string m_saved = m_dir / "saved.brv";
};

TEST_F(OrderScriptRun, FormationsAreFoundByTheirOrTheirCommandersNamesWhateverTheLetterCase)
{
    struct Case
    {
        const char* who;
        std::vector<int> ordered;
    };
    const std::vector<int> unionOnField = OnFieldAtStart(0);
    const Case cases[] = {
        {"division \"HALLOWAY'S DIVISION\"", unionOnField},
        {"division \"brig. gen. lemuel starke\"", unionOnField},
        {"corps \"first corps\"", unionOnField},
        {"corps \"Maj. Gen. OREN Halloway\"", unionOnField},
        {"side union", unionOnField},
        {"side confederate", OnFieldAtStart(1)},
        {"brigade \"4 union BRIGADE\"", {3}},
        {"brigade \"col. aldous ashgrove\"", {0}},
        {"brigade 6", {6}},
    };
    for (const Case& c : cases) {
        const Tool t =
            Play(std::string("7/1/00 8:00 AM | ") + c.who + " | disengage 2\n", "both", "7/1/00 8:01 AM");
        ASSERT_EQ(t.code, 0) << c.who << ": " << t.err;
        const std::vector<OrderEntry> orders = BrigadeOrders();
        ASSERT_FALSE(orders.empty()) << c.who;
        EXPECT_EQ(orders[0].kind, OrderKind::disengagement) << c.who;
        EXPECT_EQ(orders[0].tick, 0u) << c.who;
        EXPECT_EQ(Indexes(orders[0]), c.ordered) << c.who;
        for (const OrderedBrigade& b : orders[0].brigades)
            EXPECT_EQ(b.after.disengagement, 2) << c.who << ": brigade " << b.index;
    }
}

// An order to brigades still on their way is given to each as it stands on the field: just
// before the first phase-0 tick that finds it there. A later order of the same kind replaces
// the one still waiting; orders of other kinds wait beside it and go in the script's order.
TEST_F(OrderScriptRun, OrdersToBrigadesOnTheirWayAreGivenAsEachArrives)
{
    const Tool t = Play("7/1/00 8:00 AM | division \"Halloway's Division\" | engage 2\n"
                        "7/1/00 8:02 AM | brigade 1 | disengage 2\n"
                        "7/1/00 8:05 AM | brigade 1 | engage 3\n",
                        "union", "7/1/00 9:10 AM");
    ASSERT_EQ(t.code, 0) << t.err;
    EXPECT_TRUE(t.err.empty()) << t.err;

    const std::vector<OrderEntry> orders = BrigadeOrders();
    ASSERT_FALSE(orders.empty());
    // Those on the field take it at once.
    EXPECT_EQ(orders[0].tick, 0u);
    EXPECT_EQ(Indexes(orders[0]), OnFieldAtStart(0));

    // Brigade 1 comes on in the phase-0 tick that reaches 8:10 (tick 60) and is ordered before
    // the next one (tick 66): the disengagement first, then the engagement of 8:05 instead of
    // the division's of 8:00.
    std::vector<OrderEntry> toFirst;
    for (const OrderEntry& e : orders)
        if (Indexes(e) == std::vector<int>{1})
            toFirst.push_back(e);
    ASSERT_EQ(toFirst.size(), 2u);
    EXPECT_EQ(toFirst[0].kind, OrderKind::disengagement);
    EXPECT_EQ(toFirst[0].brigades.at(0).after.disengagement, 2);
    EXPECT_EQ(toFirst[1].kind, OrderKind::engagement);
    EXPECT_EQ(toFirst[1].brigades.at(0).after.engagement, 3);
    for (const OrderEntry& e : toFirst)
        EXPECT_EQ(e.tick, 66u);

    // Every other Union brigade takes the division's order in the phase-0 tick after its arrival.
    std::vector<int> ordered;
    for (const OrderEntry& e : orders) {
        if (e.kind != OrderKind::engagement || Indexes(e) == std::vector<int>{1})
            continue;
        EXPECT_EQ(e.tick % 6, 0u);
        for (const OrderedBrigade& b : e.brigades) {
            ordered.push_back(b.index);
            EXPECT_EQ(b.after.engagement, 2);
            const std::uint32_t arrivalMinute = 10 * static_cast<std::uint32_t>(b.index % 7);
            if (b.index % 3 != 0) {
                EXPECT_EQ(e.tick, 6 * (arrivalMinute + 1)) << "brigade " << b.index;
            }
        }
    }
    std::sort(ordered.begin(), ordered.end());
    std::vector<int> allButFirst;
    for (int i = 0; i < kFirstConfederateBrigade; ++i)
        if (i != 1)
            allButFirst.push_back(i);
    EXPECT_EQ(ordered, allButFirst);
}

TEST_F(OrderScriptRun, AnOrderStillWaitingWhenTheRunEndsIsTold)
{
    const Tool t = Play("7/1/00 8:00 AM | brigade 2 | entrench\n", "union", "7/1/00 8:15 AM");
    EXPECT_EQ(t.code, 0) << t.err;
    EXPECT_NE(t.err.find(m_script + ":1: not given to 3 Union Brigade"), std::string::npos) << t.err;
}

// Each brigade aims from where it stands toward the point, as the computer lays its guns; the
// inclination stays its own unless the order gives one; ammunition and fire are the batteries'.
TEST_F(OrderScriptRun, AimAndFireOrdersLayEachBrigadeFromWhereItStands)
{
    // Brigade 0 stands at (40, 20), battery 9 at (112, 92) with inclination 50, firing (engagement 1).
    const Tool t = Play("7/1/00 8:00 AM | brigade 9 | aim 600,92 ammunition 2\n"
                        "7/1/00 8:00 AM | brigade 0 | aim 40,400 inclination 30\n"
                        "7/1/00 8:01 AM | brigade 9 | fire cease\n"
                        "7/1/00 8:02 AM | brigade 9 | fire open\n",
                        "union", "7/1/00 8:05 AM");
    ASSERT_EQ(t.code, 0) << t.err;
    const std::vector<OrderEntry> orders = BrigadeOrders();
    ASSERT_EQ(orders.size(), 4u);
    const StandingOrders& laid = orders[0].brigades.at(0).after;
    EXPECT_EQ(laid.aim, 180); // east
    EXPECT_EQ(laid.inclination, 50);
    EXPECT_EQ(laid.ammunition, 2);
    const StandingOrders& foot = orders[1].brigades.at(0).after;
    EXPECT_EQ(foot.aim, 270); // south
    EXPECT_EQ(foot.inclination, 30);
    for (int k : {2, 3}) {
        const OrderedBrigade& b = orders[static_cast<std::size_t>(k)].brigades.at(0);
        EXPECT_EQ(b.after.aim, 180);
        EXPECT_EQ(b.after.inclination, 50);
        EXPECT_EQ(b.after.ammunition, 2);
        EXPECT_EQ(b.after.engagement, k == 2 ? 0 : 1);
        EXPECT_EQ(orders[static_cast<std::size_t>(k)].tick, k == 2 ? 6u : 12u);
    }
}

// A march is shared as the map shares a drag from the first of the brigades: in the keep
// formation each brigade keeps its place beside the first.
TEST_F(OrderScriptRun, AMarchIsLaidOutFromTheFirstBrigadeOnTheField)
{
    // Brigades 0 and 3 stand at (40, 20) and (64, 44).
    const Tool t = Play("7/1/00 8:00 AM | division \"Halloway's Division\" | march cell 20,10 formation 1\n",
                        "union", "7/1/00 8:01 AM");
    ASSERT_EQ(t.code, 0) << t.err;
    const std::vector<OrderEntry> orders = BrigadeOrders();
    ASSERT_EQ(orders.size(), 1u);
    EXPECT_EQ(orders[0].kind, OrderKind::path);
    EXPECT_EQ(orders[0].value, 1);
    ASSERT_EQ(orders[0].waypoints, (std::vector<Point>{Point{164, 84}}));
    EXPECT_EQ(orders[0].brigades.at(0).after.path[0], (Point{164, 84}));
    EXPECT_EQ(orders[0].brigades.at(1).index, 3);
    EXPECT_EQ(orders[0].brigades.at(1).after.path[0], (Point{188, 108}));
}

TEST_F(OrderScriptRun, OrdersThePlayerMayNotGiveAreRefusedNamingTheLine)
{
    WriteGame([](CBrellhavenDoc& doc) {
        doc.GetBrigades()[5]->SetName("Twin Brigade");
        doc.GetBrigades()[8]->SetName("twin brigade");
        // Brigade 12 has left the field for good.
        doc.GetBrigades()[12]->SetOnBoard(0);
        doc.GetBrigades()[12]->SetPending(0);
    });
    struct Case
    {
        const char* line;
        const char* told;
    };
    const Case cases[] = {
        {"7/1/00 8:00 AM | brigade 69 | engage 1", ":2:18: 4 Southern Brigade is not under your command."},
        {"7/1/00 8:00 AM | division \"Ferrand's Division\" | engage 1",
         ":2:18: Ferrand's Division is not under your command."},
        {"7/1/00 8:00 AM | corps \"lt. gen. silas ferrand\" | engage 1",
         ":2:18: Kittering's Corps is not under your command."},
        {"7/1/00 8:00 AM | side confederate | entrench",
         ":2:18: The Confederate side is not under your command."},
        {"7/1/00 8:00 AM | brigade 118 | engage 1", ":2:18: There is no brigade 118"},
        {"7/1/00 8:00 AM | brigade \"Nobody\" | engage 1", ":2:18: No brigade is called \"Nobody\""},
        {"7/1/00 8:00 AM | division \"Nobody\" | engage 1", ":2:18: No division is called \"Nobody\""},
        {"7/1/00 8:00 AM | brigade \"TWIN BRIGADE\" | engage 1",
         ":2:18: \"TWIN BRIGADE\" names 2 brigades (5, 8)"},
        // Found on the field only once the battle runs.
        {"7/1/00 8:30 AM | brigade 12 | entrench",
         ":2: the order was refused: 13 Union Brigade is not on the field."},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(m_saved);
        const Tool t = Play(std::string("7/1/00 8:00 AM | brigade 0 | entrench\n") + c.line + "\n");
        EXPECT_EQ(t.code, 1) << c.line;
        EXPECT_TRUE(t.out.empty()) << c.line;
        EXPECT_FALSE(std::filesystem::exists(m_saved)) << c.line;
        EXPECT_NE(t.err.find(m_script + c.told), std::string::npos) << c.line << "\n  told: " << t.err;
    }
}

TEST_F(OrderScriptRun, OrdersNeedAPlayerToGiveThem)
{
    WriteText(m_script, "7/1/00 8:00 AM | brigade 0 | entrench\n");
    for (const char* command : {"run", "batch"}) {
        const Tool t = RunTool({command, m_game, "--play", "free", "--computer-both", "--orders", m_script});
        EXPECT_EQ(t.code, 2) << command;
        EXPECT_TRUE(t.out.empty()) << command;
        EXPECT_NE(t.err.find("--orders"), std::string::npos) << t.err;
    }
}

TEST_F(OrderScriptRun, ABatchChecksItsScriptOnceBeforeAnyBattle)
{
    WriteText(m_script, "7/1/00 8:00 AM | brigade 0 | entrench now\n");
    const Tool bad = RunTool({"batch", m_game, "--play", "free", "--side", "union", "--seeds", "1-3",
                              "--orders", m_script, "--until", "7/1/00 8:10 AM"});
    EXPECT_EQ(bad.code, 1);
    EXPECT_TRUE(bad.out.empty());
    EXPECT_NE(bad.err.find("brvtool batch: " + m_script + ":1:39: "), std::string::npos) << bad.err;

    // A good script plays every seed with the same orders, as run does.
    WriteText(m_script, "7/1/00 8:00 AM | side union | march cell 60,26\n");
    const Tool batch = RunTool({"batch", m_game, "--play", "free", "--side", "union", "--seeds", "2-2",
                                "--orders", m_script, "--until", "7/1/00 8:30 AM", "--jobs", "1"});
    ASSERT_EQ(batch.code, 0) << batch.err;
    const Tool run = RunTool({"run", m_game, "--play", "free", "--side", "union", "--seed", "2", "--orders",
                              m_script, "--until", "7/1/00 8:30 AM"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(batch.out.substr(0, batch.out.find('\n') + 1), run.out);
}

// What a run with a script saves is the game's own save: the replay beside the game plays the
// battle again to that very game, and tells the same outcome. An older replay there is replaced.
TEST_F(OrderScriptRun, TheSavedGamesReplayReachesItByteForByte)
{
    WriteText(ReplayPathFor(m_saved), "an older replay of another battle");
    const Tool t = Play("7/1/00 8:00 AM | battle | speed 2\n"
                        "7/1/00 8:00 AM | side union | engage 3\n"
                        "7/1/00 8:00 AM | side union | march cell 55,26 formation 2\n"
                        "7/1/00 8:20 AM | brigade 9 | aim 500,100 inclination 60 ammunition 1\n"
                        "7/1/00 8:20 AM | brigade 9 | fire open\n"
                        "7/1/00 8:30 AM | battle | answer no\n"
                        "7/1/00 8:30 AM | brigade 0 | disengage 1\n"
                        "7/1/00 9:00 AM | corps \"First Corps\" | march 400,212 450,212 formation 1\n"
                        "7/1/00 10:00 AM | division \"Halloway's Division\" | disengage 2\n"
                        "7/1/00 11:00 AM | side union | entrench\n"
                        "7/1/00 11:30 AM | battle | speed 3\n",
                        "union", "7/1/00 1:00 PM");
    ASSERT_EQ(t.code, 0) << t.err;

    const std::string replayed = m_dir / "replayed.brv";
    const Tool r = RunTool({"replay", ReplayPathFor(m_saved), "--save", replayed});
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(LastLine(r.out), LastLine(t.out));
    EXPECT_EQ(ReadWholeFile(replayed, 64u << 20), ReadWholeFile(m_saved, 64u << 20));

    // Both answers to the fire question were given, each while the script said so.
    const ReplayRecord log = ReadReplayFile(ReplayPathFor(m_saved));
    // The answer changed with the disengagement of the same moment.
    std::uint32_t answerFrom = 0;
    for (const OrderEntry& e : log.entries)
        if (e.kind == OrderKind::disengagement && Indexes(e) == std::vector<int>{0})
            answerFrom = e.tick;
    ASSERT_GT(answerFrom, 0u);

    bool yes = false;
    bool no = false;
    for (const OrderEntry& e : log.entries) {
        if (e.kind != OrderKind::fireAnswer)
            continue;
        (e.value ? yes : no) = true;

        EXPECT_EQ(e.value != 0, e.tick < answerFrom) << "tick " << e.tick;
    }
    EXPECT_TRUE(yes);
    EXPECT_TRUE(no);
}

// docs/examples/july1_union.orders, the example of docs/order_scripts.md, plays on the first morning.
TEST(OrderScriptExample, TheDocumentedExamplePlaysOnTheFirstMorning)
{
    const std::string scenario = std::string(BRV_BIN_DIR) + "/july1.brv";
    const std::string example = std::string(BRV_DOCS_DIR) + "/examples/july1_union.orders";
    ASSERT_TRUE(std::filesystem::exists(scenario)) << "the scenarios are built with the tools";
    const TempDir dir("brv-order-example-test");
    const std::string saved = dir / "example.brv";
    const Tool t = RunTool({"run", scenario, "--play", "free", "--side", "union", "--orders", example,
                            "--until", "7/1/00 1:00 PM", "--save", saved});
    ASSERT_EQ(t.code, 0) << t.err;
    // Every order was given: nothing still waits.
    EXPECT_TRUE(t.err.empty()) << t.err;

    // First Corps (brigades 0 to 8) came up after 9:00 and took its march as it arrived.
    std::vector<int> marched;
    for (const OrderEntry& e : ReadReplayFile(ReplayPathFor(saved)).entries)
        if (e.kind == OrderKind::path)
            for (const OrderedBrigade& b : e.brigades)
                if (b.index <= 8)
                    marched.push_back(b.index);
    std::sort(marched.begin(), marched.end());
    EXPECT_EQ(marched, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
