// The byte layout of every class a game file holds, pinned on small objects
// whose every field has a value of its own, so that no two fields can trade
// places (or widths) without a test noticing. Each expected byte is written
// out here with the field it belongs to; the bytes are read back too, so a
// field read into the wrong member fails as well.

#include "core/archive/archive.h"
#include "core/archive/class_registry.h"
#include "core/archive/ob_array.h"
#include "core/game/brellhaven_doc.h"
#include "core/game/game_classes.h"
#include "core/host/settings_store.h"
#include "core/units/art_brigade.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Cat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Bytes as hex, sixteen to a line, so that a failure shows where they part.
std::string Hex(const Bytes& bytes)
{
    std::string text;
    char buffer[8];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(buffer, sizeof buffer, "%02X%c", bytes[i], i % 16 == 15 ? '\n' : ' ');
        text += buffer;
    }
    return text;
}

// --- the hand-made objects and their bytes --------------------------------------

constexpr std::int32_t k0800 = 962438400;  // July 1, 08:00

void MakeClock(CTimeMgr& clock)
{
    clock.SetSpeed(SPEED_SLOW);
    clock.SetArchivedState(1, k0800 + 8400, 3, k0800 + 9000, CLOCK_STEP);
}

const Bytes kClockFields = {
    0x01, 0x00,              // timer id 1
    0xD0, 0xC5, 0x5D, 0x39,  // time 10:20
    0x03, 0x00,              // phase 3
    0x28, 0xC8, 0x5D, 0x39,  // next time stamp 10:30
    0x02, 0x00,              // run state: single step
    0x04, 0x00,              // speed: slow
    0x00, 0x00,              // night flag
};

void MakeBattleMgr(CBattleMgr& battle)
{
    battle.CountRetreat(0);
    battle.CountRetreat(1);
    battle.CountRetreat(1);
    battle.SetFiringCount(4);
    // Five looks at an empty battle, too few to decide anything.
    const CBrigadeList brigades;
    const CWarGameBoard board;
    for (int i = 0; i < 5; ++i)
        (void)battle.Assess(brigades, board, 0);
}

const Bytes kBattleMgrFields = {
    0x01, 0x00,  // Union retreats
    0x02, 0x00,  // Confederate retreats
    0x03, 0x00,  // all retreats
    0x04, 0x00,  // brigades that fired
    0x14, 0x00,  // assessment interval 20
    0x05, 0x00,  // calls since the last assessment
};

// The cell at row 2, column 3.
void FillCell(CWarCell& cell)
{
    cell.Init(2, 3, 8);
    cell.SetZone(5);
    cell.SetMoveCost(40);
    cell.SetTerrain(0x12);
    cell.SetDefense(60);
    cell.SetCombatActivity(7);
    // Cells keep no spare word and no total.
    cell.AddCasualties(0, CasualtyRecord{9, 11, 12, 13, 99});
    cell.AddCasualties(1, CasualtyRecord{8, 21, 22, 23, 77});
}

std::unique_ptr<CWarCell> MakeCell()
{
    auto cell = std::make_unique<CWarCell>();
    FillCell(*cell);
    return cell;
}

const Bytes kCellFields = {
    0x02, 0x00,                                      // row 2
    0x03, 0x00,                                      // column 3
    0x18, 0x00,                                      // left 24
    0x10, 0x00,                                      // top 16
    0x1C, 0x00, 0x00, 0x00, 0x14, 0x00, 0x00, 0x00,  // centre (28, 20)
    0x08, 0x00,                                      // size 8
    0x05, 0x00,                                      // zone 5, in 16 bits
    0x28, 0x00,                                      // move cost 40
    0x12,                                            // terrain
    0x3C,                                            // defense 60
    0x07,                                            // combat activity
    0x0B, 0x00, 0x0C, 0x00, 0x0D, 0x00,              // Union dead, wounded, missing
    0x15, 0x00, 0x16, 0x00, 0x17, 0x00,              // Confederate dead, wounded, missing
};

