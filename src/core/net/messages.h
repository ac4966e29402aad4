#pragma once

#include "core/game/order_log.h"
#include "core/net/wire.h"
#include "core/toolkit/geometry.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

// The messages two games of a network battle exchange. Every message travels as a frame: its
// length in four bytes (little-endian) and then its body, a type byte and the type's fields.
// docs/network.md describes them, their versions and their limits.
namespace net {

// Raised whenever a message changes its meaning or a field its limits.
inline constexpr std::uint16_t kProtocolVersion = 1;

// Limits of what a peer may send: a frame's body, and the fields within.
inline constexpr std::size_t kMaxMessageBytes = 16 * 1024;
inline constexpr std::size_t kMaxChatBytes = 200;
inline constexpr std::size_t kMaxReasonBytes = 400;
inline constexpr std::size_t kMaxProgramBytes = 40;
inline constexpr std::size_t kMaxNameBytes = 64;
inline constexpr std::size_t kMaxPlayerNameBytes = 40;
inline constexpr std::size_t kMaxParams = 64;
inline constexpr std::size_t kMaxParamKeyBytes = 48;
inline constexpr std::size_t kMaxParamValueBytes = 24;
inline constexpr std::size_t kMaxOrdersPerTurn = 32;
inline constexpr std::size_t kMaxOrderBrigades = 255;
inline constexpr std::size_t kNonceBytes = 32;
// The starting game travels in pieces of at most this size.
inline constexpr std::size_t kMaxGamePartBytes = 12 * 1024;
inline constexpr std::size_t kProofBytes = 32;
// The input delay both games agree on, in turns.
inline constexpr int kMinInputDelay = 2;
inline constexpr int kMaxInputDelay = 30;
// What fills the received bytes before they are read as messages.
inline constexpr std::size_t kMaxBufferedBytes = 1u << 20;

using Nonce = std::array<std::uint8_t, kNonceBytes>;
using Proof = std::array<std::uint8_t, kProofBytes>;

enum class MessageType : std::uint8_t {
    hello = 1, // the host's offer: the battle and its challenge
    join,      // the joiner's answer: what it has, the side it takes, its proof
    welcome,   // the host takes the joiner, with its own proof
    refuse,    // the handshake ends here, and why
    turn,      // one player's orders for one turn
    stateHash, // the state of the battle after a turn
    chat,      // a line for the other player
    bye,       // the connection ends, and why
    ping,      // a round trip measured
    pong,
    finished, // this game reached the battle's end
    gamePart, // a piece of the starting game, for a joiner that has not got it
};

// One order of a player, as it travels: the battle's command with its parameters, given in
// both games at the same turn.
enum class NetOrderKind : std::uint8_t {
    path = 1,
    aim,
    engagement,
    disengagement,
    entrench,
    halt,
    // Orders to the clock, either player's.
    speed,
    stop,
    start,
    step,
    // What orders left on one brigade, whatever gave them (a headless player's plan).
    standing,
};
inline constexpr std::uint8_t kLastNetOrderKind = static_cast<std::uint8_t>(NetOrderKind::standing);

constexpr bool IsClockOrder(NetOrderKind kind)
{
    return kind >= NetOrderKind::speed && kind <= NetOrderKind::step;
}

struct NetOrder
{
    NetOrderKind kind = NetOrderKind::stop;
    std::vector<std::uint16_t> brigades;
    // path
    std::vector<Point> waypoints;
    std::uint8_t formation = 0;
    Point start;
    Rect bounds;
    bool fixedArtillery = false;
    // aim
    std::uint16_t aim = 0;
    std::uint8_t inclination = 0;
    std::optional<std::uint8_t> ammunition;
    std::optional<std::uint8_t> fire;
    // engagement, disengagement: the order; speed: the speed
    std::uint8_t value = 0;
    // standing: the brigade's orders
    StandingOrders orders;

