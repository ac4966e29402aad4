/*
 * Turns messages into byte frames for a peer, and a peer's bytes back into messages. EncodeFrame
 * has Encoder write a type byte and the fields, then puts the body's length in front; on the way
 * in, Feed gathers bytes, and Next cuts out one frame and hands its body to DecodeBody. Fields
 * carry no tags on the wire, so the writing and reading sides must keep the same order and widths.
 * Orders pass NetOrderFault in both directions. A broken rule throws CMessageFault, and once a
 * CFrameReader has met one, later calls of Feed and Next throw too.
 */
#include "core/net/messages.h"

#include "core/board/board_geometry.h"
#include "core/game/battle.h"
#include "core/game/battle_orders.h"
#include "core/game/brellhaven_doc.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/format.h"
#include "core/units/unit_codes.h"

#include <algorithm>

namespace net {

namespace {

// Stands on the wire for an ammunition or fire order that was not given, so 0xFF must never become
// a real value of either.
constexpr std::uint8_t kNone = 0xFF;

// The limit counts bytes, not characters. The field's name lands in the middle of the fault's
// sentence, so it is given without an article or a capital.
void CheckText(const std::string& text, std::size_t max, const char* field)
{
    if (text.size() > max || !IsPlainText(text))
        throw CMessageFault(
            StrFormat("The %s cannot be sent: it is not plain text of at most %d bytes.", field, int(max)));
}

void WritePoint(CWireWriter& w, Point p)
{
    w.I32(p.x);
    w.I32(p.y);
}

Point ReadPoint(CWireReader& r, const char* field)
{
    Point p;
    p.x = r.I32(field);
    p.y = r.I32(field);
    return p;
}

// The speeds, play type and side are written as they stand: the caller must keep them within the
// ranges ReadContext accepts, or the receiving end refuses the whole message.
void WriteContext(CWireWriter& w, const BattleContext& c)
{
    w.U32(c.seed);
    w.I32(c.speed);
    w.I32(c.savedSpeed);
    w.Bool(c.night);
    w.Bool(c.computerBoth);
    w.U16(c.options.playType);
    w.I32(c.options.side);
    w.Bool(c.options.historicalNotes);
    w.Bool(c.options.combatZones);
    // Comes before the narrowing to 16 bits, so the count written is the number of pairs that
    // follow.
    if (c.params.size() > kMaxParams)
        throw CMessageFault("The battle parameters cannot be sent: there are too many.");
    w.U16(static_cast<std::uint16_t>(c.params.size()));
    for (const auto& [key, value] : c.params) {
        CheckText(key, kMaxParamKeyBytes, "battle parameter's name");
        CheckText(value, kMaxParamValueBytes, "battle parameter's value");
        w.Text(key);
        w.Text(value);
    }
}

BattleContext ReadContext(CWireReader& r)
{
    BattleContext c;
    c.seed = r.U32("seed");
    c.speed = r.I32("speed");
    c.savedSpeed = r.I32("saved speed");
    c.night = r.Bool("night flag");
    c.computerBoth = r.Bool("computer flag");
    // The lower bounds differ: the current speed may be SPEED_NIGHT, while the saved one must be
    // at least SPEED_TURBO.
    if (c.speed < SPEED_NIGHT || c.speed > SPEED_GRADUAL || c.savedSpeed < SPEED_TURBO ||
        c.savedSpeed > SPEED_GRADUAL)
        throw CMessageFault("The message's speeds are none of the clock's.");
    c.options.playType = r.U16("play type");
    c.options.side = r.I32("side");
    c.options.historicalNotes = r.Bool("historical notes flag");
    c.options.combatZones = r.Bool("Combat Zones flag");
    if (c.options.playType > PLAY_FREE || c.options.side < SIDE_UNION || c.options.side > SIDE_BOTH)
        throw CMessageFault("The message names no play mode or side of the game.");
    const std::size_t n = r.Count("battle parameters", kMaxParams, 4);
    for (std::size_t i = 0; i < n; ++i) {
        std::string key = r.Text("battle parameter's name", kMaxParamKeyBytes);
        std::string value = r.Text("battle parameter's value", kMaxParamValueBytes);
        c.params.emplace_back(std::move(key), std::move(value));
    }
    return c;
}

// Writes the kind, the number of brigades, the brigades, and then whatever the kind needs. A halt
// for brigades 5 and 9 takes seven bytes: one for the kind, two for the count 2 and two for each
// brigade.
void WriteOrder(CWireWriter& w, const NetOrder& o)
{
    // Has to come first: it bounds the numbers of brigades and waypoints, which are narrowed to 16
    // and 8 bits below.
    if (const std::string fault = NetOrderFault(o); !fault.empty())
        throw CMessageFault("The order cannot be sent: " + fault + ".");
    w.U8(static_cast<std::uint8_t>(o.kind));
    w.U16(static_cast<std::uint16_t>(o.brigades.size()));
    for (const std::uint16_t b : o.brigades)
        w.U16(b);
    switch (o.kind) {
    case NetOrderKind::path:
        w.U8(static_cast<std::uint8_t>(o.waypoints.size()));
        for (const Point p : o.waypoints)
            WritePoint(w, p);
        w.U8(o.formation);
        WritePoint(w, o.start);
        w.I32(o.bounds.left);
        w.I32(o.bounds.top);
        w.I32(o.bounds.right);
        w.I32(o.bounds.bottom);
        w.Bool(o.fixedArtillery);
        break;
    case NetOrderKind::aim:
        w.U16(o.aim);
        w.U8(o.inclination);
        w.U8(o.ammunition ? *o.ammunition : kNone);
        w.U8(o.fire ? *o.fire : kNone);
        break;
    case NetOrderKind::engagement:
    case NetOrderKind::disengagement:
    case NetOrderKind::speed:
        w.U8(o.value);
        break;
    case NetOrderKind::standing:
        // No count goes with these points. ReadOrder fills as many as its own path holds, so both
        // ends must agree on that number.
        for (const Point p : o.orders.path)
            WritePoint(w, p);
        w.U16(o.orders.aim);
        w.U8(o.orders.inclination);
        w.U8(o.orders.engagement);
        w.U8(o.orders.disengagement);
        w.U8(o.orders.ammunition);
        w.U8(o.orders.entrenchment);
        break;
    // These kinds have no fields of their own; the kind and the brigades say everything.
    case NetOrderKind::entrench:
    case NetOrderKind::halt:
    case NetOrderKind::stop:
    case NetOrderKind::start:
    case NetOrderKind::step:
        break;
    }
}

// Checks while reading only what the reading itself depends on, the kind and the counts; whether
// the values make sense is left to NetOrderFault at the end, when the order is complete.
NetOrder ReadOrder(CWireReader& r)
{
    NetOrder o;
    const std::uint8_t kind = r.U8("order kind");
    // Tested before the cast, so the switch below sees only values from 1 to kLastNetOrderKind. A
    // new kind added past that constant is refused here until the constant is raised.
    if (kind == 0 || kind > kLastNetOrderKind)
        throw CMessageFault(StrFormat("The message holds an order of no known kind (%d).", int(kind)));
    o.kind = static_cast<NetOrderKind>(kind);
    // The 2 is the size of one brigade on the wire.
    const std::size_t n = r.Count("brigades of an order", kMaxOrderBrigades, 2);
    o.brigades.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        o.brigades.push_back(r.U16("brigade"));
    switch (o.kind) {
    case NetOrderKind::path: {
        const std::uint8_t count = r.U8("waypoint count");
        if (count == 0 || count > kMaxWaypoints)
            throw CMessageFault(
                StrFormat("A path has 1 to %d waypoints, not %d.", kMaxWaypoints, int(count)));
        for (int i = 0; i < count; ++i)
            o.waypoints.push_back(ReadPoint(r, "waypoint"));
        o.formation = r.U8("formation");
        o.start = ReadPoint(r, "path's start");
        o.bounds.left = r.I32("path's bounds");
        o.bounds.top = r.I32("path's bounds");
        o.bounds.right = r.I32("path's bounds");
        o.bounds.bottom = r.I32("path's bounds");
        o.fixedArtillery = r.Bool("fixed artillery flag");
        break;
    }
    case NetOrderKind::aim: {
        o.aim = r.U16("aim");
        o.inclination = r.U8("inclination");
        // The marker leaves the optional empty; any other byte is stored as it came and judged by
        // NetOrderFault below.
        if (const std::uint8_t a = r.U8("ammunition"); a != kNone)
            o.ammunition = a;
        if (const std::uint8_t f = r.U8("fire order"); f != kNone)
            o.fire = f;
        break;
    }
    case NetOrderKind::engagement:
    case NetOrderKind::disengagement:
    case NetOrderKind::speed:
        // One field serves three kinds, and its range depends on the kind: NetOrderFault holds it
        // against a different limit for each.
        o.value = r.U8("order value");
        break;
    case NetOrderKind::standing:
        for (Point& p : o.orders.path)
            p = ReadPoint(r, "waypoint");
        o.orders.aim = r.U16("aim");
        o.orders.inclination = r.U8("inclination");
        o.orders.engagement = r.U8("engagement order");
        o.orders.disengagement = r.U8("disengagement order");
        o.orders.ammunition = r.U8("ammunition");
        o.orders.entrenchment = r.U8("entrenchment");
        break;
    case NetOrderKind::entrench:
    case NetOrderKind::halt:
    case NetOrderKind::stop:
    case NetOrderKind::start:
    case NetOrderKind::step:
        break;
    }
    // The same test WriteOrder makes before sending, so an order that one end may send is also one
    // the other end takes, provided both run the same rules.
    if (const std::string fault = NetOrderFault(o); !fault.empty())
        throw CMessageFault("The message holds an order the battle cannot take: " + fault + ".");
    return o;
}

// The array's type fixes the number of bytes, so no length goes on the wire. Changing the size of
// a nonce or proof therefore changes the message's layout for both ends.
template <std::size_t N> void ReadArray(CWireReader& r, const char* field, std::array<std::uint8_t, N>& out)
{
    r.Bytes(field, out);
}

// The visitor EncodeFrame applies to a Message, with one overload for each type of message. The
// overloads that check something do so before their type byte, though WriteContext and WriteOrder
// can still throw halfway; that does no harm, as the body is a local buffer that is then dropped.
// A new message type needs an overload here and a case in DecodeBody; the compiler asks only for
// the first.
struct Encoder
{
    CWireWriter& w;

