// Writes the seed corpora of the game-file fuzz targets, made from the test
// game: game_seeds OUT_DIR writes OUT_DIR/game_file/, OUT_DIR/game_order_of_battle/
// and OUT_DIR/replay_file/, and the network messages' stream, OUT_DIR/net_messages/.

#include "core/archive/archive.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/hard_commander.h"
#include "core/game/order_log.h"
#include "core/net/messages.h"
#include "core/units/art_brigade.h"
#include "test_game_builder.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

namespace {

namespace fs = std::filesystem;

// Replaces a file that already exists. Opening a stream creates no directories, so main makes each
// output directory before its first write there.
void Write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Gives the length of the clock, battle manager and board when serialised in that order, which
// main uses as the offset where the rest of a saved game begins. The set and order must match
// BoardPrefix in the order-of-battle target, which puts those same parts in front of its input;
// otherwise a tail would start at the wrong byte.
std::size_t BoardEnd(CBrellhavenDoc& doc)
{
    CArchive ar;
    doc.GetClock().Serialize(ar);
    doc.GetBattleMgr().Serialize(ar);
    doc.GetBoard().Serialize(ar);
    return ar.GetBytes().size();
}

// A replay of the test game with an order of every kind.
ReplayRecord SampleReplay(const std::vector<std::uint8_t>& game)
{
    // With empty bytes the record has no game, and the caller must then name a scenario: the
    // replay target aborts on a record that was read with both or neither.
    ReplayRecord r;
    r.game = game;
    r.startHash = GameHash(game);
    r.start.params = {{"Wounded", "60"}, {"RandomHi", "120"}};
    // Kinds count from 1, so the entry for kind k sits at index k - 1 and has tick 6k: 6, 12, 18
    // and so on, in rising order.
    for (std::uint8_t k = 1; k <= kLastOrderKind; ++k) {
        OrderEntry e;
        e.tick = 6u * k;
        e.kind = static_cast<OrderKind>(k);
        // For undo and redo the value is the index of an earlier entry, and the replay target
        // aborts if it is negative or not below the entry's own index. 0 therefore suits every
        // position but the first.
        e.value = e.kind == OrderKind::undo || e.kind == OrderKind::redo ? 0
                  : e.kind == OrderKind::hardAfresh                      ? 1
                                                                         : 3;
        if (IsBrigadeOrder(e.kind) || e.kind == OrderKind::fireAnswer) {
            OrderedBrigade b;
            b.index = k;
            // Every slot of both paths starts as (-1, -1). Only the first slot of the later path
            // then gets a point, so the order's before and after differ by one waypoint.
            b.before.path.fill(Point{-1, -1});
            b.after.path.fill(Point{-1, -1});
            b.after.path[0] = {100, 200};
            b.position = b.movePosition = {40, 20};
            e.brigades.push_back(b);
        }
        // Two points stay well within the eight waypoints that the replay target allows an entry.
        if (e.kind == OrderKind::path)
            e.waypoints = {{100, 200}, {120, 210}};
        if (e.kind == OrderKind::reload) {
            e.context.seed = 12345;
            e.gameHash = 99;
            // A side marked as in command needs a state that CHardCommander can read back, or the
            // replay target aborts. Side 0 gets a new commander's stored state; side 1 is not in
            // command and its state stays empty.
            e.context.hard.opponents = {1, 0};
            e.context.hard.inCommand = {true, false};
            e.context.hard.state[0] = CHardCommander(0).StoreState();
        }
        r.entries.push_back(e);
    }
    r.endTick = 200;
    r.endTime = kTestGameStartTime + 2000;
    r.endHash = 7;
    r.hardVersion = kHardVersion;
    // The end has side 1 in command where the reload entry has side 0, so the record holds a
    // stored state for either side.
    r.endHard.inCommand = {false, true};
    r.endHard.state[1] = CHardCommander(1).StoreState();
    return r;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: game_seeds OUT_DIR\n";
        return 2;
    }
    const fs::path out = argv[1];
    fs::create_directories(out / "game_file");
    fs::create_directories(out / "game_order_of_battle");
    fs::create_directories(out / "replay_file");

    CBrellhavenDoc doc;
    BuildTestGame(doc);
    // Taken before the notes and record events are added to doc further down; the replay seed and
    // the network greeting's hash use these same bytes.
    std::vector<std::uint8_t> plain = doc.StoreGame();

