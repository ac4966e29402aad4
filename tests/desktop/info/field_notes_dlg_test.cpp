#include "core/board/war_zone.h"
#include "core/units/field_notes.h"
#include "core/game/zone_notes.h"
#include "core/toolkit/calendar.h"
#include "core/units/brigade.h"
#include "desktop/app/window_helpers.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/test_app.h"

#include <QComboBox>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <optional>

namespace {

// Makes a note with a fixed colour and no piece attached, for tests that care just about its
// category, number and text.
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
        dialog = std::make_unique<CFieldNotesDlg>(&notes, nullptr);
        dialog->MoveToPlace(QRect(360, 100, 260, 350));
    }
    int Shown() const { return dialog->List().count(); }
    std::string TextOf(int row) const { return dialog->List().NoteAt(row)->GetText(); }

    // Bounded at 50 lines, so that a few dozen notes show how the oldest go.
    CFieldNotesList notes{50};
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
    // The lookup by control number must give the very widgets that the dialog's accessors return.
    EXPECT_EQ(GetControl(dialog.get(), 1004), &filter);
    EXPECT_EQ(GetControl(dialog.get(), 401), &dialog->List());
}

TEST_F(FieldNotesWindow, KeepsTheLatestFiftyNotesAndShowsTheNewestAsCurrent)
{
    // Posting works the same while the window is hidden.
    for (int i = 1; i <= 51; ++i)
        notes.AddNote(Note(i % 2 ? NOTE_INFORMATION : NOTE_WARNING, i, "note " + std::to_string(i)));
    // The 51st note pushes out the oldest, so the rows run from note 2 to note 51 and the newest
    // sits in row 49.
    EXPECT_EQ(Shown(), 50);
    EXPECT_EQ(TextOf(0), "note 2");
    EXPECT_EQ(TextOf(49), "note 51");
    EXPECT_EQ(dialog->List().currentRow(), 49);

    dialog->show();
    QApplication::processEvents();
    // The current item is scrolled into view: the list stands at its end.
    QScrollBar* bar = dialog->List().verticalScrollBar();
    EXPECT_EQ(bar->value(), bar->maximum());
    // Shows that the rows really overflow the window; with a maximum of 0 the check above would
    // hold without any scrolling.
    EXPECT_GT(bar->maximum(), 0);
}

TEST_F(FieldNotesWindow, FilterChosenInTheComboRebuildsTheListInPostingOrder)
{
    // 1 + i % 3 deals out the three categories in turn: note 1 gets 2, note 2 gets 3, note 3 gets
    // 1. Warnings are category 2, so notes 1 and 4 pass the filter.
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
    // Note 6, the newest, was current, and it is information; with its row gone no other row takes
    // its place.
    EXPECT_EQ(dialog->List().currentRow(), -1);

    // A warning posted under the filter joins; information does not.
    notes.AddNote(Note(NOTE_INFORMATION, 7, "note 7"));
    notes.AddNote(Note(NOTE_WARNING, 8, "note 8"));
    ASSERT_EQ(Shown(), 3);
    EXPECT_EQ(TextOf(2), "note 8");

    QTest::keyClick(&filter, Qt::Key_Up);
    QTest::keyClick(&filter, Qt::Key_Up);
    EXPECT_EQ(notes.GetFilter(), NOTE_ALL);
    // Six notes from the loop and two posted later. Note 7 appears as well, since the filter kept
    // it out of the rows but not out of the notes.
    EXPECT_EQ(Shown(), 8);
}

// The note at the top of the list's view.
const CFieldNote* TopNote(CFieldNotesListBox& list)
{
    // A point just inside the top left corner; the row it hits may be cut off at the top and still
    // counts.
    return list.NoteAt(list.indexAt(QPoint(4, 2)).row());
}

