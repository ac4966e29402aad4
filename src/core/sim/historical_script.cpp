/*
 * Plays a timed script of orders to brigades, divisions and corps. Read turns table lines into
 * entries, Resync places the cursor for a given time, and Apply carries out the entries that have
 * come due, moving the cursor past each. An entry names one brigade; its command letter decides
 * whether the orders reach that brigade alone, its division or its whole corps. Larger bodies move
 * in formation, with paths shifted by each brigade's offset from the named one. The cursor runs
 * forward only, so the entries need to be in time order.
 */
#include "core/sim/historical_script.h"

#include "core/board/board_geometry.h"
#include "core/toolkit/fixed_columns.h"
#include "core/units/art_brigade.h"
#include "core/units/brigade_list.h"
#include "core/units/corps.h"
#include "core/units/division.h"

#include <algorithm>
#include <fstream>

namespace {

ScriptEntry ToEntry(const ScriptLine& line)
{
    ScriptEntry e;
    e.m_when = line.when.GetTime();
    e.m_command = line.command;
    e.m_brigade = line.brigade;
    for (std::size_t k = 0; k < 8; ++k) {
        e.m_waypoints[k] = Point{line.waypoints[k].x, line.waypoints[k].y};
    }
    e.m_aimDirection = line.aimDirection;
    e.m_inclination = line.inclination;
    e.m_ammoOrder = line.ammoOrder;
    e.m_engagement = line.engagement;
    e.m_entrench = line.entrench;
    e.m_retreat = line.retreat;
    return e;
}

// The aim, ammunition, engagement, entrench and retreat orders of an entry.
void GiveOrders(ScriptEntry& e, CBrigade& b)
{
    // A negative aim means no aim order, and the entry's inclination and ammunition are then
    // ignored too.
    if (e.m_aimDirection >= 0) {
        // A missing inclination becomes 50. It is written back into the entry, which is why the
        // entry is not const.
        if (e.m_inclination == -1) {
            e.m_inclination = 50;
        }
        b.SetAim(static_cast<std::uint16_t>(e.m_aimDirection & 0xFFFF), static_cast<std::uint8_t>(e.m_inclination & 0xFF));
        // Only the four kinds of round exist; a game holding another could not be loaded again.
        if (e.m_ammoOrder >= 0 && (e.m_ammoOrder & 0xFF) < kAmmunitionTypeCount && b.GetArm() == ARM_ARTILLERY) {
            static_cast<CArtBrigade&>(b).SetAmmunitionType(static_cast<std::uint8_t>(e.m_ammoOrder & 0xFF));
        }
    }
    // A value outside the known orders leaves the brigade's present order in place.
    if (e.m_engagement >= 0 && e.m_engagement < kEngagementOrderCount) {
        b.SetEngagementOrder(static_cast<std::uint8_t>(e.m_engagement));
    }
    if (e.m_entrench == 1) {
        b.BeginEntrenching();
    }
    if (e.m_retreat == 1) {
        b.SetRetreating(1);
    }
}

// Calls f for every brigade of the division, in the division's order.
template <class F>
void ForEachBrigadeOf(const CDivision& division, CBrigadeList& brigades, F&& f)
{
    // The cursor starts at -1 and is moved on by NextBrigade until it answers 0xFFFF. Indexes
    // beyond the brigade list are passed over.
    int cursor = -1;
    for (std::uint16_t index = division.NextBrigade(cursor); index != 0xFFFF; index = division.NextBrigade(cursor)) {
        if (index < brigades.GetSize()) {
            f(*brigades.GetAt(index));
        }
    }
}

// The division keeps its shape around the named brigade: every brigade of it on the
// board, guns aside, takes the path shifted by its offset from that brigade.
void FormationMove(const ScriptEntry& e, const CBrigade& named, const CDivision& division, CBrigadeList& brigades)
{
    // An entry without a first waypoint carries no march, and present paths stay as they are.
    if (e.m_waypoints[0].x == -1) {
        return;
    }
    // Taken once before the loop, so every offset is measured from the same place. The named
    // brigade itself has offset 0 and takes the path unchanged, unless a waypoint has to be
    // clamped.
    const Point r = named.GetPoint(0);
    ForEachBrigadeOf(division, brigades, [&](CBrigade& b) {
        if (!b.IsOnBoard() || b.GetArm() == ARM_ARTILLERY) {
            return;
        }
        const Point p = b.GetPoint(0);
        const int dx = p.x - r.x;
        const int dy = p.y - r.y;
        Point path[8];
        for (std::size_t k = 0; k < 8; ++k) {
            const Point w = e.m_waypoints[k];
            // Unused waypoints must stay kNoPoint; shifted and clamped they would become real
            // places. With the named brigade at (1000, 800) and this one at (1060, 780), the
            // waypoint (2000, 1500) becomes (2060, 1480) before clamping. Near the board's edge
            // clamping squeezes the formation.
            path[k] = w.x == -1 && w.y == -1
                          ? kNoPoint
                          : Point{std::clamp(w.x + dx, 0, BOARD_WIDTH - 1), std::clamp(w.y + dy, 0, BOARD_HEIGHT - 1)};
        }
        b.SetPath(path, 8);
    });
}

}  // namespace

