#pragma once

#include <cstdint>

class CBrigade;
class CBrigadeList;
class CWarGameBoard;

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
class CComputerCommander
{
public:
    static constexpr int kUnitsPerCell = 270;
    static constexpr int kEngageDistance = 4000;

    void CommandSide(int side, CBrigadeList& brigades, const CWarGameBoard& board) const;

    static GunLaying LayGuns(int enemyDistance);
    // The aim towards a cell: the compass heading of the way there (0 west, 90
    // north), rounded down to 15 degrees.
    static std::uint16_t AimTowards(CommanderCell from, CommanderCell to);

    DestinationChoice ChooseDestination(const CBrigade& brigade, const CBrigadeList& brigades,
                                        const CWarGameBoard& board) const;
    GroundChoice FindBetterGround(const CBrigade& brigade, const CWarGameBoard& board) const;
    GroundChoice FindNearestEnemy(const CBrigade& brigade, const CBrigadeList& brigades) const;
};
