#include "desktop/app/command_ids.h"
#include "desktop/app_fixture.h"
#include "desktop/info/modal_driver.h"
#include "desktop/info/select_by_name_dlg.h"
#include "desktop/view/view_input.h"
#include "x11/x_session.h"

#include <QListWidget>

using namespace x11test;

namespace {

// The Union's list in the test game: the corps, its first division with brigades 0..32,
// the second division with brigades 33..65.
constexpr int kCorpsRow = 0;
constexpr int kFirstDivisionRow = 1;
constexpr int kSecondDivisionRow = 35;
constexpr int kRows = 69;

std::vector<int> ChosenRows(const QListWidget& list)
{
    std::vector<int> rows;
    for (int row = 0; row < list.count(); ++row)
        if (list.item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

class SelectByNameKeys : public GameFixture
{
protected:
    // Opens the dialog through its command, runs act on it with the keyboard on its list, and
    // returns when the dialog has closed.
    void WithDialog(const std::function<void(CSelectByNameDlg&, QListWidget&)>& act)
    {
        ASSERT_TRUE(ActivateAndWait(frame));
        bool ran = false;
        WhenModal<CSelectByNameDlg>([&](CSelectByNameDlg& dialog) {
            ran = true;
            ASSERT_TRUE(ActivateAndWait(&dialog));
            dialog.List().setFocus();
            ASSERT_TRUE(WaitUntil([&] { return dialog.List().hasFocus(); }));
            act(dialog, dialog.List());
        });
        Run(ID_SELECT_NAME);
        EXPECT_TRUE(ran);
    }
    // Presses a key and lets the dialog see it.
    static void Press(const QString& key, QListWidget& list, int caretAfter)
    {
        ASSERT_TRUE(PressKey(key));
        ASSERT_TRUE(WaitUntil([&] { return list.currentRow() == caretAfter; }))
            << key.toStdString() << ": caret on " << list.currentRow() << ", not " << caretAfter;
        // A key that changes the selection does so before the caret settles; give any
        // further effect of the same key the chance to show.
        QTest::qWait(50);
    }
};

TEST_F(SelectByNameKeys, SpaceTogglesTheCaretLineOnly)
{
    WithDialog([&](CSelectByNameDlg& dialog, QListWidget& list) {
        ASSERT_EQ(list.count(), kRows);
        Press("Home", list, 0);
        for (int row = 1; row <= 3; ++row)
            Press("Down", list, row);
        EXPECT_TRUE(ChosenRows(list).empty()) << "moving the caret chose lines";

        Press("space", list, 3);
        EXPECT_EQ(ChosenRows(list), (std::vector<int>{3}));
        Press("Down", list, 4);
        Press("space", list, 4);
        Press("space", list, 4);
        Press("space", list, 4);
        EXPECT_EQ(ChosenRows(list), (std::vector<int>{3, 4}));
        SaveShot("select_by_name_space");

        // A division line chooses its brigades, and lets them go again.
        Press("Up", list, 3);
        Press("Up", list, 2);
        Press("Up", list, kFirstDivisionRow);
        Press("space", list, kFirstDivisionRow);
        EXPECT_EQ(ChosenRows(list).size(), 34u);
        EXPECT_FALSE(list.item(kSecondDivisionRow)->isSelected());
        Press("space", list, kFirstDivisionRow);
        EXPECT_TRUE(ChosenRows(list).empty());

        Press("Down", list, 2);
        Press("space", list, 2);
        ASSERT_TRUE(PressKey("Return"));  // OK
        ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    });
    const CSelection& selection = app->GetView()->GetSelection();
    ASSERT_EQ(selection.GetCount(), 1);
    EXPECT_EQ(selection.GetAt(0), doc->GetBrigades()[0]);
}

TEST_F(SelectByNameKeys, TypingMovesTheCaretWithoutChoosing)
{
    WithDialog([&](CSelectByNameDlg& dialog, QListWidget& list) {
        Press("Home", list, 0);
        Press("Down", list, 1);
        Press("Down", list, 2);
        Press("space", list, 2);
        // "f" finds the corps line (the others begin with blanks) and moves there alone.
        Press("f", list, kCorpsRow);
        EXPECT_EQ(ChosenRows(list), (std::vector<int>{2}));
        // Letters no line begins with, and digits (every brigade line is indented), leave the
        // caret where it is.
        QTest::qWait(1000);  // a new search, not the continuation of "f"
        Press("End", list, kRows - 1);
        Press("s", list, kRows - 1);
        Press("7", list, kRows - 1);
        EXPECT_EQ(ChosenRows(list), (std::vector<int>{2}));
        SaveShot("select_by_name_typed");

        // Space after typing toggles the line the caret was moved to: here the whole corps.
        QTest::qWait(1000);
        Press("f", list, kCorpsRow);
        Press("space", list, kCorpsRow);
        EXPECT_EQ(ChosenRows(list).size(), static_cast<std::size_t>(kRows));
        ASSERT_TRUE(PressKey("Escape"));
        ASSERT_TRUE(WaitUntil([&] { return !dialog.isVisible(); }));
    });
    EXPECT_EQ(app->GetView()->GetSelection().GetCount(), 0);
}

}  // namespace
