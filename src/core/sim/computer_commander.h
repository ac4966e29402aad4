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

// The computer's side in free play: every idle brigade stays and digs in, moves
// to nearby better ground or marches on the nearest enemy.
class CComputerCommander
{
public:
    static constexpr int kUnitsPerCell = 270;
    static constexpr int kEngageDistance = 4000;

    void CommandSide(int side, CBrigadeList& brigades, const CWarGameBoard& board) const;

    DestinationChoice ChooseDestination(const CBrigade& brigade, const CBrigadeList& brigades,
                                        const CWarGameBoard& board) const;
    GroundChoice FindBetterGround(const CBrigade& brigade, const CWarGameBoard& board) const;
    GroundChoice FindNearestEnemy(const CBrigade& brigade, const CBrigadeList& brigades) const;
};
