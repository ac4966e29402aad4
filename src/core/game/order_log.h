#pragma once

#include "core/toolkit/geometry.h"
#include "core/units/battle_params.h"

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

class CPlayingPiece;
class CUnit;

// The order log: everything the player did to the battle, each at the tick it took
// effect, as plain data (brigade indexes, board points, values). The battle draws
// its chance only from the battle generator, so the game it started from, the
// generator's state then and this log describe a battle completely; a replay plays
// it again exactly. The log is kept beside a saved game as "<name>.brvreplay".

// 64-bit FNV-1a: tells one game's bytes from another's.
std::uint64_t GameHash(std::span<const std::uint8_t> bytes);

// A game file's replay: "<name>.brv" becomes "<name>.brvreplay", any other name
// gets the extension added.
std::string ReplayPathFor(const std::string& gamePath);

enum class OrderKind : std::uint8_t {
    // Orders to brigades; the last of them can be taken back.
    path = 1,
    aim,
    engagement,
    disengagement,
    entrench,
    // Orders to the battle.
    speed,
    step,
    fireAnswer,     // the answer to "Should we fire?", given during a tick
    victoryChoice,  // how the victory scene ended, during a tick
    playMode,       // historical or free play and the side, from the Play menu
    options,        // a play option changed (seen before the next tick)
    setTime,        // the designer's Set Date/Time
    reload,         // the game was saved and opened again here
    undo,           // the order `value` was taken back
    redo,           // the order `value` was given again
    hardAfresh,     // the Hard commander took side `value` with no memory of the battle, during a tick
};
inline constexpr std::uint8_t kLastOrderKind = static_cast<std::uint8_t>(OrderKind::hardAfresh);

constexpr bool IsBrigadeOrder(OrderKind kind)
{
    return kind >= OrderKind::path && kind <= OrderKind::entrench;
}
// "path", "aim", ... for tools and messages.
const char* OrderKindName(OrderKind kind);

// What the player's orders set on a brigade: what an order changes and what undo
// puts back.
struct StandingOrders
{
    std::array<Point, 8> path{};
    std::uint16_t aim = 0;
    std::uint8_t inclination = 0;
    std::uint8_t engagement = 0;
    std::uint8_t disengagement = 0;
    std::uint8_t ammunition = 0;  // batteries only
    std::uint8_t entrenchment = 0;

    friend bool operator==(const StandingOrders&, const StandingOrders&) = default;
};

StandingOrders OrdersOf(const CUnit& unit);
// Sets what differs between from and to, as the order commands do (a path through
// SetPath, so the pictures follow).
void ApplyOrders(CUnit& unit, const StandingOrders& from, const StandingOrders& to);

struct OrderedBrigade
{
    std::uint16_t index = 0;
    StandingOrders before;
    StandingOrders after;
    // Where it stood when the order was given: undo waits for nothing to have moved.
    Point position{-1, -1};
    Point movePosition{-1, -1};

    friend bool operator==(const OrderedBrigade&, const OrderedBrigade&) = default;
};

// The options the battle reads.
struct PlayOptions
{
    std::uint16_t playType = 0;
    std::int32_t side = 2;
    bool historicalNotes = true;
    bool combatZones = false;
    // The commander of the computer's side in free play with one side: 0 classic, 1 Hard.
    std::uint8_t opponent = 0;

    friend bool operator==(const PlayOptions&, const PlayOptions&) = default;
};

// The Hard commanders of a battle.
struct HardContext
{
    // Each side's commander when the computer plays both (0 classic, 1 Hard).
    std::array<std::uint8_t, 2> opponents{0, 0};
    // Whether the Hard commanders look ahead.
    bool lookAhead = true;
    // Which commanded their side at the last phase 0, with their memory (CHardCommander's
    // StoreState); a side not in command starts afresh when it next commands.
    std::array<bool, 2> inCommand{false, false};
    std::array<std::vector<std::uint8_t>, 2> state;

    friend bool operator==(const HardContext&, const HardContext&) = default;
};

// What a game file leaves out and the battle depends on, as it stood just before a
// game was opened; the Hard commanders as they stood once it was open (afresh, or at a
// reload as the replay beside the game kept them).
struct BattleContext
{
    std::uint32_t seed = 1;  // the battle generator's state
    std::int32_t speed = 3;
    std::int32_t savedSpeed = 3;
    bool night = false;
    bool computerBoth = false;
    PlayOptions options;
    // The battle parameters, key and value as the settings store holds them.
    std::vector<std::pair<std::string, std::string>> params;
    HardContext hard;

    friend bool operator==(const BattleContext&, const BattleContext&) = default;
};

struct OrderEntry
{
    std::uint32_t tick = 0;  // running ticks of the clock before it took effect
    OrderKind kind = OrderKind::step;
    bool undone = false;
    // speed: the speed; path: the formation; fireAnswer: 1 yes, 0 no; victoryChoice:
    // the end code; setTime: the battle time; undo, redo: the entry's index; hardAfresh:
    // the side.
    std::int32_t value = 0;
    std::int32_t winner = 0;  // victoryChoice
    std::int32_t basis = 0;   // victoryChoice
    std::vector<OrderedBrigade> brigades;
    std::vector<Point> waypoints;  // path: the points the player dragged
    PlayOptions options;           // playMode, options
    BattleContext context;         // reload
    std::uint64_t gameHash = 0;    // reload: the game that was opened

    friend bool operator==(const OrderEntry&, const OrderEntry&) = default;
};

// A damaged or unusable replay file; what() is the player's message.
class CReplayFileError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

struct ReplayRecord
{
    // The Hard commander's version (kHardVersion) of the game that wrote it; 0 for a replay
    // of the first format, which knows only the classic commander.
    std::uint32_t hardVersion = 0;
    // Where the battle began: a scenario by its file name, or the game's own bytes.
    std::string scenario;
    std::vector<std::uint8_t> game;
    std::uint64_t startHash = 0;
    BattleContext start;
    std::vector<OrderEntry> entries;
    // The game saved beside the log: after endTick ticks and the orders given then,
    // the game's bytes have endHash.
    std::uint32_t endTick = 0;
    std::int32_t endTime = 0;
    std::int32_t endRunState = 0;  // the clock running or stopped when it was saved
    std::uint64_t endHash = 0;
    // The Hard commanders at the end, for the game opened again from there.
    HardContext endHard;

    friend bool operator==(const ReplayRecord&, const ReplayRecord&) = default;
};

// Whether the Hard commander played a side in the battle (took a side afresh, or was in
// command at the start, a reload or the end): only then does its version matter.
bool HasHardSide(const ReplayRecord& record);

// The file's bytes: a heading, the fields, and a checksum of all before it.
std::vector<std::uint8_t> StoreReplay(const ReplayRecord& record);
// Throws CReplayFileError for anything that is not a whole, undamaged replay file.
ReplayRecord ReadReplay(std::span<const std::uint8_t> bytes);
// Reads the file; throws CReplayFileError (also when it cannot be read).
ReplayRecord ReadReplayFile(const std::string& path);

// Replay files are never larger than this.
inline constexpr std::size_t kMaxReplayFileSize = 64u << 20;
