/*
 * Exercises the list of field notes and the map notes that post to it. The list owns the notes it
 * is given, keeps the latest fifty and shows those that pass its filter as items, so a note's
 * position in the list and its position among the items can differ. Observers hear of posted notes
 * and of changes to the items.
 */
#include "core/game/field_notes.h"
#include "core/game/map_note.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<CFieldNote> Note(int category, int number)
{
    return std::make_unique<CFieldNote>(category, number, "note " + std::to_string(number), NOTE_NUMBERED, ColourByIndex(15),
                                        nullptr, nullptr, 0, "");
}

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
    CFieldNotesList list;
    // Note 51 pushes out note 1, so position 0 holds note 2 and position 49 holds note 51. The
    // newest item becomes the current one.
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
    CFieldNotesList list;
    list.SetFilter(NOTE_WARNING);
    list.AddNote(Note(NOTE_INFORMATION, 1));  // the oldest, not shown
    // Odd numbers are warnings, so the items are 3, 5 and so on up to 49: 24 items from a full
    // list of 50 notes.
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

    // After 53 posts the list holds notes 4 to 53, whatever the filter showed meanwhile.
    list.SetFilter(NOTE_ALL);
    EXPECT_EQ(list.GetItems().size(), 50u);
    EXPECT_EQ(list.GetItems().front()->GetNumber(), 4);
    EXPECT_EQ(list.GetCurrentItem(), -1);  // a refill leaves no current item
}

TEST(FieldNotesList, ObserversSeeEveryPostAndClearEmptiesAll)
{
    struct Log : IFieldNotesObserver
    {
        std::vector<int> posted;
        int changes = 0;
        void OnNotePosted(const CFieldNote& n) override { posted.push_back(n.GetNumber()); }
        void OnItemsChanged() override { ++changes; }
    } log;
    // Declared after the log and so destroyed before it, which keeps the registered pointer valid
    // for the list's whole life.
    CFieldNotesList list;
    list.AddObserver(&log);
    list.SetFilter(NOTE_HISTORY);
    list.AddNote(Note(NOTE_INFORMATION, 7));
    list.AddNote(Note(NOTE_HISTORY, 8));
    // Note 7 is reported although the filter hides it.
    EXPECT_EQ(log.posted, (std::vector<int>{7, 8}));
    list.Clear();
    EXPECT_EQ(list.GetNoteCount(), 0u);
    EXPECT_TRUE(list.GetItems().empty());
    // Setting the filter, adding a shown note and clearing each change the items; further calls
    // are allowed.
    EXPECT_GE(log.changes, 3);
}

TEST(MapNote, PostsCopiesAndTracksItsLife)
{
    CFieldNotesList list;
    CMapNote note(&list, 100, 1900, 44, 52, NOTE_HISTORY, 3, "Lines hold at the ridge", NOTE_NUMBER_ICON_TEXT,
                  ColourByIndex(8), nullptr, nullptr, 173, "a.wav");
    // Activating with false posts nothing; the copy reaches the list through Announce below.
    note.Activate(false);
    EXPECT_TRUE(note.IsActive());
    EXPECT_EQ(list.GetNoteCount(), 0u);

    note.Announce();
    EXPECT_TRUE(note.IsHeard());
    EXPECT_EQ(note.GetIcon(true), CMapNote::kIconHeard);
    ASSERT_EQ(list.GetNoteCount(), 1u);
    const CFieldNote& copy = list.GetNote(0);
    // The list must own a separate object, since the map note lives on the stack here.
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
