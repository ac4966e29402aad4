/*
 * Tests the dialog that selects brigades from an indented list of an army's corps, divisions and
 * brigades. The fixture rearranges the test game first, then Open builds a dialog on the shared
 * document and selection and fills it without showing it. Toggle plays the part of a click,
 * ChosenRows reads the state of the list, and Selected reads what accept or reject left in the
 * selection. The last tests show the dialog for real, because line widths and control positions
 * need a laid-out window.
 */
#include "core/game/brellhaven_doc.h"
#include "desktop/app/window_helpers.h"
#include "desktop/info/select_by_name_dlg.h"
#include "desktop/test_app.h"
#include "desktop/view/selection.h"
#include "test_game_builder.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QRadioButton>
#include <QStyle>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The test game with the Union split into two corps: First Corps with two divisions (brigades
// 0-2 and 3-4) and a second corps with one division (brigades 5-6).
struct SelectByName : ::testing::Test
{
    void SetUp() override
    {
        TestApp();
        BuildTestGame(doc);
        // Adds a division at the end of the list, so its index is the place it lands on, given in
        // the remarks beside the calls. The corps index may be set before that corps exists, as
        // with 2 for Quill's division, because the dialog is opened only after the set-up is
        // complete.
        auto division = [this](const char* name, const char* commander, std::uint16_t corps,
                               std::vector<std::uint16_t> brigades) {
            auto d = std::make_unique<CDivision>();
            d->SetName(name);
            d->SetCommander(commander);
            d->SetCorpsIndex(corps);
            d->SetBrigades(std::move(brigades));
            doc.GetDivisions().Add(std::move(d));
        };
        // The first division is cut down to three brigades, so that 3 to 6 are not listed under
        // two divisions at once.
        doc.GetDivisions().GetAt(0)->SetBrigades({0, 1, 2});
        division("Marsh's Division", "Brig. Gen. Tobias Marsh", 0, {3, 4});  // 2
        division("Quill's Division", "Brig. Gen. Enoch Quill", 2, {5, 6});   // 3
        doc.GetCorpsList().GetAt(0)->SetDivisions({0, 2});
        auto corps = std::make_unique<CCorps>();
        corps->SetName("Second Corps");
        corps->SetCommander("Maj. Gen. Abner Coyle");
        corps->SetDivisions({3});
        doc.GetCorpsList().Add(std::move(corps));
        // Corps 1 belongs to the other army, so the Union's two corps are 0 and 2. The links from
        // army to corps to division to brigade must agree, as the expected list is read from them.
        doc.GetArmies().GetAt(0)->SetCorps({0, 2});
    }

    std::unique_ptr<CSelectByNameDlg> Open()
    {
        // Call this after changing the document or the selection: the list and the chosen lines
        // are set up in OnInitDialog.
        auto dialog = std::make_unique<CSelectByNameDlg>(&doc, &selection);
        dialog->OnInitDialog();
        return dialog;
    }
    // A click on a line: it becomes the caret and changes its state.
    static void Toggle(CSelectByNameDlg& dialog, int row)
    {
        // The Toggle flag flips this one row and leaves the others as they are. Whatever else
        // changes afterwards is the dialog's own doing, which is what the header tests look at.
        dialog.List().setCurrentItem(dialog.List().item(row), QItemSelectionModel::Toggle);
    }
    static std::vector<int> ChosenRows(const CSelectByNameDlg& dialog)
    {
        // Walking the rows from the top gives them in ascending order whatever the order of the
        // clicks, so the result can be compared with a fixed list.
        std::vector<int> rows;
        for (int row = 0; row < dialog.List().count(); ++row)
            if (dialog.List().item(row)->isSelected())
                rows.push_back(row);
        return rows;
    }
    std::vector<CPlayingPiece*> Selected() const
    {
        // Keeps the selection's own order, so comparisons check the order of the pieces as well as
        // which they are.
        std::vector<CPlayingPiece*> pieces;
        for (int i = 0; i < selection.GetCount(); ++i)
            pieces.push_back(selection.GetAt(i));
        return pieces;
    }
    CBrigade* Brigade(int i) { return doc.GetBrigades().GetAt(static_cast<std::size_t>(i)); }

