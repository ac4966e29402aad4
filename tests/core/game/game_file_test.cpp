/*
 * Checks that a whole game survives being stored and loaded, that damaged files are refused with
 * nothing half loaded, and that saving never harms what is already on disk. Most tests build a
 * sound game with BuildTestGame, change one thing in the document, its bytes or the target path,
 * and look at the result. Loading and saving by bytes or by SaveGame report through a
 * GameFileResult, while the document's open and save handlers speak through the message box and
 * file dialog, which are global hooks that the helper classes here install and remove.
 */
#include "core/archive/ob_array.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/file_dialog.h"
#include "core/host/message_box.h"
#include "core/units/art_brigade.h"
#include "temp_dir.h"
#include "test_game_builder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <cstring>
#include <iterator>
#include <limits>
#include <map>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// The tests rely on this giving equal bytes at each call, since they address fields by fixed
// offsets.
Bytes TestGameBytes()
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    return doc.StoreGame();
}

// Holds after a refused load. The clock and battle manager are left out because a refusal does not
// reset them.
void ExpectEmptyGame(const CBrellhavenDoc& doc)
{
    EXPECT_FALSE(doc.GetBoard().HasCells());
    EXPECT_TRUE(doc.GetBoard().GetMisshapenRows().IsEmpty());
    EXPECT_EQ(doc.GetBoard().GetZoneCount(), 0u);
    EXPECT_EQ(doc.GetArmies().GetSize(), 0u);
    EXPECT_EQ(doc.GetCorpsList().GetSize(), 0u);
    EXPECT_EQ(doc.GetDivisions().GetSize(), 0u);
    EXPECT_EQ(doc.GetBrigades().GetSize(), 0u);
}

// Counts the entries directly inside the folder, with links and subfolders included, so a leftover
// temporary file shows up as one too many.
std::size_t FileCount(const TempDir& dir)
{
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir.Path()), {}));
}

// A file that cannot be opened reads as no bytes, so a comparison with expected contents fails
// instead of throwing.
Bytes ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Takes the place of the message box for as long as it lives: it keeps each text and returns the
// preset answer at once. The hook is global and the destructor clears it rather than restoring an
// earlier box, so two of these must not overlap.
class RecordingBox : public host::IMessageBox
{
public:
    RecordingBox() { host::SetMessageBox(this); }
    ~RecordingBox() override { host::SetMessageBox(nullptr); }
    host::MsgAnswer Show(const std::string& text, host::MsgButtons, host::MsgIcon) override
    {
        shown.push_back(text);
        return answer;
    }
    std::vector<std::string> shown;
    // Set this before the call that will ask; the same answer is given until it is changed.
    host::MsgAnswer answer = host::MsgAnswer::Ok;
};

TEST(GameFile, WriteReadWriteGivesTheSameBytes)
{
    const Bytes first = TestGameBytes();
    CBrellhavenDoc doc;
    GameFileResult result = doc.LoadGameBytes(first);
    ASSERT_TRUE(result.ok) << result.detail;
    EXPECT_EQ(doc.StoreGame(), first);

    // What files do not carry comes back empty.
    const CBrigade* b = doc.GetBrigades()[0];
    EXPECT_TRUE(b->GetAttackers().empty());
    EXPECT_EQ(b->GetShownPicture(0), nullptr);
    EXPECT_EQ(b->GetNotesWindow(), nullptr);
    EXPECT_EQ(doc.GetBoard().GetCell(20, 45)->GetCasualties(0).m_dead, 12);
    // Zones keep the spare and total figures of their casualties in the file. Cells do not, as the
    // next test shows.
    EXPECT_EQ(doc.GetBoard().GetZone(2)->GetCasualties(1).m_spare, 2);
    EXPECT_EQ(doc.GetBoard().GetZone(2)->GetCasualties(1).m_total, 15u);
    // The arm comes back with the object's class, which the archive records by name or number for
    // each element of the list.
    EXPECT_EQ(doc.GetBrigades()[9]->GetArm(), ARM_ARTILLERY);
    EXPECT_EQ(doc.GetBrigades()[8]->GetArm(), ARM_CAVALRY);
    EXPECT_EQ(doc.GetBrigades()[0]->GetName(), "1 Union Brigade");
}

TEST(GameFile, CellsLoseWhatFilesDoNotKeep)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    CWarCell* cell = doc.GetBoard().GetCell(3, 4);
    CasualtyRecord record{};
    // Three figures go in and only the dead may come out: the comparison below expects 1 in the
    // second field and zero elsewhere, so 9 and 77 must be gone.
    record.m_spare = 9;
    record.m_dead = 1;
    record.m_total = 77;
    cell->AddCasualties(1, record);
    // Occupants and attackers are links between live objects, not stored data, so both must be
    // empty after loading.
    cell->AddOccupant(doc.GetBrigades()[0]);
    doc.GetBrigades()[1]->AddAttacker(doc.GetBrigades()[70]);

    CBrellhavenDoc loaded;
    ASSERT_TRUE(loaded.LoadGameBytes(doc.StoreGame()).ok);
    const CWarCell* back = loaded.GetBoard().GetCell(3, 4);
    EXPECT_EQ(back->GetCasualties(1), (CasualtyRecord{0, 1, 0, 0, 0}));
    EXPECT_EQ(back->GetOccupantCount(0) + back->GetOccupantCount(1), 0u);
    EXPECT_TRUE(loaded.GetBrigades()[1]->GetAttackers().empty());
}

