#pragma once

#include "core/toolkit/geometry.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The orders a battle takes, each one command with one meaning. Whoever gives an order (the
// player through the map and the dialogs, an order script, a replay, a peer, a computer
// commander) names itself; the battle checks the order (the brigades exist, stand on the field
// and may be ordered by that giver; the points lie on the map; the values lie in their ranges)
// and refuses anything else with a message, changing nothing.

enum class OrderGiverKind : std::uint8_t {
    player,    // the player of a side, as the play mode and side allow
    computer,  // a computer commander of a side
    peer,      // the other player of a network battle
    replay,    // a replay giving what each order did, whoever gave it then
};

struct OrderGiver
{
    OrderGiverKind kind = OrderGiverKind::player;
    // The side whose brigades it commands: 0 Union, 1 Confederate, 2 both, -1 none. A replay
    // commands every brigade.
    int side = 2;
};

struct OrderResult
{
    bool ok = true;
    // Why the order was refused, in the player's words.
    std::string message;

    explicit operator bool() const { return ok; }
    static OrderResult Refused(std::string why) { return OrderResult{false, std::move(why)}; }
};

// How one path is shared among the brigades it is given to.
enum Formation : int {
    FORMATION_CONVERGE = 0,  // every piece to the same waypoints
    FORMATION_KEEP = 1,      // each piece keeps its offset from the leader
    FORMATION_SPREAD = 2,    // the offsets grow with the first leg's length
};
inline constexpr int kFormationCount = 3;
inline constexpr int kMaxWaypoints = 8;

// The highest aim and inclination an aim order gives.
inline constexpr int kMaxAim = 359;
inline constexpr int kMaxInclination = 100;

// A spread formation's offset of a piece at position from the drag's start: at least five
// points each way once it is off the start at all.
Point SpreadOffset(Point position, Point start);

// A path order: the waypoints (1 to kMaxWaypoints, each on the map) shared in a formation; the
// drag's start is where the shared offsets are measured from, and every shifted point is kept
// within bounds (the part of the map in view, or the whole board). With fixedArtillery and
// more than one brigade, the batteries among them stand fast instead.
struct PathOrder
{
    std::span<const Point> waypoints;
    int formation = FORMATION_KEEP;
    Point start;
    Rect bounds;
    bool fixedArtillery = false;
};

// An aim order: the direction (0..359 degrees) and inclination (0..100); for batteries also
// the ammunition (0..3) and open (1) or cease (0) fire when given.
struct AimOrder
{
    int aim = 0;
    int inclination = 50;
    std::optional<int> ammunition;
    std::optional<int> fire;
};

// Where the player's orders go while a network battle gives them in both games at their turn:
// each command of the player's hands its order here instead of giving it at once.
class IPlayerOrderRoute
{
public:
    virtual ~IPlayerOrderRoute() = default;
    // The side the player commands.
    virtual int PlayerSide() const = 0;
    virtual OrderResult RoutePath(std::span<const int> brigades, const PathOrder& order) = 0;
    virtual OrderResult RouteAim(std::span<const int> brigades, const AimOrder& order) = 0;
    virtual OrderResult RouteEngagement(std::span<const int> brigades, int order) = 0;
    virtual OrderResult RouteDisengagement(std::span<const int> brigades, int order) = 0;
    virtual OrderResult RouteEntrench(std::span<const int> brigades) = 0;
    virtual OrderResult RouteHalt(std::span<const int> brigades) = 0;
};
