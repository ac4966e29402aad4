#include "battle_fixture.h"

#include "core/game/history_list.h"
#include "core/sim/historical_script.h"
#include "core/units/field_notes.h"
#include "core/units/corps.h"
#include "core/units/division.h"

#include <sstream>

namespace {

// A script line from its fields at their columns.
std::string Line(int day, const char* time, char command, int brigade, std::vector<std::pair<int, int>> cells = {},
                 int aim = -1, int inclination = -1, int ammo = -1, int engagement = -1, int entrench = 0,
                 int retreat = 0)
{
    // The fields are written over a blank line of fixed width. A text longer than its field would
    // run into the next one: "10:30 AM" fills columns 4 to 11, right up to the command at 12.
    std::string line(84, ' ');
    auto put = [&](std::size_t column, const std::string& text) { line.replace(column, text.size(), text); };
    put(0, std::to_string(day));
    put(4, time);
    line[12] = command;
    put(24, std::to_string(brigade));
    // There is room for four cells, the last at columns 52 and 56, just before the aim at 60.
    // Unused ones are written as -1, and cells after the fourth are ignored.
    for (std::size_t k = 0; k < 4; ++k) {
        const auto [row, col] = k < cells.size() ? cells[k] : std::pair<int, int>{-1, -1};
        put(28 + 8 * k, std::to_string(row));
        put(32 + 8 * k, std::to_string(col));
    }
    put(60, std::to_string(aim));
    put(64, std::to_string(inclination));
    put(68, std::to_string(ammo));
    put(72, std::to_string(engagement));
    put(76, std::to_string(entrench));
    put(80, std::to_string(retreat));
    return line;
}

// Takes hours on the 24-hour clock, while the script lines use AM and PM: At(1, 14) is "2:00 PM"
// on day 1. The fields must form a valid time, since the result is dereferenced unchecked.
std::int32_t At(int day, int hour, int minute = 0)
{
    return CBattleTime::FromFields(2000, 7, day, hour, minute)->GetTime();
}

class Script : public BattleFixture
{
protected:
    void Read(const std::vector<std::string>& lines)
    {
        std::ostringstream text;
        // Every script starts with a comment and an empty line and has CRLF line ends, so each
        // test that uses this also covers skipping and trimming them.
        text << "# a comment\n\n";
        for (const auto& l : lines) {
            text << l << "\r\n";
        }
        std::istringstream in(text.str());
        script.Read(in);
    }
    void Apply(std::int32_t now, int side)
    {
        script.Apply(now, side, doc.GetBrigades(), doc.GetDivisions(), doc.GetCorpsList());
    }

    // One corps of two divisions: 0 = brigades 0, 1, 2 (guns), 3 (not yet on board); 1 = brigade 4.
    void Hierarchy()
    {
        auto d0 = std::make_unique<CDivision>();
        d0->SetBrigades({0, 1, 2, 3});
        auto d1 = std::make_unique<CDivision>();
        d1->SetBrigades({4});
        doc.GetDivisions().Add(std::move(d0));
        doc.GetDivisions().Add(std::move(d1));
        auto corps = std::make_unique<CCorps>();
        corps->SetDivisions({0, 1});
        doc.GetCorpsList().Add(std::move(corps));
        Place(0, 10, 10);
        Place(0, 12, 10);
        Place<CArtBrigade>(0, 11, 8);
        Place(0, 14, 10).SetOnBoard(0);
        Place(0, 20, 10);
        // The link is held at both ends: d1 lists brigade 4, and brigade 4 names division 1.
        doc.GetBrigades()[4]->SetDivisionIndex(1);
    }

