/*
 * Four checks look at a loaded game in a fixed order: clock, board, brigades, then command
 * hierarchy. Each returns an empty string when it finds nothing, or a sentence describing the
 * first fault, and the first non-empty answer ends the run. The order carries meaning, because
 * later checks index and dereference what earlier ones have already accepted. Nothing here changes
 * the document.
 */
#include "core/game/game_validation.h"

#include "core/board/board_geometry.h"
#include "core/game/brellhaven_doc.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/units/art_brigade.h"
#include "core/units/unit_codes.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Names an item in a fault text: At("corps", 3) gives "corps 3". Zones are passed as i + 1 because
// they count from 1; rows, brigades, divisions, corps and armies count from 0.
std::string At(const char* what, std::size_t index)
{
    return std::string(what) + " " + std::to_string(index);
}

std::string CheckClock(const CTimeMgr& clock)
{
    if (clock.GetPhase() >= kPhaseCount)
        return "clock phase " + std::to_string(clock.GetPhase()) + " is not 0..5";
    if (clock.GetRunState() < 0 || clock.GetRunState() >= kClockStateCount)
        return "clock run state " + std::to_string(clock.GetRunState()) + " is not 0..2";
    if (!InBattleCalendar(clock.GetTime()))
        return "clock time " + std::to_string(clock.GetTime()) +
               " is not a moment of the battle (7/1/00 0:00 to 7/4/00 8:00 AM)";
    return {};
}

// Compares one cell with what its place in the grid demands. The caller's r and c are the truth,
// and the cell's stored row, column and pixel geometry must all agree with them.
std::string CheckCell(const CObject* object, int r, int c, std::size_t zoneCount)
{
    const std::string where = "cell (" + std::to_string(r) + ", " + std::to_string(c) + ")";
    // A null pointer and an object of another class both come out of the cast as null, so one test
    // covers both.
    const auto* cell = dynamic_cast<const CWarCell*>(object);
    if (!cell)
        return where + " is not a battle cell";
    // Columns run along x and rows along y: the cell at (2, 3) has its left edge at 3 * CELL_SIZE
    // and its top at 2 * CELL_SIZE.
    const int left = c * CELL_SIZE, top = r * CELL_SIZE;
    if (cell->GetRow() != r || cell->GetColumn() != c)
        return where + " says it is at (" + std::to_string(cell->GetRow()) + ", " +
               std::to_string(cell->GetColumn()) + ")";
    if (cell->GetSize() != CELL_SIZE || cell->GetLeft() != left || cell->GetTop() != top ||
        cell->GetCenter() != Point{left + CELL_SIZE / 2, top + CELL_SIZE / 2})
        return where + " has the wrong geometry";
    // Zones count from 1, so 0 is refused. The lower bound is tested first, which keeps a negative
    // zone from reaching the unsigned cast. On a board with no zones, every cell fails here.
    if (cell->GetZone() < 1 || static_cast<std::size_t>(cell->GetZone()) > zoneCount)
        return where + " is in zone " + std::to_string(cell->GetZone()) + ", not 1.." + std::to_string(zoneCount);
    return {};
}

// The rows of a file that did not give the board its grid, in the order the
// game reads them: the first fault found.
std::string CheckMisshapenRows(const CTypedObArray<CObArray>& rows, std::size_t zoneCount)
{
    // The sizes are tested before anything is indexed, here and for each row below. The 53 in this
    // text and the 80 further down are written out, so they must change along with the board
    // constants.
    if (rows.GetSize() != BOARD_ROWS)
        return "the board has " + std::to_string(rows.GetSize()) + " rows, not 53";
    for (int r = 0; r < BOARD_ROWS; ++r) {
        const CObArray* row = rows[static_cast<std::size_t>(r)];
        // The class must be exactly CObArray; a row whose runtime class is a derived one is
        // refused.
        if (!row || row->GetRuntimeClass() != &CObArray::classInfo)
            return At("row", static_cast<std::size_t>(r)) + " is not a row of cells";
        if (row->GetSize() != BOARD_COLUMNS)
            return At("row", static_cast<std::size_t>(r)) + " has " + std::to_string(row->GetSize()) +
                   " cells, not 80";
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            std::string fault = CheckCell(row->GetAt(static_cast<std::size_t>(c)), r, c, zoneCount);
            if (!fault.empty())
                return fault;
        }
    }
    // Rows of that shape are the grid; a board without cells never passes.
    return "the board has no grid of cells";
}

