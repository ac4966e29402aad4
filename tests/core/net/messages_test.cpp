/*
 * Checks the wire format of the network messages from both ends. Sample messages are encoded to
 * frames, a 4-byte length and a body that starts with the type, and read back both directly and
 * through CFrameReader in pieces of several sizes. Frames built by hand or changed in a few bytes
 * must then be refused with a CMessageFault whose text names the reason. The last tests cover the
 * reader's limit on unread bytes and the same checks on the sending side.
 */
#include "core/net/messages.h"

#include "core/board/board_geometry.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace net;

// Drops the 4-byte length. The frame must have at least those 4 bytes, or the iterators would run
// past its end.
std::vector<std::uint8_t> Body(const std::vector<std::uint8_t>& frame)
{
    return std::vector<std::uint8_t>(frame.begin() + 4, frame.end());
}

// A path order that passes the checks while standing at their edge: the second waypoint is the
// last point on the map and the bounds are the whole map. A test can spoil one field of it to get
// a refusal.
NetOrder PathOrderOf(std::vector<std::uint16_t> brigades)
{
    NetOrder o;
    o.kind = NetOrderKind::path;
    o.brigades = std::move(brigades);
    o.waypoints = {Point{10, 20}, Point{BOARD_WIDTH - 1, BOARD_HEIGHT - 1}};
    o.formation = 2;
    o.start = Point{5, 6};
    o.bounds = Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT};
    o.fixedArtillery = true;
    return o;
}

// Valid samples that other tests pick by position: 0 is the Hello, 1 the Join and 2 the Welcome,
// so a new sample belongs behind these.
std::vector<Message> EveryKindOfMessage()
{
    Hello hello;
    hello.program = "0.1.0";
    hello.playerName = "Ansel Hawthorne";
    hello.gameName = "july2.brv";
    hello.gameHash = 0x0123456789ABCDEFull;
    hello.context.seed = 77;
    hello.context.options = PlayOptions{PLAY_FREE, SIDE_BOTH, false, true};
    hello.context.params = {{"WeightHigh", "12"}, {"Casualties", "-3"}};
    hello.hostSide = 1;
    hello.until = kBattleStart.GetTime() + 7200;
    hello.passwordRequired = true;
    // The first and the last byte are set, so a nonce that is shifted or cut short on the way
    // doesn't compare equal.
    hello.nonce[0] = 9;
    hello.nonce[31] = 200;
    Join join;
    join.program = "0.1.0";
    join.playerName = "Corlett";
    join.gameHash = 42;
    join.side = 0;
    join.proof[5] = 5;
    Welcome welcome;
    welcome.inputDelay = 4;
    welcome.proof[31] = 1;
    NetOrder aim;
    aim.kind = NetOrderKind::aim;
    aim.brigades = {7};
    // These are the highest values allowed: aim 360, inclination 101, ammunition 4 and fire order
    // 2 are refused further down.
    aim.aim = 359;
    aim.inclination = 100;
    aim.ammunition = 3;
    aim.fire = 1;
    NetOrder engage;
    engage.kind = NetOrderKind::engagement;
    engage.brigades = {1, 2, 3};
    engage.value = 3;
    NetOrder halt;
    halt.kind = NetOrderKind::halt;
    halt.brigades = {9};
    NetOrder speed;
    speed.kind = NetOrderKind::speed;
    speed.value = SPEED_GRADUAL;
    NetOrder step;
    step.kind = NetOrderKind::step;
    NetOrder standing;
    standing.kind = NetOrderKind::standing;
    standing.brigades = {11};
    // The path has eight slots and ends at the first kNoPoint; a real point after that is refused.
    standing.orders.path = {Point{1, 2}, Point{3, 4}, kNoPoint, kNoPoint,
                            kNoPoint,    kNoPoint,    kNoPoint, kNoPoint};
    standing.orders.aim = 270;
    standing.orders.inclination = 20;
    standing.orders.engagement = 2;
    standing.orders.disengagement = 1;
    standing.orders.ammunition = 1;
    standing.orders.entrenchment = 3;
    // A turn without orders is valid. The game piece stops exactly at the end of the game: 12288 +
    // 7712 = 20000.
    return {hello,
            join,
            welcome,
            Refuse{"Both players would command the Union."},
            Turn{12, {PathOrderOf({4, 5}), aim, engage, halt, speed, step, standing}},
            Turn{13, {}},
            StateHash{40, 240, 0xFEEDFACEull},
            Chat{"Die Brücke hält."},
            Bye{""},
            Ping{3},
            Pong{3},
            Finished{400},
            GamePart{12288, 20000, std::vector<std::uint8_t>(7712, 0x5A)}};
}

