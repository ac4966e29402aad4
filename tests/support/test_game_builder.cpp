/*
 * Fills a document with a fixed, made-up game: terrain and zones, one army, corps and division a
 * side, and the full set of brigades. Values are constants or are worked out from a row, column or
 * index, never at random, so tests can rely on them. BuildTestGame empties the document, then sets
 * the clock, the board, the hierarchy and the brigades. The parts refer to each other by list
 * index, so the order in which they are added matters.
 */
#include "test_game_builder.h"

#include "core/game/brellhaven_doc.h"
#include "core/units/art_brigade.h"

#include <memory>
#include <string>

namespace {

const char* const kGivenNames[] = {"Aldous", "Benedikt", "Corwin", "Dashiell", "Ephraim", "Fenwick", "Gideon",
                                   "Hollis", "Ignatz", "Jaspar", "Kellan", "Lucan"};
const char* const kFamilyNames[] = {"Ashgrove", "Brannock", "Corvell", "Dunmore", "Elsworth", "Fairhollow",
                                    "Greystan", "Hawkridge", "Ivelle", "Jorvik", "Kestrane"};

std::string CommanderName(int i)
{
    // With 12 given and 11 family names, a pair comes back only after 132 brigades. For i = 13 the
    // indexes are 1 and 65 % 11 = 10, giving "Col. Benedikt Kestrane".
    return std::string("Col. ") + kGivenNames[i % 12] + " " + kFamilyNames[(i * 5) % 11];
}

void BuildBoard(CWarGameBoard& board)
{
    board.CreateGrid();
    for (int r = 0; r < BOARD_ROWS; ++r) {
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            CWarCell* cell = board.GetCell(r, c);
            std::uint8_t terrain = 0;
            std::uint16_t cost = 40;
            // Scatters trees over about one cell in eleven; row 1, column 5 gives 7 + 15 = 22 and
            // has them.
            if ((r * 7 + c * 3) % 11 == 0) {
                terrain |= TERRAIN_TREES;
                cost = 50;
            }
            // Hills are added to the terrain bits already set and leave the cost alone: columns 60
            // to 69 get the first kind, 70 and up the second.
            if (c >= 60)
                terrain |= c >= 70 ? TERRAIN_HILL2 : TERRAIN_HILL1;
            // The road comes after the trees so that its cost wins: row 26, column 9 keeps its
            // trees bit but costs 20, not 50.
            if (r == 26) {
                terrain |= TERRAIN_ROAD;
                cost = 20;
            }
            // Row 26 is left out so that the road keeps its cost of 20 where it crosses this
            // column. Elsewhere the river overrides the cost: row 10 gets 60, row 11 gets 0.
            if (c == 30 && r != 26) {
                terrain |= TERRAIN_RIVER;
                cost = r % 10 == 0 ? 60 : 0;  // fords every ten rows
            }
            cell->SetTerrain(terrain);
            cell->SetMoveCost(cost);
            // These numbers must match the ones given to the two zones below, z + 1.
            cell->SetZone(c < 40 ? 1 : 2);
            // Ranges from 10 on open low ground to 30 + 40 = 70 among trees from column 60 on.
            cell->SetDefense(static_cast<std::uint8_t>((terrain & TERRAIN_TREES ? 30 : 10) + (c >= 60 ? 40 : 0)));
        }
    }
    // A little past fighting, so that counters travel through files too.
    CasualtyRecord fought{};
    fought.m_dead = 12;
    fought.m_wounded = 40;
    fought.m_missing = 7;
    // Neighbouring cells take the same losses under different side indexes, 0 and 1.
    board.GetCell(20, 45)->AddCasualties(0, fought);
    board.GetCell(20, 46)->AddCasualties(1, fought);
    board.GetCell(20, 46)->SetCombatActivity(35);