// Pins the format byte by byte, so that a change in field order or width fails here even when
// storing and loading still agree with each other. Numbers are little-endian. The clock takes
// 2+4+2+4+2+2+2 = 18 bytes and the battle manager 12, which puts the row count at offset 30.
TEST(GameFile, ByteLayout)
{
    const Bytes b = TestGameBytes();
    auto at = [&](std::size_t offset, const Bytes& expected) {
        return Bytes(b.begin() + static_cast<long>(offset), b.begin() + static_cast<long>(offset + expected.size())) ==
               expected;
    };
    // Clock: timer 1, the time, phase 0, the next stamp, stopped, normal speed, day.
    EXPECT_TRUE(at(0, {0x01, 0x00, 0x00, 0xA5, 0x5D, 0x39, 0x00, 0x00, 0x00, 0xA5, 0x5D, 0x39, 0x01, 0x00, 0x03,
                       0x00, 0x00, 0x00}));
    // Battle manager: four zero counters, interval 20, counter 0.
    EXPECT_TRUE(at(18, {0, 0, 0, 0, 0, 0, 0, 0, 0x14, 0x00, 0, 0}));
    // 0x35 is 53, the number of rows.
    EXPECT_TRUE(at(30, {0x35, 0x00}));
    // A class seen for the first time is written as FFFF, its schema, the length of its name and
    // the name. The row's cell count follows, 0x50 or 80, so the record takes 2+2+2+8+2 = 16 bytes
    // and the cell class starts at 48.
    EXPECT_TRUE(at(32, {0xFF, 0xFF, 0x00, 0x00, 0x08, 0x00, 'C', 'O', 'b', 'A', 'r', 'r', 'a', 'y', 0x50, 0x00}));
    EXPECT_TRUE(at(48, {0xFF, 0xFF, 0x03, 0x00, 0x08, 0x00, 'C', 'W', 'a', 'r', 'C', 'e', 'l', 'l'}));
    // First cell: row 0, column 0, left 0, top 0, centre (4, 4), size 8; 37 bytes.
    EXPECT_TRUE(at(62, {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 8, 0}));
    const std::size_t cell = 37;
    // A class seen before is written as its number with the top bit set: 0x8003 is class 3, the
    // cell class. Each cell after the first therefore takes 2+37 = 39 bytes.
    EXPECT_TRUE(at(62 + cell, {0x03, 0x80, 0x00, 0x00, 0x01, 0x00}));  // next cell: row 0, column 1
    // The first cell ends at 99 and the other 79 cells take 39 bytes each, so the second row
    // starts at 99 + 3081 = 3180.
    const std::size_t secondRow = 62 + cell + 79 * (2 + cell);
    EXPECT_TRUE(at(secondRow, {0x01, 0x80, 0x50, 0x00, 0x03, 0x80, 0x01, 0x00, 0x00, 0x00}));
}

// Truncations at many places, each rejected with the format message and an
// empty game; the clock and battle manager keep what they had.
TEST(GameFile, TruncatedFilesAreRejected)
{
    const Bytes whole = TestGameBytes();
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    // Set once for the whole loop: every refused load must leave these values standing, not just
    // the first.
    doc.GetClock().SetArchivedState(1, 12345, 2, 12345, CLOCK_RUNNING);
    std::vector<std::size_t> cuts;
    // The first 120 lengths are tried one by one, which cuts through the clock, the battle
    // manager, both class records and the whole first cell (bytes 62 to 98).
    for (std::size_t n = 0; n < 120; ++n)
        cuts.push_back(n);
    // Steps of 211 bytes are five cell records of 39 and 16 bytes more, so successive cuts within
    // the cells fall at different places in a record.
    for (std::size_t n = 120; n < whole.size(); n += 211)
        cuts.push_back(n);
    // With just the last byte gone, nothing before the end of the last object can give the damage
    // away.
    cuts.push_back(whole.size() - 1);
    for (std::size_t n : cuts) {
        SCOPED_TRACE(n);
        GameFileResult result = doc.LoadGameBytes(std::span(whole.data(), n));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Unexpected file format.");
        ExpectEmptyGame(doc);
        EXPECT_EQ(doc.GetClock().GetTime(), 12345);
        EXPECT_EQ(doc.GetClock().GetPhase(), 2);
    }
}

TEST(GameFile, DamagedFramingIsRejected)
{
    const Bytes whole = TestGameBytes();
    // The first cell starts at 62 and is 37 bytes long, so the tag of the second is at 99. At that
    // point numbers 1 to 4 are taken: row class, first row, cell class, first cell.
    const std::size_t secondCellTag = 62 + 37;
    struct Patch
    {
        const char* what;
        std::size_t offset;
        Bytes bytes;
    };
    // Offsets 34 and 50 are the schemas of the two class records, 52 is the length of the cell
    // class's name and 54 its first letter. At the second cell's tag, 0x8002 asks for a class but
    // number 2 is a row, 0x8009 is not yet assigned, 0x0001 asks for an object but finds a class,
    // and 0x0004 is the first cell again, which two places cannot own.
    const Patch patches[] = {
        {"row class with schema 3", 34, {0x03, 0x00}},
        {"cell class with schema 2", 50, {0x02, 0x00}},
        {"unknown class", 54, {'X'}},
        {"class name of 64 bytes", 52, {0x40, 0x00}},
        {"cell tag naming the row object", secondCellTag, {0x02, 0x80}},
        {"cell tag naming an unassigned class", secondCellTag, {0x09, 0x80}},
        {"object tag naming a class", secondCellTag, {0x01, 0x00}},
        {"cell owned twice", secondCellTag, {0x04, 0x00}},
        {"a wild escaped tag", secondCellTag, {0xFF, 0x7F}},
        {"row count 54", 30, {0x36, 0x00}},
        {"huge row count", 30, {0xFF, 0xFF}},
    };
    CBrellhavenDoc doc;
    for (const Patch& p : patches) {
        SCOPED_TRACE(p.what);
        // Each patch starts from a sound copy and overwrites without changing the length, so
        // faults do not add up.
        Bytes damaged = whole;
        std::copy(p.bytes.begin(), p.bytes.end(), damaged.begin() + static_cast<long>(p.offset));
        GameFileResult result = doc.LoadGameBytes(damaged);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Unexpected file format.");
        ExpectEmptyGame(doc);
    }
    // A single byte after the last brigade is refused too: the game must end exactly where the
    // file ends.
    Bytes longer = whole;
    longer.push_back(0);
    EXPECT_EQ(doc.LoadGameBytes(longer).message, "Unexpected file format.");
    EXPECT_EQ(doc.LoadGameBytes(Bytes{}).message, "Unexpected file format.");
}