std::unique_ptr<CWarZone> MakeZone()
{
    auto zone = std::make_unique<CWarZone>();
    zone->SetNumber(3);
    zone->SetName("Orchard");
    zone->SetKind(ZONE_TOWN);
    zone->SetOutline({{100, 50}, {120, 50}, {110, 70}});
    zone->SetLabelPoint({110, 58});
    zone->SetCasualties(0, CasualtyRecord{1, 20, 30, 40, 90});
    zone->SetCasualties(1, CasualtyRecord{2, 21, 31, 41, 93});
    return zone;
}

const Bytes kZoneFields = {
    0x00, 0x00,                                             // its own (unused) array: no elements
    0x03, 0x00,                                             // number 3
    0x07, 'O', 'r', 'c', 'h', 'a', 'r', 'd',                // name
    0x04,                                                   // kind: town
    0x6E, 0x00, 0x00, 0x00, 0x3A, 0x00, 0x00, 0x00,         // label point (110, 58)
    0x03, 0x00,                                             // three outline points
    0x64, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00,         // (100, 50)
    0x78, 0x00, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00,         // (120, 50)
    0x6E, 0x00, 0x00, 0x00, 0x46, 0x00, 0x00, 0x00,         // (110, 70)
    0x01, 0x00, 0x14, 0x00, 0x1E, 0x00, 0x28, 0x00,         // Union spare, dead, wounded, missing
    0x5A, 0x00, 0x00, 0x00,                                 //   and total
    0x02, 0x00, 0x15, 0x00, 0x1F, 0x00, 0x29, 0x00,         // Confederate spare, dead, wounded, missing
    0x5D, 0x00, 0x00, 0x00,                                 //   and total
};

std::unique_ptr<CArmy> MakeArmy()
{
    auto army = std::make_unique<CArmy>();
    army->SetName("North");
    army->SetCommander("Hale");
    army->SetDescription("Blue coats");
    army->SetCorps({4, 7});
    return army;
}

const Bytes kArmyFields = {
    0x05, 'N', 'o', 'r', 't', 'h',                           // name
    0x04, 'H', 'a', 'l', 'e',                                // commander
    0x0A, 'B', 'l', 'u', 'e', ' ', 'c', 'o', 'a', 't', 's',  // description
    0x02, 0x00, 0x04, 0x00, 0x07, 0x00,                      // corps 4 and 7
};

std::unique_ptr<CCorps> MakeCorps()
{
    auto corps = std::make_unique<CCorps>();
    corps->SetName("First");
    corps->SetCommander("Orme");
    corps->SetDescription("Ridge");
    corps->SetDivisions({0, 2, 5});
    return corps;
}

const Bytes kCorpsFields = {
    0x05, 'F', 'i', 'r', 's', 't',                   // name
    0x04, 'O', 'r', 'm', 'e',                        // commander
    0x05, 'R', 'i', 'd', 'g', 'e',                   // description
    0x03, 0x00, 0x00, 0x00, 0x02, 0x00, 0x05, 0x00,  // divisions 0, 2 and 5
};

std::unique_ptr<CDivision> MakeDivision()
{
    auto division = std::make_unique<CDivision>();
    division->SetCorpsIndex(1);
    division->SetName("Second");
    division->SetCommander("Pell");
    division->SetDescription("Woods");
    division->SetBrigades({10, 11});
    return division;
}

const Bytes kDivisionFields = {
    0x01, 0x00,                          // corps 1
    0x06, 'S', 'e', 'c', 'o', 'n', 'd',  // name
    0x04, 'P', 'e', 'l', 'l',            // commander
    0x05, 'W', 'o', 'o', 'd', 's',       // description
    0x02, 0x00, 0x0A, 0x00, 0x0B, 0x00,  // brigades 10 and 11
};