// Zones come before cells, because a cell's zone number is judged against the number of zones.
std::string CheckBoard(const CWarGameBoard& board)
{
    const auto& zones = board.GetZones();
    for (std::size_t i = 0; i < zones.GetSize(); ++i) {
        const auto* zone = dynamic_cast<const CWarZone*>(zones[i]);
        if (!zone)
            return At("zone", i + 1) + " is missing";
        // A zone's number is its position plus one, so zone 1 sits at index 0.
        if (zone->GetNumber() != i + 1)
            return At("zone", i + 1) + " is numbered " + std::to_string(zone->GetNumber());
        if (zone->GetKind() >= kZoneKindCount)
            return At("zone", i + 1) + " has kind " + std::to_string(zone->GetKind());
    }
    // Without a grid there are no cells to ask for, so the rows as read are examined instead. That
    // path always returns a fault.
    if (!board.HasCells())
        return CheckMisshapenRows(board.GetMisshapenRows(), zones.GetSize());
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            std::string fault = CheckCell(board.GetCell(r, c), r, c, zones.GetSize());
            if (!fault.empty())
                return fault;
        }
    }
    return {};
}

bool IsNoPoint(Point p)
{
    return p == kNoPoint;
}

std::string CheckPiece(const CBrigade& b, std::size_t i)
{
    const std::string who = At("brigade", i);
    // Either point may be unset, which is normal for a brigade not on the board; a point that is
    // set must lie on the map.
    for (Point p : {b.GetPoint(0), b.GetPoint(1)})
        if (!IsNoPoint(p) && !IsOnMap(p))
            return who + " stands off the map";
    // After the loop above, the only point off the map that can still arrive here is kNoPoint,
    // which a brigade on the board may not have.
    if (b.IsOnBoard() && (!IsOnMap(b.GetPoint(0)) || !IsOnMap(b.GetPoint(1))))
        return who + " is on the board but has no place on the map";
    // Waypoints fill the slots from the front, and the first empty slot ends the path. Slots A, B,
    // none, none pass; A, none, B fails at B, because ended is already true.
    bool ended = false;
    for (Point p : b.GetPathSlots()) {
        if (IsNoPoint(p)) {
            ended = true;
        } else if (!IsOnMap(p)) {
            return who + " has a waypoint off the map";
        } else if (ended) {
            return who + " has a gap in its path";
        }
    }
    if (b.GetEngagementOrder() >= kEngagementOrderCount)
        return who + " has engagement order " + std::to_string(b.GetEngagementOrder());
    if (b.GetDisengagementOrder() >= kDisengagementOrderCount)
        return who + " has disengagement order " + std::to_string(b.GetDisengagementOrder());
    // Only artillery has an ammunition type; for other brigades the cast gives null and the test
    // is skipped.
    if (const auto* art = dynamic_cast<const CArtBrigade*>(&b))
        if (art->GetAmmunitionType() >= kAmmunitionTypeCount)
            return who + " has ammunition type " + std::to_string(art->GetAmmunitionType());
    return {};
}

std::string CheckBrigades(const CBrigadeList& brigades)
{
    if (brigades.GetSize() != kBrigadeCount)
        return "the order of battle has " + std::to_string(brigades.GetSize()) + " brigades, not 118";
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade* b = brigades[i];
        if (!b)
            return At("brigade", i) + " is missing";
        // A brigade's index fixes its side. CheckHierarchy relies on this when it uses the side as
        // an index into the armies.
        if (b->GetSide() != SideOfBrigadeIndex(static_cast<int>(i)))
            return At("brigade", i) + " is on side " + std::to_string(b->GetSide());
        std::string fault = CheckPiece(*b, i);
        if (!fault.empty())
            return fault;
    }
    return {};
}

// Every index valid and none twice.
std::string CheckIndexes(const std::vector<std::uint16_t>& indexes, std::size_t limit, const std::string& owner,
                         const char* what)
{
    std::set<std::uint16_t> seen;
    for (std::uint16_t index : indexes) {
        // With a limit of 3, the list 0, 3 fails here, while 0, 2, 2 fails below, where insert
        // reports that 2 was already in the set.
        if (index >= limit)
            return owner + " lists " + what + " " + std::to_string(index) + ", which does not exist";
        if (!seen.insert(index).second)
            return owner + " lists " + what + " " + std::to_string(index) + " twice";
    }
    return {};
}

bool Contains(const std::vector<std::uint16_t>& indexes, std::size_t index)
{
    return std::find(indexes.begin(), indexes.end(), index) != indexes.end();
}

