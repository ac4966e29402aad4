// The authored battle under data/: mistakes in it are reported with their file and line, and
// what it compiles into is what the game relies on.

#include "brvtool/scenario_build.h"

#include "core/toolkit/data_text.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line endings as they are, so a spoilt file differs from its source only in the
// replaced text and the portrait table is compared byte for byte. A file that cannot be opened
// reads as empty text.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A copy of the data folder for one test to spoil.
class DataCopy
{
public:
    explicit DataCopy(const std::string& name) : m_folder("brv-data-" + name), m_dir(m_folder.Path() / "data")
    {
        // The target folder does not exist yet; the recursive copy creates it along with its
        // subfolders.
        fs::copy(BRV_DATA_DIR, m_dir, fs::copy_options::recursive);
    }
    const fs::path& Dir() const { return m_dir; }

    // Replaces `from` by `to` in the first line of the file holding `from`; returns that
    // line's number.
    int Replace(const std::string& file, const std::string& from, const std::string& to) const
    {
        fs::path path = m_dir / file;
        std::string text = ReadText(path);
        std::size_t at = text.find(from);
        // Nothing is written when the text is not found, and -1 can't be mistaken for a line
        // number, since those start at 1.
        if (at == std::string::npos)
            return -1;
        int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<long>(at), '\n'));
        text.replace(at, from.size(), to);
        // The unnamed stream closes at the end of this statement, so the whole text is on disk
        // before the data is read again.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        return line;
    }

private:
    // Must stay declared before m_dir, whose initialiser uses the folder's path; members are
    // initialised in order of declaration.
    TempDir m_folder;
    fs::path m_dir;
};

// One way to spoil the authored data: the text to swap in one file, and the error that reading the
// data must then give.
struct Mistake
{
    const char* what;
    const char* file;      // relative to the data folder
    const char* from;
    const char* to;
    // For example, moving an order from 8:05 to 9:05 puts the following order out of sequence, so
    // the error names the next line and the offset is 1.
    int lineOffset;        // the line the error names, from the spoilt line
    const char* message;
};