template <class B>
std::unique_ptr<B> MakeBrigade()
{
    auto b = std::make_unique<B>();
    // Coming on board resets the combat state, so it comes first.
    b->SetOnBoard(1);
    b->SetPending(0);
    b->SetSpeed(300);
    b->SetSide(1);
    b->SetReservedPoint({7, 9});
    b->SetArrivalTime(k0800 + 3600);
    b->SetPositions({200, 100}, {204, 101});
    const Point path[] = {{240, 110}, {260, 120}};
    b->SetPath(path, 2);
    b->SetName("Vale Brigade");
    b->SetFiringFlag(1);
    b->SetRetreatingFlag(0);
    b->SetRating(55);
    b->SetAggressiveness(60);
    b->SetMorale(80);
    b->SetFatigue(25);
    b->SetEntrenchment(10);
    b->SetAmmunition(450);
    b->SetEngagementOrder(2);
    b->SetDisengagementOrder(1);
    b->SetAim(135, 3);
    b->SetRecentCasualties(12);
    b->SetStrength(1500);
    b->SetCasualtyCounters(40, 90, 15);
    b->SetInitialStrength(1645);
    b->SetCorpsIndex(1);
    b->SetDivisionIndex(2);
    b->SetCommander("Wren");
    b->SetDescription("Veterans");
    return b;
}

const Bytes kNoWaypoint = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};

// What every arm writes; artillery adds its ammunition after it.
const Bytes kBrigadeFields = Cat({
    {
        0x2C, 0x01,                                      // speed 300
        0x01,                                            // side: Confederate
        0x01,                                            // on board
        0x00,                                            // not pending
        0x07, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00,  // reserved point (7, 9)
        0x10, 0xB3, 0x5D, 0x39,                          // arrival 09:00
        0xC8, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,  // position (200, 100)
        0xCC, 0x00, 0x00, 0x00, 0x65, 0x00, 0x00, 0x00,  // move position (204, 101)
        0xF0, 0x00, 0x00, 0x00, 0x6E, 0x00, 0x00, 0x00,  // waypoint (240, 110)
        0x04, 0x01, 0x00, 0x00, 0x78, 0x00, 0x00, 0x00,  // waypoint (260, 120)
    },
    kNoWaypoint, kNoWaypoint, kNoWaypoint, kNoWaypoint, kNoWaypoint, kNoWaypoint,
    {
        0x0C, 'V', 'a', 'l', 'e', ' ', 'B', 'r', 'i', 'g', 'a', 'd', 'e',  // name
        0x01,                                    // firing
        0x00,                                    // not retreating
        0x37,                                    // rating 55
        0x3C,                                    // aggressiveness 60
        0x50,                                    // morale 80
        0x19,                                    // fatigue 25
        0x0A,                                    // entrenchment 10
        0xC2, 0x01,                              // ammunition 450
        0x02,                                    // engagement order 2
        0x01,                                    // disengagement order 1
        0x87, 0x00,                              // aim 135
        0x03,                                    // inclination 3
        0x0C, 0x00,                              // recent casualties 12
        0xDC, 0x05,                              // strength 1500
        0x28, 0x00,                              // dead 40
        0x5A, 0x00,                              // wounded 90
        0x0F, 0x00,                              // missing 15
        0x6D, 0x06, 0x00, 0x00,                  // initial strength 1645
        0x01, 0x00,                              // corps 1
        0x02, 0x00,                              // division 2
        0x04, 'W', 'r', 'e', 'n',                // commander
        0x08, 'V', 'e', 't', 'e', 'r', 'a', 'n', 's',  // description
    },
});

// The record that precedes the first object of a class: new-class tag, schema,
// name length and name.
Bytes NewClass(const std::string& name, std::uint8_t schema = 3)
{
    return Cat({{0xFF, 0xFF, schema, 0x00, static_cast<std::uint8_t>(name.size()), 0x00},
                Bytes(name.begin(), name.end())});
}