    friend bool operator==(const NetOrder&, const NetOrder&) = default;
};

struct Hello
{
    std::uint16_t protocol = kProtocolVersion;
    std::string program;
    std::string playerName;
    // The starting game: its file name (a scenario is known by it) and hash.
    std::string gameName;
    std::uint64_t gameHash = 0;
    // What the game file leaves out: generator, speeds, options, parameters.
    BattleContext context;
    // The side the host commands; the joiner commands the other.
    std::uint8_t hostSide = 0;
    // Where a headless battle ends (battle time), or 0 for no end.
    std::int32_t until = 0;
    bool passwordRequired = false;
    Nonce nonce{};

    friend bool operator==(const Hello&, const Hello&) = default;
};

struct Join
{
    std::uint16_t protocol = kProtocolVersion;
    std::string program;
    std::string playerName;
    std::uint64_t gameHash = 0;
    std::uint8_t side = 0;
    Nonce nonce{};
    // The keyed hash of the challenge with the password, or zeros without one.
    Proof proof{};
    // The joiner has not got the starting game: the host sends it before the welcome.
    bool wantsGame = false;

    friend bool operator==(const Join&, const Join&) = default;
};

struct Welcome
{
    // The turns an order waits before it takes effect, the same in both games.
    std::uint8_t inputDelay = kMinInputDelay;
    Proof proof{};
    friend bool operator==(const Welcome&, const Welcome&) = default;
};

struct Refuse
{
    std::string reason;
    friend bool operator==(const Refuse&, const Refuse&) = default;
};

struct Turn
{
    std::uint32_t turn = 0;
    std::vector<NetOrder> orders;
    friend bool operator==(const Turn&, const Turn&) = default;
};

struct StateHash
{
    std::uint32_t turn = 0;
    std::uint32_t tick = 0;
    std::uint64_t hash = 0;
    friend bool operator==(const StateHash&, const StateHash&) = default;
};

struct Chat
{
    std::string text;
    friend bool operator==(const Chat&, const Chat&) = default;
};

struct Bye
{
    std::string reason;
    friend bool operator==(const Bye&, const Bye&) = default;
};

struct Ping
{
    std::uint32_t id = 0;
    friend bool operator==(const Ping&, const Ping&) = default;
};

struct Pong
{
    std::uint32_t id = 0;
    friend bool operator==(const Pong&, const Pong&) = default;
};

struct Finished
{
    // The turns the game ran.
    std::uint32_t turns = 0;
    friend bool operator==(const Finished&, const Finished&) = default;
};

struct GamePart
{
    // Where the piece goes in the game file, and the file's whole size.
    std::uint32_t offset = 0;
    std::uint32_t total = 0;
    std::vector<std::uint8_t> bytes;
    friend bool operator==(const GamePart&, const GamePart&) = default;
};

using Message =
    std::variant<Hello, Join, Welcome, Refuse, Turn, StateHash, Chat, Bye, Ping, Pong, Finished, GamePart>;

// The frame of a message: length and body. A message over the limits (a chat line too long,
// too many orders) throws CMessageFault: the game never sends what the peer would refuse.
std::vector<std::uint8_t> EncodeFrame(const Message& message);
// A frame's body read field by field; throws CMessageFault for anything the protocol does not
// allow.
Message DecodeBody(std::span<const std::uint8_t> body);
// The order's fields within their ranges, whoever gave it (the battle checks the rest when it
// is given). Empty when they are.
std::string NetOrderFault(const NetOrder& order);

// Cuts the byte stream from the peer into messages.
class CFrameReader
{
public:
    // Throws CMessageFault when more is waiting than any peer that reads our messages sends.
    void Feed(std::span<const std::uint8_t> bytes);
    // The next whole message, or nothing until more bytes come; throws CMessageFault for a frame
    // the protocol does not allow. After a fault the reader takes nothing more.
    std::optional<Message> Next();
    std::size_t Buffered() const { return m_buffer.size() - m_at; }

private:
    std::vector<std::uint8_t> m_buffer;
    std::size_t m_at = 0;
    bool m_failed = false;
};

} // namespace net