TEST(BattleData, MistakesFailWithFileAndLine)
{
    // The searched texts repeat the data files character for character, column padding included,
    // so realigning a table means updating its cases here. Each replacement breaks a single rule.
    // The area 26,56 to 26,58, for instance, is one row of three cells; pieces 16 points wide on
    // 8-point cells need every second cell, which leaves room for two. The name "brellhaven01.wav"
    // has 16 characters where 12 are allowed.
    const Mistake cases[] = {
        {"unknown brigade in a scenario", "scenarios/july1.txt", "5       | pending", "140     | pending", 0,
         "unknown brigade 140"},
        {"guns that open fire at dawn", "scenarios/july2.txt", "| 440  | 0    | 0       | 0       | 82     | 0        |",
         "| 440  | 0    | 0       | 0       | 82     | 0        | 1", 0, "guns start the morning at engagement 0"},
        {"engagement order out of range", "scenarios/july2.txt", "| 1600 | 0    | 0       | 0       | 82     | 20       | 0",
         "| 1600 | 0    | 0       | 0       | 82     | 20       | 5", 0, "the engage 5 is outside 0 to 3"},
        {"cell off the map", "scenarios/july2.txt", "| 11,54 |", "| 11,94 |", 0, "lies off the map"},
        {"losses that do not add up", "scenarios/july2.txt", "| 770  | 94", "| 771  | 94", 0, "add up to"},
        {"entry road that leaves no edge", "scenarios/july1.txt", "| 1 9:45 AM  | Coldbrook Road",
         "| 1 9:45 AM  | Quarry Lane", 0, "not a road that reaches the map's edge"},
        {"division that comes later without a march", "scenarios/july1.txt",
         "58      | board   | 22,25 | 0   |            |", "58      | pending |       |     | 1 9:00 AM  | Cray Road",
         0, "has no march"},
        {"march back toward the edge", "scenarios/marches.txt", "0        | 42,46 ", "0        | 51,48 ", 0,
         "back toward the map's edge"},
        {"assembly area too small", "scenarios/marches.txt", "| 26,56 30,60", "| 26,56 26,58", 0,
         "has room for 2 brigades"},
        {"arrival march into the creek", "scenarios/marches.txt", "| 31,10 35,14", "| 31,40 35,44", 0,
         "runs into water"},
        {"two divisions gathering on the same places", "scenarios/marches.txt", "| 10,60 14,64", "| 8,56 12,60", 0,
         "would gather at 10,58, the place of brigade 20 of division 6 at 10,58"},
        {"two divisions gathering a cell apart", "scenarios/marches.txt", "| 10,60 14,64", "| 9,57 13,61", 0,
         "on top of brigade"},
        {"route longer than a path", "scenarios/marches.txt", "0        | 42,46       |",
         "0        | 42,46 41,46 40,46 39,46 38,46 37,46 36,46 35,46 |", 0, "at most 7 cells"},
        {"division of an unknown corps", "oob/divisions.txt", "17       | 7 ", "17       | 12 ", 0,
         "unknown corps 12"},
        {"brigade of the wrong side", "oob/brigades.txt", "17      | 5        |", "17      | 20       |", 0,
         "its side's range"},
        {"brigade given twice", "oob/brigades.txt", "17      | 5        |", "16      | 5        |", 0,
         "given twice"},
        {"zone without cells", "land/brellhaven.txt",
         "zone 5 \"Wendle Heights\" kind hill label 512,320\n    472,280 544,272 544,368 480,368",
         "zone 5 \"Wendle Heights\" kind hill label 476,228\n    472,220 480,220 480,228", 0, "has no cells"},
        {"march into the creek", "script/orders.txt", "B   97  to 27,15 28,20", "B   97  to 27,15 24,40", 0,
         "runs into water"},
        {"order for an unknown brigade", "script/orders.txt", "B   99  to 31,12", "B  120  to 31,12", 0,
         "unknown brigade 120"},
        {"orders out of time", "script/orders.txt", "1 8:05 AM    B   99", "1 9:05 AM    B   99", 1,
         "earlier than the one before"},
        {"wave name too long", "history/notes.txt", "hist01.wav", "brellhaven01.wav", 0, "longer than 12"},
        {"briefing of no side", "texts/briefings.txt", "[July 2, Both]", "[July 2, Bothe]", 0, "unknown heading"},
        {"briefing given twice", "texts/briefings.txt", "[July 3, Both]", "[July 1, Union]", 0, "a second briefing"},
    };
    for (const Mistake& m : cases) {
        SCOPED_TRACE(m.what);
        // A fresh copy for each case keeps one mistake from hiding or causing another.
        DataCopy data("mistake");
        int line = data.Replace(m.file, m.from, m.to);
        // Stops the whole test when a searched text is gone, because reading unspoilt data would
        // only report a misleading "no error".
        ASSERT_GT(line, 0) << "the fixture text is no longer in " << m.file;
        try {
            brvtool::ReadBattleData(data.Dir().string());
            // Reached only if the spoilt data was read without an exception.
            ADD_FAILURE() << "no error";
        } catch (const DataError& e) {
            // The error carries the bare file name, so "scenarios/july1.txt" is expected as
            // "july1.txt".
            EXPECT_EQ(e.File(), fs::path(m.file).filename().string()) << e.what();
            EXPECT_EQ(e.Line(), line + m.lineOffset) << e.what();
            EXPECT_NE(e.Message().find(m.message), std::string::npos) << e.what();
        }
    }
}