// Every rule a loaded game must keep, each broken once in an otherwise sound game.
TEST(GameFile, BrokenRulesAreRejected)
{
    using Damage = std::function<void(CBrellhavenDoc&)>;
    // Takes an int so the cases can use plain numbers; the document keeps ownership of the
    // brigade.
    auto brigade = [](CBrellhavenDoc& d, int i) { return d.GetBrigades()[static_cast<std::size_t>(i)]; };
    // Storing does not check these rules, which is what lets a broken game reach the loader. Many
    // cases sit just past a limit: brigade 65 is the last Union one and 66 the first Confederate,
    // and removing index 117 leaves 117 of the 118 brigades.
    const std::pair<const char*, Damage> cases[] = {
        {"cell in zone 0", [](CBrellhavenDoc& d) { d.GetBoard().GetCell(5, 5)->SetZone(0); }},
        {"cell in zone 3 of 2", [](CBrellhavenDoc& d) { d.GetBoard().GetCell(52, 79)->SetZone(3); }},
        {"cell at the wrong place", [](CBrellhavenDoc& d) { d.GetBoard().GetCell(1, 2)->Init(2, 1, 8); }},
        {"cell of size 16", [](CBrellhavenDoc& d) { d.GetBoard().GetCell(1, 0)->Init(1, 0, 16); }},
        {"zone numbered 3", [](CBrellhavenDoc& d) { d.GetBoard().GetZone(2)->SetNumber(3); }},
        {"zone of kind 5", [](CBrellhavenDoc& d) { d.GetBoard().GetZone(1)->SetKind(5); }},
        {"117 brigades", [](CBrellhavenDoc& d) { d.GetBrigades().RemoveAt(117); }},
        {"a missing brigade", [](CBrellhavenDoc& d) { d.GetBrigades().SetAt(50, nullptr); }},
        {"a missing zone", [](CBrellhavenDoc& d) { d.GetBoard().Zones().SetAt(0, nullptr); }},
        {"Union brigade on side 1", [=](CBrellhavenDoc& d) { brigade(d, 65)->SetSide(1); }},
        {"Confederate brigade on side 0", [=](CBrellhavenDoc& d) { brigade(d, 66)->SetSide(0); }},
        {"one army", [](CBrellhavenDoc& d) { d.GetArmies().RemoveAt(1); }},
        {"three armies", [](CBrellhavenDoc& d) { d.GetArmies().Add(std::make_unique<CArmy>()); }},
        {"army lists a missing corps", [](CBrellhavenDoc& d) { d.GetArmies()[0]->SetCorps({0, 2}); }},
        {"army lists the other side's corps", [](CBrellhavenDoc& d) { d.GetArmies()[0]->SetCorps({0, 1}); }},
        {"corps lists a missing division", [](CBrellhavenDoc& d) { d.GetCorpsList()[1]->SetDivisions({1, 7}); }},
        {"corps does not list its division", [](CBrellhavenDoc& d) { d.GetCorpsList()[1]->SetDivisions({}); }},
        {"division of a missing corps", [](CBrellhavenDoc& d) { d.GetDivisions()[0]->SetCorpsIndex(4); }},
        {"division lists a brigade twice", [](CBrellhavenDoc& d) {
             // Brigade 0 is in this division already, so adding it again makes the duplicate while
             // every index stays valid.
             auto list = d.GetDivisions()[0]->GetBrigades();
             list.push_back(0);
             d.GetDivisions()[0]->SetBrigades(list);
         }},
        {"division lists a missing brigade", [](CBrellhavenDoc& d) {
             auto list = d.GetDivisions()[1]->GetBrigades();
             // The brigades are numbered 0 to 117, so 118 is the first index that does not exist.
             list.push_back(118);
             d.GetDivisions()[1]->SetBrigades(list);
         }},
        {"brigade of a missing division", [=](CBrellhavenDoc& d) { brigade(d, 3)->SetDivisionIndex(2); }},
        {"brigade of the other division", [=](CBrellhavenDoc& d) { brigade(d, 3)->SetDivisionIndex(1); }},
        {"brigade of the wrong corps", [=](CBrellhavenDoc& d) { brigade(d, 70)->SetCorpsIndex(0); }},
        {"position off the map", [=](CBrellhavenDoc& d) { brigade(d, 1)->SetPositions({640, 10}, {-1, -1}); }},
        {"move position half empty", [=](CBrellhavenDoc& d) { brigade(d, 1)->SetPositions({-1, -1}, {-1, 5}); }},
        {"on board without a place", [=](CBrellhavenDoc& d) { brigade(d, 0)->SetPositions({-1, -1}, {-1, -1}); }},
        {"waypoint off the map", [=](CBrellhavenDoc& d) {
             // The map is 80 by 53 cells of 8, or 640 by 424, so y may reach 423 at most; in the
             // same way x = 640 is refused above.
             const Point path[] = {{10, 10}, {10, 424}};
             brigade(d, 2)->SetPath(path, 2);
         }},
        {"gap in the path", [=](CBrellhavenDoc& d) {
             // A point of (-1, -1) means no waypoint. It may not stand between two real ones.
             const Point path[] = {{10, 10}, {-1, -1}, {20, 20}};
             brigade(d, 2)->SetPath(path, 3);
         }},
        {"engagement order 4", [=](CBrellhavenDoc& d) { brigade(d, 4)->SetEngagementOrder(4); }},
        {"disengagement order 3", [=](CBrellhavenDoc& d) { brigade(d, 4)->SetDisengagementOrder(3); }},
        {"ammunition type 4",
         [=](CBrellhavenDoc& d) { static_cast<CArtBrigade*>(brigade(d, 9))->SetAmmunitionType(4); }},
        {"run state 3", [](CBrellhavenDoc& d) { d.GetClock().SetArchivedState(1, 0, 0, 0, 3); }},
        {"phase 6", [](CBrellhavenDoc& d) { d.GetClock().SetArchivedState(1, 0, 6, 0, CLOCK_STOPPED); }},
        {"a moment before the battle",
         [](CBrellhavenDoc& d) {
             // The time itself is wrong here while the next stamp stays valid, so the refusal must
             // come from the check on the time.
             d.GetClock().SetArchivedState(1, kCalendarFirst.GetTime() - 1, 0, kTestGameStartTime, CLOCK_STOPPED);
         }},
        {"a moment after the battle",
         [](CBrellhavenDoc& d) {
             d.GetClock().SetArchivedState(1, kCalendarLast.GetTime() + 1, 0, kTestGameStartTime, CLOCK_STOPPED);
         }},
        {"the last second of 32 bits",
         [](CBrellhavenDoc& d) {
             // Any arithmetic that adds to this time in 32 bits would overflow, so the range has
             // to be checked before the value is used.
             d.GetClock().SetArchivedState(1, std::numeric_limits<std::int32_t>::max(), 0, kTestGameStartTime,
                                           CLOCK_STOPPED);
         }},
    };
    CBrellhavenDoc loaded;
    for (const auto& [what, damage] : cases) {
        SCOPED_TRACE(what);
        // A fresh game for each case keeps the faults apart, while the loading document is reused
        // and must be empty after each refusal.
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        damage(doc);
        GameFileResult result = loaded.LoadGameBytes(doc.StoreGame());
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Unexpected file format.");
        // The player sees one general message; the detail names the rule, and its wording is not
        // fixed here.
        EXPECT_FALSE(result.detail.empty());
        ExpectEmptyGame(loaded);
    }
}

