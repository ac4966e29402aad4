// The computer's commander as a player chooses it: Play > Free Play... from the keyboard, the
// dialog's opponent row clicked with the pointer (dead while Both is chosen), then Options >
// Hard Opponent from the keyboard during the battle, and the Options menu again once the player
// commands both sides, where the opponent items no longer answer.

#include "desktop/app/command_ids.h"
#include "desktop/app/play_dialog.h"
#include "desktop/app/window_helpers.h"
#include "desktop/app_fixture.h"
#include "x11/x_session.h"

#include "core/sim/time_mgr.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <functional>

using namespace x11test;

namespace {

class XOpponentChoice : public GameFixture
{
protected:
    // Clicks a radio button on its round mark (the rest of its row takes no clicks).
    static bool Click(QWidget* button)
    {
        const QPoint at = button->mapToGlobal(QPoint(8, button->height() / 2));
        return ClickAt(at.x(), at.y());
    }
    static bool Enabled(QWidget* dialog, int id) { return GetControl(dialog, id)->isEnabled(); }

    // The popup menu open on the screen, or null.
    static QMenu* OpenMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

    QAction* Item(std::uint16_t id) { return frame->Commands().Action(id); }
};

TEST_F(XOpponentChoice, FreePlayDialogAndOptionsMenuChooseTheComputersCommander)
{
    ASSERT_TRUE(ActivateAndWait(frame));

    // The dialog runs its own loop: what the player does there is done from a poll inside it.
    bool done = false;
    std::function<void()> poll = [&] {
        auto* dialog = qobject_cast<CPlayDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        done = true;
        EXPECT_EQ(dialog->windowTitle(), "Free Play");
        EXPECT_TRUE(WaitUntil([&] { return GetControl(dialog, IDC_SIDE_BOTH)->isVisible(); }));
        EXPECT_TRUE(Click(GetControl(dialog, IDC_SIDE_BOTH)));
        EXPECT_TRUE(WaitUntil([&] { return !Enabled(dialog, IDC_OPPONENT_CLASSIC) && !Enabled(dialog, IDC_OPPONENT_HARD); }))
            << "the opponent is no choice while the player commands both sides";
        // A click on the dead Hard button changes nothing.
        EXPECT_TRUE(Click(GetControl(dialog, IDC_OPPONENT_HARD)));
        QTest::qWait(100);
        EXPECT_EQ(dialog->Opponent(), 0);
        SaveShot("opponent-free-play-dialog-both");

        EXPECT_TRUE(Click(GetControl(dialog, IDC_SIDE_UNION)));
        EXPECT_TRUE(WaitUntil([&] { return Enabled(dialog, IDC_OPPONENT_CLASSIC) && Enabled(dialog, IDC_OPPONENT_HARD); }));
        EXPECT_EQ(dialog->Side(), SIDE_UNION);
        EXPECT_EQ(dialog->Opponent(), 0);
        SaveShot("opponent-free-play-dialog-union");
        // OK is the default button.
        EXPECT_TRUE(PressKey("Return"));
        if (!WaitUntil([&] { return !dialog->isVisible(); })) {
            ADD_FAILURE() << "Return did not end the dialog";
            dialog->reject();
        }
    };
    QTimer::singleShot(0, poll);
    ASSERT_TRUE(PressKey("alt+p"));
    ASSERT_TRUE(PressKey("f"));
    ASSERT_TRUE(WaitUntil([&] { return done && QApplication::activeModalWidget() == nullptr; }, 15000));
    // Without a window manager nobody hands the focus back to the main window.
    ASSERT_TRUE(ActivateAndWait(frame));
    EXPECT_EQ(doc->GetPlayOptions().playType, PLAY_FREE);
    EXPECT_EQ(doc->GetPlayOptions().side, SIDE_UNION);
    EXPECT_EQ(doc->GetPlayOptions().opponent, 0);

    // Options, as it opens: the classic commander checked, both items live.
    ASSERT_TRUE(PressKey("alt+o"));
    ASSERT_TRUE(WaitUntil([&] { return OpenMenu() != nullptr; }));
    EXPECT_TRUE(OpenMenu()->actions().contains(Item(ID_OPT_OPPONENT_HARD)));
    EXPECT_TRUE(Item(ID_OPT_OPPONENT_CLASSIC)->isChecked());
    EXPECT_FALSE(Item(ID_OPT_OPPONENT_HARD)->isChecked());
    EXPECT_TRUE(Item(ID_OPT_OPPONENT_CLASSIC)->isEnabled());
    EXPECT_TRUE(Item(ID_OPT_OPPONENT_HARD)->isEnabled());
    QTest::qWait(200);
    SaveShot("opponent-options-menu-free-play");
    ASSERT_TRUE(PressKey("h"));
    ASSERT_TRUE(WaitUntil([&] { return doc->GetPlayOptions().opponent == 1; }));
    EXPECT_EQ(g_app.Opponent, 1);
    // The clock stands: the Confederates keep their commander until a phase 0 runs.
    EXPECT_EQ(doc->GetOpponent(SIDE_CONFEDERATE), Opponent::classic);
    ASSERT_TRUE(PressKey("ctrl+g"));
    EXPECT_TRUE(WaitUntil([&] { return doc->IsHardSide(SIDE_CONFEDERATE); }, 10000));
    ASSERT_TRUE(PressKey("ctrl+s"));
    EXPECT_FALSE(doc->IsHardSide(SIDE_UNION));

    // Both sides the player's: the items are dead, their keys do nothing, the check stays.
    ASSERT_TRUE(Run(ID_PLAY_FREE_BOTH));
    ASSERT_TRUE(PressKey("alt+o"));
    ASSERT_TRUE(WaitUntil([&] { return OpenMenu() != nullptr; }));
    EXPECT_FALSE(Item(ID_OPT_OPPONENT_CLASSIC)->isEnabled());
    EXPECT_FALSE(Item(ID_OPT_OPPONENT_HARD)->isEnabled());
    EXPECT_TRUE(Item(ID_OPT_OPPONENT_HARD)->isChecked());
    QTest::qWait(200);
    SaveShot("opponent-options-menu-both-sides");
    ASSERT_TRUE(PressKey("c"));
    QTest::qWait(200);
    EXPECT_EQ(doc->GetPlayOptions().opponent, 1);
    if (OpenMenu()) {
        ASSERT_TRUE(PressKey("Escape"));
    }
    EXPECT_TRUE(WaitUntil([&] { return OpenMenu() == nullptr; }));
}

}  // namespace