    const char* const names[] = {"Harrow Fields", "Culver Heights"};
    const std::uint8_t kinds[] = {ZONE_FIELD, ZONE_WOODED_HILL};
    for (int z = 0; z < 2; ++z) {
        auto zone = std::make_unique<CWarZone>();
        zone->SetNumber(static_cast<std::uint16_t>(z + 1));
        zone->SetName(names[z]);
        zone->SetKind(kinds[z]);
        // The outlines span x 0 to 319 and 320 to 639, so they adjoin without overlapping.
        const int left = z * 320;
        zone->SetOutline({{left, 0}, {left + 319, 0}, {left + 319, 423}, {left, 423}});
        zone->SetLabelPoint({left + 160, 212});
        CasualtyRecord tally{};
        tally.m_spare = static_cast<std::uint16_t>(z + 1);
        tally.m_dead = static_cast<std::uint16_t>(3 * z + 2);
        tally.m_wounded = 9;
        tally.m_missing = 1;
        // The total has to agree with its parts: 2 + 9 + 1 = 12 for the first zone, 5 + 9 + 1 = 15
        // for the second.
        tally.m_total = static_cast<std::uint32_t>(tally.m_dead + tally.m_wounded + tally.m_missing);
        zone->SetCasualties(z, tally);
        board.AddZone(std::move(zone));
    }
}

void BuildHierarchy(CBrellhavenDoc& doc)
{
    const char* const armyNames[] = {"Army of the Potomac", "Army of Northern Virginia"};
    const char* const generals[] = {"Gen. Thaddeus Wren", "Gen. Ambrose Kittering"};
    for (int side = 0; side < kArmyCount; ++side) {
        auto army = std::make_unique<CArmy>();
        army->SetName(armyNames[side]);
        army->SetCommander(generals[side]);
        army->SetDescription(side == 0 ? "Marched north through the night to hold the crossroads." : "");
        // Each pass adds one army, one corps and one division, so in lists that start empty the
        // side number is also the index of its corps and division.
        army->SetCorps({static_cast<std::uint16_t>(side)});
        doc.GetArmies().Add(std::move(army));

        auto corps = std::make_unique<CCorps>();
        corps->SetName(side == 0 ? "First Corps" : "Kittering's Corps");
        corps->SetCommander(side == 0 ? "Maj. Gen. Oren Halloway" : "Lt. Gen. Silas Ferrand");
        corps->SetDivisions({static_cast<std::uint16_t>(side)});
        doc.GetCorpsList().Add(std::move(corps));

        auto division = std::make_unique<CDivision>();
        division->SetCorpsIndex(static_cast<std::uint16_t>(side));
        division->SetName(side == 0 ? "Halloway's Division" : "Ferrand's Division");
        division->SetCommander(side == 0 ? "Brig. Gen. Lemuel Starke" : "Brig. Gen. Cyrus Pell");
        division->SetDescription("The whole of its side's strength, for testing.");
        std::vector<std::uint16_t> members;
        // The ranges are half-open and meet at kFirstConfederateBrigade, so each brigade index
        // falls in exactly one division. Only indexes are stored; the brigades themselves are
        // added later.
        const int first = side == 0 ? 0 : kFirstConfederateBrigade;
        const int last = side == 0 ? kFirstConfederateBrigade : kBrigadeCount;
        for (int b = first; b < last; ++b)
            members.push_back(static_cast<std::uint16_t>(b));
        division->SetBrigades(std::move(members));
        doc.GetDivisions().Add(std::move(division));
    }
}