// The board's cells as files carry them: an object array of copies of the
// cells of each row.
CTypedObArray<CObArray> RowsOf(const CWarGameBoard& board)
{
    CTypedObArray<CObArray> rows;
    // The rows own their copies, so a test can remove or replace cells without touching the board
    // they came from.
    for (int r = 0; r < BOARD_ROWS; ++r) {
        auto row = std::make_unique<CObArray>();
        for (int c = 0; c < BOARD_COLUMNS; ++c)
            row->Add(std::make_unique<CWarCell>(*board.GetCell(r, c)));
        rows.Add(std::move(row));
    }
    return rows;
}

// The game's file with these rows in place of the board's cells.
Bytes StoreWithRows(CBrellhavenDoc& doc, CTypedObArray<CObArray>& rows)
{
    // One archive carries the whole game because classes and objects are numbered across it. The
    // order must be that of StoreGame; the rows and the zones together stand where the board would
    // write itself.
    CArchive ar;
    doc.GetClock().Serialize(ar);
    doc.GetBattleMgr().Serialize(ar);
    rows.SerializeElements(ar);
    doc.GetBoard().Zones().SerializeElements(ar);
    doc.GetArmies().Serialize(ar);
    doc.GetCorpsList().Serialize(ar);
    doc.GetDivisions().Serialize(ar);
    doc.GetBrigades().Serialize(ar);
    return ar.TakeBytes();
}

TEST(GameFile, TheBoardStoresItsCellsAsRowsOfCells)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    CTypedObArray<CObArray> rows = RowsOf(doc.GetBoard());
    const Bytes asRows = StoreWithRows(doc, rows);
    // Also proves StoreWithRows faithful: with undamaged rows it gives the game's own bytes, so a
    // refusal in the next test comes from the damage and not from the helper.
    EXPECT_EQ(doc.StoreGame(), asRows);

    CBrellhavenDoc loaded;
    ASSERT_TRUE(loaded.LoadGameBytes(asRows).ok);
    EXPECT_TRUE(loaded.GetBoard().GetMisshapenRows().IsEmpty());
    EXPECT_EQ(loaded.StoreGame(), asRows);
}

