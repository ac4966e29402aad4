/*
 * Plays one long session on the july1.brv scenario from the binary folder, with mouse events sent
 * to the map view and timer expiries fed to the frame by hand. The fixture starts the game and
 * waits for its window, and its helpers turn board points into window points, run the clock and
 * save pictures. The single test goes through its stages in order, and each builds on the state
 * the last one left: the brigade selected is the one dragged, and the place it marched to is what
 * the reloaded game must show.
 */
#include "desktop/app_fixture.h"

#include "core/sim/time_mgr.h"
#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/view/view_input.h"

#include <QFileInfo>
#include <QMenu>
#include <QToolBar>
#include <QPixmap>
#include <cstdlib>

namespace {

// The real first scenario, played as a player would: start the clock, select a
// brigade, drag its path towards the enemy, let it march and fight, save, reload.
// With BRV_SCREENSHOTS naming a folder, each stage is also saved as a picture.
class ScriptedRun : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        // A failed ASSERT in the base SetUp leaves just that function, so the failure has to be
        // checked here before going on; the same holds after Start.
        if (HasFatalFailure())
            return;
        m_scenario = std::string(BRV_BIN_DIR) + "/july1.brv";
        if (!QFileInfo::exists(QString::fromStdString(m_scenario)))
            GTEST_SKIP() << "the scenarios are built with the game data";
        // Set before the game starts, so that a question without a scripted answer gets Yes from
        // the very beginning.
        box.SetFallback(host::MsgAnswer::Yes);
        StartOptions options;
        options.firstGame = m_scenario;
        Start(options);
        if (HasFatalFailure())
            return;
        view = app->GetView();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
    }

    // A close-up of part of the map, three times enlarged.
    void CloseUp(const char* name, Point a, Point b)
    {
        QApplication::processEvents();
        const char* folder = std::getenv("BRV_SCREENSHOTS");
        if (!folder || !*folder)
            return;
        // The two points may lie in any order, so the rectangle is normalized before it grows by
        // 24 pixels on each side: corners (100, 100) and (200, 150) become (76, 76) and (224,
        // 174).
        const QRect r = QRect(Window(a), Window(b)).normalized().adjusted(-24, -24, 24, 24);
        const QPixmap part = view->grab(r);
        part.scaled(part.size() * 3).save(QString::fromUtf8(folder) + "/" + name + ".png");
    }

    void Shot(const char* name)
    {
        // Events are handled before the folder is looked up, so the run takes the same course with
        // and without pictures.
        QApplication::processEvents();
        const char* folder = std::getenv("BRV_SCREENSHOTS");
        if (!folder || !*folder)
            return;
        frame->grab().save(QString::fromUtf8(folder) + "/" + name + ".png");
        const QPixmap bar = frame->ToolBar().grab();
        bar.scaled(bar.size() * 2).save(QString::fromUtf8(folder) + "/" + name + "-toolbar.png");
        if (app->GetFieldNotes()->isVisible())
            app->GetFieldNotes()->grab().save(QString::fromUtf8(folder) + "/" + name + "-notes.png");
    }

    // Ticks of the running clock, with the window painted as it goes.
    void Play(int ticks)
    {
        for (int i = 0; i < ticks; ++i) {
            // Calling the timer handler directly makes the number of ticks exact and independent
            // of real time. Events are handled after every sixth tick, ten times in Play(60).
            frame->OnTimer(doc->GetClock().GetTimerId());
            if (i % 6 == 5)
                QApplication::processEvents();
        }
    }

    // The result depends on the current scroll position, so it has to be asked for again after the
    // map is scrolled.
    QPoint Window(Point board) const
    {
        const Point p = view->GetScroller().BoardToWindow(board);
        return {p.x, p.y};
    }

    // Returns the index of the first brigade of that side on the board, or -1 if it has none there
    // yet; callers check this before they use it as an index.
    int FirstOnBoard(int side) const
    {
        const CBrigadeList& brigades = doc->GetBrigades();
        for (std::size_t i = 0; i < brigades.GetSize(); ++i)
            if (brigades[i]->IsOnBoard() && brigades[i]->GetSide() == side)
                return static_cast<int>(i);
        return -1;
    }

    // Borrowed from the app, and null until SetUp has started the game.
    CBattleMapView* view = nullptr;

