#include "core/game/field_notes.h"
#include "core/game/zone_notes.h"
#include "core/units/brigade.h"
#include "desktop/app/window_helpers.h"
#include "desktop/gfx/bitmap_resources.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/test_app.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<CFieldNote> Note(int category, int number, std::string text, int layout = NOTE_LEFT, int icon = 0)
{
    return std::make_unique<CFieldNote>(category, number, std::move(text), layout, RgbColour{0, 0, 128}, nullptr,
                                        nullptr, icon, "");
}

struct FieldNotesWindow : ::testing::Test
{
    void SetUp() override
    {
        TestApp();
        InstallBitmapResources();
        dialog = std::make_unique<CFieldNotesDlg>(&notes, nullptr);
        dialog->MoveToPlace(QRect(360, 100, 260, 350));
    }
    int Shown() const { return dialog->List().count(); }
    std::string TextOf(int row) const { return dialog->List().NoteAt(row)->GetText(); }

    CFieldNotesList notes;
    std::unique_ptr<CFieldNotesDlg> dialog;
};

TEST_F(FieldNotesWindow, OffersTheFourFilters)
{
    QComboBox& filter = dialog->Filter();
    ASSERT_EQ(filter.count(), 4);
    EXPECT_EQ(filter.itemText(0), "All");
    EXPECT_EQ(filter.itemText(1), "Information");
    EXPECT_EQ(filter.itemText(2), "Warnings");
    EXPECT_EQ(filter.itemText(3), "History");
    EXPECT_EQ(filter.currentIndex(), 0);
    EXPECT_EQ(GetControl(dialog.get(), 1004), &filter);
    EXPECT_EQ(GetControl(dialog.get(), 401), &dialog->List());
}

TEST_F(FieldNotesWindow, KeepsTheLatestFiftyNotesAndShowsTheNewestAsCurrent)
{
    // Posting works the same while the window is hidden.
    for (int i = 1; i <= 51; ++i)
        notes.AddNote(Note(i % 2 ? NOTE_INFORMATION : NOTE_WARNING, i, "note " + std::to_string(i)));
    EXPECT_EQ(Shown(), 50);
    EXPECT_EQ(TextOf(0), "note 2");
    EXPECT_EQ(TextOf(49), "note 51");
    EXPECT_EQ(dialog->List().currentRow(), 49);

    dialog->show();
    QApplication::processEvents();
    // The current item is scrolled into view: the list stands at its end.
    QScrollBar* bar = dialog->List().verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_GT(bar->maximum(), 0);
}

TEST_F(FieldNotesWindow, FilterChosenInTheComboRebuildsTheListInPostingOrder)
{
    for (int i = 1; i <= 6; ++i)
        notes.AddNote(Note(1 + i % 3, i, "note " + std::to_string(i)));
    dialog->show();
    QComboBox& filter = dialog->Filter();
    filter.setFocus();
    QTest::keyClick(&filter, Qt::Key_Down);  // Information
    QTest::keyClick(&filter, Qt::Key_Down);  // Warnings
    EXPECT_EQ(notes.GetFilter(), NOTE_WARNING);
    ASSERT_EQ(Shown(), 2);
    EXPECT_EQ(TextOf(0), "note 1");
    EXPECT_EQ(TextOf(1), "note 4");
    EXPECT_EQ(dialog->List().currentRow(), -1);

    // A warning posted under the filter joins; information does not.
    notes.AddNote(Note(NOTE_INFORMATION, 7, "note 7"));
    notes.AddNote(Note(NOTE_WARNING, 8, "note 8"));
    ASSERT_EQ(Shown(), 3);
    EXPECT_EQ(TextOf(2), "note 8");

    QTest::keyClick(&filter, Qt::Key_Up);
    QTest::keyClick(&filter, Qt::Key_Up);
    EXPECT_EQ(notes.GetFilter(), NOTE_ALL);
    EXPECT_EQ(Shown(), 8);
}

