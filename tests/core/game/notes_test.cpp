/*
 * Checks the two kinds of notes that show on the map for half an hour: those read from a text of
 * timed lines, and those that fighting in a zone sets off. Both are moved on by handing a time to
 * an update call, so the tests choose each moment and never wait. The zone tests go through the
 * battle document, where a hit takes its time from the clock, the casualties are tallied next, and
 * a later update shows the note or takes it off. Both kinds post their text to a list of field
 * notes.
 */
#include "../sim/battle_fixture.h"

#include "core/game/history_list.h"
#include "core/game/zone_notes.h"

#include <sstream>

namespace {

// A time on the first day in seconds, the form the clock and the update calls take. The result of
// FromFields is used unchecked, so hour and minute must be valid.
std::int32_t At(int hour, int minute)
{
    return CBattleTime::FromFields(2000, 7, 1, hour, minute)->GetTime();
}

TEST(HistoryList, NotesShowForHalfAnHourFromTheirTime)
{
    CFieldNotesList field;
    CHistoryList history;
    // The line beginning with # yields no note, hence a count of two. The second note leaves its
    // sound column blank, and its text must not be taken for a sound name.
    std::istringstream in("# notes of the first day\n"
                          "1   10:00 AM0   12  40  h1.wav      Skirmishers meet west of town.\n"
                          "1   10:20 AM1   20  30              Guns unlimber on the ridge.\n");
    history.Read(in, &field, nullptr);
    ASSERT_EQ(history.GetCount(), 2u);
    const CMapNote& first = history.GetNote(0);
    EXPECT_EQ(first.GetNumber(), 1);
    // The line gives the row before the column. Column 40 becomes x = 40 * 8 + 4 = 324 and row 12
    // becomes y = 12 * 8 + 4 = 100, the middle of a cell 8 units wide.
    EXPECT_EQ(first.GetMapX(), 40 * 8 + 4);
    EXPECT_EQ(first.GetMapY(), 12 * 8 + 4);
    EXPECT_EQ(first.GetIconId(), 173);
    EXPECT_EQ(history.GetNote(1).GetIconId(), 172);
    EXPECT_EQ(history.GetNote(1).GetSound(), "");
    EXPECT_NE(first.GetSound().find("h1.wav"), std::string::npos);

    // The start belongs to the note's half hour and the end does not: it is off at 9:59, on at
    // 10:00 and off again at 10:30.
    history.Update(At(9, 59), true);
    EXPECT_FALSE(first.IsActive());
    history.Update(At(10, 0), true);
    EXPECT_TRUE(first.IsActive());
    ASSERT_EQ(field.GetNoteCount(), 1u);
    EXPECT_EQ(field.GetNote(0).GetText(), "Skirmishers meet west of town.");
    EXPECT_EQ(field.GetNote(0).GetCategory(), NOTE_HISTORY);
    // Without "Describe History" a note shows on the map but posts nothing.
    history.Update(At(10, 25), false);
    EXPECT_TRUE(history.GetNote(1).IsActive());
    EXPECT_EQ(field.GetNoteCount(), 1u);
    // The notes overlap: the second runs from 10:20 to 10:50, so the first one's end must leave it
    // alone.
    history.Update(At(10, 30), false);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(first.IsDone());
    EXPECT_TRUE(history.GetNote(1).IsActive());
    history.Update(At(10, 50), false);
    EXPECT_FALSE(history.GetNote(1).IsActive());
}

TEST(HistoryList, ResyncSkipsNotesWhoseTimeHasPassed)
{
    CFieldNotesList field;
    CHistoryList history;
    std::istringstream in("1   10:45 AM0   1   1               One.\n"
                          "1   11:00 AM0   1   1               Two.\n");
    history.Read(in, &field, nullptr);
    history.Update(At(10, 50), false);
    EXPECT_TRUE(history.GetNote(0).IsActive());
    // At 11:00 the first note would still have a quarter of an hour to run, but Resync drops it
    // because its start has passed. A note starting exactly at the given time counts as still to
    // come, so the next one is index 1.
    history.Resync(At(11, 0));
    EXPECT_FALSE(history.GetNote(0).IsActive());
    EXPECT_EQ(history.GetNextNote(), 1);
    // 11:01 lies within both half hours, yet only the second note comes on: an update does not go
    // back to notes that Resync passed over.
    history.Update(At(11, 1), false);
    EXPECT_FALSE(history.GetNote(0).IsActive());
    EXPECT_TRUE(history.GetNote(1).IsActive());
}

class ZoneNotes : public BattleFixture
{
protected:
    void SetCombatZones(bool on)
    {
        // Starts from the options in force, so that only the one switch changes.
        PlayOptions options = doc.GetPlayOptions();
        options.combatZones = on;
        doc.SetPlayOptions(options);
    }
    // Men of the side fall in the zone, as fire takes them.
    void Hit(CWarZone& zone, int side, const CasualtyRecord& record)
    {
        // The order matters. While the zone's note is not yet active, OnZoneHit clears the zone's
        // counts, so a tally made first would be lost.
        doc.OnZoneHit(zone);
        zone.TallyCasualties(side, record);
    }
    void Build()
    {
        doc.GetZoneNotes().BuildZoneNotes(Board(), &doc.GetFieldNotes(), nullptr);
    }
    static CasualtyRecord Record(std::uint16_t dead, std::uint16_t wounded, std::uint16_t missing)
    {
        CasualtyRecord r;
        r.m_dead = dead;
        r.m_wounded = wounded;
        r.m_missing = missing;
        return r;
    }
};

TEST_F(ZoneNotes, FightingActivatesTheZonesNoteForHalfAnHour)
{
    SetCombatZones(true);
    Build();
    // A zone and its note share the same number.
    CWarZone& zone = *Board().GetZone(1);
    CZoneNote& note = *doc.GetZoneNotes().GetNote(1);
    EXPECT_EQ(note.GetText(), "NoInfoYet");
    EXPECT_EQ(note.GetLayout(), NOTE_ICON_ABOVE);

    // The clock is set by hand and left stopped; OnZoneHit reads 9:00 from it, which makes the
    // note run from 9:00 to 9:30.
    doc.GetClock().SetArchivedState(1, At(9, 0), 0, At(9, 0), CLOCK_STOPPED);
    Hit(zone, 0, Record(1, 2, 3));
    Hit(zone, 1, Record(4, 0, 0));
    // Until the note is active each new fire starts the count again.
    EXPECT_EQ(zone.GetCasualties(0).m_total, 0u);
    EXPECT_EQ(zone.GetCasualties(1).m_dead, 4);
    EXPECT_EQ(note.GetStart(), At(9, 0));
    EXPECT_EQ(note.GetEnd(), At(9, 30));

    // The hits only set the note's times; this update makes it active, and from here on hits add
    // up instead of clearing the counts.
    doc.GetZoneNotes().UpdateZoneNotes(At(9, 1), true);
    EXPECT_TRUE(note.IsActive());
    doc.GetClock().SetArchivedState(1, At(9, 10), 0, At(9, 10), CLOCK_STOPPED);
    Hit(zone, 0, Record(1, 1, 0));
    EXPECT_EQ(zone.GetCasualties(1).m_dead, 4);  // accumulating now
    // Each hit moves the end to half an hour after itself: 9:10 gives 9:40.
    EXPECT_EQ(note.GetEnd(), At(9, 40));

    note.Announce();
    EXPECT_TRUE(note.IsHeard());
    EXPECT_EQ(note.GetIcon(true), CZoneNote::kIconHeard);
    ASSERT_EQ(doc.GetFieldNotes().GetNoteCount(), 1u);
    // The Union's first losses of 1, 2 and 3 were cleared by the second hit, so its column holds
    // only the 9:10 hit: 1, 1 and 0. The Confederate column keeps its 4 dead.
    EXPECT_EQ(doc.GetFieldNotes().GetNote(0).GetText(),
              "Dead:\t\t   1\t   4\nWounded:\t   1\t   0\nMissing:\t\t   0\t   0\n");

    doc.GetZoneNotes().UpdateZoneNotes(At(9, 40), true);
    EXPECT_FALSE(note.IsActive());
    EXPECT_TRUE(note.IsDone());
}

// The summary a zone note posts: a line for the dead, the wounded and the missing, each with
// the Union's figure first (under its flag) and the Confederacy's second.
TEST_F(ZoneNotes, TheSummaryGivesEachSidesOwnFiguresInItsOwnColumn)
{
    // The two rows with 9 missing on one side alone are mirror images, so swapped columns or a
    // figure printed for both sides would show. The last row checks the comma in figures of a
    // thousand or more.
    struct Case
    {
        CasualtyRecord losses[2];
        const char* figures[3][2];  // dead, wounded, missing: Union, Confederate
    } cases[] = {
        {{Record(1, 2, 3), Record(4, 5, 6)}, {{"1", "4"}, {"2", "5"}, {"3", "6"}}},
        {{Record(0, 0, 9), Record(0, 0, 0)}, {{"0", "0"}, {"0", "0"}, {"9", "0"}}},
        {{Record(0, 0, 0), Record(0, 0, 9)}, {{"0", "0"}, {"0", "0"}, {"0", "9"}}},
        {{Record(3042, 56, 890), Record(7, 12000, 42)}, {{"3,042", "7"}, {"56", "12,000"}, {"890", "42"}}},
    };
    const char* labels[] = {"Dead:", "Wounded:", "Missing:"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.figures[0][0] + std::string("/") + c.figures[0][1]);
        // A new zone for each row keeps losses from carrying over. The tally is called directly,
        // without OnZoneHit, so nothing is cleared between the sides.
        CWarZone zone;
        for (int side = 0; side < 2; ++side)
            zone.TallyCasualties(side, c.losses[side]);
        std::istringstream text(zone.GetSummaryText(0));
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(labels[line]);
            std::string row;
            ASSERT_TRUE(std::getline(text, row));
            // Tabs set the columns; blanks pad the figures to their width.
            std::vector<std::string> words;
            std::istringstream cells(row);
            for (std::string word; cells >> word;)
                words.push_back(word);
            EXPECT_EQ(words, (std::vector<std::string>{labels[line], c.figures[line][0], c.figures[line][1]}));
        }
        // There must be exactly three lines. The newline ending the third does not count as a
        // fourth, because getline fails when nothing follows it.
        std::string rest;
        EXPECT_FALSE(std::getline(text, rest)) << rest;
    }
}