// The whole row must lie inside the viewport, so one cut off at an edge counts as out of view, as
// does a note that has no row. Notes are compared by address, not by text.
bool InView(CFieldNotesListBox& list, const CFieldNote* note)
{
    for (int row = 0; row < list.count(); ++row)
        if (list.NoteAt(row) == note)
            return list.viewport()->rect().contains(list.visualItemRect(list.item(row)));
    return false;
}

TEST_F(FieldNotesWindow, NotesTheFilterHidesLeaveTheListAsItIs)
{
    // Forty notes leave room for ten more before the limit of fifty makes the oldest go.
    for (int i = 1; i <= 40; ++i)
        notes.AddNote(Note(i % 2 ? NOTE_WARNING : NOTE_INFORMATION, i, "note " + std::to_string(i)));
    dialog->show();
    CFieldNotesListBox& list = dialog->List();
    QComboBox& filter = dialog->Filter();
    filter.setFocus();
    QTest::keyClick(&filter, Qt::Key_Down);
    QTest::keyClick(&filter, Qt::Key_Down);  // Warnings: the odd notes 1..39
    ASSERT_EQ(notes.GetFilter(), NOTE_WARNING);
    QApplication::processEvents();
    // The player reads older warnings: the list scrolled up, one of them clicked.
    list.verticalScrollBar()->setValue(list.verticalScrollBar()->maximum() / 3);
    QApplication::processEvents();
    const QRect row = list.visualItemRect(list.item(list.indexAt(QPoint(4, 40)).row()));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row.center());
    const CFieldNote* chosen = list.NoteAt(list.currentRow());
    ASSERT_NE(chosen, nullptr);
    // Taken after the click, since clicking a row that is partly hidden can itself scroll the
    // list.
    const CFieldNote* top = TopNote(list);
    const int scrolled = list.verticalScrollBar()->value();
    // A rebuild would replace the row items, so finding the same item at row 0 shows that the rows
    // were left alone.
    QListWidgetItem* firstItem = list.item(0);

    // These bring the total to exactly fifty: nothing is dropped yet, and the filter hides all
    // ten.
    for (int i = 41; i <= 50; ++i)
        notes.AddNote(Note(NOTE_INFORMATION, i, "note " + std::to_string(i)));
    QApplication::processEvents();
    EXPECT_EQ(list.item(0), firstItem) << "the list was rebuilt";
    EXPECT_EQ(list.verticalScrollBar()->value(), scrolled);
    EXPECT_EQ(list.NoteAt(list.currentRow()), chosen);

    // The oldest note, a warning, goes: the first item with it, and the view stays on the same notes.
    notes.AddNote(Note(NOTE_INFORMATION, 51, "note 51"));
    QApplication::processEvents();
    EXPECT_EQ(TextOf(0), "note 3");
    // With a row gone from above, the same scroll value would show other notes, so the note at the
    // top is compared and not the value.
    EXPECT_EQ(TopNote(list), top);
    EXPECT_EQ(list.NoteAt(list.currentRow()), chosen);

    // A warning is shown, current, and scrolled to.
    notes.AddNote(Note(NOTE_WARNING, 52, "note 52"));
    QApplication::processEvents();
    // A note that passes the filter takes over as the current one, even though the player had
    // chosen another.
    EXPECT_EQ(TextOf(list.currentRow()), "note 52");
    EXPECT_TRUE(InView(list, list.NoteAt(list.currentRow())));
}