    // A second game with long texts, an outline of many points and a running clock.
    CBrellhavenDoc rich;
    BuildTestGame(rich);
    rich.GetClock().SetArchivedState(1, kTestGameStartTime + 3600, 3, kTestGameStartTime + 5400, CLOCK_RUNNING);
    // The texts of 300 and 1000 characters are both longer than 255, the most that a single byte
    // can count.
    rich.GetBrigades()[5]->SetDescription(std::string(300, 'd'));
    rich.GetArmies()[1]->SetDescription(std::string(1000, 'a'));
    std::vector<Point> outline;
    // The points run diagonally from (0, 423) to (299, 124).
    for (int i = 0; i < 300; ++i)
        outline.push_back({i, 423 - i});
    rich.GetBoard().GetZone(2)->SetOutline(outline);
    std::vector<std::uint8_t> richBytes = rich.StoreGame();

    Write(out / "game_file" / "test_game.brv", plain);
    Write(out / "game_file" / "rich_game.brv", richBytes);
    // Holds only the first 200 bytes, a file that ends partway. The range is valid only while the
    // test game stores at least that many.
    Write(out / "game_file" / "head.brv", std::vector<std::uint8_t>(plain.begin(), plain.begin() + 200));

    // Each game is measured by itself, because the long outline belongs to the board of the second
    // one and its board part need not end at the same offset.
    const std::size_t plainEnd = BoardEnd(doc);
    const std::size_t richEnd = BoardEnd(rich);
    Write(out / "game_order_of_battle" / "test_game.tail",
          std::vector<std::uint8_t>(plain.begin() + static_cast<long>(plainEnd), plain.end()));
    // The target puts the plain test game's board in front of this tail too, so the long texts are
    // read there without the 300-point outline.
    Write(out / "game_order_of_battle" / "rich_game.tail",
          std::vector<std::uint8_t>(richBytes.begin() + static_cast<long>(richEnd), richBytes.end()));

    // The replay target's inputs begin with a byte of their own (odd: mend the checksum).
    auto steered = [](std::uint8_t steer, std::vector<std::uint8_t> file) {
        // The file is taken by value, so the byte is put in front of a copy and the caller's bytes
        // stay as they were.
        file.insert(file.begin(), steer);
        return file;
    };
    Write(out / "replay_file" / "test_game.brvreplay", steered(1, StoreReplay(SampleReplay(plain))));
    ReplayRecord scenario = SampleReplay({});
    scenario.game.clear();
    scenario.scenario = "july1.brv";
    Write(out / "replay_file" / "scenario.brvreplay", steered(1, StoreReplay(scenario)));
    // The same record with an even first byte: the target reads it with the checksum it was stored
    // with, and a changed byte is not covered by a new sum.
    Write(out / "replay_file" / "scenario-as-is.brvreplay", steered(0, StoreReplay(scenario)));
    // The Hard opponent's memory read on its own.
    Write(out / "replay_file" / "hard-memory.bin", steered(0, CHardCommander(1).StoreState()));
    // The battle record reader starts from the test game's record with one of every event.
    fs::create_directories(out / "battle_record");
    // With field notes of every shape: a folded line, an alert, a division's arrival, a zone's
    // table under its icon.
    CFieldNotesList& notes = doc.GetFieldNotes();
    notes.SetTime(doc.GetClock().GetTime());
    for (int i = 0; i < 3; ++i) {
        auto retreat = std::make_unique<CFieldNote>(NOTE_INFORMATION, 3, "Retreat:  Hale's Brigade", NOTE_NUMBERED,
                                                    ColourByIndex(15), doc.GetBrigades()[70], nullptr, 0, "");
        // The kind is set before the move, since the local pointer is null once the list has taken
        // the note.
        retreat->SetKind(503);
        notes.AddNote(std::move(retreat));
    }
    auto alert = std::make_unique<CFieldNote>(NOTE_WARNING, 3, "Shattered:  Hale's Brigade (30% of its men left)",
                                              NOTE_NUMBERED, ColourByIndex(2), doc.GetBrigades()[70], nullptr, 0,
                                              "assembly.wav");
    alert->SetKind(509);
    notes.AddAlert(std::move(alert));
    auto arrival = std::make_unique<CFieldNote>(NOTE_INFORMATION, 1, "Arrived:  Kelsall's Division (2 brigades)",
                                                NOTE_NUMBERED, ColourByIndex(15), doc.GetBrigades()[1], nullptr, 0, "");
    arrival->SetGroup({doc.GetBrigades()[1], doc.GetBrigades()[2]});
    notes.AddNote(std::move(arrival));
    // Tabs part the columns and the line break parts the rows. The text ends in one backslash,
    // written as two in the source.
    notes.AddNote(std::make_unique<CFieldNote>(NOTE_INFORMATION, 2, "Zone 2\tUnion\tConfederate\nDead\t10\t12\\",
                                               NOTE_ICON_ABOVE, ColourByIndex(15), nullptr, nullptr, 178, ""));
    CBattleRecord& record = doc.GetRecord();
    record.Start(doc);
    record.OnArrival(doc, *doc.GetBrigades()[1]);
    record.OnRetreat(doc, *doc.GetBrigades()[2]);
    record.OnEliminated(doc, *doc.GetBrigades()[70]);
    record.OnNight(doc, 1);
    record.OnDecision(doc, 0, 7);
    // Saved beside a game, as the game saves it: the record names that game.
    record.SetGameHash(GameHash(doc.StoreGame()));
    // Stored only after the game's hash is set, so that the text can carry it.
    const std::string text = record.Store();
    Write(out / "battle_record" / "test_game.brvrec", std::vector<std::uint8_t>(text.begin(), text.end()));