std::unique_ptr<CBrigade> MakeBrigade(int i)
{
    std::unique_ptr<CBrigade> brigade;
    // Of every ten brigades the last is artillery, the one before it cavalry and the other eight
    // infantry. The ammunition type is set through the derived pointer before it is moved into the
    // base one.
    if (i % 10 == 9) {
        auto art = std::make_unique<CArtBrigade>();
        art->SetAmmunitionType(static_cast<std::uint8_t>(i % 4));
        brigade = std::move(art);
    } else if (i % 10 == 8) {
        brigade = std::make_unique<CCavBrigade>();
    } else {
        brigade = std::make_unique<CInfBrigade>();
    }
    const int side = SideOfBrigadeIndex(i);
    brigade->SetSide(static_cast<std::uint8_t>(side));
    brigade->SetName(std::to_string(i % 66 + 1) + (side == 0 ? " Union Brigade" : " Southern Brigade"));
    brigade->SetCommander(CommanderName(i));
    brigade->SetDescription(i % 3 == 0 ? "Raised in the hill country; steady under fire." : "");
    // BuildHierarchy gives each side one corps and one division, at the index equal to the side.
    brigade->SetCorpsIndex(static_cast<std::uint16_t>(side));
    brigade->SetDivisionIndex(static_cast<std::uint16_t>(side));
    brigade->SetSpeed(static_cast<std::uint16_t>(i % 10 == 8 ? 200 : 100));
    brigade->SetStrength(static_cast<std::uint16_t>(1200 + 13 * i));
    // Always 200 above the present strength: i = 10 gives 1330 now and 1530 at first. The casualty
    // counters below cycle separately and do not add up to that gap.
    brigade->SetInitialStrength(1400u + 13u * static_cast<std::uint32_t>(i));
    brigade->SetCasualtyCounters(static_cast<std::uint16_t>(i % 50), static_cast<std::uint16_t>(i % 120),
                                 static_cast<std::uint16_t>(i % 30));
    // The remainders keep these ratings within a byte and below 100: morale runs from 60 to 99,
    // fatigue from 0 to 24.
    brigade->SetMorale(static_cast<std::uint8_t>(60 + i % 40));
    brigade->SetFatigue(static_cast<std::uint8_t>(i % 25));
    brigade->SetAggressiveness(static_cast<std::uint8_t>(40 + i % 30));
    brigade->SetRating(static_cast<std::uint8_t>(50 + i % 50));
    brigade->SetAmmunition(static_cast<std::uint16_t>(600 - i % 100));
    brigade->SetEngagementOrder(static_cast<std::uint8_t>(i % kEngagementOrderCount));
    brigade->SetDisengagementOrder(static_cast<std::uint8_t>(i % kDisengagementOrderCount));
    brigade->SetAim(static_cast<std::uint16_t>(side == 0 ? 180 : 0), static_cast<std::uint8_t>(i % 10 == 9 ? 50 : 0));
    // Apart from brigade 0, the two coordinates differ in sign, so swapping them changes the
    // point.
    brigade->SetReservedPoint({i, -i});
    // Arrivals are spread over seven times, from the start to 600 * 6 = 3600 after it.
    brigade->SetArrivalTime(kTestGameStartTime + 600 * (i % 7));

    // Every third brigade is already fighting on the map, some on the march.
    if (i % 3 == 0) {
        // Side 0 stands at x 40 to 192 and the other at 448 to 600, with y from 20 to 396, all
        // inside the zone outlines.
        const int x = side == 0 ? 40 + (i % 20) * 8 : 600 - (i % 20) * 8;
        const int y = 20 + (i % 48) * 8;
        brigade->SetOnBoard(1);
        brigade->SetPending(0);
        brigade->SetPoint(x, y, 0);
        brigade->SetPoint(x, y, 1);
        brigade->SetEntrenchment(static_cast<std::uint8_t>(i % 5 == 0 ? 30 : 0));
        // Within this branch an even index means every sixth brigade. Its path leads towards the
        // other side: from (88, 68), side 0's brigade 6 goes to (104, 68) and then (120, 76).
        if (i % 2 == 0) {
            const Point path[] = {{x + (side == 0 ? 16 : -16), y}, {x + (side == 0 ? 32 : -32), y + 8}};
            brigade->SetPath(path, 2);
        }
    }
    return brigade;
}

}  // namespace

void BuildTestGame(CBrellhavenDoc& doc)
{
    // Emptying first lets a document be built again; leftover entries would shift the indexes that
    // the hierarchy relies on.
    doc.DeleteContents();
    doc.GetClock().SetArchivedState(1, kTestGameStartTime, 0, kTestGameStartTime, CLOCK_STOPPED);
    BuildBoard(doc.GetBoard());
    BuildHierarchy(doc);
    // Brigades must be added in ascending order, because the divisions already hold their list
    // positions.
    for (int i = 0; i < kBrigadeCount; ++i)
        doc.GetBrigades().Add(MakeBrigade(i));
}