TEST_F(ZoneNotes, WithTheSwitchOffCountsOnlyGrow)
{
    SetCombatZones(false);
    Build();
    CWarZone& zone = *Board().GetZone(1);
    Hit(zone, 0, Record(1, 0, 0));
    Hit(zone, 0, Record(1, 0, 0));
    // With the switch on, the second hit would have cleared the first and left 1; with it off, the
    // count is 1 + 1 = 2.
    EXPECT_EQ(zone.GetCasualties(0).m_dead, 2);
    doc.GetZoneNotes().UpdateZoneNotes(At(23, 0), false);
    EXPECT_FALSE(doc.GetZoneNotes().GetNote(1)->IsActive());
}

TEST_F(ZoneNotes, AnOldFightIsTakenOffInTheUpdateThatWouldShowIt)
{
    SetCombatZones(true);
    Build();
    CZoneNote& note = *doc.GetZoneNotes().GetNote(1);
    doc.GetClock().SetArchivedState(1, At(9, 0), 0, At(9, 0), CLOCK_STOPPED);
    Hit(*Board().GetZone(1), 0, Record(1, 0, 0));
    // The hit at 9:00 gave the note until 9:30, and no update came in that time. The first one, at
    // 9:45, finds start and end both past and must not leave the note showing.
    doc.GetZoneNotes().UpdateZoneNotes(At(9, 45), true);
    EXPECT_FALSE(note.IsActive());
}

}  // namespace