TEST_F(FieldNotesWindow, SwitchingTheFilterKeepsTheCurrentNoteInView)
{
    for (int i = 1; i <= 45; ++i)
        notes.AddNote(Note(1 + i % 3, i, "note " + std::to_string(i)));  // 3, 6, ... are information
    dialog->show();
    CFieldNotesListBox& list = dialog->List();
    QApplication::processEvents();
    // An old note chosen in All.
    list.scrollToItem(list.item(8), QAbstractItemView::PositionAtTop);
    QApplication::processEvents();
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(8)).center());
    const CFieldNote* chosen = list.NoteAt(list.currentRow());
    ASSERT_EQ(chosen->GetText(), "note 9");  // information

    QComboBox& filter = dialog->Filter();
    filter.setFocus();
    QTest::keyClick(&filter, Qt::Key_Down);  // Information: note 9 stays current and in view
    QApplication::processEvents();
    EXPECT_EQ(list.NoteAt(list.currentRow()), chosen);
    EXPECT_TRUE(InView(list, chosen));

    QTest::keyClick(&filter, Qt::Key_Down);  // Warnings hide it: the warning before it is in view
    QApplication::processEvents();
    EXPECT_EQ(list.currentRow(), -1);
    // The rows are in posting order, so the last one numbered below 9 is the nearest earlier
    // warning: 1, 4, 7 leaves note 7.
    const CFieldNote* before = nullptr;
    for (int row = 0; row < list.count(); ++row)
        if (list.NoteAt(row)->GetNumber() < 9)
            before = list.NoteAt(row);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(before->GetText(), "note 7");
    EXPECT_TRUE(InView(list, before));

    QTest::keyClick(&filter, Qt::Key_Up);
    // The choice outlives a filter that hides it: note 9 had no row under Warnings and is current
    // again once it has one.
    QTest::keyClick(&filter, Qt::Key_Up);  // back to All: on note 9 again
    QApplication::processEvents();
    ASSERT_EQ(notes.GetFilter(), NOTE_ALL);
    EXPECT_EQ(list.NoteAt(list.currentRow()), chosen);
    EXPECT_TRUE(InView(list, chosen));
    // The view stands at neither end, so its position comes from the chosen note and not from a
    // list that starts at the top or jumps to the newest.
    EXPECT_GT(list.verticalScrollBar()->value(), 0);
    EXPECT_LT(list.verticalScrollBar()->value(), list.verticalScrollBar()->maximum());
}

TEST_F(FieldNotesWindow, LayoutsMeasureByNumberAndIcon)
{
    // The cast is unchecked and relies on the list using this delegate class.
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
    // Both notes have the same text, number and icon, so the difference comes from the layout
    // alone: the icon above adds its own height and two pixels.
    EXPECT_EQ(delegate->MeasureHeight(above, width), delegate->MeasureHeight(numbered, width) + strip->GetHeight() + 2);
    // One line of text and the seven pixels below it.
    EXPECT_GT(delegate->MeasureHeight(plain, width), 7);
    // Word wrap: a narrow list makes the same note taller.
    EXPECT_GT(delegate->MeasureHeight(numbered, 90), delegate->MeasureHeight(numbered, width));
}

// Runs of inked columns in a band of rows (pixels well apart from the background), merged
// over gaps narrower than three columns.
struct InkRun
{
    int left, right;
};

// Scans the columns from left up to but not including right, and the rows likewise. Merging joins
// the digits of one number into one run, so two numbers count as two just when three or more blank
// columns part them.
std::vector<InkRun> InkRuns(const QImage& image, QRgb background, int left, int right, int top, int bottom)
{
    std::vector<InkRun> runs;
    for (int x = left; x < right; ++x) {
        bool ink = false;
        for (int y = top; y < bottom && !ink; ++y) {
            const QRgb p = image.pixel(x, y);
            // The differences of the three channels are added and must exceed 240, so faint edge
            // pixels of smoothed text are not ink, while black on white, at 765, is.
            ink = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
                      std::abs(qBlue(p) - qBlue(background)) >
                  3 * 80;
        }
        if (!ink)
            continue;
        // Ink at columns 10 and 13 has two blank columns between and is joined; 10 and 14 have
        // three and stay apart.
        if (!runs.empty() && x - runs.back().right <= 3)
            runs.back().right = x;
        else
            runs.push_back({x, x});
    }
    return runs;
}

bool Overlaps(InkRun run, int left, int right)
{
    // Both ranges include their ends, so sharing a single column is enough.
    return run.left <= right && run.right >= left;
}