    // The selection holds pointers to the document's brigades, so it is declared after the
    // document and destroyed before it.
    CBrellhavenDoc doc;
    CSelection selection;
};

TEST_F(SelectByName, ListsTheArmyAsCorpsDivisionsAndBrigades)
{
    auto dialog = Open();
    QListWidget& list = dialog->List();
    ASSERT_EQ(list.count(), 2 + 3 + 7);
    // Three spaces of indent stand for each level down. Corps and divisions carry their commander
    // after the dashes, brigades just their name.
    const char* expected[] = {
        "First Corps -- Maj. Gen. Oren Halloway",
        "   Halloway's Division -- Brig. Gen. Lemuel Starke",
        "      1 Union Brigade",
        "      2 Union Brigade",
        "      3 Union Brigade",
        "   Marsh's Division -- Brig. Gen. Tobias Marsh",
        "      4 Union Brigade",
        "      5 Union Brigade",
        "Second Corps -- Maj. Gen. Abner Coyle",
        "   Quill's Division -- Brig. Gen. Enoch Quill",
        "      6 Union Brigade",
        "      7 Union Brigade",
    };
    for (int row = 0; row < list.count(); ++row)
        EXPECT_EQ(list.item(row)->text().toStdString(), expected[row]) << row;
    EXPECT_EQ(CSelectByNameDlg::KindOf(list.item(0)), NAME_LINE_CORPS);
    EXPECT_EQ(CSelectByNameDlg::KindOf(list.item(1)), NAME_LINE_DIVISION);
    EXPECT_EQ(CSelectByNameDlg::BrigadeOf(list.item(4)), Brigade(2));

    // The other army: division lines name no commander.
    dialog->ShowSide(1);
    // ShowSide refills the same list widget, so the reference taken above stays good. This army
    // has one corps, one division and 52 brigades.
    EXPECT_EQ(list.item(0)->text().toStdString(), "Kittering's Corps -- Lt. Gen. Silas Ferrand");
    EXPECT_EQ(list.item(1)->text().toStdString(), "   Ferrand's Division");
    EXPECT_EQ(list.count(), 2 + 52);
}

