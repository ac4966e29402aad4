/*
 * Turns a loaded document into one ordered JSON object, built from small helpers for each kind of
 * game object. GameToJson walks the document's lists and board, and the helpers copy values out
 * through getters without changing the game. Names and other game texts pass through Utf8 on the
 * way. Nearly all values come from the document; two clock fields are read from the file's bytes
 * instead.
 */
#include "brvtool/game_json.h"

#include "core/archive/archive.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/game_classes.h"
#include "core/toolkit/calendar.h"
#include "core/units/art_brigade.h"

#include <string>

namespace brvtool {

// Each byte is taken as the code point of the same number, so bytes from 0x80 up become two: 0xE9
// gives 0xC3 0xA9. Text that is already UTF-8 would be encoded a second time. The conversion
// matters because nlohmann::json by default throws on invalid UTF-8 when it prints.
std::string Utf8(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    // The unsigned type is needed: as a signed char, a byte from 0x80 up would be negative and
    // pass the ASCII test below.
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

using Json = nlohmann::ordered_json;

Json PointJson(Point p)
{
    return Json::array({p.x, p.y});
}

// Gives the stored number and a readable form of the same moment, so a reader can compare exactly
// and still see the date.
Json TimeJson(std::int32_t seconds)
{
    return Json{{"seconds", seconds}, {"text", CBattleTime(seconds).Format("%B %#d, %#I:%M:%S %p")}};
}

// fileBytes must hold at least 18 bytes, since subspan does not check its range. They must also be
// the bytes of the game in the document, or the two stored fields would describe another file.
Json ClockJson(const CTimeMgr& clock, std::span<const std::uint8_t> fileBytes)
{
    Json j{{"timerId", clock.GetTimerId()},
           {"time", TimeJson(clock.GetTime())},
           {"phase", clock.GetPhase()},
           {"nextStamp", TimeJson(clock.GetNextStamp())},
           {"runState", clock.GetRunState()}};
    // Loading keeps the live speed and night state; show what the file says.
    CArchive ar(fileBytes.subspan(14, 4), GameClassRegistry());
    // The reads advance through the four bytes, so their order matters: the speed is at offsets 14
    // and 15, the night state at 16 and 17.
    j["storedSpeed"] = ar.ReadU16();
    j["storedNight"] = ar.ReadU16();
    return j;
}

Json BattleMgrJson(const CBattleMgr& bm)
{
    return Json{{"retreats", Json::array({bm.GetRetreats(0), bm.GetRetreats(1)})},
                {"totalRetreats", bm.GetTotalRetreats()},
                {"firingCount", bm.GetFiringCount()},
                {"checkInterval", bm.GetCheckInterval()},
                {"checkCounter", bm.GetCheckCounter()}};
}

// Cells pass false and get only the dead, wounded and missing; zones pass true and get the spare
// and total fields too. The total is the stored m_total, not a sum made here, so a dump can show
// the two disagreeing.
Json CasualtiesJson(const CasualtyRecord& r, bool withSpareAndTotal)
{
    Json j;
    if (withSpareAndTotal)
        j["spare"] = r.m_spare;
    j["dead"] = r.m_dead;
    j["wounded"] = r.m_wounded;
    j["missing"] = r.m_missing;
    if (withSpareAndTotal)
        j["total"] = r.m_total;
    return j;
}

Json CellsJson(const CWarGameBoard& board)
{
    Json cells = Json::array();
    // Cells appear in the order the board visits them, and each carries its row and column, so a
    // reader need not rely on its place in the array.
    board.ForEachWarCell([&](const CWarCell& cell) {
        cells.push_back(Json{{"row", cell.GetRow()},
                             {"column", cell.GetColumn()},
                             {"zone", cell.GetZone()},
                             {"moveCost", cell.GetMoveCost()},
                             {"terrain", cell.GetTerrain()},
                             {"defense", cell.GetDefense()},
                             {"combatActivity", cell.GetCombatActivity()},
                             {"casualties", Json::array({CasualtiesJson(cell.GetCasualties(0), false),
                                                         CasualtiesJson(cell.GetCasualties(1), false)})}});
    });
    return cells;
}

Json ZonesJson(const CWarGameBoard& board)
{
    Json zones = Json::array();
    // Zones are asked for by number, starting at 1 and including the count itself, so zone 1 is at
    // index 0 of the array.
    for (std::size_t n = 1; n <= board.GetZoneCount(); ++n) {
        const CWarZone* zone = board.GetZone(static_cast<int>(n));
        Json outline = Json::array();
        for (Point p : zone->GetOutline())
            outline.push_back(PointJson(p));
        zones.push_back(Json{{"number", zone->GetNumber()},
                             {"name", Utf8(zone->GetName())},
                             {"kind", zone->GetKind()},
                             {"labelPoint", PointJson(zone->GetLabelPoint())},
                             {"outline", outline},
                             {"casualties", Json::array({CasualtiesJson(zone->GetCasualties(0), true),
                                                         CasualtiesJson(zone->GetCasualties(1), true)})},
                             {"elements", zone->GetSize()}});
    }
    return zones;
}

// Works for any type with these three getters; armies, corps and divisions use it. Brigades write
// the same keys themselves, because there the name stands apart from the other two.
template <class T>
Json NamedJson(const T& unit)
{
    return Json{{"name", Utf8(unit.GetName())},
                {"commander", Utf8(unit.GetCommander())},
                {"description", Utf8(unit.GetDescription())}};
}

// index is the brigade's position in the document's list, passed in because it is not read from
// the brigade itself.
Json BrigadeJson(const CBrigade& b, std::size_t index)
{
    Json path = Json::array();
    for (Point p : b.GetPathSlots())
        path.push_back(PointJson(p));
    Json j{{"index", index},
           {"class", b.GetRuntimeClass()->m_className},
           {"speed", b.GetSpeed()},
           {"side", b.GetSide()},
           {"onBoard", b.GetOnBoard()},
           {"pending", b.GetPending()},
           {"reservedPoint", PointJson(b.GetReservedPoint())},
           {"arrivalTime", TimeJson(b.GetArrivalTime())},
           {"position", PointJson(b.GetPoint(0))},
           {"movePosition", PointJson(b.GetPoint(1))},
           {"path", path},
           {"name", Utf8(b.GetName())},
           {"firing", b.GetFiring()},
           {"retreating", b.GetRetreating()},
           {"rating", b.GetRating()},
           {"aggressiveness", b.GetAggressiveness()},
           {"morale", b.GetMorale()},
           {"fatigue", b.GetFatigue()},
           {"entrenchment", b.GetEntrenchment()},
           {"ammunition", b.GetAmmunition()},
           {"engagementOrder", b.GetEngagementOrder()},
           {"disengagementOrder", b.GetDisengagementOrder()},
           {"aim", b.GetAim()},
           {"inclination", b.GetInclination()},
           {"recentCasualties", b.GetRecentCasualties()},
           {"strength", b.GetStrength()},
           {"dead", b.GetDead()},
           {"wounded", b.GetWounded()},
           {"missing", b.GetMissing()},
           {"initialStrength", b.GetInitialStrength()},
           {"corpsIndex", b.GetCorpsIndex()},
           {"divisionIndex", b.GetDivisionIndex()},
           {"commander", Utf8(b.GetCommander())},
           {"description", Utf8(b.GetDescription())}};
    // Only artillery has this key; for other brigades it is left out rather than set to null, so a
    // consumer must test for it.
    if (const auto* art = dynamic_cast<const CArtBrigade*>(&b))
        j["ammunitionType"] = art->GetAmmunitionType();
    return j;
}

}  // namespace

// The document must be loaded already, and fileBytes must be what it was loaded from. Keys keep
// the order in which they are added here, as ordered_json does not sort them.
Json GameToJson(const CBrellhavenDoc& doc, std::span<const std::uint8_t> fileBytes)
{
    Json armies = Json::array();
    for (const auto& army : doc.GetArmies()) {
        Json j = NamedJson(*army);
        j["corps"] = army->GetCorps();
        armies.push_back(j);
    }
    Json corps = Json::array();
    for (const auto& c : doc.GetCorpsList()) {
        Json j = NamedJson(*c);
        j["divisions"] = c->GetDivisions();
        corps.push_back(j);
    }
    Json divisions = Json::array();
    for (const auto& d : doc.GetDivisions()) {
        Json j{{"corpsIndex", d->GetCorpsIndex()}};
        // update adds the three name fields behind corpsIndex, which therefore stays the first key
        // of a division.
        j.update(NamedJson(*d));
        j["brigades"] = d->GetBrigades();
        divisions.push_back(j);
    }
    Json brigades = Json::array();
    for (std::size_t i = 0; i < doc.GetBrigades().GetSize(); ++i)
        brigades.push_back(BrigadeJson(*doc.GetBrigades()[i], i));

    return Json{{"clock", ClockJson(doc.GetClock(), fileBytes)},
                {"battleManager", BattleMgrJson(doc.GetBattleMgr())},
                {"cells", CellsJson(doc.GetBoard())},
                {"zones", ZonesJson(doc.GetBoard())},
                {"armies", armies},
                {"corps", corps},
                {"divisions", divisions},
                {"brigades", brigades}};
}

}  // namespace brvtool
