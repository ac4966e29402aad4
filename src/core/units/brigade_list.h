#pragma once

#include "core/archive/ob_array.h"
#include "core/units/brigade.h"

#include <cstdint>
#include <vector>

class CFieldNotesList;
class CWarGameBoard;
class IUnitRules;

namespace host {
class IBattleHost;
class IMapWindow;
}

// A cloud of battle smoke over a patch of fighting, in board points.
struct SmokeCloud
{
    Point centre;
    int radius = 0;
};

// Who follows history in this step, which decides who is spared automatic
// disengagement.
struct StepOptions
{
    std::uint16_t playType = 0;
    std::int32_t side = 2;
};

// What one step of the brigades leaves for the battle manager: how many foot and horse
// brigades fired, and the sides of the brigades that began to retreat, in list order.
struct StepResult
{
    std::uint16_t firing = 0;
    std::vector<int> retreats;
    // The batteries that fired, by index.
    std::vector<int> batteries;
};

// Every brigade of the order of battle, Union 0..65 and Confederate 66..117.
// The class record of each element in a file decides its arm.
class CBrigadeList : public CTypedObArray<CBrigade>
{
public:
    void Serialize(CArchive& ar) { SerializeElements(ar); }

    void SetLinksAll(CFieldNotesList* notes, host::IMapWindow* view, host::IBattleHost* shownBy = nullptr);
    // Puts on board every brigade whose arrival time has come; returns them in index order.
    // A brigade does not come on on top of a piece already there: where its place would
    // overlap one, it takes the first clear point along its march (ClearArrivalPoint).
    std::vector<CBrigade*> ActivateArrivals(IUnitRules& rules, std::int32_t now, const CWarGameBoard& board);
    // Where an arriving brigade comes onto the board: its own place when no piece on the
    // board overlaps it there, else the first point, a cell apart along its march, where none
    // does and the ground can be entered, else the nearest such cell within six around its
    // place; its own place when there is none.
    Point ClearArrivalPoint(const CBrigade& brigade, const CWarGameBoard& board) const;
    void ResupplyAll();
    // One simulation step of every brigade: move, entrench, fire, take stock,
    // disengage.
    StepResult Step(IUnitRules& rules, CWarGameBoard& board, const StepOptions& options);
    void CommitAll();
    void ChoosePicturesAll();

    void DrawShot(IUnitRules& rules, const CBrigade& brigade, Point from, Point to) const;
    void AddMuzzleFlash(IUnitRules& rules, Point at) const;
    void AddBurst(IUnitRules& rules, Point at) const;
    // The smoke over the fighting: one cloud for each patch of cells with combat
    // activity joined to a firing brigade.
    std::vector<SmokeCloud> SmokeClouds(const CWarGameBoard& board) const;
};