    void operator()(const Hello& m) const
    {
        CheckText(m.program, kMaxProgramBytes, "program's version");
        CheckText(m.playerName, kMaxPlayerNameBytes, "player's name");
        CheckText(m.gameName, kMaxNameBytes, "game's name");
        w.U8(static_cast<std::uint8_t>(MessageType::hello));
        w.U16(m.protocol);
        w.Text(m.program);
        w.Text(m.playerName);
        w.Text(m.gameName);
        w.U64(m.gameHash);
        WriteContext(w, m.context);
        w.U8(m.hostSide);
        // Written unchecked, like the host's side: DecodeBody takes 0 or a time within the
        // battle's calendar, and for the side only the Union or the Confederates.
        w.I32(m.until);
        w.Bool(m.passwordRequired);
        w.Bytes(m.nonce);
    }
    void operator()(const Join& m) const
    {
        CheckText(m.program, kMaxProgramBytes, "program's version");
        CheckText(m.playerName, kMaxPlayerNameBytes, "player's name");
        w.U8(static_cast<std::uint8_t>(MessageType::join));
        w.U16(m.protocol);
        w.Text(m.program);
        w.Text(m.playerName);
        w.U64(m.gameHash);
        w.U8(m.side);
        w.Bytes(m.nonce);
        w.Bytes(m.proof);
        w.Bool(m.wantsGame);
    }
    void operator()(const Welcome& m) const
    {
        w.U8(static_cast<std::uint8_t>(MessageType::welcome));
        // Not checked here, but DecodeBody refuses a delay outside kMinInputDelay to
        // kMaxInputDelay.
        w.U8(m.inputDelay);
        w.Bytes(m.proof);
    }
    void operator()(const Refuse& m) const
    {
        CheckText(m.reason, kMaxReasonBytes, "reason");
        w.U8(static_cast<std::uint8_t>(MessageType::refuse));
        w.Text(m.reason);
    }
    void operator()(const Turn& m) const
    {
        if (m.orders.size() > kMaxOrdersPerTurn)
            throw CMessageFault("The turn cannot be sent: it holds too many orders.");
        w.U8(static_cast<std::uint8_t>(MessageType::turn));
        w.U32(m.turn);
        w.U16(static_cast<std::uint16_t>(m.orders.size()));
        for (const NetOrder& o : m.orders)
            WriteOrder(w, o);
    }
    void operator()(const StateHash& m) const
    {
        w.U8(static_cast<std::uint8_t>(MessageType::stateHash));
        w.U32(m.turn);
        w.U32(m.tick);
        w.U64(m.hash);
    }
    void operator()(const Chat& m) const
    {
        CheckText(m.text, kMaxChatBytes, "chat line");
        w.U8(static_cast<std::uint8_t>(MessageType::chat));
        w.Text(m.text);
    }
    void operator()(const Bye& m) const
    {
        CheckText(m.reason, kMaxReasonBytes, "reason");
        w.U8(static_cast<std::uint8_t>(MessageType::bye));
        w.Text(m.reason);
    }
    void operator()(const Ping& m) const
    {
        w.U8(static_cast<std::uint8_t>(MessageType::ping));
        w.U32(m.id);
    }
    void operator()(const Pong& m) const
    {
        w.U8(static_cast<std::uint8_t>(MessageType::pong));
        w.U32(m.id);
    }
    void operator()(const Finished& m) const
    {
        w.U8(static_cast<std::uint8_t>(MessageType::finished));
        w.U32(m.turns);
    }
    void operator()(const GamePart& m) const
    {
        // The offset is compared with the total first, because total - offset is unsigned and
        // would wrap. With a total of 100 and an offset of 90, ten bytes pass and eleven do not. A
        // piece at offset 100 has no room left, and since an empty piece is refused as well, it
        // always fails.
        if (m.bytes.empty() || m.bytes.size() > kMaxGamePartBytes || m.total > CBrellhavenDoc::kMaxFileSize ||
            m.offset > m.total || m.bytes.size() > m.total - m.offset)
            throw CMessageFault("The piece of the starting game cannot be sent: it is not within the game.");
        w.U8(static_cast<std::uint8_t>(MessageType::gamePart));
        w.U32(m.offset);
        w.U32(m.total);
        w.U16(static_cast<std::uint16_t>(m.bytes.size()));
        w.Bytes(m.bytes);
    }
};

} // namespace

// Returns the first rule the order breaks, or an empty string when it breaks none. The text is a
// clause without a capital or full stop, since WriteOrder and ReadOrder set it into sentences of
// their own. The general rules on brigades come first, then those of the kind.
std::string NetOrderFault(const NetOrder& o)
{
    const bool clock = IsClockOrder(o.kind);
    // The two must be equal: an order to the clock has no brigades, and any other order has at
    // least one. The fault is therefore either a clock order with brigades or another order
    // without them, and clock tells which.
    if (clock != o.brigades.empty())
        return clock ? "an order to the clock names brigades" : "the order names no brigade";
    if (o.brigades.size() > kMaxOrderBrigades)
        return "the order names too many brigades";
    // Compares every pair, which stays affordable because the number of brigades was limited just
    // above.
    for (std::size_t k = 0; k < o.brigades.size(); ++k)
        for (std::size_t j = k + 1; j < o.brigades.size(); ++j)
            if (o.brigades[k] == o.brigades[j])
                return StrFormat("the order names brigade %d twice", int(o.brigades[k]));
    switch (o.kind) {
    case NetOrderKind::path:
        if (o.waypoints.empty() || o.waypoints.size() > static_cast<std::size_t>(kMaxWaypoints))
            return StrFormat("a path has 1 to %d waypoints", kMaxWaypoints);
        for (const Point p : o.waypoints)
            if (!IsOnMap(p))
                return StrFormat("the waypoint (%d, %d) is off the map", p.x, p.y);
        if (o.formation >= kFormationCount)
            return StrFormat("there is no formation %d", int(o.formation));
        if (!IsOnMap(o.start))
            return "the path starts off the map";
        // Right and bottom lie just outside the rectangle, so they may equal the board's width and
        // height; 0 to BOARD_WIDTH spans it all. An empty or reversed rectangle is refused.
        if (o.bounds.left < 0 || o.bounds.top < 0 || o.bounds.right > BOARD_WIDTH ||
            o.bounds.bottom > BOARD_HEIGHT || o.bounds.left >= o.bounds.right ||
            o.bounds.top >= o.bounds.bottom)
            return "the path's bounds are not on the map";
        break;
    case NetOrderKind::aim:
        if (o.aim > kMaxAim)
            return StrFormat("an aim is 0 to %d degrees, not %d", kMaxAim, int(o.aim));
        if (o.inclination > kMaxInclination)
            return StrFormat("an inclination is 0 to %d, not %d", kMaxInclination, int(o.inclination));
        // An optional that was not given passes; only a value that is present has to be in range.
        if (o.ammunition && *o.ammunition >= kAmmunitionTypeCount)
            return StrFormat("there is no ammunition %d", int(*o.ammunition));
        // Of the engagement orders a battery's fire order may use just these two, so a value that
        // is fine for an engagement order can still be refused here.
        if (o.fire && *o.fire != ENGAGE_HOLD && *o.fire != ENGAGE_CLOSE_RANGE)
            return StrFormat("a battery opens (1) or ceases (0) fire, not %d", int(*o.fire));
        break;
    case NetOrderKind::engagement:
        if (o.value >= kEngagementOrderCount)
            return StrFormat("an engagement order is 0 to %d, not %d", kEngagementOrderCount - 1,
                             int(o.value));
        break;
    case NetOrderKind::disengagement:
        if (o.value >= kDisengagementOrderCount)
            return StrFormat("a disengagement order is 0 to %d, not %d", kDisengagementOrderCount - 1,
                             int(o.value));
        break;
    case NetOrderKind::speed:
        // The night speed, which ReadContext accepts as a current speed, cannot be ordered: the
        // range starts at Turbo.
        if (o.value < SPEED_TURBO || o.value > SPEED_GRADUAL)
            return StrFormat("a speed is 1 (Turbo) to 5 (Gradual), not %d", int(o.value));
        break;
    case NetOrderKind::standing:
        // Stricter than the general rule: the empty case has already been refused above, so this
        // turns away two brigades or more.
        if (o.brigades.size() != 1)
            return "standing orders are for one brigade";
        // Whether a brigade may take the ammunition is the battle's to say, which knows its arm.
        if (std::string fault = CBattle::StandingOrdersFault(o.orders, true); !fault.empty())
            return fault;
        break;
    // Kinds without fields end here with nothing more to check. A value that is no kind at all
    // would pass too, which is why ReadOrder tests the kind by itself.
    default:
        break;
    }
    return {};
}

// The body is built in a writer of its own because its length has to stand before it. That length
// leaves out its own four bytes: a ping has a body of five bytes, one for the type and four for
// the id, and so a frame of nine.
std::vector<std::uint8_t> EncodeFrame(const Message& message)
{
    CWireWriter body;
    std::visit(Encoder{body}, message);
    // The same limit Next applies to a frame's length, so an oversized message fails at the sender
    // and does not break the peer's stream.
    if (body.Data().size() > kMaxMessageBytes)
        throw CMessageFault("The message cannot be sent: it is longer than any peer takes.");
    CWireWriter frame;
    frame.U32(static_cast<std::uint32_t>(body.Data().size()));
    frame.Bytes(body.Data());
    return frame.Take();
}

// Takes a body without its length prefix. Each case reads the fields in the order Encoder wrote
// them and checks a value soon after reading it, so a fault names the first field that is wrong.
Message DecodeBody(std::span<const std::uint8_t> body)
{
    CWireReader r(body);
    const std::uint8_t type = r.U8("type");
    switch (static_cast<MessageType>(type)) {
    case MessageType::hello: {
        Hello m;
        m.protocol = r.U16("protocol version");
        m.program = r.Text("program's version", kMaxProgramBytes);
        m.playerName = r.Text("player's name", kMaxPlayerNameBytes);
        m.gameName = r.Text("game's name", kMaxNameBytes);
        m.gameHash = r.U64("game's hash");
        m.context = ReadContext(r);
        m.hostSide = r.U8("host's side");
        if (m.hostSide != SIDE_UNION && m.hostSide != SIDE_CONFEDERATE)
            throw CMessageFault(StrFormat(
                "The host's side is %d, neither the Union (0) nor the Confederates (1).", int(m.hostSide)));
        m.until = r.I32("end of the battle");
        // 0 is let through without a look at the calendar; any other value must lie inside it.
        if (m.until != 0 && !InBattleCalendar(m.until))
            throw CMessageFault("The battle's end lies outside the battle's calendar.");
        m.passwordRequired = r.Bool("password flag");
        ReadArray(r, "challenge", m.nonce);
        r.End("hello");
        return m;
    }
    case MessageType::join: {
        Join m;
        m.protocol = r.U16("protocol version");
        m.program = r.Text("program's version", kMaxProgramBytes);
        m.playerName = r.Text("player's name", kMaxPlayerNameBytes);
        m.gameHash = r.U64("game's hash");
        m.side = r.U8("side");
        if (m.side != SIDE_UNION && m.side != SIDE_CONFEDERATE)
            throw CMessageFault(StrFormat(
                "The joiner's side is %d, neither the Union (0) nor the Confederates (1).", int(m.side)));
        ReadArray(r, "challenge", m.nonce);
        ReadArray(r, "proof", m.proof);
        m.wantsGame = r.Bool("game flag");
        r.End("join");
        return m;
    }
    case MessageType::welcome: {
        Welcome m;
        m.inputDelay = r.U8("input delay");
        if (m.inputDelay < kMinInputDelay || m.inputDelay > kMaxInputDelay)
            throw CMessageFault(StrFormat("The input delay is %d turns; it must be %d to %d.",
                                          int(m.inputDelay), kMinInputDelay, kMaxInputDelay));
        ReadArray(r, "proof", m.proof);
        r.End("welcome");
        return m;
    }
    case MessageType::refuse: {
        Refuse m{r.Text("reason", kMaxReasonBytes)};
        r.End("refusal");
        return m;
    }
    case MessageType::turn: {
        Turn m;
        m.turn = r.U32("turn");
        // The 3 is the size of the smallest order: one byte for the kind and two for a brigade
        // count of zero.
        const std::size_t n = r.Count("orders", kMaxOrdersPerTurn, 3);
        for (std::size_t i = 0; i < n; ++i)
            m.orders.push_back(ReadOrder(r));
        r.End("turn");
        return m;
    }
    case MessageType::stateHash: {
        StateHash m;
        m.turn = r.U32("turn");
        m.tick = r.U32("tick");
        m.hash = r.U64("hash");
        r.End("state hash");
        return m;
    }
    case MessageType::chat: {
        Chat m{r.Text("chat line", kMaxChatBytes)};
        r.End("chat");
        return m;
    }
    case MessageType::bye: {
        Bye m{r.Text("reason", kMaxReasonBytes)};
        r.End("farewell");
        return m;
    }
    case MessageType::ping: {
        Ping m{r.U32("ping")};
        r.End("ping");
        return m;
    }
    case MessageType::pong: {
        Pong m{r.U32("pong")};
        r.End("pong");
        return m;
    }
    case MessageType::gamePart: {
        GamePart m;
        m.offset = r.U32("piece's place");
        m.total = r.U32("game's size");
        // Bounding the total first also bounds the piece, which may not reach past it.
        if (m.total == 0 || m.total > CBrellhavenDoc::kMaxFileSize)
            throw CMessageFault(
                StrFormat("The starting game would be %u bytes; a game file is 1 to %d bytes.", m.total,
                          int(CBrellhavenDoc::kMaxFileSize)));
        const std::size_t n = r.Count("bytes of the starting game", kMaxGamePartBytes, 1);
        // Tests the offset before subtracting, as Encoder does, so the difference cannot wrap.
        // Each piece is judged alone; whether pieces follow on from one another is for the
        // receiver of the messages to check.
        if (n == 0 || m.offset > m.total || n > m.total - m.offset)
            throw CMessageFault("The piece of the starting game lies outside the game.");
        // Sized only now that n is known to fit into the game, because Bytes fills the room it is
        // given.
        m.bytes.resize(n);
        r.Bytes("piece of the starting game", m.bytes);
        r.End("piece of the starting game");
        return m;
    }
    case MessageType::finished: {
        Finished m{r.U32("turns")};
        r.End("finish");
        return m;
    }
    }
    // A type byte that matches no case leaves the switch and ends up here.
    throw CMessageFault(StrFormat("The peer sent a message of no known type (%d).", int(type)));
}

// Takes bytes in whatever portions the connection delivers them; a portion may end in the middle
// of a frame or hold several. Call Next afterwards until it returns nothing.
void CFrameReader::Feed(std::span<const std::uint8_t> bytes)
{
    if (m_failed)
        throw CMessageFault("The connection has already failed.");
    // Compares with the room left, counting only unread bytes. Because this test keeps the unread
    // part within kMaxBufferedBytes, the subtraction cannot wrap. A portion that is too big is
    // refused whole, and the reader fails.
    if (bytes.size() > kMaxBufferedBytes - Buffered()) {
        m_failed = true;
        throw CMessageFault("The peer sends more than the game can read.");
    }
    // What was read goes, so the buffer never holds more than the unread part.
    if (m_at > 0) {
        // Moves the unread bytes to the front once per Feed, not once per message, so that Next
        // only has to advance m_at.
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + static_cast<std::ptrdiff_t>(m_at));
        m_at = 0;
    }
    m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
}

