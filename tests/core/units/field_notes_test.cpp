#include "core/units/field_notes.h"
#include "core/game/map_note.h"

#include <gtest/gtest.h>

namespace {

// Lists bounded at 50 lines, so that a few dozen notes show how the oldest go.
constexpr std::size_t kSmallList = 50;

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
    CFieldNotesList list(kSmallList);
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

    list.SetFilter(NOTE_ALL);
    EXPECT_EQ(list.GetItems().size(), 50u);
    EXPECT_EQ(list.GetItems().front()->GetNumber(), 4);
    // Note 49 was the last warning posted: it is still the current note.
    EXPECT_EQ(list.GetCurrentItem(), 45);
    EXPECT_EQ(list.GetCurrentNote()->GetNumber(), 49);
}

TEST(FieldNotesList, ObserversSeeEveryPostButOnlyChangesOfTheShownItems)
{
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

    for (int i = 4; i <= 50; ++i) {
        list.AddNote(Note(NOTE_INFORMATION, i));
    }
    EXPECT_EQ(log.items, "*++");
    list.AddNote(Note(NOTE_INFORMATION, 51));  // pushes out note 1, the first item
    list.AddNote(Note(NOTE_INFORMATION, 52));  // pushes out note 2, never shown
    list.AddNote(Note(NOTE_HISTORY, 53));      // pushes out note 3 and is shown
    EXPECT_EQ(log.items, "*++--+");
    ASSERT_EQ(ItemNumbers(list), (std::vector<int>{53}));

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
    list.SetCurrentItem(0);
    for (int i = 12; i <= 52; ++i) {
        list.AddNote(Note(NOTE_INFORMATION, i));
    }
    EXPECT_EQ(list.GetCurrentNote()->GetNumber(), 3);
    list.AddNote(Note(NOTE_INFORMATION, 53));  // note 3 goes
    EXPECT_EQ(list.GetCurrentNote(), nullptr);
    EXPECT_EQ(list.GetViewItem(), -1);
}

TEST(MapNote, PostsCopiesAndTracksItsLife)
{
    CFieldNotesList list(kSmallList);
    CMapNote note(&list, 100, 1900, 44, 52, NOTE_HISTORY, 3, "Lines hold at the ridge", NOTE_NUMBER_ICON_TEXT,
                  ColourByIndex(8), nullptr, nullptr, 173, "a.wav");
    note.Activate(false);
    EXPECT_TRUE(note.IsActive());
    EXPECT_EQ(list.GetNoteCount(), 0u);

    note.Announce();
    EXPECT_TRUE(note.IsHeard());
    EXPECT_EQ(note.GetIcon(true), CMapNote::kIconHeard);
    ASSERT_EQ(list.GetNoteCount(), 1u);
    const CFieldNote& copy = list.GetNote(0);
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