private:
    std::string m_scenario;
};

TEST_F(ScriptedRun, StartSelectDragMarchFightSaveReload)
{
    EXPECT_EQ(frame->DatePaneText(), "    July 1");
    EXPECT_EQ(frame->TimePaneText(), "    8:00 AM");
    Shot("1-start");
    if (std::getenv("BRV_SCREENSHOTS")) {
        QMenu* menu = frame->Popup(7);
        menu->popup(frame->mapToGlobal(QPoint(300, 30)));
        QApplication::processEvents();
        menu->grab().save(QString::fromUtf8(std::getenv("BRV_SCREENSHOTS")) + "/1-view-menu.png");
        menu->hide();
    }

    // Let the first brigades arrive.
    frame->Commands().Execute(ID_SPEED_FAST);
    frame->Commands().Execute(ID_CMD_START);
    Play(60);
    // Indices are kept because they still find the brigade after the game is reloaded, when the
    // pointer taken below may no longer be good.
    const int ours = FirstOnBoard(0);
    const int theirs = FirstOnBoard(1);
    ASSERT_GE(ours, 0);
    ASSERT_GE(theirs, 0);

    CBrigade* brigade = doc->GetBrigades()[static_cast<std::size_t>(ours)];
    const Point from = brigade->GetPoint(0);
    // Brings the brigade into view before the click; Window(from) is worked out afterwards, from
    // the new origin.
    view->GetScroller().CenterOn(from);
    view->GetScroller().ClampOrigin();
    view->RedrawAll();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Window(from));
    ASSERT_EQ(view->GetSelection().GetCount(), 1);
    Shot("2-selected");

    const Point enemy = doc->GetBrigades()[static_cast<std::size_t>(theirs)]->GetPoint(0);
    // The brigade is already selected, so this press starts a path at it, and the release on the
    // enemy completes the path.
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, Window(from));
    QTest::mouseMove(view, Window(enemy));
    Shot("3-dragging");
    CloseUp("3-dragging-close", from, enemy);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, Window(enemy));
    ASSERT_TRUE(brigade->HasPath());

    app->GetFieldNotes()->show();
    Play(360);
    EXPECT_NE(brigade->GetPoint(0), from);
    Shot("4-marched");
    Play(720);
    Shot("5-fighting");
    bool fought = false;
    // The three losses are added first and the sum is compared with 0, so a single man lost in any
    // brigade of either side is enough.
    for (const auto& b : doc->GetBrigades())
        fought = fought || b->GetDead() + b->GetWounded() + b->GetMissing() > 0;
    EXPECT_TRUE(fought);
    EXPECT_GT(doc->GetFieldNotes().GetNoteCount(), 0u);
    // The clock stops before the time and place are noted, so that they are the ones the save will
    // hold.
    frame->Commands().Execute(ID_CMD_STOP);

    const std::string time = doc->GetClock().FormatTime();
    const Point marchedTo = brigade->GetPoint(0);
    files.answers.push_back(Path("battle.brv"));
    frame->Commands().Execute(ID_FILE_SAVE);
    ASSERT_EQ(files.saveAsked.size(), 1u);  // the scenario is never overwritten
    // A new game puts the clock back to 8:00 AM, so the later time seen after opening must come
    // from the saved file.
    frame->Commands().Execute(ID_FILE_NEW);
    EXPECT_EQ(frame->TimePaneText(), "    8:00 AM");
    // The save used up the first answer, so the same path is queued again for the open dialog.
    files.answers.push_back(Path("battle.brv"));
    frame->Commands().Execute(ID_FILE_OPEN);
    EXPECT_EQ(frame->TimePaneText().toStdString(), "    " + time);
    EXPECT_EQ(doc->GetBrigades()[static_cast<std::size_t>(ours)]->GetPoint(0), marchedTo);
    Shot("6-reloaded");
}

}  // namespace