TEST_F(FieldNotesWindow, LayoutsMeasureByNumberAndIcon)
{
    auto* delegate = static_cast<CFieldNoteDelegate*>(dialog->List().itemDelegate());
    const CMaskedBitmap* strip = dialog->List().Icon(CZoneNote::kSummaryStrip);
    ASSERT_NE(strip, nullptr);
    const std::string text = "Zone 3: Union 1,204 casualties, Confederate 2,310 casualties";
    const CFieldNote numbered(NOTE_INFORMATION, 3, text, NOTE_NUMBERED, {}, nullptr, nullptr,
                              CZoneNote::kSummaryStrip, "");
    const CFieldNote above(NOTE_INFORMATION, 3, text, NOTE_ICON_ABOVE, {}, nullptr, nullptr,
                           CZoneNote::kSummaryStrip, "");
    const CFieldNote plain(NOTE_INFORMATION, 3, "Short", NOTE_LEFT, {}, nullptr, nullptr, 0, "");
    const int width = 240;
    EXPECT_EQ(delegate->MeasureHeight(above, width), delegate->MeasureHeight(numbered, width) + strip->GetHeight() + 2);
    // One line of text and the seven pixels below it.
    EXPECT_GT(delegate->MeasureHeight(plain, width), 7);
    // Word wrap: a narrow list makes the same note taller.
    EXPECT_GT(delegate->MeasureHeight(numbered, 90), delegate->MeasureHeight(numbered, width));
}

TEST_F(FieldNotesWindow, ListFollowsTheWindowsSize)
{
    dialog->show();
    dialog->resize(400, 500);
    QApplication::processEvents();
    const QRect list = dialog->List().geometry();
    EXPECT_EQ(list.left(), 3);
    EXPECT_EQ(list.right() + 1, 400 - 3);
    EXPECT_EQ(list.bottom() + 1, 500 - 3);
}

TEST_F(FieldNotesWindow, DoubleClickSelectsTheNotesBrigadesOnTheBoard)
{
    // An arrival note names the head of a division and carries the rest of it; one of them
    // has since left the board.
    CInfBrigade head, second, gone, other;
    for (CInfBrigade* b : {&head, &second, &other})
        b->SetOnBoard(1);
    auto plain = std::make_unique<CFieldNote>(NOTE_WARNING, 1, "Low ammo:  Kell's", NOTE_NUMBERED, RgbColour{}, &other,
                                              nullptr, 0, "");
    auto arrival = std::make_unique<CFieldNote>(NOTE_INFORMATION, 3, "Arrived:  Kelsall's Division (3 brigades)",
                                           NOTE_NUMBERED, RgbColour{}, &head, nullptr, 0, "");
    arrival->SetGroup({&head, &gone, &second});
    notes.AddNote(std::move(arrival));
    notes.AddNote(std::move(plain));
    std::vector<std::pair<CPlayingPiece*, bool>> selected;
    dialog->List().SetSelectUnit([&](CPlayingPiece* p, bool clearFirst) { selected.emplace_back(p, clearFirst); });
    dialog->show();
    QCoreApplication::processEvents();

    auto doubleClick = [&](int row) {
        QListWidget& list = dialog->List();
        const QRect item = list.visualItemRect(list.item(row));
        ASSERT_FALSE(item.isEmpty());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, item.center());
    };
    doubleClick(0);
    EXPECT_EQ(selected, (std::vector<std::pair<CPlayingPiece*, bool>>{{&head, true}, {&second, false}}));
    selected.clear();
    doubleClick(1);
    EXPECT_EQ(selected, (std::vector<std::pair<CPlayingPiece*, bool>>{{&other, true}}));
}

TEST_F(FieldNotesWindow, ClearEmptiesTheList)
{
    notes.AddNote(Note(NOTE_WARNING, 1, "a"));
    notes.Clear();
    EXPECT_EQ(Shown(), 0);
}

}  // namespace
