/*
 * Checks the bounded list of field notes and the map note that posts into it. A posted note is
 * stamped with the list's time, then either folds into an earlier line of the same brigade and
 * kind or becomes a new line, which pushes out the oldest once the list is full. The filter picks
 * which lines are shown as items, so an item's index and a note's index differ whenever something
 * is hidden. The current note is tied to the note itself and survives a filter that hides it.
 * Observers record what they are told as short strings, which makes the order of the calls part of
 * what is checked.
 */
#include "core/units/field_notes.h"
#include "core/game/map_note.h"
#include "core/toolkit/calendar.h"
#include "core/units/brigade.h"

#include <gtest/gtest.h>

namespace {

// Lists bounded at 50 lines, so that a few dozen notes show how the oldest go.
constexpr std::size_t kSmallList = 50;

// The note has no unit and no kind, so it does not fold: a post made with it takes a line of its
// own, and tests can count lines by number.
std::unique_ptr<CFieldNote> Note(int category, int number)
{
    return std::make_unique<CFieldNote>(category, number, "note " + std::to_string(number), NOTE_NUMBERED, ColourByIndex(15),
                                        nullptr, nullptr, 0, "");
}

// Gives the numbers of the shown items only, in list order; notes hidden by the filter are left
// out.
std::vector<int> ItemNumbers(const CFieldNotesList& list)
{
    std::vector<int> numbers;
    for (const CFieldNote* n : list.GetItems()) {
        numbers.push_back(n->GetNumber());
    }
    return numbers;
}

TEST(FieldNotesList, KeepsTheLatestFiftyNotes)
{
    CFieldNotesList list(kSmallList);
    // One more than the bound: note 1 goes, so index 0 holds note 2 and index 49 holds note 51,
    // which is also the current item.
    for (int i = 1; i <= 51; ++i) {
        list.AddNote(Note(NOTE_INFORMATION, i));
    }
    ASSERT_EQ(list.GetNoteCount(), 50u);
    EXPECT_EQ(list.GetNote(0).GetNumber(), 2);
    EXPECT_EQ(list.GetNote(49).GetNumber(), 51);
    ASSERT_EQ(list.GetItems().size(), 50u);
    EXPECT_EQ(list.GetItems().front()->GetNumber(), 2);
    EXPECT_EQ(list.GetCurrentItem(), 49);
}

TEST(FieldNotesList, FilterShowsOneCategoryAndTrimmingLeavesOtherItems)
{
    CFieldNotesList list(kSmallList);
    list.SetFilter(NOTE_WARNING);
    list.AddNote(Note(NOTE_INFORMATION, 1));  // the oldest, not shown
    // The odd numbers 3 to 49 become warnings, the only shown items. With note 1 the list now
    // holds exactly 50, so each further post in this test drops one note.
    for (int i = 2; i <= 50; ++i) {
        list.AddNote(Note(i % 2 ? NOTE_WARNING : NOTE_HISTORY, i));
    }
    const auto before = ItemNumbers(list);
    list.AddNote(Note(NOTE_INFORMATION, 51));  // pushes out note 1, adds no item
    EXPECT_EQ(ItemNumbers(list), before);
    EXPECT_EQ(list.GetItems().front()->GetNumber(), 3);

    list.AddNote(Note(NOTE_INFORMATION, 52));  // pushes out note 2 (history), not shown either
    list.AddNote(Note(NOTE_INFORMATION, 53));  // pushes out note 3, the first shown item
    EXPECT_EQ(list.GetItems().front()->GetNumber(), 5);

    // The list now holds notes 4 to 53, so note 49 stands at index 49 - 4 = 45.
    list.SetFilter(NOTE_ALL);
    EXPECT_EQ(list.GetItems().size(), 50u);
    EXPECT_EQ(list.GetItems().front()->GetNumber(), 4);
    // Note 49 was the last warning posted: it is still the current note.
    EXPECT_EQ(list.GetCurrentItem(), 45);
    EXPECT_EQ(list.GetCurrentNote()->GetNumber(), 49);
}

TEST(FieldNotesList, ObserversSeeEveryPostButOnlyChangesOfTheShownItems)
{
    // Declared before the list, which is given its address, so it is destroyed after the list.
    // Callbacks not overridden here fall back on the interface's own.
    struct Log : IFieldNotesObserver
    {
        std::vector<int> posted;
        std::string items;
        void OnNotePosted(const CFieldNote& n) override { posted.push_back(n.GetNumber()); }
        void OnFirstItemRemoved() override { items += "-"; }
        void OnItemAppended() override { items += "+"; }
        void OnItemsChanged() override { items += "*"; }
    } log;
    CFieldNotesList list(kSmallList);
    list.AddObserver(&log);
    list.SetFilter(NOTE_HISTORY);
    list.AddNote(Note(NOTE_HISTORY, 1));
    list.AddNote(Note(NOTE_INFORMATION, 2));
    list.AddNote(Note(NOTE_HISTORY, 3));
    EXPECT_EQ(log.posted, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(log.items, "*++");  // the hidden note changed nothing shown

    // Fills the list to exactly 50 without pushing anything out; none of these notes passes the
    // history filter.
    for (int i = 4; i <= 50; ++i) {
        list.AddNote(Note(NOTE_INFORMATION, i));
    }
    EXPECT_EQ(log.items, "*++");
    list.AddNote(Note(NOTE_INFORMATION, 51));  // pushes out note 1, the first item
    list.AddNote(Note(NOTE_INFORMATION, 52));  // pushes out note 2, never shown
    list.AddNote(Note(NOTE_HISTORY, 53));      // pushes out note 3 and is shown
    // Notes 1 and 3 each give a "-", note 2 gives nothing. For note 53 the removal is told before
    // the append, so an observer that mirrors the items by index stays in step.
    EXPECT_EQ(log.items, "*++--+");
    ASSERT_EQ(ItemNumbers(list), (std::vector<int>{53}));

    // Clearing is told as one change of all items, not as a removal for each.
    list.Clear();
    EXPECT_EQ(list.GetNoteCount(), 0u);
    EXPECT_TRUE(list.GetItems().empty());
    EXPECT_EQ(list.GetCurrentNote(), nullptr);
    EXPECT_EQ(log.items, "*++--+*");
}

TEST(FieldNotesList, CurrentNoteOutlivesAFilterThatHidesIt)
{
    CFieldNotesList list(kSmallList);
    for (int i = 1; i <= 9; ++i) {
        list.AddNote(Note(i % 3 == 0 ? NOTE_WARNING : NOTE_INFORMATION, i));  // warnings 3, 6, 9
    }
    list.SetCurrentItem(4);  // note 5, information
    list.SetFilter(NOTE_WARNING);
    EXPECT_EQ(list.GetCurrentItem(), -1);
    EXPECT_EQ(list.GetViewItem(), 0);  // warning 3, the last one before note 5
    // A hidden post does not take over as the current note, so note 5 is still current when the
    // filter is lifted.
    list.AddNote(Note(NOTE_INFORMATION, 10));
    list.SetFilter(NOTE_ALL);
    EXPECT_EQ(list.GetCurrentNote()->GetNumber(), 5);
    EXPECT_EQ(list.GetCurrentItem(), 4);

    // Nothing shown before the current note: the first item after it.
    list.SetCurrentItem(0);
    list.SetFilter(NOTE_WARNING);
    EXPECT_EQ(list.GetViewItem(), 0);
    // Posting a shown note makes it current; the oldest going takes the current note along.
    list.AddNote(Note(NOTE_WARNING, 11));
    EXPECT_EQ(list.GetCurrentNote()->GetNumber(), 11);
    // Item 0 counts among the shown warnings, so this is note 3, not note 1.
    list.SetCurrentItem(0);
    // Brings the total posted to 52, so notes 1 and 2 go and note 3 becomes the oldest still held.
    for (int i = 12; i <= 52; ++i) {
        list.AddNote(Note(NOTE_INFORMATION, i));
    }
    EXPECT_EQ(list.GetCurrentNote()->GetNumber(), 3);
    list.AddNote(Note(NOTE_INFORMATION, 53));  // note 3 goes
    EXPECT_EQ(list.GetCurrentNote(), nullptr);
    // Once the current note is gone there is no place to view from, even though warnings 6, 9 and
    // 11 are still shown.
    EXPECT_EQ(list.GetViewItem(), -1);
}

// A brigade's report, posted at eight in the morning plus seconds.
struct Report
{
    int unit;  // 0 none, else brigade 1 or 2
    // 0 means no kind, and such a report does not fold.
    int kind;
    std::int32_t after;
    bool alert = false;
};

const std::int32_t kEight = CBattleTime::FromFields(2000, 7, 1, 8)->GetTime();

// Posts the reports in order and returns the repeat count of each line the list then holds,
// including lines left by earlier calls. Every note gets number 0, so lines are told apart by
// index or unit. A brigade that no report names may be null.
std::vector<int> Post(CFieldNotesList& list, const std::vector<Report>& reports, CPlayingPiece* a, CPlayingPiece* b)
{
    for (const Report& r : reports) {
        CPlayingPiece* unit = r.unit == 1 ? a : r.unit == 2 ? b : nullptr;
        auto note = std::make_unique<CFieldNote>(NOTE_INFORMATION, 0, "Retreat:  Hale's Brigade", NOTE_NUMBERED,
                                                 ColourByIndex(15), unit, nullptr, 0, "");
        note->SetKind(r.kind);
        // Must come before the post: the note carries no time of its own, and the list's time
        // decides both its stamp and whether it folds.
        list.SetTime(kEight + r.after);
        if (r.alert) {
            list.AddAlert(std::move(note));
        } else {
            list.AddNote(std::move(note));
        }
    }
    std::vector<int> repeats;
    for (std::size_t i = 0; i < list.GetNoteCount(); ++i) {
        repeats.push_back(list.GetNote(i).GetRepeats());
    }
    return repeats;
}

TEST(FieldNotesList, ABrigadesRepeatedReportFoldsIntoItsLineForHalfAnHour)
{
    // The half hour runs from a line's first report, not its latest: with reports at 0, 600 and
    // 1800, the last is only 1200 seconds after the second but still starts a new line. Other
    // brigades or kinds in between do not break a fold, and alerts fold only with alerts.
    const struct
    {
        const char* name;
        std::vector<Report> reports;
        std::vector<int> lines;  // the times each line was made
    } cases[] = {
        {"within half an hour", {{1, 503, 0}, {1, 503, 600}, {1, 503, 1799}}, {3}},
        {"half an hour after the first", {{1, 503, 0}, {1, 503, 600}, {1, 503, 1800}}, {2, 1}},
        {"another brigade between", {{1, 503, 0}, {2, 503, 10}, {1, 503, 20}, {2, 503, 30}}, {2, 2}},
        {"another kind", {{1, 503, 0}, {1, 506, 10}, {1, 503, 20}}, {2, 1}},
        {"no brigade", {{0, 503, 0}, {0, 503, 10}}, {1, 1}},
        {"a note of no kind", {{1, 0, 0}, {1, 0, 10}}, {1, 1}},
        {"an alert and a note of one kind", {{1, 509, 0, true}, {1, 509, 10}, {1, 509, 20, true}}, {2, 1}},
        {"a line of a later time (the clock set back)", {{1, 503, 600}, {1, 503, 0}}, {1, 1}},
    };
    CInfBrigade a;
    CInfBrigade b;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new list for each case, since the brigades are shared and an earlier case's lines
        // would otherwise be folded into.
        CFieldNotesList list(kSmallList);
        EXPECT_EQ(Post(list, c.reports, &a, &b), c.lines);
    }

    CFieldNotesList list(kSmallList);
    // All three fall into one line: its text names the first time, 8:10, while the last time moves
    // on to 8:20.
    Post(list, {{1, 503, 10 * 60}, {1, 503, 12 * 60}, {1, 503, 20 * 60}}, &a, &b);
    EXPECT_EQ(list.GetNote(0).GetText(), "Retreat:  Hale's Brigade (3 times since 8:10 AM)");
    EXPECT_EQ(list.GetNote(0).GetFirstText(), "Retreat:  Hale's Brigade");
    EXPECT_EQ(list.GetNote(0).GetTime(), kEight + 600);
    EXPECT_EQ(list.GetNote(0).GetLastTime(), kEight + 1200);
}

TEST(FieldNotesList, ObserversHearEveryReportAsPostedAndAlertsApart)
{
    struct Log : IFieldNotesObserver
    {
        std::vector<std::string> posted;
        std::vector<std::string> alerts;
        std::string items;
        void OnNotePosted(const CFieldNote& n) override { posted.push_back(n.GetText()); }
        void OnAlertPosted(const CFieldNote& n) override { alerts.push_back(n.GetText()); }
        void OnItemAppended() override { items += "+"; }
        void OnItemsChanged() override { items += "*"; }
        void OnItemChanged(int item) override { items += std::to_string(item); }
    } log;
    CInfBrigade a;
    CInfBrigade b;
    CFieldNotesList list(kSmallList);
    list.AddObserver(&log);
    Post(list, {{1, 503, 0}, {2, 503, 0}, {1, 503, 60}, {1, 503, 120}}, &a, &b);
    // A headless run's log hears each retreat as the rules reported it.
    EXPECT_EQ(log.posted, std::vector<std::string>(4, "Retreat:  Hale's Brigade"));
    EXPECT_EQ(log.items, "++00");
    // Folding changes the line, not the player's place.
    EXPECT_EQ(list.GetCurrentItem(), 1);

    Post(list, {{2, 509, 180, true}}, &a, &b);
    EXPECT_EQ(log.posted.size(), 4u);
    EXPECT_EQ(log.alerts, std::vector<std::string>{"Retreat:  Hale's Brigade"});
    EXPECT_TRUE(list.GetNote(2).IsAlert());

    // A line the filter hides changes nothing shown.
    list.SetFilter(NOTE_HISTORY);
    // Drops the "*" that setting the filter has just logged, so that only the next post is judged.
    log.items.clear();
    Post(list, {{1, 503, 240}}, &a, &b);
    EXPECT_EQ(log.items, "");
    EXPECT_EQ(list.GetNote(0).GetRepeats(), 4);
}

TEST(FieldNotesList, ALineThatWentWithTheOldestIsNotFoldedIntoAgain)
{
    CInfBrigade a;
    CFieldNotesList list(3);
    // With room for three, the fourth report pushes out the brigade's line. Its next report comes
    // well within the half hour, so only the loss of that line can explain a new one; folding into
    // it would touch a note the list no longer holds.
    Post(list, {{1, 503, 0}, {0, 503, 10}, {0, 503, 20}, {0, 503, 30}}, &a, nullptr);
    ASSERT_EQ(list.GetNote(0).GetUnit(), nullptr);
    EXPECT_EQ(Post(list, {{1, 503, 40}}, &a, nullptr), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(list.GetNote(2).GetUnit(), &a);
}

TEST(FieldNotesList, ANoteRaisedToAnAlertBecomesAWarning)
{
    struct Log : IFieldNotesObserver
    {
        int alerts = 0;
        std::string items;
        void OnAlertPosted(const CFieldNote&) override { ++alerts; }
        void OnItemsChanged() override { items += "*"; }
        void OnItemChanged(int item) override { items += std::to_string(item); }
    } log;
    CInfBrigade a;
    CInfBrigade b;
    CFieldNotesList list(kSmallList);
    list.AddObserver(&log);
    Post(list, {{1, 505, 0}, {2, 503, 0}}, &a, &b);
    list.SetFilter(NOTE_WARNING);
    log.items.clear();
    // Raising changes the category from information to warning, so a line hidden by the filter
    // comes into view. That calls for a rebuild of the items, not a change of one.
    EXPECT_TRUE(list.RaiseToAlert(&a, 505, RgbColour{128, 0, 0}, "assembly.wav"));
    const CFieldNote& raised = list.GetNote(0);
    EXPECT_EQ(raised.GetCategory(), NOTE_WARNING);
    EXPECT_TRUE(raised.IsAlert());
    EXPECT_EQ(raised.GetSound(), "assembly.wav");
    EXPECT_EQ(raised.GetColour().r, 128);
    // Shown now under Warnings: the items are rebuilt.
    EXPECT_EQ(log.items, "*");
    // The 0 is the number Post gives its notes, not a position.
    EXPECT_EQ(ItemNumbers(list), std::vector<int>{0});
    EXPECT_EQ(log.alerts, 1);
    // Nothing of that brigade and kind: nothing raised.
    EXPECT_FALSE(list.RaiseToAlert(&b, 505, RgbColour{}, ""));
    EXPECT_FALSE(list.RaiseToAlert(nullptr, 505, RgbColour{}, ""));
    EXPECT_EQ(log.alerts, 1);
}

TEST(FieldNotesList, RestoredNotesKeepTheirPlaceAndTheLatestLinesFoldOn)
{
    CInfBrigade a;
    CFieldNotesList list(kSmallList);
    list.SetFilter(NOTE_INFORMATION);
    std::vector<std::unique_ptr<CFieldNote>> notes;
    for (int i = 0; i < 3; ++i) {
        auto n = std::make_unique<CFieldNote>(i == 2 ? NOTE_WARNING : NOTE_INFORMATION, i, "Retreat:  Hale's Brigade",
                                              NOTE_NUMBERED, ColourByIndex(15), &a, nullptr, 0, "");
        n->SetKind(503);
        // First time, last time and count. Note 1 starts 100 seconds after eight, which reads as
        // 8:01, and was made twice.
        n->SetRepeats(kEight + 100 * i, kEight + 100 * i + 50, i + 1);
        notes.push_back(std::move(n));
    }
    // Takes over the notes as they are: the three share a brigade and kind within half an hour,
    // yet stay separate lines.
    list.Restore(std::move(notes));
    ASSERT_EQ(list.GetNoteCount(), 3u);
    EXPECT_EQ(list.GetNote(1).GetText(), "Retreat:  Hale's Brigade (2 times since 8:01 AM)");
    EXPECT_EQ(ItemNumbers(list), (std::vector<int>{0, 1}));
    EXPECT_EQ(list.GetCurrentItem(), 1);
    // The next retreat folds into the latest line, the third.
    Post(list, {{1, 503, 300}}, &a, nullptr);
    // The third line goes from 3 to 4 although the information filter hides it, so folding does
    // not depend on what is shown.
    EXPECT_EQ(list.GetNote(2).GetRepeats(), 4);
}

TEST(MapNote, PostsCopiesAndTracksItsLife)
{
    CFieldNotesList list(kSmallList);
    CMapNote note(&list, 100, 1900, 44, 52, NOTE_HISTORY, 3, "Lines hold at the ridge", NOTE_NUMBER_ICON_TEXT,
                  ColourByIndex(8), nullptr, nullptr, 173, "a.wav");
    // Activating with false makes the note active without posting it; the post comes from
    // Announce.
    note.Activate(false);
    EXPECT_TRUE(note.IsActive());
    EXPECT_EQ(list.GetNoteCount(), 0u);

    note.Announce();
    EXPECT_TRUE(note.IsHeard());
    EXPECT_EQ(note.GetIcon(true), CMapNote::kIconHeard);
    ASSERT_EQ(list.GetNoteCount(), 1u);
    const CFieldNote& copy = list.GetNote(0);
    // The list gets a note of its own, so trimming the list cannot take the map note with it.
    EXPECT_NE(&copy, static_cast<const CFieldNote*>(&note));
    EXPECT_EQ(copy.GetText(), "Lines hold at the ridge");
    EXPECT_EQ(copy.GetNumber(), 3);
    EXPECT_EQ(copy.GetIconId(), 173);
    EXPECT_EQ(copy.GetSound(), "a.wav");

    note.Deactivate();
    EXPECT_FALSE(note.IsActive());
    EXPECT_TRUE(note.IsDone());
}

}  // namespace