// Needs CheckBrigades to have passed, since brigades are dereferenced here without a null test.
// Links are verified from both ends: a parent's list must name only its own children, and each
// child must appear in its parent's list.
std::string CheckHierarchy(const CBrellhavenDoc& doc)
{
    const auto& armies = doc.GetArmies();
    const auto& corps = doc.GetCorpsList();
    const auto& divisions = doc.GetDivisions();
    const auto& brigades = doc.GetBrigades();

    if (armies.GetSize() != kArmyCount)
        return "there are " + std::to_string(armies.GetSize()) + " armies, not 2";
    for (std::size_t a = 0; a < armies.GetSize(); ++a) {
        if (!armies[a])
            return At("army", a) + " is missing";
        std::string fault = CheckIndexes(armies[a]->GetCorps(), corps.GetSize(), At("army", a), "corps");
        if (!fault.empty())
            return fault;
    }
    for (std::size_t c = 0; c < corps.GetSize(); ++c) {
        if (!corps[c])
            return At("corps", c) + " is missing";
        std::string fault = CheckIndexes(corps[c]->GetDivisions(), divisions.GetSize(), At("corps", c), "division");
        if (!fault.empty())
            return fault;
        // A null division is passed over here and reported as missing by the division loop below.
        for (std::uint16_t d : corps[c]->GetDivisions())
            if (divisions[d] && divisions[d]->GetCorpsIndex() != c)
                return At("corps", c) + " lists division " + std::to_string(d) + " of another corps";
    }
    for (std::size_t d = 0; d < divisions.GetSize(); ++d) {
        const CDivision* division = divisions[d];
        if (!division)
            return At("division", d) + " is missing";
        if (division->GetCorpsIndex() >= corps.GetSize())
            return At("division", d) + " belongs to corps " + std::to_string(division->GetCorpsIndex()) +
                   ", which does not exist";
        // The corps index was range-checked just above, and the previous loop ruled out null
        // corps. Together with that loop's test, this leaves each division listed once, by one
        // corps.
        if (!Contains(corps[division->GetCorpsIndex()]->GetDivisions(), d))
            return At("division", d) + " is not listed by its corps";
        std::string fault = CheckIndexes(division->GetBrigades(), brigades.GetSize(), At("division", d), "brigade");
        if (!fault.empty())
            return fault;
        for (std::uint16_t b : division->GetBrigades())
            if (brigades[b]->GetDivisionIndex() != d)
                return At("division", d) + " lists brigade " + std::to_string(b) + " of another division";
    }
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        const CBrigade* b = brigades[i];
        const std::string who = At("brigade", i);
        if (b->GetDivisionIndex() >= divisions.GetSize())
            return who + " belongs to division " + std::to_string(b->GetDivisionIndex()) + ", which does not exist";
        if (b->GetCorpsIndex() >= corps.GetSize())
            return who + " belongs to corps " + std::to_string(b->GetCorpsIndex()) + ", which does not exist";
        const CDivision* division = divisions[b->GetDivisionIndex()];
        if (!Contains(division->GetBrigades(), i))
            return who + " is not listed by its division";
        // A brigade stores its corps as well as its division, and the two must agree: if division
        // 4 is in corps 1, a brigade of division 4 that names corps 2 is refused.
        if (division->GetCorpsIndex() != b->GetCorpsIndex())
            return who + " names corps " + std::to_string(b->GetCorpsIndex()) + " but its division is in corps " +
                   std::to_string(division->GetCorpsIndex());
        if (!Contains(armies[b->GetSide()]->GetCorps(), b->GetCorpsIndex()))
            return who + " is in corps " + std::to_string(b->GetCorpsIndex()) + ", which its army does not list";
    }
    // A corps listed by an army holds only that army's brigades.
    for (std::size_t a = 0; a < armies.GetSize(); ++a)
        for (std::uint16_t c : armies[a]->GetCorps())
            for (std::uint16_t d : corps[c]->GetDivisions())
                for (std::uint16_t b : divisions[d]->GetBrigades())
                    if (brigades[b]->GetSide() != a)
                        return At("army", a) + " commands brigade " + std::to_string(b) + " of the other side";
    return {};
}

}  // namespace

std::string FindGameFault(const CBrellhavenDoc& doc)
{
    // The unary plus turns each lambda into a plain function pointer. Lambdas each have their own
    // type, so without it the braced list would have no common element type to deduce. Keep the
    // hierarchy check after the brigade check.
    for (auto check : {+[](const CBrellhavenDoc& d) { return CheckClock(d.GetClock()); },
                       +[](const CBrellhavenDoc& d) { return CheckBoard(d.GetBoard()); },
                       +[](const CBrellhavenDoc& d) { return CheckBrigades(d.GetBrigades()); },
                       +[](const CBrellhavenDoc& d) { return CheckHierarchy(d); }}) {
        std::string fault = check(doc);
        if (!fault.empty())
            return fault;
    }
    return {};
}