// Makes the table again from the order of battle and compares it with the stored file as whole
// text, so a change in the names or order of the units fails here until the table is regenerated.
TEST(BattleData, PortraitTableIsTheOneTheOrderOfBattleGives)
{
    // resources/portraits.txt is made by "brvtool portraits"; it must follow data/oob.
    brvtool::OrderOfBattle oob = brvtool::ReadOrderOfBattle(std::string(BRV_DATA_DIR) + "/oob");
    std::string committed = ReadText(fs::path(BRV_DATA_DIR) / ".." / "resources" / "portraits.txt");
    EXPECT_EQ(committed, brvtool::PortraitTable(oob)) << "run: brvtool portraits --data data > resources/portraits.txt";
}

}  // namespace

#include "core/game/brellhaven_doc.h"
#include "core/game/history_line.h"
#include "core/game/history_list.h"
#include "core/sim/historical_script.h"
#include "core/sim/script_line.h"
#include "core/toolkit/fixed_columns.h"
#include "core/units/art_brigade.h"

#include <memory>
#include <set>

namespace {

// The battle built once from data/ into a folder of its own, as the project's build does.
struct BuiltBattle
{
    brvtool::BattleData data;
    fs::path dir;
    std::vector<std::unique_ptr<CBrellhavenDoc>> days;   // july1, july2, july3 as the game loads them
};

// Shared by the tests below, since building and loading three games for each would be slow. It is
// handed out as const: a test that changed a game would change it for those that run later.
const BuiltBattle& Built()
{
    // The built files go with the folder when the tests end; the loaded games stay to the end.
    static TempDir folder("brv-built");
    // The initialiser runs on the first call only. The object is deliberately reached through a
    // pointer that is not deleted, so the loaded games are not torn down during static
    // destruction.
    static BuiltBattle* built = [] {
        auto* b = new BuiltBattle;
        b->data = brvtool::ReadBattleData(BRV_DATA_DIR);
        b->dir = folder.Path();
        brvtool::WriteBattleFiles(b->data, b->dir.string());
        for (const char* name : brvtool::kScenarioFiles) {
            auto doc = std::make_unique<CBrellhavenDoc>();
            GameFileResult loaded = doc->LoadGame((b->dir / name).string());
            // A failed load is reported in whichever test asks first. The document is added all
            // the same, so positions in days still match the scenario files.
            EXPECT_TRUE(loaded.ok) << name << ": " << loaded.detail;
            b->days.push_back(std::move(doc));
        }
        return b;
    }();
    return *built;
}

TEST(BuiltScenarios, ClockAndSizesOfTheThreeMornings)
{
    const auto& built = Built();
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE("July " + std::to_string(day));
        const CBrellhavenDoc& doc = *built.days[static_cast<std::size_t>(day - 1)];
        // Wraps the raw clock value to split it into calendar fields.
        CBattleTime t(doc.GetClock().GetTime());
        EXPECT_EQ(t.GetMonth(), 7);
        EXPECT_EQ(t.GetDay(), day);
        EXPECT_EQ(t.GetHour(), 8);
        EXPECT_EQ(t.GetMinute(), 0);
        // A loaded game must wait for the player: its clock stands still until it is started.
        EXPECT_EQ(doc.GetClock().GetRunState(), CLOCK_STOPPED);
        EXPECT_EQ(doc.GetClock().GetTimerId(), 1);
        EXPECT_EQ(doc.GetClock().GetPhase(), 0);
        EXPECT_EQ(doc.GetArmies().GetSize(), 2u);
        EXPECT_EQ(doc.GetCorpsList().GetSize(), 12u);
        EXPECT_EQ(doc.GetDivisions().GetSize(), 31u);
        // The tests below loop to 118 without asking for the size again, so this count is what
        // keeps their indices in range.
        EXPECT_EQ(doc.GetBrigades().GetSize(), 118u);
        EXPECT_TRUE(doc.GetBoard().HasCells());
        EXPECT_EQ(doc.GetBoard().GetZoneCount(), 11u);
    }
}