// Rows that are not 53 object arrays of 80 battle cells, each refused with the
// first fault in the order the game reads the board: zones, then rows and
// their cells.
TEST(GameFile, RowsThatAreNotTheGridAreRejected)
{
    using Damage = std::function<void(CBrellhavenDoc&, CTypedObArray<CObArray>&)>;
    // The cast is unchecked, so this may be used only where the row exists and still holds a
    // battle cell at that place.
    auto cellOf = [](CTypedObArray<CObArray>& rows, int r, int c) {
        return static_cast<CWarCell*>(rows[static_cast<std::size_t>(r)]->GetAt(static_cast<std::size_t>(c)));
    };
    // Builds a row whose 80 cells carry the right place, size and zone, so that when it is added
    // as row 53 the number of rows is the only fault.
    auto fullRow = [](int r) {
        auto row = std::make_unique<CObArray>();
        for (int c = 0; c < BOARD_COLUMNS; ++c) {
            auto cell = std::make_unique<CWarCell>();
            cell->Init(r, c, CELL_SIZE);
            cell->SetZone(1);
            row->Add(std::move(cell));
        }
        return row;
    };
    struct Case
    {
        const char* what;
        Damage damage;
        const char* fault;
    };
    // The last three cases hold two faults each, and the expected text tells which one the loader
    // must report first.
    const Case cases[] = {
        {"no rows", [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows.RemoveAll(); },
         "the board has 0 rows, not 53"},
        {"52 rows", [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows.RemoveAt(52); },
         "the board has 52 rows, not 53"},
        {"54 rows", [=](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows.Add(fullRow(53)); },
         "the board has 54 rows, not 53"},
        {"a missing row", [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows.SetAt(10, nullptr); },
         "row 10 is not a row of cells"},
        {"row that is a zone",
         [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) {
             // A zone can stand in an array of rows and holds 80 proper cells here, so its class
             // is the only thing wrong. Being some kind of object array is not enough for a row.
             auto zone = std::make_unique<CWarZone>();
             for (int c = 0; c < BOARD_COLUMNS; ++c) {
                 auto cell = std::make_unique<CWarCell>();
                 cell->Init(7, c, CELL_SIZE);
                 cell->SetZone(1);
                 zone->Add(std::move(cell));
             }
             rows.SetAt(7, std::move(zone));
         },
         "row 7 is not a row of cells"},
        {"row of 79 cells", [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows[4]->RemoveAt(79); },
         "row 4 has 79 cells, not 80"},
        {"row of 81 cells",
         [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows[4]->Add(std::make_unique<CWarCell>()); },
         "row 4 has 81 cells, not 80"},
        {"a missing cell", [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows[2]->SetAt(5, nullptr); },
         "cell (2, 5) is not a battle cell"},
        {"cell that is an army",
         [](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) { rows[8]->SetAt(3, std::make_unique<CArmy>()); },
         "cell (8, 3) is not a battle cell"},
        {"a misplaced cell before a short row",
         [=](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) {
             // Row 1 is checked with its cells before the length of row 4 is looked at, so the
             // misplaced cell is reported.
             cellOf(rows, 1, 2)->Init(2, 1, CELL_SIZE);
             rows[4]->RemoveAt(79);
         },
         "cell (1, 2) says it is at (2, 1)"},
        {"a short row before a misplaced cell",
         [=](CBrellhavenDoc&, CTypedObArray<CObArray>& rows) {
             // The same two kinds of fault the other way round: row 4 now comes before the cell in
             // row 9.
             rows[4]->RemoveAt(79);
             cellOf(rows, 9, 2)->Init(2, 1, CELL_SIZE);
         },
         "row 4 has 79 cells, not 80"},
        {"a misnumbered zone and a short row",
         [](CBrellhavenDoc& d, CTypedObArray<CObArray>& rows) {
             // The zones follow the rows in the file, yet their fault is reported first. The
             // loader must therefore have read the rows and zones before it judges the rows.
             d.GetBoard().GetZone(2)->SetNumber(3);
             rows[4]->RemoveAt(79);
         },
         "zone 2 is numbered 3"},
    };
    CBrellhavenDoc loaded;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBrellhavenDoc doc;
        BuildTestGame(doc);
        // The copies are taken before the damage, so each case starts from sound rows.
        CTypedObArray<CObArray> rows = RowsOf(doc.GetBoard());
        c.damage(doc, rows);
        GameFileResult result = loaded.LoadGameBytes(StoreWithRows(doc, rows));
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, "Unexpected file format.");
        EXPECT_EQ(result.detail, c.fault);
        ExpectEmptyGame(loaded);
    }
}

TEST(GameFile, ElementsOfTheWrongClassAreRejected)
{
    // A division where the brigade list expects a brigade: the class record says division.
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    Bytes bytes = doc.StoreGame();
    CArchive tail;
    // Written by an archive of its own, so the division's class is new to it and is recorded in
    // full by name. That lets these bytes be joined to another archive's, where a class number
    // would mean something else.
    tail.WriteCount(1);
    CDivision stray;
    tail.WriteObject(&stray);
    // Replace the armies, corps, divisions and brigades with: 1 army that is a division.
    CArchive head;
    // The same order as in a whole game, stopping after the board, where the army list is expected
    // next.
    doc.GetClock().Serialize(head);
    doc.GetBattleMgr().Serialize(head);
    doc.GetBoard().Serialize(head);
    Bytes damaged = head.GetBytes();
    damaged.insert(damaged.end(), tail.GetBytes().begin(), tail.GetBytes().end());
    CBrellhavenDoc loaded;
    GameFileResult result = loaded.LoadGameBytes(damaged);
    EXPECT_EQ(result.message, "Unexpected file format.");
    ExpectEmptyGame(loaded);
}

// After the board, the army list names objects the board has read already.
TEST(GameFile, TheBoardsObjectsNamedAgainAreRejected)
{
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    CArchive head;
    doc.GetClock().Serialize(head);
    doc.GetBattleMgr().Serialize(head);
    doc.GetBoard().Serialize(head);
    // Classes and objects share one numbering: the row class is 1, the first row
    // 2, the cell class 3, the first row's cells 4..83, the second row 84, and so
    // on to the last row's cells, 4216..4295.
    const std::pair<const char*, std::uint16_t> named[] = {
        {"the first row", 2}, {"the first cell", 4}, {"the last row", 4215}, {"the last cell", 4295}};
    for (const auto& [what, index] : named) {
        SCOPED_TRACE(what);
        Bytes damaged = head.GetBytes();
        // A count of 1, then the object's number with its low byte first: 4215 is 0x1077 and
        // becomes 77 10.
        const Bytes oneArmy = {0x01, 0x00, static_cast<std::uint8_t>(index), static_cast<std::uint8_t>(index >> 8)};
        damaged.insert(damaged.end(), oneArmy.begin(), oneArmy.end());
        CBrellhavenDoc loaded;
        GameFileResult result = loaded.LoadGameBytes(damaged);
        EXPECT_EQ(result.message, "Unexpected file format.");
        // The numbers are valid and name real objects, so the refusal must rest on their class:
        // none of them is an army.
        EXPECT_EQ(result.detail, "bad class");
        ExpectEmptyGame(loaded);
    }
}

TEST(GameFile, OpeningTellsThePlayerOnceAndKeepsTheGameWhenTheFileIsMissing)
{
    RecordingBox box;
    TempDir dir;
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    doc.SetModifiedFlag();
    doc.SetPathName(dir / "played.brv");
    // A missing file is noticed before the current game is given up, so the brigades, the modified
    // flag and the path all stay.
    EXPECT_FALSE(doc.OnOpenDocument(dir / "absent.brv"));
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0], (dir / "absent.brv") + " was not found.");
    EXPECT_EQ(doc.GetBrigades().GetSize(), 118u);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), dir / "played.brv");

    // Once the game has been emptied there is nothing left to save.
    WriteFile(dir / "empty.brv", {});
    // This file exists, so the old game is dropped before the contents prove unusable. The path
    // must go with it, or a later save could offer the old name for an empty game.
    EXPECT_FALSE(doc.OnOpenDocument(dir / "empty.brv"));
    EXPECT_EQ(box.shown.back(), "Unexpected file format.");
    ExpectEmptyGame(doc);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), "");
}