    CHistoricalScript script;
};

TEST_F(Script, EntriesAreHandedOutWhenDueInFileOrder)
{
    Place(0, 10, 10);
    Place(1, 30, 50);
    Read({
        Line(1, "9:00 AM", 'B', 0, {}, 90),
        Line(1, "9:00 AM", 'B', 1, {}, 45),
        Line(1, "10:30 AM", 'B', 0, {}, 270),
        Line(1, "10:00 AM", 'B', 0, {}, 180),  // waits for the one before it
        "   ",                                  // an entry that does nothing
    });
    // The line of blanks counts as an entry; the comment and the empty line do not.
    ASSERT_EQ(script.GetCount(), 5u);
    Apply(At(1, 8, 59), SIDE_BOTH);
    EXPECT_EQ(script.GetNextEntry(), 0);
    Apply(At(1, 9), SIDE_BOTH);
    EXPECT_EQ(doc.GetBrigades()[0]->GetAim(), 90);
    EXPECT_EQ(doc.GetBrigades()[1]->GetAim(), 45);
    Apply(At(1, 10, 15), SIDE_BOTH);
    EXPECT_EQ(script.GetNextEntry(), 2);
    Apply(At(1, 10, 30), SIDE_BOTH);
    // At 10:30 the entries for 10:30 and 10:00 are both applied, in file order, so the aim goes to
    // 270 and ends at 180. The blank entry is used up in the same call.
    EXPECT_EQ(doc.GetBrigades()[0]->GetAim(), 180);
    EXPECT_EQ(script.GetNextEntry(), 5);
}

TEST_F(Script, OnlyTheSidesFollowingHistoryTakeOrders)
{
    Place(0, 10, 10);
    Place(1, 30, 50);
    // Brigade 200 does not exist; its entry must be passed over without holding up the script.
    Read({Line(1, "9:00 AM", 'B', 0, {{10, 20}}), Line(1, "9:00 AM", 'B', 1, {{30, 40}}),
          Line(1, "9:00 AM", 'B', 200, {{1, 1}})});
    Apply(At(1, 9), SIDE_CONFEDERATE);
    EXPECT_FALSE(doc.GetBrigades()[0]->HasPath());
    EXPECT_EQ(doc.GetBrigades()[1]->GetFirstWaypoint(), CentreOf(30, 40));
    // An order refused because of its side is spent, not kept for later.
    EXPECT_EQ(script.GetNextEntry(), 3);  // all three used up
}

TEST_F(Script, ResyncSkipsWhatIsPast)
{
    Place(0, 10, 10);
    Read({Line(1, "1:00 PM", 'B', 0, {}, 90), Line(1, "2:00 PM", 'B', 0, {}, 180)});
    script.Resync(At(1, 14));
    // The entry due exactly at the new time is kept, and the Apply that follows still gives it.
    EXPECT_EQ(script.GetNextEntry(), 1);
    Apply(At(1, 14), SIDE_BOTH);
    EXPECT_EQ(doc.GetBrigades()[0]->GetAim(), 180);
    script.Resync(At(1, 15));
    EXPECT_EQ(script.GetNextEntry(), 2);
}

// The designer's Set Date/Time moves only the clock: the script and the historical notes
// keep their places. Forward, the next step hands out at once everything passed over;
// back, nothing is handed out again.
TEST_F(Script, SettingTheClockLeavesTheScriptAndTheNotesWhereTheyWere)
{
    doc.GetScript() = CHistoricalScript{};
    doc.GetHistory() = CHistoryList{};
    doc.SetPlayOptions(PlayOptions{PLAY_HISTORICAL, SIDE_BOTH, true, false});
    Place(0, 10, 10);
    Place(0, 20, 10);
    std::istringstream orders(Line(1, "9:00 AM", 'B', 0, {}, 90) + "\n" + Line(1, "10:00 AM", 'B', 1, {}, 45) +
                              "\n" + Line(1, "2:00 PM", 'B', 0, {}, 270) + "\n");
    doc.GetScript().Read(orders);
    std::istringstream notes("1   9:30 AM 0   12  40              Skirmishers meet west of town.\n"
                             "1   11:00 AM1   20  30              Guns unlimber on the ridge.\n"
                             "1   3:00 PM 0   30  30              The line falls back.\n");
    doc.GetHistory().Read(notes, &doc.GetFieldNotes(), nullptr);
    const CHistoricalScript& script = doc.GetScript();
    const CHistoryList& history = doc.GetHistory();
    CBrigade& first = *doc.GetBrigades()[0];
    CBrigade& second = *doc.GetBrigades()[1];
    // Two ticks of the running clock: the script's phase, then the notes'.
    auto twoTicks = [&] {
        doc.OnStart();
        for (int i = 0; i < 2; ++i)
            doc.GetClock().OnTimer(doc.GetClock().GetTimerId());
        doc.OnStop();
    };
    auto posted = [&] {
        std::vector<std::string> texts;
        for (std::size_t i = 0; i < doc.GetFieldNotes().GetNoteCount(); ++i)
            if (doc.GetFieldNotes().GetNote(i).GetCategory() == NOTE_HISTORY)
                texts.push_back(doc.GetFieldNotes().GetNote(i).GetText());
        return texts;
    };

    // Forward from 8 AM to 1 PM: nothing is skipped or handed out by the jump itself.
    ASSERT_TRUE(doc.SetDateTime("7/1/00", "1:00 PM"));
    EXPECT_EQ(script.GetNextEntry(), 0);
    EXPECT_EQ(history.GetNextNote(), 0);
    EXPECT_EQ(first.GetAim(), 180);
    twoTicks();
    // The orders and notes of the morning come all at once, the afternoon's wait.
    EXPECT_EQ(first.GetAim(), 90);
    EXPECT_EQ(second.GetAim(), 45);
    EXPECT_EQ(script.GetNextEntry(), 2);
    EXPECT_EQ(history.GetNextNote(), 2);
    EXPECT_EQ(posted(), (std::vector<std::string>{"Skirmishers meet west of town.", "Guns unlimber on the ridge."}));

    // Back to 9 AM: what was handed out stays handed out.
    first.SetAim(0, 0);
    second.SetAim(0, 0);
    ASSERT_TRUE(doc.SetDateTime("7/1/00", "9:00 AM"));
    EXPECT_EQ(script.GetNextEntry(), 2);
    EXPECT_EQ(history.GetNextNote(), 2);
    twoTicks();
    EXPECT_EQ(first.GetAim(), 0);
    EXPECT_EQ(second.GetAim(), 0);
    EXPECT_EQ(script.GetNextEntry(), 2);
    EXPECT_EQ(posted().size(), 2u);

    // And on from there, the afternoon's order and note come when their time is passed.
    ASSERT_TRUE(doc.SetDateTime("7/1/00", "3:00 PM"));
    twoTicks();
    EXPECT_EQ(first.GetAim(), 270);
    EXPECT_EQ(script.GetNextEntry(), 3);
    EXPECT_EQ(posted().back(), "The line falls back.");
}

TEST_F(Script, ADivisionMovesInFormation)
{
    Hierarchy();
    const Point gunsPath = CentreOf(5, 5);
    // Gives the guns a path of their own beforehand, so that keeping it can be told from never
    // having had one.
    doc.GetBrigades()[2]->SetPath(&gunsPath, 1);
    Read({Line(1, "9:00 AM", 'D', 1, {{20, 30}, {22, 40}}, 180, -1, 3, 1, 1, 0)});
    Apply(At(1, 9), SIDE_BOTH);
    // The named brigade is two rows below brigade 0: the others keep their offsets.
    EXPECT_EQ(doc.GetBrigades()[1]->GetFirstWaypoint(), CentreOf(20, 30));
    std::array<Point, 8> path0 = doc.GetBrigades()[0]->GetPathSlots();
    // Brigade 0 stands at row 10 and the named brigade at row 12, so each waypoint is shifted up
    // by 2 rows of 8 points, 16 in y.
    EXPECT_EQ(path0[0], (Point{CentreOf(20, 30).x, CentreOf(20, 30).y - 16}));
    EXPECT_EQ(path0[1], (Point{CentreOf(22, 40).x, CentreOf(22, 40).y - 16}));
    EXPECT_EQ(path0[2], kNoPoint);
    // Guns and brigades still to come keep their paths but take the other orders.
    EXPECT_EQ(doc.GetBrigades()[2]->GetFirstWaypoint(), gunsPath);
    EXPECT_FALSE(doc.GetBrigades()[3]->HasPath());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(doc.GetBrigades()[i]->GetAim(), 180) << i;
        EXPECT_EQ(doc.GetBrigades()[i]->GetInclination(), 50) << i;
        EXPECT_EQ(doc.GetBrigades()[i]->GetEngagementOrder(), ENGAGE_CLOSE_RANGE) << i;
    }
    EXPECT_EQ(static_cast<CArtBrigade*>(doc.GetBrigades()[2])->GetAmmunitionType(), AMMO_CANISTER);
    EXPECT_EQ(doc.GetBrigades()[0]->GetEntrenchment(), 1);
    // The line orders digging in, but the guns do not take that part.
    EXPECT_EQ(doc.GetBrigades()[2]->GetEntrenchment(), 0);
    // The other division is not concerned.
    EXPECT_FALSE(doc.GetBrigades()[4]->HasPath());
}