TEST(NetMessages, EveryMessageReadsBackAsItWasSentWhateverPiecesTheStreamComesIn)
{
    std::vector<std::uint8_t> stream;
    for (const Message& m : EveryKindOfMessage()) {
        const std::vector<std::uint8_t> frame = EncodeFrame(m);
        EXPECT_EQ(DecodeBody(Body(frame)), m);
        stream.insert(stream.end(), frame.begin(), frame.end());
    }
    // Pieces of 1 and 3 bytes split even the 4-byte length, while a piece of 1000 can complete
    // several small frames at once, so Next is called below until it returns nothing.
    for (const std::size_t piece : {std::size_t(1), std::size_t(3), std::size_t(1000)}) {
        CFrameReader reader;
        std::vector<Message> read;
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(std::span(stream).subspan(at, std::min(piece, stream.size() - at)));
            while (std::optional<Message> m = reader.Next())
                read.push_back(std::move(*m));
        }
        EXPECT_EQ(read, EveryKindOfMessage()) << "in pieces of " << piece;
        EXPECT_EQ(reader.Buffered(), 0u);
    }
}

// A frame's body: the type, then the bytes given.
std::vector<std::uint8_t> Frame(std::vector<std::uint8_t> body)
{
    // Only the low two bytes of the length are filled in, low byte first, which is enough for
    // bodies up to 65535 bytes. A body of 3 bytes gets 3, 0, 0, 0.
    std::vector<std::uint8_t> f{std::uint8_t(body.size()), std::uint8_t(body.size() >> 8), 0, 0};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

// A turn message's frame with the order bytes given.
std::vector<std::uint8_t> TurnWith(std::vector<std::uint8_t> order, std::uint16_t count = 1)
{
    // After the type come the turn number 1 in four bytes and the order count in two, so the order
    // bytes start at body offset 7. The count is written as given and need not match what follows:
    // a count of 5 with no order bytes makes a turn that ends too early.
    std::vector<std::uint8_t> body{std::uint8_t(MessageType::turn), 1, 0, 0, 0, std::uint8_t(count),
                                   std::uint8_t(count >> 8)};
    body.insert(body.end(), order.begin(), order.end());
    return Frame(body);
}

// Changes one byte of a valid message's frame.
std::vector<std::uint8_t> Patched(const Message& m, std::size_t at, std::uint8_t value)
{
    // The position counts from the start of the frame: 0 to 3 are the length, 4 the type and 5 the
    // first field. at() throws for a position outside instead of writing past the end.
    std::vector<std::uint8_t> f = EncodeFrame(m);
    f.at(at) = value;
    return f;
}

TEST(NetMessages, AMalformedOrOutOfBoundsMessageIsRefusedSayingWhy)
{
    const std::vector<Message> valid = EveryKindOfMessage();
    const Message& welcome = valid[2];
    // Numbers run low byte first. The prefix 01 40 00 00 claims 16385 bytes, one more than the
    // largest frame; aim 68 01 reads 360; the game size 00 00 50 00 is 5 MiB; and a piece of 2
    // bytes at offset 9 ends at 11, outside a game of 10.
    const struct Case
    {
        const char* what;
        // The whole frame with its length. A path order runs: kind, brigade count, brigades,
        // waypoint count, waypoints, formation, start, four bounds and the artillery flag, with 4
        // bytes for each coordinate. The waypoint off the map has x 80 02, which is 640; a right
        // bound may be 640 but not 641.
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"empty frame", {0, 0, 0, 0}, "1 to"},
        {"frame over the limit", {0x01, 0x40, 0x00, 0x00}, "1 to"},
        {"frame of 4 GiB", {0xFF, 0xFF, 0xFF, 0xFF}, "1 to"},
        {"unknown type", Frame({99}), "no known type"},
        {"type zero", Frame({0}), "no known type"},
        {"cut short", Frame({std::uint8_t(MessageType::ping), 1, 2}), "ends inside"},
        {"bytes too many", Frame({std::uint8_t(MessageType::pong), 1, 2, 3, 4, 5}), "too many"},
        {"input delay below 2", Patched(welcome, 5, 1), "input delay"},
        {"input delay far too long", Patched(welcome, 5, 200), "input delay"},
        {"chat over 200 bytes",
         [] {
             // The length 201 matches the bytes that follow, so the limit of 200 is what refuses
             // this chat.
             std::vector<std::uint8_t> body{std::uint8_t(MessageType::chat), 201, 0};
             body.resize(body.size() + 201, 'a');
             return Frame(body);
         }(),
         "at most 200"},
        {"chat with a control character", Frame({std::uint8_t(MessageType::chat), 2, 0, 'a', 0x1B}),
         "plain text"},
        {"chat not UTF-8", Frame({std::uint8_t(MessageType::chat), 2, 0, 0xC0, 0xAF}), "plain text"},
        {"too many orders", TurnWith({}, 33), "at most 32"},
        {"more orders than bytes", TurnWith({}, 5), "ends inside"},
        {"order of no kind", TurnWith({0, 0, 0}), "no known kind"},
        {"order of an unknown kind", TurnWith({12, 0, 0}), "no known kind"},
        {"clock order naming brigades", TurnWith({std::uint8_t(NetOrderKind::stop), 1, 0, 4, 0}),
         "names brigades"},
        {"brigade order naming none", TurnWith({std::uint8_t(NetOrderKind::entrench), 0, 0}),
         "names no brigade"},
        {"a brigade twice", TurnWith({std::uint8_t(NetOrderKind::halt), 2, 0, 4, 0, 4, 0}), "twice"},
        {"brigade count past the end", TurnWith({std::uint8_t(NetOrderKind::halt), 0xFF, 0x00}),
         "ends inside"},
        {"speed 0", TurnWith({std::uint8_t(NetOrderKind::speed), 0, 0, 0}), "speed"},
        {"speed 6", TurnWith({std::uint8_t(NetOrderKind::speed), 0, 0, 6}), "speed"},
        {"engagement 4", TurnWith({std::uint8_t(NetOrderKind::engagement), 1, 0, 3, 0, 4}), "engagement"},
        {"disengagement 3", TurnWith({std::uint8_t(NetOrderKind::disengagement), 1, 0, 3, 0, 3}),
         "disengagement"},
        {"aim 360", TurnWith({std::uint8_t(NetOrderKind::aim), 1, 0, 3, 0, 0x68, 0x01, 50, 0xFF, 0xFF}),
         "aim"},
        {"inclination 101", TurnWith({std::uint8_t(NetOrderKind::aim), 1, 0, 3, 0, 10, 0, 101, 0xFF, 0xFF}),
         "inclination"},
        {"ammunition 4", TurnWith({std::uint8_t(NetOrderKind::aim), 1, 0, 3, 0, 10, 0, 50, 4, 0xFF}),
         "ammunition"},
        {"fire order 2", TurnWith({std::uint8_t(NetOrderKind::aim), 1, 0, 3, 0, 10, 0, 50, 0xFF, 2}), "fire"},
        {"path of no waypoints", TurnWith({std::uint8_t(NetOrderKind::path), 1, 0, 3, 0, 0}), "waypoints"},
        {"path of nine waypoints", TurnWith({std::uint8_t(NetOrderKind::path), 1, 0, 3, 0, 9}), "waypoints"},
        {"waypoint off the map",
         TurnWith({std::uint8_t(NetOrderKind::path),
                   1,
                   0,
                   3,
                   0,
                   1,
                   0x80,
                   0x02,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0x80,
                   0x02,
                   0,
                   0,
                   0xA8,
                   0x01,
                   0,
                   0,
                   0}),
         "off the map"},
        {"formation 3",
         TurnWith({std::uint8_t(NetOrderKind::path),
                   1,
                   0,
                   3,
                   0,
                   1,
                   5,
                   0,
                   0,
                   0,
                   5,
                   0,
                   0,
                   0,
                   3,
                   1,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0x80,
                   0x02,
                   0,
                   0,
                   0xA8,
                   0x01,
                   0,
                   0,
                   0}),
         "formation"},
        {"bounds past the map",
         TurnWith({std::uint8_t(NetOrderKind::path),
                   1,
                   0,
                   3,
                   0,
                   1,
                   5,
                   0,
                   0,
                   0,
                   5,
                   0,
                   0,
                   0,
                   1,
                   1,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0x81,
                   0x02,
                   0,
                   0,
                   0xA8,
                   0x01,
                   0,
                   0,
                   0}),
         "bounds"},
        {"standing orders for two brigades",
         [] {
             NetOrder o;
             o.kind = NetOrderKind::standing;
             o.brigades = {1};
             // A second brigade after the first: type, turn, order count, kind, brigade count.
             std::vector<std::uint8_t> body = Body(EncodeFrame(Turn{1, {o}}));
             // Body offsets: type 0, turn 1, order count 5, kind 7, brigade count 8, first brigade
             // 10. The count becomes 2 and the second brigade goes in at 12. Frame then writes a
             // new length, since the body has grown by two bytes.
             body[8] = 2;
             body.insert(body.begin() + 12, {2, 0});
             return Frame(body);
         }(),
         "one brigade"},
        {"standing orders with a waypoint after the path's end",
         [] {
             NetOrder o;
             o.kind = NetOrderKind::standing;
             o.brigades = {1};
             o.orders.path.fill(kNoPoint);
             // The index below starts at 24: 4 for the length, 1 type, 4 turn, 2 order count, 1
             // kind, 2 brigade count, 2 brigade and 8 for the first point. Bytes 24 to 31 become
             // the point 0, 0 behind a first slot that already ends the path. The size doesn't
             // change, so the length still fits.
             std::vector<std::uint8_t> f = EncodeFrame(Turn{1, {o}});
             // The second point is put on the map.
             for (std::size_t i = 0; i < 8; ++i)
                 f[4 + 1 + 4 + 2 + 1 + 2 + 2 + 8 + i] = 0;
             return f;
         }(),
         "follows the path's end"},
        {"a game of 5 MiB", Frame({std::uint8_t(MessageType::gamePart), 0, 0, 0, 0, 0, 0, 0x50, 0, 1, 0, 7}),
         "a game file is"},
        {"a piece past the game's end",
         Frame({std::uint8_t(MessageType::gamePart), 9, 0, 0, 0, 10, 0, 0, 0, 2, 0, 7, 7}),
         "outside the game"},
        {"an empty piece", Frame({std::uint8_t(MessageType::gamePart), 0, 0, 0, 0, 10, 0, 0, 0, 0, 0}),
         "outside the game"},
        {"fixed artillery flag 2",
         TurnWith({std::uint8_t(NetOrderKind::path),
                   1,
                   0,
                   3,
                   0,
                   1,
                   5,
                   0,
                   0,
                   0,
                   5,
                   0,
                   0,
                   0,
                   1,
                   1,
                   0,
                   0,
                   0,
                   1,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0x80,
                   0x02,
                   0,
                   0,
                   0xA8,
                   0x01,
                   0,
                   0,
                   2}),
         "neither yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a new reader, since a fault leaves the old one unusable.
        CFrameReader reader;
        try {
            reader.Feed(c.bytes);
            const std::optional<Message> m = reader.Next();
            // Reached only when neither Feed nor Next threw; either of them may be the one that
            // refuses the frame.
            ADD_FAILURE() << "read " << (m ? "a message" : "nothing");
        } catch (const CMessageFault& fault) {
            EXPECT_NE(std::string(fault.what()).find(c.message), std::string::npos) << fault.what();
        }
        // A reader that failed takes nothing more.
        EXPECT_THROW(reader.Next(), CMessageFault);
    }
}

TEST(NetMessages, TheHandshakesFieldsAreCheckedToo)
{
    const std::vector<Message> valid = EveryKindOfMessage();
    // Positions are counted back from the end, since the texts and parameters in front vary in
    // length and the fields behind do not.
    const std::vector<std::uint8_t> hello = EncodeFrame(valid[0]);
    // The host's side sits after the context, right before the end time, the flag and the nonce.
    const std::size_t sideAt = hello.size() - 32 - 1 - 4 - 1;
    const std::vector<std::uint8_t> join = EncodeFrame(valid[1]);
    // Behind the joiner's side stand two blocks of 32 bytes and then the game flag, which is the
    // last byte.
    const std::size_t joinSideAt = join.size() - 1 - 32 - 32 - 1;
    std::vector<std::uint8_t> lateEnd = hello;
    for (std::size_t i = 0; i < 4; ++i)
        lateEnd[sideAt + 1 + i] = 0x7F;
    const struct Case
    {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* message;
    } cases[] = {
        {"host's side 2", Patched(valid[0], sideAt, 2), "host's side"},
        {"joiner's side 7", Patched(valid[1], joinSideAt, 7), "joiner's side"},
        {"password flag 5", Patched(valid[0], hello.size() - 33, 5), "neither yes"},
        {"game flag 9", Patched(valid[1], join.size() - 1, 9), "neither yes"},
        {"end past the calendar", lateEnd, "calendar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The inner catch checks the text and throws again, so the outer check still sees the
        // fault. If DecodeBody accepts the message, the outer check fails.
        EXPECT_THROW(
            {
                try {
                    DecodeBody(Body(c.bytes));
                } catch (const CMessageFault& fault) {
                    EXPECT_NE(std::string(fault.what()).find(c.message), std::string::npos) << fault.what();
                    throw;
                }
            },
            CMessageFault);
    }
}

TEST(NetMessages, AReaderHoldsNoMoreThanItsLimitOfUnreadBytes)
{
    CFrameReader reader;
    const std::vector<std::uint8_t> chunk(64 * 1024, 0);
    // A frame that claims its full size, then far more than any frame.
    std::vector<std::uint8_t> head{0x00, 0x40, 0x00, 0x00};
    // The length 00 40 00 00 is 16384, the largest allowed. With no body there yet, Next returns
    // nothing instead of throwing.
    reader.Feed(head);
    EXPECT_FALSE(reader.Next().has_value());
    // Up to 64 chunks of 64 KiB, 4 MiB in all, come in without a call to Next, so Feed itself must
    // refuse them.
    EXPECT_THROW(
        {
            for (int i = 0; i < 64; ++i)
                reader.Feed(chunk);
        },
        CMessageFault);
    // The chunk that was refused must not have been kept either.
    EXPECT_LE(reader.Buffered(), kMaxBufferedBytes);
}

TEST(NetMessages, TheGameNeverSendsWhatThePeerWouldRefuse)
{
    NetOrder offMap = PathOrderOf({1});
    offMap.waypoints = {Point{-1, 0}};
    EXPECT_THROW(EncodeFrame(Turn{1, {offMap}}), CMessageFault);
    EXPECT_THROW(EncodeFrame(Chat{std::string(201, 'x')}), CMessageFault);
    // Each of the 33 orders is valid alone; it is their number, one over 32, that is refused.
    EXPECT_THROW(EncodeFrame(Turn{1, std::vector<NetOrder>(33, PathOrderOf({1}))}), CMessageFault);
    Hello tooManyParams;
    tooManyParams.context.params.assign(65, {"Key", "1"});
    EXPECT_THROW(EncodeFrame(tooManyParams), CMessageFault);
}

} // namespace