TEST_F(FieldNotesWindow, ZoneSummaryShowsEachSidesFiguresUnderItsFlag)
{
    // The strip: a Union flag at x 87..98 and a Confederate one at 126..137 over green.
    constexpr int kUnionFlag[2] = {87, 98};
    constexpr int kConfederateFlag[2] = {126, 137};
    struct Losses
    {
        // Index 0 is the Union side and 1 the Confederate; 65535 in the table is the largest value
        // these fields hold.
        std::uint16_t dead[2], wounded[2], missing[2];
        bool aligned;  // figures short enough to end right under their flags
    };
    const Losses table[] = {
        {{7, 3042}, {56, 3}, {890, 42}, true},
        {{0, 0}, {0, 0}, {0, 0}, true},
        {{25000, 4}, {6, 40000}, {60000, 65535}, false},  // five figures meet each other
        {{8, 9}, {50000, 20}, {3, 70}, false},            // and "Wounded:"
    };
    dialog->show();
    CWarZone zone;
    CZoneNote note(&zone, &notes, 4, 0, 100, 100, nullptr);
    // One pixel is enough, as this context is used just to measure text. It needs the list's own
    // font, or the line height and label widths would not match the painted row.
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDeviceContext dc(&scratch);
    dc.SelectObject(dialog->List().NoteFont());
    const int lineHeight = dc.GetTextMetrics().height;

    for (const Losses& losses : table) {
        // Cleared for each case, so the figures shown are those of one table row alone.
        zone.ClearCasualties();
        for (int side = 0; side < 2; ++side) {
            CasualtyRecord r;
            r.m_dead = losses.dead[side];
            r.m_wounded = losses.wounded[side];
            r.m_missing = losses.missing[side];
            zone.TallyCasualties(side, r);
        }
        note.Announce();
        QApplication::processEvents();
        // The summary just announced is the newest note and so the last row.
        const int row = dialog->List().count() - 1;
        const QRect item = dialog->List().visualItemRect(dialog->List().item(row));
        // The picture is of the viewport, the same coordinates that visualItemRect uses, so item
        // positions serve directly as pixel positions.
        const QImage shot = dialog->List().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::string figures = std::to_string(losses.dead[0]) + "/" + std::to_string(losses.dead[1]) + " ...";
        SCOPED_TRACE(figures);

        // The item's text starts after its margin and the number; the strip heads it.
        const int textLeft = item.left() + 1 + 2 + 30;
        // Counts pure green pixels with the alpha byte masked off; none may remain, as the strip's
        // green ground has to be left out when it is drawn.
        int green = 0;
        for (int y = item.top(); y <= item.bottom(); ++y)
            for (int x = item.left(); x <= item.right(); ++x)
                green += (shot.pixel(x, y) & 0xFFFFFF) == 0x00FF00u;
        EXPECT_EQ(green, 0);
        // Column 40 lies well to the left of the first flag at 87. The colour is sampled and not
        // assumed, so the ink checks hold whatever colour the row is painted in.
        const QRgb background = shot.pixel(textLeft + 40, item.top() + 4);
        EXPECT_NE(shot.pixel(textLeft + kUnionFlag[0] + 1, item.top() + 1), background);
        EXPECT_NE(shot.pixel(textLeft + kConfederateFlag[0], item.top()), background);

        const char* labels[] = {"Dead:", "Wounded:", "Missing:"};
        for (int line = 0; line < 3; ++line) {
            SCOPED_TRACE(labels[line]);
            // The strip takes 9 pixels and 2 more follow. With a line height of 13, the third line
            // starts 11 + 26 = 37 pixels below the top of the row.
            const int top = item.top() + 9 + 2 + line * lineHeight;
            // The label's ink ends within its measured width; the figures come after it.
            const int labelEnd = textLeft + dc.GetTextExtent(labels[line]).width();
            const std::vector<InkRun> label = InkRuns(shot, background, textLeft, labelEnd, top, top + lineHeight);
            const std::vector<InkRun> runs = InkRuns(shot, background, labelEnd, item.right(), top, top + lineHeight);
            ASSERT_FALSE(label.empty());
            EXPECT_LT(label.front().left, textLeft + 3);
            // Has to stop the test on failure, since runs[0] and runs[1] are read next. Figures
            // that touch merge into one run and are caught at this point.
            ASSERT_EQ(runs.size(), 2u) << "two figures apart from each other";
            EXPECT_GT(runs[0].left, label.back().right + 1) << "the label runs into a figure";
            // Copies, shifted below to count from the start of the text like the flag positions;
            // the checks on the label use the unshifted runs.
            InkRun unionFigure = runs[0], confederateFigure = runs[1];
            for (InkRun* run : {&unionFigure, &confederateFigure}) {
                run->left -= textLeft;
                run->right -= textLeft;
            }
            EXPECT_TRUE(Overlaps(unionFigure, kUnionFlag[0], kUnionFlag[1])) << unionFigure.left << ".." << unionFigure.right;
            EXPECT_TRUE(Overlaps(confederateFigure, kConfederateFlag[0], kConfederateFlag[1])) << confederateFigure.left << ".." << confederateFigure.right;
            // Wide figures may move away from the right edge of their own flag, but neither may
            // reach under the other side's flag.
            EXPECT_LT(unionFigure.right, kConfederateFlag[0]);
            EXPECT_GT(confederateFigure.left, kUnionFlag[1]);
            if (losses.aligned) {
                // Last digits under the flags' right edges (a glyph's ink may stop a pixel short).
                EXPECT_NEAR(unionFigure.right, kUnionFlag[1], 2);
                EXPECT_NEAR(confederateFigure.right, kConfederateFlag[1], 2);
            }
        }
    }
}