// A cell of a laid-out grid: its place and nothing else.
Bytes LaidOutCellFields(int row, int column)
{
    auto u16 = [](int v) { return Bytes{static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)}; };
    auto i32 = [&](int v) { return Cat({u16(v), {0x00, 0x00}}); };
    return Cat({u16(row), u16(column), u16(column * 8), u16(row * 8),  // row, column, left, top
                i32(column * 8 + 4), i32(row * 8 + 4),                   // centre
                u16(8),                                                  // size
                Bytes(2 + 2 + 1 + 1 + 1 + 12, 0x00)});  // zone, move cost, terrain, defense, activity, casualties
}

// A whole board of laid-out cells, but for the one filled at row 2, column 3:
// 53 rows, each an object array of 80 cells. The first row and the first cell
// name their classes, which become index 1 (rows) and 3 (cells, after the first
// row, object 2); every later row and cell names its class by that index.
Bytes GridFields()
{
    Bytes bytes = {0x35, 0x00};
    auto append = [&](const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); };
    for (int r = 0; r < 53; ++r) {
        append(r == 0 ? NewClass("CObArray", 0) : Bytes{0x01, 0x80});
        append({0x50, 0x00});
        for (int c = 0; c < 80; ++c) {
            append(r == 0 && c == 0 ? NewClass("CWarCell") : Bytes{0x03, 0x80});
            append(r == 2 && c == 3 ? kCellFields : LaidOutCellFields(r, c));
        }
    }
    return bytes;
}

// --- checks -------------------------------------------------------------------

Bytes StoredObject(CObject& object)
{
    CArchive out;
    out.WriteObject(&object);
    return out.TakeBytes();
}

std::unique_ptr<CObject> LoadedObject(const Bytes& bytes)
{
    CArchive in(bytes, GameClassRegistry());
    std::unique_ptr<CObject> object = in.ReadOwnedObject<CObject>();
    EXPECT_EQ(in.GetRemaining(), 0u);
    return object;
}