void CHistoricalScript::ReadFile(const std::string& path)
{
    // A file that cannot be opened leaves the entries unchanged and reports nothing.
    std::ifstream in(path, std::ios::binary);
    if (in) {
        Read(in);
    }
}

void CHistoricalScript::Read(std::istream& in)
{
    // Entries are appended in the order read, so a second call adds to those already held. Lines
    // that are not table entries are skipped.
    ReadBoundedLines(in, kLineChars, [&](std::string& line) {
        if (IsTableEntryLine(line)) {
            m_entries.push_back(ToEntry(ParseScriptLine(line)));
        }
    });
}

void CHistoricalScript::Resync(std::int32_t time)
{
    // Starts at the end, meaning nothing left to do, and moves back to the first entry at or after
    // time. Earlier entries are passed over without being carried out; one due exactly at time
    // still runs.
    m_nextEntry = static_cast<std::int32_t>(m_entries.size());
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].m_when >= time) {
            m_nextEntry = static_cast<std::int32_t>(i);
            break;
        }
    }
}

void CHistoricalScript::Apply(std::int32_t now, int side, CBrigadeList& brigades, const CDivisionList& divisions,
                              const CCorpsList& corps)
{
    // Catches up on several entries at once: with times 100, 200 and 300, the cursor at 0 and now
    // at 250, two are applied and the cursor stops at 2. An entry that ApplyEntry ignores is used
    // up as well.
    while (m_nextEntry >= 0 && static_cast<std::size_t>(m_nextEntry) < m_entries.size() &&
           m_entries[static_cast<std::size_t>(m_nextEntry)].m_when <= now) {
        ApplyEntry(m_entries[static_cast<std::size_t>(m_nextEntry)], side, brigades, divisions, corps);
        ++m_nextEntry;
    }
}

void CHistoricalScript::ApplyEntry(ScriptEntry& e, int side, CBrigadeList& brigades, const CDivisionList& divisions,
                                   const CCorpsList& corps)
{
    // An entry naming no brigade of the order of battle is used up without effect.
    if (e.m_brigade < 0 || e.m_brigade >= kBrigadeCount || static_cast<std::size_t>(e.m_brigade) >= brigades.GetSize()) {
        return;
    }
    CBrigade& named = *brigades.GetAt(static_cast<std::size_t>(e.m_brigade));
    // Side 2 lets the script command both sides; otherwise entries for the other side have no
    // effect.
    if (side != 2 && side != named.GetSide()) {
        return;
    }
    switch (e.m_command) {
    case 'B':
        if (e.m_waypoints[0].x != -1) {
            named.SetPath(e.m_waypoints, 8);
        }
        GiveOrders(e, named);
        break;
    case 'D': {
        if (named.GetDivisionIndex() >= divisions.GetSize()) {
            break;
        }
        const CDivision& division = *divisions.GetAt(named.GetDivisionIndex());
        FormationMove(e, named, division, brigades);
        // Runs over the whole division, so guns, which FormationMove leaves out, still receive aim
        // and the other orders.
        ForEachBrigadeOf(division, brigades, [&](CBrigade& b) { GiveOrders(e, b); });
        break;
    }
    case 'C': {
        if (named.GetDivisionIndex() >= divisions.GetSize()) {
            break;
        }
        const std::uint16_t corpsIndex = divisions.GetAt(named.GetDivisionIndex())->GetCorpsIndex();
        if (corpsIndex >= corps.GetSize()) {
            break;
        }
        const CCorps& c = *corps.GetAt(corpsIndex);
        auto forEachDivision = [&](auto&& f) {
            int cursor = -1;
            for (std::uint16_t d = c.NextDivision(cursor); d != 0xFFFF; d = c.NextDivision(cursor)) {
                if (d < divisions.GetSize()) {
                    f(*divisions.GetAt(d));
                }
            }
        };
        // Offsets are taken from the named brigade for every division, so the corps as a whole
        // keeps its shape. Paths go to the entire corps before the first of the other orders.
        forEachDivision([&](const CDivision& d) { FormationMove(e, named, d, brigades); });
        forEachDivision([&](const CDivision& d) { ForEachBrigadeOf(d, brigades, [&](CBrigade& b) { GiveOrders(e, b); }); });
        break;
    }
    // An unknown command letter does nothing, and Apply still moves past the entry.
    default:
        break;
    }
}