// Returns one message, or nothing when the next frame is not complete yet; in that case m_at stays
// put and the frame is looked at again after more bytes. If a ping's nine bytes come as six and
// then three, the first call finds two of the five body bytes and waits, and the second decodes
// it.
std::optional<Message> CFrameReader::Next()
{
    if (m_failed)
        throw CMessageFault("The connection has already failed.");
    if (Buffered() < 4)
        return std::nullopt;
    const std::uint8_t* p = m_buffer.data() + m_at;
    // The length comes lowest byte first: 2C 01 00 00 is 300. Each byte is widened before its
    // shift, so the top one cannot run into a sign bit.
    const std::uint32_t length = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                                 std::uint32_t(p[3]) << 24;
    // Judged as soon as the four bytes are there, so a bad length fails at once and the reader
    // never waits for a body that could not fit.
    if (length == 0 || length > kMaxMessageBytes) {
        m_failed = true;
        throw CMessageFault(StrFormat("The peer sent a message of %u bytes; messages are 1 to %d bytes long.",
                                      length, int(kMaxMessageBytes)));
    }
    if (Buffered() - 4 < length)
        return std::nullopt;
    // Points into m_buffer, which the next Feed shifts and may reallocate, so it must be used up
    // within this call.
    const std::span<const std::uint8_t> body(p + 4, length);
    // Steps past the frame before decoding, so a further call starts at the next length.
    m_at += 4 + length;
    try {
        return DecodeBody(body);
    } catch (const CMessageFault&) {
        // A body that cannot be decoded ends the whole stream, even though the start of the next
        // frame is known: the peer's messages can no longer be relied on to be complete.
        m_failed = true;
        throw;
    }
}

} // namespace net