TEST(GameFile, OpeningAGoodFileReadiesIt)
{
    RecordingBox box;
    TempDir dir;
    WriteFile(dir / "game.brv", TestGameBytes());
    CBrellhavenDoc doc;
    // Set beforehand so that the check below proves that opening clears it.
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnOpenDocument(dir / "game.brv"));
    EXPECT_TRUE(box.shown.empty());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(doc.GetPathName(), dir / "game.brv");
    EXPECT_EQ(doc.GetBattleMgr().GetCheckInterval(), 20);
    EXPECT_EQ(doc.GetClock().GetTime(), kTestGameStartTime);
}

TEST(GameFile, SavingWritesTheGameAndClearsTheModifiedFlag)
{
    RecordingBox box;
    TempDir dir;
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    doc.SetModifiedFlag();
    ASSERT_TRUE(doc.OnSaveDocument(dir / "saved.brv"));
    EXPECT_FALSE(doc.IsModified());
    // Storing again after the save gives the same bytes, so saving does not alter the game.
    EXPECT_EQ(ReadFile(dir / "saved.brv"), doc.StoreGame());
    EXPECT_TRUE(fs::exists(dir / "saved.brvrec"));
    EXPECT_EQ(FileCount(dir), 2u);  // the game and its record; no temporary file left behind
    EXPECT_TRUE(box.shown.empty());
}

TEST(GameFile, AFailedSaveLeavesTheOldFileAsItWas)
{
    RecordingBox box;
    TempDir dir;
    const std::string target = dir / "keep.brv";
    // These bytes are no game, which does not matter: a save must not depend on what it replaces.
    const Bytes old = {1, 2, 3, 4, 5};
    WriteFile(target, old);

    CBrellhavenDoc doc;
    BuildTestGame(doc);
    doc.SetModifiedFlag();

    // The disk refuses the write part way through.
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // The write fails with EFBIG instead of the signal ending the program.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Lowers the soft limit alone. The hard limit stays, so the old value can be put back without
    // special rights.
    rlimit small = saved;
    // Far below the size of a game, whose second row of cells already starts at offset 3180, so
    // the write starts and then fails.
    small.rlim_cur = 4096;
    ::setrlimit(RLIMIT_FSIZE, &small);
    // The outcome is kept and checked once the limit is lifted, so that the test's own output is
    // not cut off by it.
    bool ok = doc.OnSaveDocument(target);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Restored after the limit, so the signal stays ignored for as long as a write could still
    // raise it.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(ok);
    ASSERT_EQ(box.shown.size(), 1u);
    EXPECT_EQ(box.shown[0], "Disk full while accessing " + target + ".");

    // The game cannot be written at all: a zone outline too long for its count.
    std::vector<Point> outline(70000, Point{1, 1});
    // 70000 points exceed 65535, the most a 16-bit count can hold, so this save fails while the
    // game is being encoded, before the disk matters.
    doc.GetBoard().GetZone(1)->SetOutline(outline);
    EXPECT_FALSE(doc.OnSaveDocument(target));
    EXPECT_EQ(box.shown.back(), "Failed to save document.");

    // Holds after both failures: the old bytes are there, the game still counts as unsaved, and
    // neither a temporary file nor a record lies beside the target.
    EXPECT_EQ(ReadFile(target), old);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(FileCount(dir), 1u);
}

TEST(GameFile, SaveTargetsThatAreNoFile)
{
    TempDir dir;
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    EXPECT_EQ(doc.SaveGame("").message, "Invalid filename.");
    EXPECT_EQ(doc.SaveGame(dir / "").message, "Invalid filename.");
    // A save does not create missing folders; it reports the full path as not found.
    EXPECT_EQ(doc.SaveGame(dir / "no/such/folder.brv").message, (dir / "no/such/folder.brv") + " was not found.");
}

// Answers each save-as question with one fixed path, where an empty path stands for cancelling.
// Like RecordingBox it registers itself globally and clears the hook when destroyed, so the
// lifetimes of two dialogs must not overlap.
class AnswerSaveAs : public host::IFileDialog
{
public:
    explicit AnswerSaveAs(std::string path) : m_path(std::move(path)) { host::SetFileDialog(this); }
    ~AnswerSaveAs() override { host::SetFileDialog(nullptr); }
    std::string AskSavePath(const std::string&) override
    {
        ++asked;
        return m_path;
    }
    int asked = 0;

private:
    std::string m_path;
};

TEST(GameFile, SaveModifiedAsksOnlyForUnsavedWork)
{
    RecordingBox box;
    TempDir dir;
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    // An unmodified game may be left at once. True means that the caller may go on, whether or not
    // anything was saved.
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(box.shown.empty());

    doc.SetModifiedFlag();
    box.answer = host::MsgAnswer::Cancel;
    EXPECT_FALSE(doc.SaveModified());
    EXPECT_EQ(box.shown.back(), "The current game has not been saved.  Do you wish to save it to a file?");
    // Declining lets the caller go on but saves nothing, so the modified flag stays set.
    box.answer = host::MsgAnswer::No;
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_TRUE(doc.IsModified());

    box.answer = host::MsgAnswer::Yes;
    {
        // The inner block ends this dialog's life before the next one registers; otherwise its
        // destructor would clear the newer hook. Cancelling the dialog counts as not saved, so the
        // caller must stop.
        AnswerSaveAs cancelled("");
        EXPECT_FALSE(doc.SaveModified());
        EXPECT_EQ(cancelled.asked, 1);
    }
    // Even with a path already known the player is asked, and the file goes to the chosen name
    // alone.
    doc.SetPathName(dir / "came-from.brv");
    AnswerSaveAs dialog(dir / "chosen.brv");
    EXPECT_TRUE(doc.SaveModified());
    EXPECT_EQ(dialog.asked, 1);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(fs::exists(dir / "chosen.brv"));
    EXPECT_FALSE(fs::exists(dir / "came-from.brv"));
}