    // What each game of a network battle sends: the handshake, turns with an order of every
    // kind, hashes, chat and the end. The first byte steers the pieces the stream comes in.
    fs::create_directories(out / "net_messages");
    // Frames follow one another with no separator, and the reader has to find where each ends. The
    // target cuts the stream into pieces of 1 << (steer & 0x0F) bytes.
    auto stream = [](std::uint8_t steer, const std::vector<net::Message>& messages) {
        std::vector<std::uint8_t> bytes{steer};
        for (const net::Message& m : messages) {
            const std::vector<std::uint8_t> frame = net::EncodeFrame(m);
            bytes.insert(bytes.end(), frame.begin(), frame.end());
        }
        return bytes;
    };
    net::Hello hello;
    hello.program = "0.1.0";
    hello.playerName = "Host";
    hello.gameName = "july1.brv";
    hello.gameHash = GameHash(plain);
    hello.context.options = PlayOptions{PLAY_FREE, SIDE_BOTH, true, false};
    hello.context.params = {{"WeightHigh", "10"}};
    hello.passwordRequired = true;
    // Each order sets only the fields given for its kind and leaves the others at their defaults.
    net::NetOrder path;
    path.kind = net::NetOrderKind::path;
    path.brigades = {1, 2};
    path.waypoints = {Point{100, 100}, Point{200, 150}};
    path.start = Point{90, 90};
    path.bounds = Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT};
    net::NetOrder aim;
    aim.kind = net::NetOrderKind::aim;
    aim.brigades = {3};
    aim.aim = 90;
    aim.inclination = 40;
    aim.ammunition = 2;
    aim.fire = 1;
    net::NetOrder engage;
    engage.kind = net::NetOrderKind::engagement;
    engage.brigades = {4};
    engage.value = 3;
    net::NetOrder speed;
    speed.kind = net::NetOrderKind::speed;
    speed.value = 2;
    net::NetOrder start;
    start.kind = net::NetOrderKind::start;
    const net::Turn orders{2, {path, aim, engage, speed, start}};
    // Steer 4 gives pieces of 1 << 4 = 16 bytes, so a piece can end inside a frame. One turn is
    // empty and the other carries the five orders.
    Write(out / "net_messages" / "host.stream",
          stream(4, {hello, net::Welcome{}, net::Turn{2, {}}, orders, net::StateHash{5, 6, 99}, net::Ping{1},
                     net::Chat{"Hold fast."}, net::Bye{"done"}}));
    net::Join join;
    join.program = "0.1.0";
    join.playerName = "Joiner";
    join.side = 1;
    // Steer 0 gives pieces of one byte, so the reader must gather every frame across many feeds.
    // The Pong carries the same number as the host's Ping.
    Write(out / "net_messages" / "joiner.stream",
          stream(0, {join, orders, net::Pong{1}, net::Refuse{"The password is not the host's."}}));
    return 0;
}