// Walks down from each army through corps and divisions to the brigades by index, and checks at
// each step below the corps that the unit points back to the one that lists it. A brigade moved in
// one list but not in its own record shows up here.
TEST(BuiltScenarios, OrderOfBattleHangsTogether)
{
    const CBrellhavenDoc& doc = *Built().days[0];
    EXPECT_EQ(doc.GetArmies().GetAt(0)->GetName(), "Army of the Potomac");
    EXPECT_EQ(doc.GetArmies().GetAt(1)->GetName(), "Army of Northern Virginia");
    std::set<std::string> commanders, names;
    // One set holds the commanders of all four levels, so a person who led both a corps and one of
    // its brigades would fail as well.
    auto person = [&](const std::string& commander, const std::string& name, const std::string& description) {
        EXPECT_FALSE(name.empty());
        EXPECT_FALSE(description.empty()) << name;
        EXPECT_TRUE(commanders.insert(commander).second) << commander << " commands twice";
    };
    for (std::size_t a = 0; a < 2; ++a) {
        const CArmy& army = *doc.GetArmies().GetAt(a);
        person(army.GetCommander(), army.GetName(), army.GetDescription());
        for (auto c : army.GetCorps()) {
            const CCorps& corps = *doc.GetCorpsList().GetAt(c);
            person(corps.GetCommander(), corps.GetName(), corps.GetDescription());
            for (auto d : corps.GetDivisions()) {
                const CDivision& division = *doc.GetDivisions().GetAt(d);
                EXPECT_EQ(division.GetCorpsIndex(), c);
                person(division.GetCommander(), division.GetName(), division.GetDescription());
                for (auto b : division.GetBrigades()) {
                    const CBrigade& brigade = *doc.GetBrigades().GetAt(b);
                    // The army's index doubles as the side number, so army 0 must hold the
                    // brigades of side 0.
                    EXPECT_EQ(brigade.GetSide(), a) << brigade.GetName();
                    EXPECT_EQ(brigade.GetDivisionIndex(), d);
                    EXPECT_EQ(brigade.GetCorpsIndex(), c);
                    person(brigade.GetCommander(), brigade.GetName(), brigade.GetDescription());
                    EXPECT_TRUE(names.insert(brigade.GetName()).second) << brigade.GetName();
                }
            }
        }
    }
    // Repeated names are not added to the set, so reaching 118 means 118 different brigades were
    // found, which is the size of the whole list.
    EXPECT_EQ(names.size(), 118u) << "every brigade is reached through its army";

    // Counted by side and then by arm; the arm values serve directly as column indices and must
    // stay within 0 to 2.
    int arms[2][3] = {};
    for (std::size_t i = 0; i < 118; ++i) {
        const CBrigade& b = *doc.GetBrigades().GetAt(i);
        SCOPED_TRACE(b.GetName());
        // The side also follows from the position in the list: 0 to 65 are Union and 66 to 117
        // Confederate. Inserting a brigade in the middle would shift that border.
        EXPECT_EQ(b.GetSide(), SideOfBrigadeIndex(static_cast<int>(i)));
        ++arms[b.GetSide()][b.GetArm()];
        if (b.GetArm() == ARM_ARTILLERY) {
            // The bounds meet without overlapping: a unit of exactly 800 is too large for
            // artillery and just large enough for the other arms, which may go up to 2000
            // inclusive.
            EXPECT_LT(b.GetInitialStrength(), 800u);
            EXPECT_EQ(b.GetEngagementOrder(), ENGAGE_HOLD) << "guns fire only when the script opens fire";
        } else {
            EXPECT_GE(b.GetInitialStrength(), 800u);
            EXPECT_LE(b.GetInitialStrength(), 2000u);
        }
        EXPECT_EQ(b.GetAmmunition(), 600);
        EXPECT_LE(b.GetMorale(), 100);
        EXPECT_LE(b.GetAggressiveness(), 100);
        EXPECT_GT(b.GetSpeed(), 0);
    }
    for (int side = 0; side < 2; ++side) {
        // Infantry must be more than twice the other two arms together: with 10 cavalry and
        // artillery brigades, 20 of infantry would fail and 21 pass.
        EXPECT_GT(arms[side][ARM_INFANTRY], 2 * (arms[side][ARM_CAVALRY] + arms[side][ARM_ARTILLERY]));
        EXPECT_GT(arms[side][ARM_CAVALRY], 0);
        EXPECT_GT(arms[side][ARM_ARTILLERY], 0);
    }
    // Cavalry outmarches infantry.
    const auto& oob = Built().data.oob;
    // Reads the authored values, not the loaded games, and lets one brigade stand for each arm.
    EXPECT_GT(oob.Brigade(58).speed, oob.Brigade(0).speed);
}