TEST(SavedLayout, EveryClassOfTheFileWritesAndReadsItsFieldsInOrder)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<CObject>()> make;
        Bytes expected;
    };
    const Case cases[] = {
        {"cell", [] { return MakeCell(); }, Cat({NewClass("CWarCell"), kCellFields})},
        {"zone", [] { return MakeZone(); }, Cat({NewClass("CWarZone"), kZoneFields})},
        {"board row",
         [] {
             auto row = std::make_unique<CObArray>();
             row->Add(MakeCell());
             row->Add(MakeCell());
             return row;
         },
         // Schema 0; the second cell names its class by index 3 (row class 1, row 2).
         Cat({NewClass("CObArray", 0), {0x02, 0x00}, NewClass("CWarCell"), kCellFields, {0x03, 0x80},
              kCellFields})},
        {"army", [] { return MakeArmy(); }, Cat({NewClass("CArmy"), kArmyFields})},
        {"corps", [] { return MakeCorps(); }, Cat({NewClass("CCorps"), kCorpsFields})},
        {"division", [] { return MakeDivision(); }, Cat({NewClass("CDivision"), kDivisionFields})},
        {"infantry", [] { return MakeBrigade<CInfBrigade>(); },
         Cat({NewClass("CInfBrigade"), kBrigadeFields})},
        {"cavalry", [] { return MakeBrigade<CCavBrigade>(); },
         Cat({NewClass("CCavBrigade"), kBrigadeFields})},
        {"artillery",
         [] {
             auto battery = MakeBrigade<CArtBrigade>();
             battery->SetAmmunitionType(AMMO_CASE_SHOT);
             return battery;
         },
         Cat({NewClass("CArtBrigade"), kBrigadeFields, {0x02}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CObject> made = c.make();
        EXPECT_EQ(Hex(StoredObject(*made)), Hex(c.expected));

        // Read back into a fresh object of the same class and written again.
        std::unique_ptr<CObject> loaded = LoadedObject(c.expected);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetRuntimeClass(), made->GetRuntimeClass());
        EXPECT_EQ(Hex(StoredObject(*loaded)), Hex(c.expected));
    }
}

TEST(SavedLayout, ReadFieldsLandInTheirMembers)
{
    // A round trip cannot see two fields that are swapped on both ways; the
    // loaded members can.
    std::unique_ptr<CObject> object = LoadedObject(Cat({NewClass("CInfBrigade"), kBrigadeFields}));
    const auto& b = dynamic_cast<const CInfBrigade&>(*object);
    EXPECT_EQ(b.GetSpeed(), 300);
    EXPECT_EQ(b.GetSide(), 1);
    EXPECT_EQ(b.GetOnBoard(), 1);
    EXPECT_EQ(b.GetPending(), 0);
    EXPECT_EQ(b.GetReservedPoint(), (Point{7, 9}));
    EXPECT_EQ(b.GetArrivalTime(), k0800 + 3600);
    EXPECT_EQ(b.GetPoint(0), (Point{200, 100}));
    EXPECT_EQ(b.GetPoint(1), (Point{204, 101}));
    EXPECT_EQ(b.GetPathSlots()[1], (Point{260, 120}));
    EXPECT_EQ(b.GetName(), "Vale Brigade");
    EXPECT_EQ(b.GetFiring(), 1);
    EXPECT_EQ(b.GetRetreating(), 0);
    EXPECT_EQ(b.GetRating(), 55);
    EXPECT_EQ(b.GetAggressiveness(), 60);
    EXPECT_EQ(b.GetMorale(), 80);
    EXPECT_EQ(b.GetFatigue(), 25);
    EXPECT_EQ(b.GetEntrenchment(), 10);
    EXPECT_EQ(b.GetAmmunition(), 450);
    EXPECT_EQ(b.GetEngagementOrder(), 2);
    EXPECT_EQ(b.GetDisengagementOrder(), 1);
    EXPECT_EQ(b.GetAim(), 135);
    EXPECT_EQ(b.GetInclination(), 3);
    EXPECT_EQ(b.GetRecentCasualties(), 12);
    EXPECT_EQ(b.GetStrength(), 1500);
    EXPECT_EQ(b.GetDead(), 40);
    EXPECT_EQ(b.GetWounded(), 90);
    EXPECT_EQ(b.GetMissing(), 15);
    EXPECT_EQ(b.GetInitialStrength(), 1645u);
    EXPECT_EQ(b.GetCorpsIndex(), 1);
    EXPECT_EQ(b.GetDivisionIndex(), 2);
    EXPECT_EQ(b.GetCommander(), "Wren");
    EXPECT_EQ(b.GetDescription(), "Veterans");

    object = LoadedObject(Cat({NewClass("CWarCell"), kCellFields}));
    const auto& cell = dynamic_cast<const CWarCell&>(*object);
    EXPECT_EQ(cell.GetRow(), 2);
    EXPECT_EQ(cell.GetColumn(), 3);
    EXPECT_EQ(cell.GetLeft(), 24);
    EXPECT_EQ(cell.GetTop(), 16);
    EXPECT_EQ(cell.GetCenter(), (Point{28, 20}));
    EXPECT_EQ(cell.GetZone(), 5);
    EXPECT_EQ(cell.GetMoveCost(), 40);
    EXPECT_EQ(cell.GetDefense(), 60);
    EXPECT_EQ(cell.GetCombatActivity(), 7);
    EXPECT_EQ(cell.GetCasualties(0), (CasualtyRecord{0, 11, 12, 13, 0}));
    EXPECT_EQ(cell.GetCasualties(1), (CasualtyRecord{0, 21, 22, 23, 0}));

    object = LoadedObject(Cat({NewClass("CWarZone"), kZoneFields}));
    const auto& zone = dynamic_cast<const CWarZone&>(*object);
    EXPECT_EQ(zone.GetNumber(), 3);
    EXPECT_EQ(zone.GetKind(), ZONE_TOWN);
    EXPECT_EQ(zone.GetLabelPoint(), (Point{110, 58}));
    EXPECT_EQ(zone.GetCasualties(0), (CasualtyRecord{1, 20, 30, 40, 90}));
    EXPECT_EQ(zone.GetCasualties(1), (CasualtyRecord{2, 21, 31, 41, 93}));

    object = LoadedObject(Cat({NewClass("CDivision"), kDivisionFields}));
    const auto& division = dynamic_cast<const CDivision&>(*object);
    EXPECT_EQ(division.GetCorpsIndex(), 1);
    EXPECT_EQ(division.GetName(), "Second");
    EXPECT_EQ(division.GetCommander(), "Pell");
    EXPECT_EQ(division.GetDescription(), "Woods");
}

TEST(SavedLayout, ClockAndBattleManagerAreWrittenInPlace)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    {
        CTimeMgr clock;
        MakeClock(clock);
        CArchive out;
        clock.Serialize(out);
        EXPECT_EQ(Hex(out.GetBytes()), Hex(kClockFields));

        // The stored speed is read past; the rest lands in its members.
        CTimeMgr loaded;
        CArchive in(kClockFields, GameClassRegistry());
        loaded.Serialize(in);
        EXPECT_EQ(in.GetRemaining(), 0u);
        EXPECT_EQ(loaded.GetTimerId(), 1);
        EXPECT_EQ(loaded.GetTime(), k0800 + 8400);
        EXPECT_EQ(loaded.GetPhase(), 3);
        EXPECT_EQ(loaded.GetNextStamp(), k0800 + 9000);
        EXPECT_EQ(loaded.GetRunState(), CLOCK_STEP);
    }

    CBattleMgr battle;
    MakeBattleMgr(battle);
    CArchive out;
    battle.Serialize(out);
    EXPECT_EQ(Hex(out.GetBytes()), Hex(kBattleMgrFields));

    CBattleMgr loaded;
    CArchive in(kBattleMgrFields, GameClassRegistry());
    loaded.Serialize(in);
    EXPECT_EQ(in.GetRemaining(), 0u);
    EXPECT_EQ(loaded.GetRetreats(0), 1);
    EXPECT_EQ(loaded.GetRetreats(1), 2);
    EXPECT_EQ(loaded.GetTotalRetreats(), 3);
    EXPECT_EQ(loaded.GetFiringCount(), 4);
    EXPECT_EQ(loaded.GetCheckInterval(), 20);
    EXPECT_EQ(loaded.GetCheckCounter(), 5);
}

