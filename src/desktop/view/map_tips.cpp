/*
 * Turns a brigade, a zone or a note into the text shown under a resting pointer. Nothing here
 * changes the game: the functions read what they are given and return a fresh string with a line
 * feed between facts. The last line of a brigade's tip comes from BrigadeActivity. An empty string
 * means there is nothing to show, which the map view takes as a cue to hide the tip.
 */
#include "desktop/view/map_tips.h"

#include "core/board/war_game_board.h"
#include "core/board/war_zone.h"
#include "core/game/brellhaven_doc.h"
#include "core/units/field_notes.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"
#include "core/units/brigade.h"
#include "core/units/corps.h"
#include "core/units/division.h"
#include "core/units/unit_codes.h"

namespace {

const char* ArmName(int arm)
{
    switch (arm) {
    case ARM_CAVALRY:
        return "Cavalry";
    case ARM_ARTILLERY:
        return "Artillery";
    // Any other code reads as infantry.
    default:
        return "Infantry";
    }
}

}  // namespace

// The first test that holds decides, so their order is a ranking: a brigade that is both
// retreating and firing reads as Retreating, and its entrenchment shows once it has no waypoint.
std::string BrigadeActivity(const CBrigade& brigade)
{
    if (!brigade.IsOnBoard())
        return "Waiting to arrive";
    if (brigade.GetRetreating())
        return "Retreating";
    if (brigade.GetFiring())
        return "Firing";
    if (brigade.GetFirstWaypoint() != kNoPoint)
        return "Marching";
    if (brigade.GetEntrenchment() > 0)
        return StrFormat("Entrenched (%d%%)", brigade.GetEntrenchment());
    return "Holding";
}

std::string BrigadeTip(const CBrellhavenDoc& doc, const CBrigade& brigade)
{
    std::string division, corps;
    const auto& divisions = doc.GetDivisions();
    // An index at or past the end leaves the name empty, and the tip goes without it.
    if (brigade.GetDivisionIndex() < divisions.GetSize())
        division = divisions[brigade.GetDivisionIndex()]->GetName();
    const auto& corpsList = doc.GetCorpsList();
    if (brigade.GetCorpsIndex() < corpsList.GetSize())
        corps = corpsList[brigade.GetCorpsIndex()]->GetName();
    std::string tip = brigade.GetName();
    tip += StrFormat("\n%s", ArmName(brigade.GetArm()));
    // The comma needs both names; with one, that name stands alone on the line.
    if (!division.empty() || !corps.empty())
        tip += "\n" + division + (division.empty() || corps.empty() ? "" : ", ") + corps;
    if (!brigade.GetCommander().empty())
        tip += "\n" + brigade.GetCommander();
    tip += "\nMen: " + FormatThousands(brigade.GetStrength());
    tip += StrFormat("\nMorale: %d of 100   Fatigue: %d of 100", brigade.GetMorale(), brigade.GetFatigue());
    tip += StrFormat("\nAmmunition: %d of 600", brigade.GetAmmunition());
    tip += "\n" + BrigadeActivity(brigade);
    return tip;
}

std::string ZoneTip(const CBrellhavenDoc& doc, int zone)
{
    const CWarZone* z = doc.GetBoard().GetZone(zone);
    if (!z)
        return {};
    std::string tip = z->GetName();
    const char* sides[2] = {"Union", "Confederate"};
    for (int side = 0; side < 2; ++side) {
        const CasualtyRecord c = z->GetCasualties(side);
        tip += StrFormat("\n%s losses: %s (%s dead, %s wounded, %s missing)", sides[side],
                         FormatThousands(c.m_total).c_str(), FormatThousands(c.m_dead).c_str(),
                         FormatThousands(c.m_wounded).c_str(), FormatThousands(c.m_missing).c_str());
    }
    return tip;
}

std::string NoteTip(const CFieldNote& note)
{
    const std::string& text = note.GetText();
    // Without a line break the search gives npos and substr keeps the whole text; a text that
    // opens with a break gives an empty line.
    std::string line = text.substr(0, text.find_first_of("\r\n"));
    TrimSpaces(line);
    return line;
}