// Names in notes come from the game file; an ampersand in one is part of the name, not a
// mnemonic that hides itself and underlines the next letter.
TEST_F(FieldNotesWindow, AnAmpersandInANoteShowsAsWritten)
{
    dialog->show();
    QImage scratch(1, 1, QImage::Format_RGB32);
    CDeviceContext dc(&scratch);
    dc.SelectObject(dialog->List().NoteFont());
    const char* texts[] = {"Arrived:  Harlow & Sons' Brigade", "&&&&&&&&", "Mill &Ford"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        notes.AddNote(Note(NOTE_INFORMATION, 0, text));
        QApplication::processEvents();
        const QRect item = dialog->List().visualItemRect(dialog->List().item(dialog->List().count() - 1));
        const QImage shot = dialog->List().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb background = shot.pixel(item.right() - 2, item.top() + 2);
        const std::vector<InkRun> runs = InkRuns(shot, background, item.left(), item.right(), item.top(), item.bottom());
        ASSERT_FALSE(runs.empty());
        // The ink spans the whole text as written (a glyph's ink may stop short of its advance).
        EXPECT_NEAR(runs.back().right - runs.front().left + 1, dc.GetTextExtent(text).width(), 3);
    }
}

TEST_F(FieldNotesWindow, ListFollowsTheWindowsSize)
{
    dialog->show();
    dialog->resize(400, 500);
    QApplication::processEvents();
    const QRect list = dialog->List().geometry();
    EXPECT_EQ(list.left(), 3);
    // QRect::right() is the last column inside, left + width - 1, so one is added to get the edge:
    // 397 in a window 400 wide, a margin of 3.
    EXPECT_EQ(list.right() + 1, 400 - 3);
    EXPECT_EQ(list.bottom() + 1, 500 - 3);
}