TEST(SavedLayout, TheGameFileIsTheDocumentsMembersInOrder)
{
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    CBrellhavenDoc doc;
    MakeClock(doc.GetClock());
    MakeBattleMgr(doc.GetBattleMgr());
    doc.GetBoard().CreateGrid();
    FillCell(*doc.GetBoard().GetCell(2, 3));
    doc.GetBoard().AddZone(MakeZone());
    doc.GetArmies().Add(MakeArmy());
    doc.GetCorpsList().Add(MakeCorps());
    doc.GetDivisions().Add(MakeDivision());
    doc.GetBrigades().Add(MakeBrigade<CInfBrigade>());
    auto battery = MakeBrigade<CArtBrigade>();
    battery->SetAmmunitionType(AMMO_CASE_SHOT);
    doc.GetBrigades().Add(std::move(battery));

    const Bytes expected = Cat({
        kClockFields,
        kBattleMgrFields,
        // The board: its rows of cells, then its zones.
        GridFields(),
        {0x01, 0x00}, NewClass("CWarZone"), kZoneFields,
        {0x01, 0x00}, NewClass("CArmy"), kArmyFields,
        {0x01, 0x00}, NewClass("CCorps"), kCorpsFields,
        {0x01, 0x00}, NewClass("CDivision"), kDivisionFields,
        {0x02, 0x00}, NewClass("CInfBrigade"), kBrigadeFields,
        NewClass("CArtBrigade"), kBrigadeFields, {0x02},
    });
    EXPECT_EQ(Hex(doc.StoreGame()), Hex(expected));
}

}  // namespace