// Sorts each brigade into one of three states, on the board, still to come, or gone, and checks
// what each state requires. The states must exclude one another, and the third is allowed only for
// a brigade with no men left.
TEST(BuiltScenarios, BrigadesStandOnPlayableGroundOrComeByRoad)
{
    const auto& built = Built();
    for (int day = 1; day <= 3; ++day) {
        SCOPED_TRACE("July " + std::to_string(day));
        const CBrellhavenDoc& doc = *built.days[static_cast<std::size_t>(day - 1)];
        const std::int32_t now = doc.GetClock().GetTime();
        int onBoard[2] = {};
        for (std::size_t i = 0; i < 118; ++i) {
            const CBrigade& b = *doc.GetBrigades().GetAt(i);
            SCOPED_TRACE(b.GetName());
            Point p = b.GetPoint(0);
            // Both stored points have to agree at the start of a morning, before anything has
            // moved.
            EXPECT_EQ(p, b.GetPoint(1));
            // Compares two truth values, so it fails both ways: when a standing brigade has a
            // path, and when a brigade still to come has none.
            EXPECT_EQ(b.HasPath(), b.IsPending() && !b.IsOnBoard()) << "only brigades still to come march in";
            if (b.IsOnBoard()) {
                ++onBoard[b.GetSide()];
                EXPECT_FALSE(b.IsPending());
                // A move cost of 0 marks ground that cannot be entered, such as water.
                EXPECT_NE(doc.GetBoard().GetCellAt(p)->GetMoveCost(), 0);
                EXPECT_GT(b.GetStrength(), 0);
            } else if (b.IsPending()) {
                EXPECT_GT(b.GetArrivalTime(), now);
                // Two days of 86400 seconds, the end excluded: from 8:00 AM on July 1, an arrival
                // must fall before 8:00 AM on July 3.
                EXPECT_LT(b.GetArrivalTime(), now + 2 * 86400) << "arrives within the scenario's first two days";
                EXPECT_TRUE(doc.GetBoard().GetCellAt(p)->GetTerrain() & TERRAIN_ROAD) << "comes by road";
                // A brigade that has not reached the field cannot have lost anyone yet.
                EXPECT_EQ(b.GetDead() + b.GetWounded() + b.GetMissing(), 0);
            } else {
                EXPECT_EQ(b.GetStrength(), 0) << "only a brigade without men leaves the battle";
            }
            // Men are only moved between these four counts, so they add up to the initial strength
            // in each of the three states.
            EXPECT_EQ(b.GetStrength() + b.GetDead() + b.GetWounded() + b.GetMissing(), b.GetInitialStrength());
        }
        // Each side needs at least one brigade on the field from the first moment of each
        // scenario.
        EXPECT_GT(onBoard[0], 0);
        EXPECT_GT(onBoard[1], 0);
    }
    // Being off the board is accepted here only with a strength of 0, so a brigade that still has
    // men and is pending on July 3 fails.
    for (std::size_t i = 0; i < 118; ++i)
        EXPECT_TRUE(built.days[2]->GetBrigades().GetAt(i)->IsOnBoard() ||
                    built.days[2]->GetBrigades().GetAt(i)->GetStrength() == 0)
            << "every brigade has reached the field by the third morning";
}

