#include "brvtool/battle_report.h"

#include "brvtool/game_json.h"

#include "core/game/brellhaven_doc.h"
#include "core/game/settings.h"
#include "core/toolkit/calendar.h"

namespace brvtool {

using Json = nlohmann::ordered_json;

std::string TimeStamp(std::int32_t t)
{
    const CBattleTime time(t);
    return ShortDateText(time) + " " + TimeText(time);
}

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
    e["text"] = Utf8(note.GetText());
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
    if (m_out) {
        *m_out << e.dump() << '\n';
    }
}

Json OutcomeJson(const CBrellhavenDoc& doc, long long ticks, const CEventLog& log)
{
    SideStats u;
    SideStats c;
    doc.GetBattleMgr().GetSideStats(SIDE_UNION, u);
    doc.GetBattleMgr().GetSideStats(SIDE_CONFEDERATE, c);
    return Json{{"time", TimeStamp(doc.GetClock().GetTime())},
                {"ticks", ticks},
                {"winner", log.Winner() ? Json(*log.Winner()) : Json(nullptr)},
                {"basis", log.Basis() ? Json(*log.Basis()) : Json(nullptr)},
                {"sides", Json::array({StatsJson(u), StatsJson(c)})}};
}

}  // namespace brvtool
