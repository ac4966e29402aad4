/*
 * Turns authored order text into checked ScriptOrder records, and those into the fixed-width table
 * the game reads. ParseOrders takes the lines in time order and validates each one by itself, then
 * works out which brigades it reaches. It walks their marches cell by cell over the land raster. A
 * MarchTracker carries the expected positions from one order to the next and starts afresh from
 * the scenario when the day changes, so an order is checked against where the earlier ones left
 * the troops. The first mistake throws, and no partial list comes back.
 */
#include "brvtool/script_orders.h"

#include "core/sim/time_mgr.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

namespace brvtool {

namespace {

// Keeps the part t0 to t1 of the segment that lies inside the square, narrowing it side by side;
// the two meet if something, even a single point, is left. From (4,4) to (12,12) against the
// square 8..16 by 0..8, the left side raises t0 to 0.5 and the bottom lowers t1 to 0.5, so
// touching the corner (8,8) counts.
bool SegmentMeetsSquare(double ax, double ay, double bx, double by, double x0, double y0, double x1, double y1)
{
    // Clip the segment against the square (Liang-Barsky), boundaries included.
    double t0 = 0, t1 = 1, dx = bx - ax, dy = by - ay;
    auto clip = [&](double p, double q) {
        // The segment runs parallel to this side, or is a single point, so there is no crossing to
        // divide for: it is wholly inside or wholly outside.
        if (p == 0)
            return q >= 0;
        double r = q / p;
        // A negative p means the segment enters across this side, which can only raise t0; a
        // positive p means it leaves, which can only lower t1.
        if (p < 0) {
            if (r > t1)
                return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0)
                return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    return clip(-dx, ax - x0) && clip(dx, x1 - ax) && clip(-dy, ay - y0) && clip(dy, y1 - ay) && t0 <= t1;
}

std::string CellText(CellRef c)
{
    return "row " + std::to_string(c.row) + ", column " + std::to_string(c.column);
}

// Where the brigades are expected to be as the orders go on: each day starts from that
// day's scenario and every march is taken to reach its last waypoint. A brigade that comes
// later stands in its column when an order meets it on arrival, and at the end of its march
// in when its first order of the day comes after that.
class MarchTracker
{
public:
    explicit MarchTracker(const ScenarioSet& scenarios) : m_scenarios(scenarios) {}

    void StartDay(int day)
    {
        // Orders of the same day must not reload the scenario, or the moves recorded so far would
        // be lost. As m_day starts at 0, the first order of July loads its day.
        if (day == m_day)
            return;
        m_day = day;
        const ScenarioData* s = m_scenarios.days[static_cast<std::size_t>(std::clamp(day, 1, 3) - 1)];
        m_where.clear();
        m_arrival.clear();
        m_gone.clear();
        m_marchIn.clear();
        for (const auto& p : s->brigades) {
            m_where[p.brigade] = p.cell;
            m_arrival[p.brigade] = p.arrival;
            m_gone[p.brigade] = p.state == BrigadeState::Gone;
            // Only a brigade with a path gets an entry, so a missing key means there is no march
            // in to account for.
            if (!p.path.empty())
                m_marchIn[p.brigade] = {p.path.back().y / land::kCellSize, p.path.back().x / land::kCellSize};
        }
    }
    CellRef Where(int brigade, CBattleTime when)
    {
        // The end of the march in is applied once, at the first query later than the arrival, and
        // then dropped. A query at the exact arrival time still gives the cell in the column.
        // StartDay must have run, since at() throws for an unknown brigade.
        auto in = m_marchIn.find(brigade);
        if (in != m_marchIn.end() && m_arrival.at(brigade) < when) {
            m_where[brigade] = in->second;
            m_marchIn.erase(in);
        }
        return m_where.at(brigade);
    }
    void MoveTo(int brigade, CellRef cell)
    {
        m_where[brigade] = cell;
        // An order replaces the march in; if the entry stayed, a later Where would put the brigade
        // back at the end of that march.
        m_marchIn.erase(brigade);
    }
    bool Gone(int brigade) const { return m_gone.at(brigade); }
    // The arrival time itself counts as on the board, so an order given at that minute moves the
    // brigade from its column.
    bool OnBoardAt(int brigade, CBattleTime when) const { return !Gone(brigade) && m_arrival.at(brigade) <= when; }
    const ScenarioData& Scenario() const
    {
        return *m_scenarios.days[static_cast<std::size_t>(std::clamp(m_day, 1, 3) - 1)];
    }

private:
    // Held by reference: the set and the scenarios it points to must outlive the tracker.
    const ScenarioSet& m_scenarios;
    int m_day = 0;
    std::map<int, CellRef> m_where;
    std::map<int, CBattleTime> m_arrival;
    std::map<int, bool> m_gone;
    std::map<int, CellRef> m_marchIn;   // the end of the march in, until an order replaces it
};

}  // namespace

std::vector<CellRef> CellsAlongMarch(CellRef from, CellRef to)
{
    // Cells are 8 points wide, with the centre 4 in. The loops test only the box spanned by the
    // two cells, and the result comes in row order, not in marching order. From 0,0 to 1,1 the
    // line passes through the shared corner, so all four cells are returned; equal ends give that
    // one cell.
    double ax = from.column * 8 + 4, ay = from.row * 8 + 4, bx = to.column * 8 + 4, by = to.row * 8 + 4;
    std::vector<CellRef> cells;
    for (int row = std::min(from.row, to.row); row <= std::max(from.row, to.row); ++row)
        for (int column = std::min(from.column, to.column); column <= std::max(from.column, to.column); ++column)
            if (SegmentMeetsSquare(ax, ay, bx, by, column * 8, row * 8, column * 8 + 8, row * 8 + 8))
                cells.push_back({row, column});
    return cells;
}

std::vector<ScriptOrder> ParseOrders(std::string_view text, const std::string& file, const OrderOfBattle& oob,
                                     const land::LandRaster& raster, const ScenarioSet& scenarios)
{
    std::vector<ScriptOrder> orders;
    MarchTracker tracker(scenarios);
    CBattleTime previous;
    for (const DataLine& line : SplitDataLines(text)) {
        std::vector<std::string> words = SplitWords(line, file);
        if (words.empty())
            continue;
        // Throws and never returns, which is why the lines after each check can use the value
        // without testing it again.
        auto fail = [&](const std::string& message) { throw DataError(file, line.number, message); };
        if (words.size() < 5)
            fail("an order needs a day, a time, B, D or C, and a brigade");
        ScriptOrder order;
        order.line = line.number;
        auto when = ParseBattleTime(words[0] + " " + words[1] + " " + words[2]);
        if (!when)
            fail("\"" + words[0] + " " + words[1] + " " + words[2] + "\" is not a day and a time such as \"1 9:30 AM\"");
        order.when = *when;
        if (when->GetDay() > 3 || IsNightHour(when->GetHour()))
            fail("orders are given from 8:00 AM to 8:00 PM of July 1 to 3; at night no order is handed out");
        // Equal times pass. The tracker depends on this order, because each march starts from
        // where the earlier orders left the brigade.
        if (order.when < previous)
            fail("the order is earlier than the one before it; orders go in the order of their times");
        previous = order.when;
        if (words[3].size() != 1 || std::string("BCD").find(words[3][0]) == std::string::npos)
            fail("\"" + words[3] + "\" is not B (brigade), D (its division) or C (its corps)");
        order.command = words[3][0];
        auto brigade = ParseWholeInt(words[4]);
        if (!brigade || *brigade < 0 || *brigade >= kBrigadeCount)
            fail("unknown brigade " + words[4]);
        order.brigade = static_cast<int>(*brigade);

        bool anything = false;
        // Takes i by reference and steps it onto the value, so the outer loop goes on with the
        // word after it. The range is tested before the value is narrowed to int.
        auto number = [&](std::size_t& i, const std::string& what, int lo, int hi) {
            if (i + 1 >= words.size())
                fail("\"" + what + "\" needs a number");
            auto value = ParseWholeInt(words[++i]);
            if (!value || *value < lo || *value > hi)
                fail("the " + what + " " + words[i] + " is outside " + std::to_string(lo) + " to " + std::to_string(hi));
            anything = true;
            return static_cast<int>(*value);
        };
        for (std::size_t i = 5; i < words.size(); ++i) {
            const std::string& w = words[i];
            if (w == "to") {
                // A comma marks a word as a cell, so the list ends at the first word without one.
                // A repeated "to" adds to the same list, and the limit of four covers them
                // together.
                while (i + 1 < words.size() && words[i + 1].find(',') != std::string::npos) {
                    if (std::string fault = CellFault(words[++i]); !fault.empty())
                        fail(fault);
                    auto cell = ParseCell(words[i]);
                    if (raster.At(cell->row, cell->column).moveCost == 0)
                        fail("the cell " + words[i] + " is water without a crossing; no march can end there");
                    order.waypoints.push_back(*cell);
                }
                if (order.waypoints.empty() || order.waypoints.size() > 4)
                    fail("\"to\" takes one to four cells");
                anything = true;
            } else if (w == "aim") {
                order.aim = number(i, "aim", 0, 359);
            } else if (w == "incl") {
                order.inclination = number(i, "inclination", 0, 100);
            } else if (w == "ammo") {
                order.ammunition = number(i, "ammunition", 0, kAmmunitionTypeCount - 1);
            } else if (w == "engage") {
                order.engagement = number(i, "engagement", 0, kEngagementOrderCount - 1);
            } else if (w == "entrench") {
                order.entrench = anything = true;
            } else if (w == "retreat") {
                order.retreat = anything = true;
            } else {
                fail("unknown word \"" + w + "\" in the order");
            }
        }
        if (!anything)
            fail("the order gives nothing to do");
        // An aim of 0 is a real direction; only the default of -1 means none was given.
        if ((order.ammunition >= 0 || order.inclination >= 0) && order.aim < 0)
            fail("ammunition and inclination change only together with an aim");

        // Who the order reaches, and who of them marches.
        tracker.StartDay(order.when.GetDay());
        const BrigadeEntry& named = oob.Brigade(order.brigade);
        // Only the named brigade is refused for being gone; others in its division or corps are
        // merely left out of the march.
        if (tracker.Gone(order.brigade))
            fail("brigade " + std::to_string(order.brigade) + " is gone by " + tracker.Scenario().file);
        std::vector<int> reached;
        if (order.command == 'B') {
            reached.push_back(order.brigade);
        } else {
            std::vector<int> divisions;
            if (order.command == 'D')
                divisions.push_back(named.division);
            else
                divisions = oob.corps[static_cast<std::size_t>(named.corps)].children;
            for (int d : divisions)
                for (int b : oob.divisions[static_cast<std::size_t>(d)].children)
                    reached.push_back(b);
        }
        // One artillery brigade among those reached is enough, whether or not it is on the board
        // yet.
        if (order.ammunition >= 0 &&
            std::none_of(reached.begin(), reached.end(), [&](int b) { return oob.Brigade(b).arm == ARM_ARTILLERY; }))
            fail("an ammunition order is for guns; the order reaches no artillery");

        if (!order.waypoints.empty()) {
            // The named brigade's cell anchors the formation even when that brigade does not march
            // itself.
            CellRef reference = tracker.Where(order.brigade, order.when);
            std::vector<std::pair<int, CellRef>> moves;   // brigade, its start
            if (order.command == 'B') {
                moves.push_back({order.brigade, reference});
            } else {
                // Division and corps marches leave out artillery and brigades not on the board; a
                // B order moves its brigade whatever its arm.
                for (int b : reached)
                    if (oob.Brigade(b).arm != ARM_ARTILLERY && tracker.OnBoardAt(b, order.when))
                        moves.push_back({b, tracker.Where(b, order.when)});
            }
            for (auto [b, start] : moves) {
                // With the named brigade at 20,10 and this one at 22,9 the offset is +2,-1, so a
                // waypoint 28,30 becomes 30,29 if that is on the map. The offset is kept for the
                // later waypoints even where the map edge held one back.
                int dr = start.row - reference.row, dc = start.column - reference.column;
                CellRef from = start;
                CellRef last = start;
                for (CellRef w : order.waypoints) {
                    // The formation keeps its shape: each brigade's path is shifted by its
                    // offset from the named brigade and held on the map.
                    CellRef to{std::clamp(w.row + dr, 0, land::kRows - 1),
                               std::clamp(w.column + dc, 0, land::kColumns - 1)};
                    // The starting cell of each leg is tested too, and the water cell reported is
                    // the first in row order, not necessarily the first met on the march.
                    for (CellRef c : CellsAlongMarch(from, to))
                        if (raster.At(c.row, c.column).moveCost == 0)
                            fail("brigade " + std::to_string(b) + " marching from " + CellText(from) + " to " +
                                 CellText(to) + " runs into water at " + CellText(c) +
                                 "; lead it by a ford or bridge");
                    from = last = to;
                }
                // Recorded only after every leg has passed, as the start of the brigade's next
                // march that day.
                tracker.MoveTo(b, last);
            }
        }
        orders.push_back(std::move(order));
    }
    return orders;
}

// Writes one line per order in the sequence given. Unused waypoints and unset numbers appear as
// -1, while entrench and retreat are 1 or 0.
std::string ScriptText(const std::vector<ScriptOrder>& orders)
{
    std::string text =
        "# The historical orders of both armies, read by the game in fixed columns:\n"
        "#   0 day of July, 4 time, 12 B brigade / D its division / C its corps, 24 brigade,\n"
        "#   28 to 56 four waypoints (row, column), 60 aim, 64 inclination, 68 ammunition,\n"
        "#   72 engagement, 76 entrench, 80 retreat; -1 is no order.\n"
        "# Built from data/script/orders.txt; edit that file, not this one.\n"
        "#\n"
        "#day time    cmd         bri r1  c1  r2  c2  r3  c3  r4  c4  aim inc amm eng ent ret\n";
    for (const ScriptOrder& o : orders) {
        char line[128];
        std::string time = TimeText(o.when);
        int wp[8];
        for (int k = 0; k < 4; ++k) {
            bool used = k < static_cast<int>(o.waypoints.size());
            wp[2 * k] = used ? o.waypoints[static_cast<std::size_t>(k)].row : -1;
            wp[2 * k + 1] = used ? o.waypoints[static_cast<std::size_t>(k)].column : -1;
        }
        // The widths make the columns: 4 + 8 + 12 puts the brigade at 24, eight waypoint fields of
        // 4 run from 28 to 59, and aim starts at 60. They are minimum widths, so a longer value
        // would push everything after it to the right; a change here must match the header text
        // above.
        std::snprintf(line, sizeof line, "%-4d%-8s%-12c%-4d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%-4d%d\n",
                      o.when.GetDay(), time.c_str(), o.command, o.brigade, wp[0], wp[1], wp[2], wp[3], wp[4], wp[5],
                      wp[6], wp[7], o.aim, o.inclination, o.ammunition, o.engagement, o.entrench ? 1 : 0,
                      o.retreat ? 1 : 0);
        text += line;
    }
    return text;
}

}  // namespace brvtool