TEST_F(Script, ACorpsMovesEveryDivision)
{
    Hierarchy();
    Read({Line(1, "9:00 AM", 'C', 0, {{30, 30}}, -1, -1, 2, -1, 0, 1)});
    Apply(At(1, 9), SIDE_BOTH);
    EXPECT_EQ(doc.GetBrigades()[0]->GetFirstWaypoint(), CentreOf(30, 30));
    // The offset holds across divisions: brigade 4 stands ten rows below the named brigade 0, so
    // row 30 becomes row 40.
    EXPECT_EQ(doc.GetBrigades()[4]->GetFirstWaypoint(), CentreOf(40, 30));
    // No aim order: neither aim nor ammunition change; every brigade retreats.
    EXPECT_EQ(static_cast<CArtBrigade*>(doc.GetBrigades()[2])->GetAmmunitionType(), AMMO_SOLID_SHOT);
    for (int i = 0; i < 5; ++i) {
        // This takes in the guns and brigade 3, which is not on the board, although neither is
        // given a path by a formation move.
        EXPECT_TRUE(doc.GetBrigades()[i]->GetRetreating()) << i;
    }
}

TEST_F(Script, AMissingFileIsAnEmptyScript)
{
    // A file that cannot be opened is no error to the caller, and applying the empty script leaves
    // the index at 0.
    script.ReadFile("/nonexistent/script.txt");
    EXPECT_EQ(script.GetCount(), 0u);
    Apply(At(3, 12), SIDE_BOTH);
    EXPECT_EQ(script.GetNextEntry(), 0);
}

}  // namespace
