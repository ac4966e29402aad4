#pragma once

#include "core/board/board_geometry.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class CBrigade;
class CBrigadeList;
class CWarGameBoard;
class IUnitRules;

// A cell of the board as the commander weighs it.
struct CommanderCell
{
    int row = 0;
    int column = 0;
};

// What the commander found around a brigade. Distances are in units of 270 per
// cell, centre to centre.
struct GroundChoice
{
    bool found = false;
    CommanderCell cell;
    int distance = 0;
};

struct DestinationChoice
{
    bool found = false;
    CommanderCell destination;
    bool enemyFound = false;
    CommanderCell enemy;
    int enemyDistance = 0;
};

// How a battery is laid on an enemy at a distance: close enemies get case shot at
// inclination 35, others solid shot raised with the distance; beyond reach, none.
struct GunLaying
{
    bool fire = false;
    std::uint8_t inclination = 0;
    std::uint8_t ammunition = 0;
};

// The computer's side in free play: every idle brigade stays and digs in, moves
// to nearby better ground or marches on the nearest enemy.
//
// A brigade on the march is left to it while it gains ground. One whose place has
// not changed for kStalledMarchSteps steps although it has a path (its way runs
// into water it cannot enter, or up a slant it cannot climb) counts as idle and is
// commanded afresh in the same step. The watch over the marches lives only in
// memory: it starts again after every load, so a stalled march that was saved
// waits one more period, and a game file always plays on the same way.
class CComputerCommander
{
public:
    static constexpr int kUnitsPerCell = 270;
    static constexpr int kEngageDistance = 4000;
    static constexpr int kStalledMarchSteps = 4;

    // One step's orders for every idle brigade of the side; called once per step.
    void CommandSide(IUnitRules& rules, int side, CBrigadeList& brigades, const CWarGameBoard& board);
    // Forgets the marches it watches (the brigades they belong to have gone).
    void Forget();

    static GunLaying LayGuns(int enemyDistance);
    // The aim towards a cell: the compass heading of the way there (0 west, 90
    // north), rounded down to 15 degrees.
    static std::uint16_t AimTowards(CommanderCell from, CommanderCell to);

    DestinationChoice ChooseDestination(IUnitRules& rules, const CBrigade& brigade, const CBrigadeList& brigades,
                                        const CWarGameBoard& board) const;
    GroundChoice FindBetterGround(const CBrigade& brigade, const CWarGameBoard& board) const;
    GroundChoice FindNearestEnemy(const CBrigade& brigade, const CBrigadeList& brigades) const;

private:
    // Where a brigade stood when last seen and for how many steps running it has
    // stood there with a path.
    struct MarchWatch
    {
        Point position = kNoPoint;
        int stillSteps = 0;
        unsigned seenAt = 0;  // the side's call that saw it last
    };

    // Watches a brigade that is not marching: its next march is counted from here.
    void Watch(std::size_t index, const CBrigade& brigade, unsigned call);
    // Counts one more step of a march; true when it has not gained ground for the period.
    bool MarchHasStalled(std::size_t index, const CBrigade& brigade, unsigned call);

    std::vector<MarchWatch> m_watch;
    unsigned m_calls[2] = {};
};