// Answers the save-as dialog from a list (then cancels) and records what the game
// offered it and which files it was told about.
class ScriptedSaveAs : public host::IFileDialog
{
public:
    explicit ScriptedSaveAs(std::vector<std::string> answers) : answers(std::move(answers))
    {
        host::SetFileDialog(this);
    }
    ~ScriptedSaveAs() override { host::SetFileDialog(nullptr); }
    std::string AskSavePath(const std::string& proposedPath) override
    {
        // Recorded before the answer is looked up, so a question that ends in a cancel is listed
        // as well.
        proposals.push_back(proposedPath);
        // An empty path means cancel. Without this end a dialog that is asked again after each
        // refusal would never finish.
        if (answers.empty())
            return {};
        std::string next = answers.front();
        answers.erase(answers.begin());
        return next;
    }
    void UsedGameFile(const std::string& path) override { used.push_back(path); }

    std::vector<std::string> answers;
    std::vector<std::string> proposals;
    std::vector<std::string> used;
};

TEST(GameFile, TheScenariosAreKnownByTheirNamesAlone)
{
    // Letter case and the folder do not matter; the last part of the path is compared as a whole.
    for (const char* path : {"july1.brv", "/opt/game/july2.brv", "bin/JULY3.BRV", "July1.Brv"})
        EXPECT_TRUE(CBrellhavenDoc::IsScenarioFile(path)) << path;
    // A name that merely begins or ends like a scenario's is free, and so is a game in a folder
    // that bears such a name.
    for (const char* path : {"", "july4.brv", "july1.brv.bak", "myjuly1.brv", "/july1.brv/game.brv", "july1"})
        EXPECT_FALSE(CBrellhavenDoc::IsScenarioFile(path)) << path;
}

// A game opened from a scenario and saved: the dialog offers no scenario, a scenario's
// name typed in is refused and asked again, and the scenario keeps its bytes.
TEST(GameFile, NoGameIsSavedOverAScenario)
{
    RecordingBox box;
    TempDir dir;
    const std::string scenario = dir / "july1.brv";
    const std::string mine = dir / "mine.brv";
    {
        CBrellhavenDoc builder;
        BuildTestGame(builder);
        // SaveGame itself accepts a scenario's name, which is how the test makes one. The refusals
        // below come from the calls that serve the player. Without a record, the scenario is the
        // one file in the folder.
        ASSERT_TRUE(builder.SaveGame(scenario, CBrellhavenDoc::WithRecord::no).ok);
    }
    const Bytes before = ReadFile(scenario);
    CBrellhavenDoc doc;
    // The first two answers are refused, the second although no such file exists in the folder;
    // the third is accepted.
    ScriptedSaveAs dialog({scenario, dir / "JULY3.BRV", mine});
    ASSERT_TRUE(doc.OnOpenDocument(scenario));
    // Moves the clock so that the game differs from the scenario, and a save over it would change
    // its bytes.
    doc.GetClock().SetTime(doc.GetClock().GetTime() + 600);
    doc.SetModifiedFlag();
    box.answer = host::MsgAnswer::Yes;
    EXPECT_TRUE(doc.SaveModified());
    // Three questions with nothing proposed: a game opened from a scenario must not offer that
    // scenario's path.
    EXPECT_EQ(dialog.proposals, (std::vector<std::string>{"", "", ""}));
    // The question whether to save comes first, then one refusal for each scenario name.
    ASSERT_EQ(box.shown.size(), 3u);
    EXPECT_EQ(box.shown[1], "\"july1.brv\" is one of the battle's scenarios and is never saved over.  Please choose "
                            "another name for your game.");
    // Twelve characters cover the opening quote, the nine of the name, the closing quote and a
    // space. The name is shown as typed, not in the scenario's own spelling.
    EXPECT_EQ(box.shown[2].substr(0, 12), "\"JULY3.BRV\" ");
    EXPECT_EQ(ReadFile(scenario), before);
    EXPECT_FALSE(fs::exists(dir / "JULY3.BRV"));
    EXPECT_EQ(doc.GetPathName(), mine);
    EXPECT_FALSE(doc.IsModified());
    // The scenario, the game, and the game's replay and record beside it.
    EXPECT_EQ(FileCount(dir), 4u);
    EXPECT_TRUE(fs::exists(dir / "mine.brvreplay"));
    EXPECT_TRUE(fs::exists(dir / "mine.brvrec"));

    // From now on the game's own file is offered.
    EXPECT_FALSE(doc.SaveAs());
    EXPECT_EQ(dialog.proposals.back(), mine);
    // A save straight to a scenario is refused as well.
    EXPECT_FALSE(doc.OnSaveDocument(dir / "july2.brv"));
    EXPECT_FALSE(fs::exists(dir / "july2.brv"));
    EXPECT_EQ(doc.GetPathName(), mine);
    // The dialogs are told about the player's games, not the scenario read first.
    ASSERT_TRUE(doc.OnOpenDocument(mine));
    // One entry for the save and one for opening the file again.
    EXPECT_EQ(dialog.used, (std::vector<std::string>{mine, mine}));
}

}  // namespace

