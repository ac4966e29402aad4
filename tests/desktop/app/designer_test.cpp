/*
 * Checks the designer mode from the command line switch to the commands it adds. The first test
 * needs no application and parses argument lists only. The others run the full application with
 * the designer option set, which adds one popup to the menu bar for setting the clock, reopening
 * the morning of a day and showing the pointer's position. Dialogs are worked by a callback armed
 * before the command, and the results are read from the clock, the document's path and the status
 * bar.
 */
#include "desktop/app_fixture.h"
#include "desktop/info/modal_driver.h"

#include "core/toolkit/calendar.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_line.h"
#include "desktop/app/command_table.h"
#include "desktop/app/set_time_dialog.h"
#include "desktop/app/window_helpers.h"
#include "desktop/view/view_input.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>

namespace {

TEST(CommandLine, OnlyTheDesignerSwitchIsKnown)
{
    struct Case
    {
        QStringList arguments;
        bool ok;
        bool designer;
        bool message;  // the game does not start but writes its usage
    };
    // ok and message are independent: --help is a valid line that still brings up the usage text.
    // A misspelled switch or a game file is refused instead of being ignored.
    const Case cases[] = {
        {{"brellhaven"}, true, false, false},
        {{"brellhaven", "--designer"}, true, true, false},
        {{"brellhaven", "--help"}, true, false, true},
        {{"brellhaven", "--desiner"}, false, false, true},
        {{"brellhaven", "july2.brv"}, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const CommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.ok, c.ok);
        EXPECT_EQ(line.options.designer, c.designer);
        EXPECT_EQ(!line.message.isEmpty(), c.message);
        if (c.message) {
            EXPECT_TRUE(line.message.contains("--designer")) << line.message.toStdString();
        }
    }
}

class Designer : public GameFixture
{
protected:
    // Starts from the base fixture's options and changes only the designer flag, so everything
    // else matches the ordinary tests.
    StartOptions HowToStart() const override
    {
        StartOptions options = GameFixture::HowToStart();
        options.designer = true;
        return options;
    }

    // Gives null when the control is not a line edit, which is why the first dialog test asserts
    // both fields before using them.
    QLineEdit* Edit(CSetTimeDlg& dialog, int id) { return qobject_cast<QLineEdit*>(GetControl(&dialog, id)); }

    // The pointer moved over the map at that point of the view.
    void MovePointer(QPoint at)
    {
        CBattleMapView* view = app->GetView();
        // Built by hand and sent straight to the view, so the real pointer does not move.
        // sendEvent returns after the event is handled, and the status bar can be read at once.
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->mapToGlobal(at)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
    }
};

TEST_F(Designer, KeepsTheDesignersMenuWithEveryCommandWorking)
{
    const QList<QAction*> popups = frame->menuBar()->actions();
    // One more than the eleven popups of an ordinary start.
    ASSERT_EQ(popups.size(), 12);
    EXPECT_EQ(popups[kDesignerPopup]->text(), "Designer");
    QStringList items;
    for (QAction* item : popups[kDesignerPopup]->menu()->actions())
        items << item->text();
    EXPECT_EQ(items.front(), "&Set Date/Time");
    EXPECT_EQ(items.back(), "Show Screen Coords");

    frame->Commands().UpdateAll();
    // kDesignerPopup indexes both the visible menu bar and the command table, so the two must keep
    // the same order.
    for (std::uint16_t id : MenuBar()[kDesignerPopup].items) {
        // Separators share one id that stands for no command, so they have no handler or action to
        // check.
        if (id == ID_SEPARATOR)
            continue;
        SCOPED_TRACE(id);
        EXPECT_TRUE(frame->Commands().HasHandler(id));
        EXPECT_TRUE(frame->Commands().Action(id)->isEnabled());
    }
}

TEST_F(Designer, SetDateTimeStartsFromTheClockAndMovesIt)
{
    // Proves that the callback ran; the checks inside it would otherwise be skipped unnoticed if
    // no dialog opened.
    bool shown = false;
    WhenModal<CSetTimeDlg>([&](CSetTimeDlg& dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), "Set Simulation Time");
        ASSERT_NE(Edit(dialog, IDC_SET_DATE), nullptr);
        ASSERT_NE(Edit(dialog, IDC_SET_TIME), nullptr);
        // The year is written with two digits, so 2000 appears as 00.
        EXPECT_EQ(Edit(dialog, IDC_SET_DATE)->text(), "7/1/00");
        EXPECT_EQ(Edit(dialog, IDC_SET_TIME)->text(), "8:00 AM");
        Edit(dialog, IDC_SET_DATE)->setText("7/2/00");
        Edit(dialog, IDC_SET_TIME)->setText("1:30 PM");
        dialog.accept();
    });
    ASSERT_TRUE(Run(ID_DES_SET_TIME));
    EXPECT_TRUE(shown);
    // 1:30 PM on the second day is hour 13, minute 30.
    EXPECT_EQ(doc->GetClock().GetTime(), CBattleTime::FromFields(2000, 7, 2, 13, 30)->GetTime());
    EXPECT_EQ(frame->DatePaneText(), "    July 2");
    EXPECT_EQ(frame->TimePaneText(), "    1:30 PM");

    // The next time it opens at the new time; Cancel, or a date that does not read, keeps it.
    WhenModal<CSetTimeDlg>([&](CSetTimeDlg& dialog) {
        EXPECT_EQ(Edit(dialog, IDC_SET_DATE)->text(), "7/2/00");
        EXPECT_EQ(Edit(dialog, IDC_SET_TIME)->text(), "1:30 PM");
        Edit(dialog, IDC_SET_DATE)->setText("7/3/00");
        dialog.reject();
    });
    Run(ID_DES_SET_TIME);
    WhenModal<CSetTimeDlg>([&](CSetTimeDlg& dialog) {
        // The year is missing, so the date does not read. Accepting the dialog must then leave the
        // clock at July 2, 1:30 PM, as the reject before it did.
        Edit(dialog, IDC_SET_DATE)->setText("7/3");
        dialog.accept();
    });
    Run(ID_DES_SET_TIME);
    EXPECT_EQ(doc->GetClock().GetTime(), CBattleTime::FromFields(2000, 7, 2, 13, 30)->GetTime());
    EXPECT_EQ(frame->DatePaneText(), "    July 2");
}