TEST_F(FieldNotesWindow, DoubleClickSelectsTheNotesBrigadesOnTheBoard)
{
    // An arrival note names the head of a division and carries the rest of it; one of them
    // has since left the board.
    CInfBrigade head, second, gone, other;
    // The brigade named gone is left out, so it stays off the board and must not be selected.
    for (CInfBrigade* b : {&head, &second, &other})
        b->SetOnBoard(1);
    auto plain = std::make_unique<CFieldNote>(NOTE_WARNING, 1, "Low ammo:  Kell's", NOTE_NUMBERED, RgbColour{}, &other,
                                              nullptr, 0, "");
    auto arrival = std::make_unique<CFieldNote>(NOTE_INFORMATION, 3, "Arrived:  Kelsall's Division (3 brigades)",
                                           NOTE_NUMBERED, RgbColour{}, &head, nullptr, 0, "");
    // The group includes the head as well, yet the head is expected to be selected just once.
    arrival->SetGroup({&head, &gone, &second});
    // The arrival is posted first, though built second, so it has row 0 and the ammunition note
    // row 1.
    notes.AddNote(std::move(arrival));
    notes.AddNote(std::move(plain));
    std::vector<std::pair<CPlayingPiece*, bool>> selected;
    // Records the calls instead of selecting anything, so both their order and the clearFirst flag
    // can be compared.
    dialog->List().SetSelectUnit([&](CPlayingPiece* p, bool clearFirst) { selected.emplace_back(p, clearFirst); });
    dialog->show();
    QCoreApplication::processEvents();

    auto doubleClick = [&](int row) {
        QListWidget& list = dialog->List();
        const QRect item = list.visualItemRect(list.item(row));
        // An ASSERT in a lambda leaves just the lambda; the comparison after the call then fails
        // because nothing was recorded.
        ASSERT_FALSE(item.isEmpty());
        // A real double click starts with a single one. The expected lists have no entry for it,
        // so a single click must not select units.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, item.center());
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, item.center());
    };
    doubleClick(0);
    // The first piece replaces the old selection and the next is added to it; with the flag true
    // for both, just the second would stay selected.
    EXPECT_EQ(selected, (std::vector<std::pair<CPlayingPiece*, bool>>{{&head, true}, {&second, false}}));
    selected.clear();
    doubleClick(1);
    // A note without a group selects the one piece it was built with.
    EXPECT_EQ(selected, (std::vector<std::pair<CPlayingPiece*, bool>>{{&other, true}}));
}

TEST_F(FieldNotesWindow, ClearEmptiesTheList)
{
    notes.AddNote(Note(NOTE_WARNING, 1, "a"));
    notes.Clear();
    // The rows go along with the notes, although the window has not been shown.
    EXPECT_EQ(Shown(), 0);
}

}  // namespace

namespace {

// A repeat folds into its line on the screen too: the row stays where it was, the player's
// place with it, and is measured again for its longer text.
TEST_F(FieldNotesWindow, ARepeatFoldedIntoALineRedrawsThatRowInPlace)
{
    CInfBrigade hale;
    auto retreat = [&] {
        auto n = std::make_unique<CFieldNote>(NOTE_INFORMATION, 3, "Retreat:  Hale's Brigade of the Western Ridge",
                                              NOTE_NUMBERED, RgbColour{0, 0, 0}, &hale, nullptr, 0, "");
        n->SetKind(503);
        return n;
    };
    notes.SetTime(CBattleTime::FromFields(2000, 7, 1, 10, 10)->GetTime());
    notes.AddNote(retreat());
    for (int i = 0; i < 5; ++i)
        notes.AddNote(Note(NOTE_INFORMATION, i, "note " + std::to_string(i)));
    dialog->MoveToPlace(QRect(360, 100, 200, 350));
    dialog->show();
    CFieldNotesListBox& list = dialog->List();
    list.setCurrentRow(2);
    QApplication::processEvents();
    const int before = list.visualItemRect(list.item(0)).height();

    notes.SetTime(CBattleTime::FromFields(2000, 7, 1, 10, 20)->GetTime());
    notes.AddNote(retreat());
    QApplication::processEvents();
    ASSERT_EQ(Shown(), 6);
    EXPECT_EQ(TextOf(0), "Retreat:  Hale's Brigade of the Western Ridge (2 times since 10:10 AM)");
    EXPECT_EQ(list.currentRow(), 2);
    EXPECT_GT(list.visualItemRect(list.item(0)).height(), before);
}

}  // namespace
