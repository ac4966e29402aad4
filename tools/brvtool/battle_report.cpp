/*
 * Turns battle callbacks into JSON, one object per line, and builds the closing outcome object.
 * Each callback starts from Event, which stamps the document's current clock time, adds its own
 * keys and hands the object to Write. The log also remembers the winner and basis of the decision,
 * which OutcomeJson reads back later, together with the document's final figures. The log keeps a
 * reference to the document and a plain pointer to the stream, so both must outlive it.
 */
#include "brvtool/battle_report.h"

#include "brvtool/game_json.h"

#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/sim/assessment_rules.h"
#include "core/toolkit/calendar.h"

namespace brvtool {

using Json = nlohmann::ordered_json;

std::string TimeStamp(std::int32_t t)
{
    const CBattleTime time(t);
    return ShortDateText(time) + " " + TimeText(time);
}

// Night, assessment and outcome lines all take a side's figures from here, so a changed key
// changes all three. The ordered JSON type keeps the keys in the order listed.
Json StatsJson(const SideStats& s)
{
    return Json{{"troops", s.m_troops},
                {"dead", s.m_dead},
                {"wounded", s.m_wounded},
                {"missing", s.m_missing},
                {"casualties", s.m_casualties},
                {"casualtyPercent", s.m_casualtyPercent},
                {"initialStrength", s.m_initialStrength},
                {"activeBrigades", s.m_activeBrigades},
                {"highGround", s.m_onHighGround},
                {"trees", s.m_inTrees},
                {"river", s.m_onRiver},
                {"retreats", s.m_retreats}};
}

void CEventLog::OnNotePosted(const CFieldNote& note)
{
    Json e = Event("note");
    e["category"] = note.GetCategory();
    e["number"] = note.GetNumber();
    // dump() throws on a string that is not valid UTF-8, so game text goes through Utf8 before it
    // enters an event.
    e["text"] = Utf8(note.GetText());
    Write(e);
}

void CEventLog::OnHardOrder(const HardOrderEvent& order)
{
    Json e = Event("hard-order");
    e["brigade"] = order.brigade;
    e["kind"] = order.kind;
    e["engagement"] = order.engagement;
    // A negative target means the order has none, and the key is left out.
    if (order.target >= 0)
        e["target"] = order.target;
    e["task"] = order.task;
    e["division"] = order.division;
    Write(e);
}

void CEventLog::OnBatteryFired(const CBrigade& battery)
{
    const int day = CBattleTime(m_doc.GetClock().GetTime()).GetDay();
    // The set must be emptied before the insert below, or a battery that fired yesterday would
    // stay silent today. A battery firing twice on July 1 and once on July 2 gives two lines.
    if (day != m_batteryDay) {
        m_batteryDay = day;
        m_batteriesFired.clear();
    }
    const int index = IndexOf(battery);
    if (!m_batteriesFired.insert(index).second)
        return;
    Json e = Event("battery-fire");
    e["day"] = day;
    e["battery"] = index;
    Write(e);
}

void CEventLog::OnDivisionSample(int division, const char* task, int spread)
{
    Json e = Event("division-sample");
    e["division"] = division;
    e["task"] = task;
    e["spread"] = spread;
    Write(e);
}

void CEventLog::OnArrival(const CBrigade& b)
{
    Write(Brigade("arrival", b));
}

void CEventLog::OnRetreat(const CUnit& u)
{
    Write(Brigade("retreat", u));
}

void CEventLog::OnEliminated(const CUnit& u)
{
    Write(Brigade("elimination", u));
}

void CEventLog::OnNight(int day, const SideStats& u, const SideStats& c)
{
    Json e = Event("night");
    e["day"] = day;
    e["sides"] = Json::array({StatsJson(u), StatsJson(c)});
    Write(e);
}

void CEventLog::OnDecision(int winner, int basis, const SideStats& u, const SideStats& c)
{
    // Kept even when there is no stream to write to, so the outcome still knows the winner; a
    // later decision would replace an earlier one.
    m_winner = winner;
    m_basis = basis;
    Json e = Event("assessment");
    e["winner"] = winner;
    e["basis"] = basis;
    e["sides"] = Json::array({StatsJson(u), StatsJson(c)});
    Write(e);
}

Json CEventLog::Event(const char* kind) const
{
    return Json{{"time", TimeStamp(m_doc.GetClock().GetTime())}, {"event", kind}};
}

Json CEventLog::Brigade(const char* kind, const CUnit& unit) const
{
    Json e = Event(kind);
    e["brigade"] = IndexOf(unit);
    e["name"] = Utf8(unit.GetName());
    e["side"] = unit.GetSide();
    return e;
}

// Finds the unit by address, not by name or value, so a copy of a brigade gives -1. The index is
// the brigade's number in the event lines.
int CEventLog::IndexOf(const CUnit& unit) const
{
    const CBrigadeList& brigades = m_doc.GetBrigades();
    for (std::size_t i = 0; i < brigades.GetSize(); ++i) {
        if (brigades[i] == &unit) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CEventLog::Write(const Json& e)
{
    // Without a stream the log is silent, but its callbacks still update their state.
    if (m_out) {
        *m_out << e.dump() << '\n';
    }
}

namespace {

// The side's brigades on the board that stand in the objective area.
int InObjective(const CBrigadeList& brigades, int side)
{
    int n = 0;
    for (const auto& b : brigades) {
        const Point p = b->GetPoint(0);
        // Dividing by CELL_SIZE turns the brigade's point into board cells; y goes in before x.
        if (b->IsOnBoard() && b->GetSide() == side && InObjectiveArea(p.y / CELL_SIZE, p.x / CELL_SIZE)) {
            ++n;
        }
    }
    return n;
}

}  // namespace

Json OutcomeJson(const CBrellhavenDoc& doc, long long ticks, const CEventLog& log, std::optional<std::uint32_t> seed,
                 const std::array<SideCommand, 2>& commands)
{
    const SideStats u = doc.GetSideStats(SIDE_UNION);
    const SideStats c = doc.GetSideStats(SIDE_CONFEDERATE);
    Json sides = Json::array({StatsJson(u), StatsJson(c)});
    // The side number is the index everywhere here: into the figures above, into commands, and in
    // the comparison with GetSide. Changing the order of the array would attach objective counts
    // and commanders to the wrong side.
    for (int side = 0; side < 2; ++side) {
        Json& s = sides[static_cast<std::size_t>(side)];
        const SideCommand& command = commands[static_cast<std::size_t>(side)];
        s["objectiveArea"] = InObjective(doc.GetBrigades(), side);
        if (!command.policy.empty()) {
            s["policy"] = command.policy;
            // Written only beside a policy and only when true, so a missing key means not firm.
            if (command.firm) {
                s["firm"] = true;
            }
        }
        if (!command.opponent.empty()) {
            s["opponent"] = command.opponent;
        }
    }
    Json result = Json::object();
    if (seed) {
        result["seed"] = *seed;
    }
    result["time"] = TimeStamp(doc.GetClock().GetTime());
    result["ticks"] = ticks;
    // An undecided battle keeps both keys with null, unlike the seed, whose key is absent when
    // none was given.
    result["winner"] = log.Winner() ? Json(*log.Winner()) : Json(nullptr);
    result["basis"] = log.Basis() ? Json(*log.Basis()) : Json(nullptr);
    result["sides"] = std::move(sides);
    return result;
}

}  // namespace brvtool