TEST_F(Designer, ResetsOpenTheMorningOfTheirDay)
{
    const std::int32_t july2 = CBattleTime::FromFields(2000, 7, 2, 8, 0)->GetTime();
    {
        CBrellhavenDoc builder;
        BuildTestGame(builder);
        // Gives the built game a stopped clock at July 2, 8:00, and saves it under the name that
        // the reset command looks for. The inner block ends the builder before the application
        // opens the file.
        builder.GetClock().SetArchivedState(1, july2, 0, july2, CLOCK_STOPPED);
        ASSERT_TRUE(builder.SaveGame(Path("july2.brv")).ok);
    }
    ASSERT_TRUE(Run(ID_DES_RESET_JULY2));
    EXPECT_EQ(doc->GetPathName(), Path("july2.brv"));
    EXPECT_EQ(doc->GetClock().GetTime(), july2);
    EXPECT_EQ(frame->DatePaneText(), "    July 2");

    // The same day again is read again, from the file.
    doc->GetClock().SetTime(july2 + 3600);
    // The path is already july2.brv, so only the clock going back from july2 + 3600 shows that the
    // file was read again.
    ASSERT_TRUE(Run(ID_DES_RESET_JULY2));
    EXPECT_EQ(doc->GetClock().GetTime(), july2);

    ASSERT_TRUE(Run(ID_DES_RESET_JULY1));
    EXPECT_EQ(doc->GetPathName(), Path("july1.brv"));
    EXPECT_EQ(doc->GetClock().GetTime(), kBattleStart.GetTime());
    EXPECT_TRUE(box.Calls().empty());
}

TEST_F(Designer, PointerReadoutsShowThePointerInTheStatusBar)
{
    CBattleMapView* view = app->GetView();
    const QPoint at(40, 24);
    // The expected text uses the view's own scroller, so it holds wherever the map is scrolled to.
    const Point board = view->GetScroller().WindowToBoard(Point{at.x(), at.y()});
    // A cell is 8 board units each way and the division drops the remainder: board 100, 50 is row
    // 50 / 8 = 6, column 100 / 8 = 12. The row comes from y, although x is written first.
    const QString onBoard = QString("    board %1, %2    cell row %3, column %4")
                                .arg(board.x)
                                .arg(board.y)
                                .arg(board.y / 8)
                                .arg(board.x / 8);

    ASSERT_TRUE(Run(ID_DES_VIEW_COORDS));
    EXPECT_TRUE(frame->Commands().Action(ID_DES_VIEW_COORDS)->isChecked());
    MovePointer(at);
    EXPECT_EQ(frame->PromptPaneText(), "View client 40, 24" + onBoard);

    // The readouts exclude each other: choosing this one has to clear the mark of the one before.
    ASSERT_TRUE(Run(ID_DES_SCREEN_COORDS));
    EXPECT_FALSE(frame->Commands().Action(ID_DES_VIEW_COORDS)->isChecked());
    EXPECT_TRUE(frame->Commands().Action(ID_DES_SCREEN_COORDS)->isChecked());
    MovePointer(at);
    const QPoint screen = view->mapToGlobal(at);
    EXPECT_EQ(frame->PromptPaneText(), QString("Screen %1, %2").arg(screen.x()).arg(screen.y()) + onBoard);

    ASSERT_TRUE(Run(ID_DES_FRAME_COORDS));
    MovePointer(at);
    // mapTo counts from the frame's top, menu bar included. The readout counts from below the menu
    // bar, so its height is taken off.
    const QPoint client = view->mapTo(frame, at) - QPoint(0, frame->menuBar()->height());
    EXPECT_EQ(frame->PromptPaneText(),
              QString("Main window client %1, %2").arg(client.x()).arg(client.y()) + onBoard);

    // Chosen again, it goes off and the status bar is the prompt line again.
    ASSERT_TRUE(Run(ID_DES_FRAME_COORDS));
    EXPECT_FALSE(frame->Commands().Action(ID_DES_FRAME_COORDS)->isChecked());
    EXPECT_EQ(frame->PromptPaneText(), "Ready");
    // Another move after switching off makes sure that the pointer no longer writes to the pane.
    MovePointer(at);
    EXPECT_EQ(frame->PromptPaneText(), "Ready");
}

}  // namespace