namespace {

TEST(GameFile, SavingOverAFileKeepsItsLinkAndPermissions)
{
    TempDir dir;
    const std::string real = dir / "real.brv";
    const std::string link = dir / "link.brv";
    WriteFile(real, {9, 9});
    // Owner read and write plus group read, set explicitly so that the test does not depend on the
    // process's default mode. A replacement file has to be given the same rights.
    fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    fs::create_symlink(real, link);

    CBrellhavenDoc doc;
    BuildTestGame(doc);
    ASSERT_TRUE(doc.SaveGame(link).ok);
    // The new bytes must land in the file behind the link, not in place of the link.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), doc.StoreGame());
    EXPECT_EQ(fs::status(real).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

}  // namespace

namespace {

// What a folder holds: each name with its kind, a link's target and a file's bytes.
std::map<std::string, std::string> FolderContents(const TempDir& dir)
{
    // Sorted by name, so two snapshots compare equal whatever order the folder is listed in.
    std::map<std::string, std::string> contents;
    for (const auto& entry : fs::directory_iterator(dir.Path())) {
        const std::string name = entry.path().filename().string();
        // Looks at the entry itself without following links, so dangling links and loops can be
        // described like the rest.
        const fs::file_status st = fs::symlink_status(entry.path());
        std::string what = std::to_string(static_cast<int>(st.type()));
        if (fs::is_symlink(st)) {
            what += " -> " + fs::read_symlink(entry.path()).string();
        } else if (fs::is_regular_file(st)) {
            const Bytes bytes = ReadFile(entry.path().string());
            what += " " + std::string(bytes.begin(), bytes.end());
        }
        contents[name] = what;
    }
    return contents;
}

// Binding creates the socket's entry in the folder, and the entry stays after the descriptor is
// closed.
bool MakeSocket(const std::string& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must fit with its closing zero, so a length equal to the field's size is already
    // too long.
    if (fd < 0 || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

// Only a regular file is ever replaced; every other target is refused with nothing
// written anywhere, and the thing that was there stays what it was.
TEST(GameFile, SavesReplaceOnlyARegularFile)
{
    TempDir dir;
    CBrellhavenDoc doc;
    BuildTestGame(doc);
    const std::string invalid = "Invalid filename.";
    // Takes the path as it was asked for: a save through a link is reported under the link's name,
    // not its target's.
    auto readOnly = [](const std::string& path) {
        return "Unable to write to " + path + ", it is read-only or opened by someone else.";
    };

    WriteFile(dir / "locked.brv", {7, 7, 7});
    fs::permissions(dir / "locked.brv", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(dir / "folder.brv");
    ASSERT_EQ(::mkfifo((dir / "pipe.brv").c_str(), 0644), 0);
    ASSERT_TRUE(MakeSocket(dir / "socket.brv"));
    // A device of our own (the same as /dev/null) where the system lets us make one.
    const bool device = ::mknod((dir / "device.brv").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    fs::create_symlink(dir / "nowhere.brv", dir / "dangling.brv");
    // Each link points at the other, so following them never arrives at a file.
    fs::create_symlink(dir / "loop-b.brv", dir / "loop-a.brv");
    fs::create_symlink(dir / "loop-a.brv", dir / "loop-b.brv");
    fs::create_symlink(dir / "locked.brv", dir / "to-locked.brv");
    fs::create_symlink(dir / "folder.brv", dir / "to-folder.brv");
    fs::create_symlink(dir / "pipe.brv", dir / "to-pipe.brv");

    // A dangling link is reported as not found instead of having its target created, and a link to
    // a folder or pipe is refused just as the thing itself is.
    const struct
    {
        const char* name;
        std::string message;
    } cases[] = {
        {"folder.brv", invalid},
        {"pipe.brv", invalid},
        {"socket.brv", invalid},
        {"device.brv", invalid},
        {"to-folder.brv", invalid},
        {"to-pipe.brv", invalid},
        {"dangling.brv", (dir / "dangling.brv") + " was not found."},
        {"loop-a.brv", (dir / "loop-a.brv") + " contains an invalid path."},
        {"locked.brv", readOnly(dir / "locked.brv")},
        {"to-locked.brv", readOnly(dir / "to-locked.brv")},
        {"folder.brv/inside/game.brv", (dir / "folder.brv/inside/game.brv") + " was not found."},
    };
    // Taken once everything is in place. Comparing after each case catches a stray temporary file,
    // a replaced link or a changed byte.
    const auto before = FolderContents(dir);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Making a device usually needs special rights; without them there is nothing to test in
        // this case.
        if (std::string(c.name) == "device.brv" && !device)
            continue;
        const GameFileResult result = doc.SaveGame(dir / c.name);
        EXPECT_FALSE(result.ok);
        EXPECT_EQ(result.message, c.message);
        EXPECT_FALSE(result.detail.empty());
        EXPECT_EQ(FolderContents(dir), before);
    }
    if (device) {
        EXPECT_TRUE(fs::is_character_file(dir / "device.brv"));
    }

    // The player is told once, and the game stays unsaved.
    RecordingBox box;
    doc.SetModifiedFlag();
    EXPECT_FALSE(doc.OnSaveDocument(dir / "pipe.brv"));
    EXPECT_EQ(box.shown, std::vector<std::string>{invalid});
    EXPECT_TRUE(doc.IsModified());
}

TEST(GameFile, SavingThroughLinksReplacesTheFileAtTheEnd)
{
    TempDir dir;
    fs::create_directory(dir / "games");
    WriteFile(dir / "games/real.brv", {1});
    fs::create_symlink("games/real.brv", dir / "first.brv");  // relative to the link's folder
    // Gives a chain of two links, second to first to games/real.brv. The relative one must be
    // resolved from its own folder, not from the working directory.
    fs::create_symlink(dir / "first.brv", dir / "second.brv");

    CBrellhavenDoc doc;
    BuildTestGame(doc);
    ASSERT_TRUE(doc.SaveGame(dir / "second.brv").ok);
    EXPECT_EQ(ReadFile(dir / "games/real.brv"), doc.StoreGame());
    // Both links keep their exact targets, the relative one included.
    EXPECT_EQ(fs::read_symlink(dir / "first.brv"), "games/real.brv");
    EXPECT_EQ(fs::read_symlink(dir / "second.brv"), dir / "first.brv");
    // The folder of the real file holds that file alone, so nothing temporary stays behind there.
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(dir / "games"), {})), 1u);
}

}  // namespace