// What each morning's table gives a brigade is what the game loads.
TEST(BuiltScenarios, MorningTablesReachTheLoadedBrigades)
{
    const auto& built = Built();
    for (std::size_t day = 0; day < 3; ++day) {
        SCOPED_TRACE("July " + std::to_string(day + 1));
        for (std::size_t i = 0; i < 118; ++i) {
            // The placement table is read by position: entry i has to describe brigade i, in the
            // same order as the loaded list.
            const brvtool::BrigadePlacement& p = built.data.scenarios[day].brigades[i];
            const CBrigade& b = *built.days[day]->GetBrigades().GetAt(i);
            SCOPED_TRACE(b.GetName());
            EXPECT_EQ(static_cast<int>(b.GetEntrenchment()), p.entrenchment);
            EXPECT_EQ(static_cast<int>(b.GetMorale()), p.morale);
            EXPECT_EQ(static_cast<int>(b.GetEngagementOrder()), p.engagement);
            EXPECT_EQ(static_cast<int>(b.GetDisengagementOrder()), p.disengagement);
            // The authored number is the strength present that morning, not the initial strength,
            // which also includes the men already lost.
            EXPECT_EQ(b.GetStrength(), p.men);
        }
    }
}

TEST(BuiltScenarios, LossesOnlyGrowFromDayToDayAndNothingIsDecidedAtDawn)
{
    const auto& days = Built().days;
    for (std::size_t i = 0; i < 118; ++i) {
        // Starts at the second morning and compares it with the one before, so July 2 is held
        // against July 1 and July 3 against July 2.
        for (std::size_t d = 1; d < 3; ++d) {
            const CBrigade& before = *days[d - 1]->GetBrigades().GetAt(i);
            const CBrigade& after = *days[d]->GetBrigades().GetAt(i);
            // Equality is allowed, because a brigade that did not fight, or had not arrived, keeps
            // its figures.
            EXPECT_LE(after.GetStrength(), before.GetStrength()) << before.GetName();
            EXPECT_GE(after.GetDead(), before.GetDead()) << before.GetName();
            EXPECT_GE(after.GetWounded(), before.GetWounded()) << before.GetName();
            EXPECT_GE(after.GetMissing(), before.GetMissing()) << before.GetName();
        }
    }
    for (const auto& doc : days) {
        for (int side = 0; side < 2; ++side) {
            // As the statistics count them: brigades that have come onto the field.
            std::uint32_t initial = 0, lost = 0;
            int inObjective = 0;
            // The side's share of the brigade list: 0 to 65 for side 0 and 66 to 117 for side 1.
            for (int i = side ? 66 : 0; i < (side ? 118 : 66); ++i) {
                const CBrigade& b = *doc->GetBrigades().GetAt(static_cast<std::size_t>(i));
                // Leaves out only those still to come. A brigade that is off the board because it
                // has no men left goes on counting, since dropping it would hide its losses.
                if (!b.IsOnBoard() && b.IsPending())
                    continue;
                initial += b.GetInitialStrength();
                lost += b.GetDead() + b.GetWounded() + b.GetMissing();
                Point p = b.GetPoint(0);
                // Dividing by 8 turns points into cells, and the area is column 54 and beyond,
                // down to row 25. A piece at x 436, y 204 is in column 54, row 25 and just counts.
                inObjective += side == 1 && b.IsOnBoard() && p.x / 8 >= 54 && p.y / 8 <= 25;
            }
            // Multiplying instead of dividing avoids rounding. Exactly half already fails: 750
            // lost of 1500 gives 75000 on both sides. At no more than 2000 men a brigade, the
            // products stay far below the 32-bit limit.
            EXPECT_LT(lost * 100, initial * 50) << "a side past half its strength would lose at once";
            EXPECT_LT(inObjective, 20) << "the Confederates would win at once";
        }
    }
}