TEST_F(SelectByName, HeaderLinesCarryEverythingUnderThem)
{
    // The rows are: 0 First Corps, 1 Halloway's division with brigades 0 to 2 on rows 2 to 4, 5
    // Marsh's division with brigades 3 and 4 on rows 6 and 7, 8 Second Corps, 9 Quill's division
    // with brigades 5 and 6 on rows 10 and 11.
    auto dialog = Open();
    Toggle(*dialog, 0);  // First Corps: both its divisions and their brigades
    EXPECT_EQ(ChosenRows(*dialog), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    Toggle(*dialog, 5);  // letting Marsh's division go keeps the corps line
    EXPECT_EQ(ChosenRows(*dialog), (std::vector<int>{0, 1, 2, 3, 4}));
    Toggle(*dialog, 3);  // a brigade line is only itself
    EXPECT_EQ(ChosenRows(*dialog), (std::vector<int>{0, 1, 2, 4}));
    Toggle(*dialog, 9);  // the last division runs to the end of the list
    EXPECT_EQ(ChosenRows(*dialog), (std::vector<int>{0, 1, 2, 4, 9, 10, 11}));

    dialog->accept();
    // Of the chosen rows 0, 1, 2, 4, 9, 10 and 11, the header rows 0, 1 and 9 add no piece; rows
    // 2, 4, 10 and 11 give brigades 0, 2, 5 and 6, in list order.
    EXPECT_EQ(Selected(), (std::vector<CPlayingPiece*>{Brigade(0), Brigade(2), Brigade(5), Brigade(6)}));
}

TEST_F(SelectByName, HeadersAloneAddNothing)
{
    ASSERT_TRUE(selection.Add(Brigade(4)));
    auto dialog = Open();
    // Choosing the division also chooses rows 2 to 4, and letting those go one by one leaves its
    // header chosen alone. Row 7 is brigade 4, chosen because it was already selected.
    Toggle(*dialog, 1);
    for (int row : {2, 3, 4})
        Toggle(*dialog, row);
    EXPECT_EQ(ChosenRows(*dialog), (std::vector<int>{1, 7}));
    Toggle(*dialog, 7);
    // With just a header left, accepting empties the selection: brigade 4 goes too, since the
    // result replaces what was there and is not added to it.
    dialog->accept();
    EXPECT_TRUE(Selected().empty());
}

TEST_F(SelectByName, OpensOnTheSelectedArmyWithItsBrigadesChosen)
{
    ASSERT_TRUE(selection.Add(Brigade(70)));
    ASSERT_TRUE(selection.Add(Brigade(66)));
    auto dialog = Open();
    EXPECT_EQ(dialog->Side(), 1);
    EXPECT_TRUE(qobject_cast<QRadioButton*>(GetControl(dialog.get(), IDC_NAME_CONFEDERATE))->isChecked());
    // Two header lines come first, so brigade 66 stands on row 2 and brigade 70 on row 6,
    // whichever was selected first.
    EXPECT_EQ(ChosenRows(*dialog), (std::vector<int>{2, 6}));
    // Cancel keeps the selection as it was.
    dialog->reject();
    EXPECT_EQ(Selected(), (std::vector<CPlayingPiece*>{Brigade(70), Brigade(66)}));
}

TEST_F(SelectByName, SwitchingArmiesReplacesTheSelectionWithTheOtherSide)
{
    ASSERT_TRUE(selection.Add(Brigade(70)));
    auto dialog = Open();
    // A click sends the button's clicked signal as a user would; setChecked would not.
    qobject_cast<QRadioButton*>(GetControl(dialog.get(), IDC_NAME_UNION))->click();
    EXPECT_EQ(dialog->Side(), 0);
    EXPECT_TRUE(ChosenRows(*dialog).empty());
    Toggle(*dialog, 7);
    Toggle(*dialog, 10);
    dialog->accept();
    // Rows 7 and 10 are brigades 4 and 5. Brigade 70 of the other army is no longer selected, so
    // one selection does not mix the two sides.
    EXPECT_EQ(Selected(), (std::vector<CPlayingPiece*>{Brigade(4), Brigade(5)}));

    auto again = Open();
    Toggle(*again, 0);
    qobject_cast<QAbstractButton*>(GetControl(again.get(), IDC_NAME_CLEAR))->click();
    EXPECT_TRUE(ChosenRows(*again).empty());
}

TEST_F(SelectByName, IndexesThatPointNowhereAreLeftOut)
{
    // One index at each level leads nowhere: brigade 500, division 77 and corps 9. What remains is
    // one corps, one division and two brigades, with no blank lines for the rest.
    doc.GetDivisions().GetAt(0)->SetBrigades({0, 500, 1});
    doc.GetCorpsList().GetAt(0)->SetDivisions({0, 77});
    doc.GetArmies().GetAt(0)->SetCorps({0, 9});
    auto dialog = Open();
    EXPECT_EQ(dialog->List().count(), 1 + 1 + 2);
}

// Every line of both armies, shown whole in the list of a dialog as it opens: the text as the
// list's font measures it, with the margins the style keeps round an item's text, inside the
// list's viewport (the scroll bar's room taken off).
void ExpectEveryLineFits(CBrellhavenDoc& game)
{
    CSelection none;
    CSelectByNameDlg dialog(&game, &none);
    dialog.show();
    QApplication::processEvents();
    QListWidget& list = dialog.List();
    const QFontMetrics metrics(list.font());
    // Item views keep the focus frame margin plus one pixel on both sides of the text, so a metric
    // of 2 gives 2 * (2 + 1) = 6 pixels.
    const int margins = 2 * (list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1);
    for (int side = 0; side < 2; ++side) {
        // Both armies are shown in one dialog without reopening it, so the width it opened with
        // has to do for the longer lines of either.
        dialog.ShowSide(side);
        QApplication::processEvents();
        // An empty list would let the loop below pass without measuring anything.
        ASSERT_GT(list.count(), 0);
        for (int row = 0; row < list.count(); ++row) {
            const QString text = list.item(row)->text();
            const QRect place = list.visualItemRect(list.item(row));
            EXPECT_LE(place.left() + metrics.horizontalAdvance(text) + margins, list.viewport()->width())
                << text.toStdString() << " in a list " << list.viewport()->width() << " wide";
        }
    }
    dialog.close();
}

// The long name goes to corps 1, which is in the army of side 1. The dialog opens on the other
// side, so its width must already allow for lines not yet listed.
TEST_F(SelectByName, EveryLineOfTheOrderOfBattleShowsWhole)
{
    // The test game with a commander's name far longer than the template's list takes.
    doc.GetCorpsList().GetAt(1)->SetCommander("Lt. Gen. Bartholomew Aldous Fennimore-Castlereagh of Upper Wendle");
    {
        SCOPED_TRACE("the test game");
        ExpectEveryLineFits(doc);
    }
    const char* scenarios[] = {"july1.brv", "july2.brv", "july3.brv"};
    for (const char* name : scenarios) {
        SCOPED_TRACE(name);
        const std::string path = std::string(BRV_BIN_DIR) + "/" + name;
        // Skipping leaves the whole test at the first scenario that is not there, so the ones
        // after it are not tried. The test game has been measured by then.
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << "the scenarios are built with the game data";
        CBrellhavenDoc game;
        ASSERT_TRUE(game.LoadGame(path).ok) << path;
        ExpectEveryLineFits(game);
    }
}

TEST_F(SelectByName, TheDialogGrowsItsListAndKeepsItsButtonsAtTheCorners)
{
    auto dialog = Open();
    dialog->show();
    QApplication::processEvents();
    const QSize opened = dialog->size();
    // The template's size is the least; it opens as wide as its longest line needs.
    EXPECT_EQ(dialog->minimumSize(), QSize(243, 385));
    EXPECT_GE(opened.width(), 243);
    EXPECT_EQ(opened.height(), 385);
    EXPECT_NE(dialog->maximumSize(), dialog->minimumSize());
    EXPECT_TRUE(dialog->isSizeGripEnabled());

    QWidget* ok = GetControl(dialog.get(), 1);
    QWidget* clear = GetControl(dialog.get(), IDC_NAME_CLEAR);
    QWidget* army = GetControl(dialog.get(), IDC_NAME_UNION);
    QWidget* text = GetControl(dialog.get(), IDC_NAME_TEXT);
    ASSERT_TRUE(ok && clear && army && text);
    // The places are taken before any resizing, and every expectation below is an offset from
    // them.
    const QRect list = dialog->List().geometry(), okAt = ok->geometry(), clearAt = clear->geometry(),
                armyAt = army->geometry(), textAt = text->geometry();

    dialog->resize(opened + QSize(120, 80));
    QApplication::processEvents();
    // For growth of 120 by 80 the list takes all of it, the buttons at the right move by the full
    // amount, the army button moves down only, and the text moves by half the width, 60, which
    // keeps it centred.
    EXPECT_EQ(dialog->List().geometry(), list.adjusted(0, 0, 120, 80));
    EXPECT_EQ(ok->geometry(), okAt.translated(120, 80));
    EXPECT_EQ(clear->geometry(), clearAt.translated(120, 80));
    EXPECT_EQ(army->geometry(), armyAt.translated(0, 80));
    EXPECT_EQ(text->geometry(), textAt.translated(60, 0));

    // Never smaller than the template.
    dialog->resize(100, 100);
    QApplication::processEvents();
    // The request for 100 by 100 stops at the minimum. The list and the button are measured from
    // the opening size again: had it opened 300 wide, both right edges would now lie 57 pixels
    // further left, with no drift from the growth in between.
    EXPECT_EQ(dialog->size(), QSize(243, 385));
    EXPECT_EQ(dialog->List().geometry(), list.adjusted(0, 0, 243 - opened.width(), 0));
    EXPECT_EQ(ok->geometry(), okAt.translated(243 - opened.width(), 0));
    dialog->close();
}

}  // namespace