TEST(BuiltScenarios, ScriptReadsBackAsAuthored)
{
    const auto& built = Built();
    std::ifstream in(built.dir / "INFO" / "script.txt");
    std::vector<ScriptLine> lines;
    // Uses the game's own line limit and parser, so an order too long for the game to read whole
    // would show up here as a difference. Lines that are not table entries are skipped.
    ReadBoundedLines(in, CHistoricalScript::kLineChars, [&](std::string& line) {
        if (IsTableEntryLine(line))
            lines.push_back(ParseScriptLine(line));
    });
    const auto& orders = built.data.orders;
    // Has to stop the test on a mismatch, because the loop below indexes both lists with the same
    // number.
    ASSERT_EQ(lines.size(), orders.size());
    for (std::size_t i = 0; i < orders.size(); ++i) {
        const auto& o = orders[i];
        const ScriptLine& l = lines[i];
        SCOPED_TRACE("orders.txt:" + std::to_string(o.line));
        EXPECT_EQ(l.when, o.when);
        EXPECT_EQ(l.command, o.command);
        EXPECT_EQ(l.brigade, o.brigade);
        for (std::size_t k = 0; k < 8; ++k) {
            bool used = k < o.waypoints.size();
            // Authored waypoints are cells while the script holds points, so each becomes the
            // middle of its 8-point cell: column 15, row 27 gives x 124, y 220. Slots beyond the
            // authored ones must read back as -1.
            EXPECT_EQ(l.waypoints[k].x, used ? o.waypoints[k].column * 8 + 4 : -1);
            EXPECT_EQ(l.waypoints[k].y, used ? o.waypoints[k].row * 8 + 4 : -1);
        }
        EXPECT_EQ(l.aimDirection, o.aim);
        EXPECT_EQ(l.inclination, o.inclination);
        EXPECT_EQ(l.ammoOrder, o.ammunition);
        EXPECT_EQ(l.engagement, o.engagement);
        // The script stores these two flags as the numbers 1 and 0.
        EXPECT_EQ(l.entrench, o.entrench ? 1 : 0);
        EXPECT_EQ(l.retreat, o.retreat ? 1 : 0);
    }
}

TEST(BuiltScenarios, HistoryNotesReadBackAsAuthored)
{
    const auto& built = Built();
    std::ifstream in(built.dir / "INFO" / "history.txt");
    std::vector<HistoryLine> lines;
    // The same round trip as for the script, but with the history list's own line limit.
    ReadBoundedLines(in, CHistoryList::kLineChars, [&](std::string& line) {
        if (IsTableEntryLine(line))
            lines.push_back(ParseHistoryLine(line));
    });
    const auto& notes = built.data.notes;
    // Checked before the loop, which reads both lists at the same index.
    ASSERT_EQ(lines.size(), notes.size());
    EXPECT_GE(notes.size(), 40u);
    EXPECT_LE(notes.size(), 80u);
    std::set<int> days;
    for (std::size_t i = 0; i < notes.size(); ++i) {
        // Names the authored line in the failure message, so a bad note can be found in its source
        // and not just in the built file.
        SCOPED_TRACE("notes.txt:" + std::to_string(notes[i].line));
        EXPECT_EQ(lines[i].when, notes[i].when);
        EXPECT_EQ(lines[i].icon, notes[i].icon);
        EXPECT_EQ(lines[i].row, notes[i].cell.row);
        EXPECT_EQ(lines[i].column, notes[i].cell.column);
        EXPECT_EQ(lines[i].wave, notes[i].wave);
        // The same limit of 12 characters that the reader enforces on the authored file;
        // "hist01.wav" takes 10 of them.
        EXPECT_LE(lines[i].wave.size(), 12u);
        EXPECT_EQ(lines[i].text, notes[i].text);
        days.insert(lines[i].when.GetDay());
    }
    // Set equality works both ways: each of the three days has at least one note, and no note
    // falls on another day, such as the morning of July 4.
    EXPECT_EQ(days, (std::set<int>{1, 2, 3}));
}

}  // namespace

