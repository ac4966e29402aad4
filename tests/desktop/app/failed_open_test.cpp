#include "desktop/app_fixture.h"

#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/info/troop_stats_dlg.h"
#include "desktop/view/view_input.h"

#include <QFile>

namespace {

// A game that fails to open after brigades were selected on the map: whatever pointed into
// the game that went away must be gone with it, and the map must show the emptied game.
class FailedOpen : public GameFixture
{
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure())
            return;
        view = app->GetView();
        frame->resize(900, 700);
        frame->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
        app->GetTroopStats()->show();
    }

    QPoint At(int brigade) const
    {
        const Point p = doc->GetBrigades()[static_cast<std::size_t>(brigade)]->GetPoint(0);
        const Point w = view->GetScroller().BoardToWindow(p);
        return {w.x, w.y};
    }
    void Click(QPoint at) { QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at); }

    void WriteFile(const std::string& path, const QByteArray& bytes)
    {
        QFile f(QString::fromStdString(path));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Scenario() const
    {
        QFile f(QString::fromStdString(Path("july1.brv")));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A game that reads to its end but is refused by the checks after loading.
    QByteArray RefusedGame()
    {
        CBrellhavenDoc game;
        BuildTestGame(game);
        game.GetBrigades()[5]->SetEngagementOrder(9);
        const std::vector<std::uint8_t> bytes = game.StoreGame();
        return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
    }

    // Opens path through File Open and answers the one message box.
    void OpenFromMenu(const std::string& path)
    {
        box.Clear();
        files.answers.push_back(path);
        Run(ID_FILE_OPEN);
    }

    // What the view shows once its pending paints are done, against a full redraw of the
    // game as it now stands.
    void ExpectMapShowsTheGame()
    {
        QCoreApplication::processEvents();
        const QImage shown = view->GetScreenImage().copy();
        view->RedrawAll();
        EXPECT_TRUE(shown == view->GetScreenImage()) << "the map still shows the game that went away";
    }

    CBattleMapView* view = nullptr;
};

TEST_F(FailedOpen, LeavesNothingPointingIntoTheEmptiedGame)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const QByteArray scenario = Scenario();
    ASSERT_GT(scenario.size(), 20000);
    const Case cases[] = {
        {"truncated.brv", scenario.left(20000)},
        {"empty.brv", QByteArray()},
        {"refused.brv", RefusedGame()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Run(ID_FILE_NEW);
        ASSERT_EQ(doc->GetBrigades().GetSize(), 118u);
        Run(ID_SELECT_DIVISION);
        const QPoint brigadeZero = At(0);
        Click(brigadeZero);
        ASSERT_EQ(view->GetSelection().GetCount(), 33);
        ASSERT_FALSE(app->GetTroopStats()->Figures().title.empty());

        WriteFile(Path(c.name), c.bytes);
        OpenFromMenu(Path(c.name));
        ASSERT_EQ(box.Calls().size(), 1u);
        EXPECT_EQ(box.Calls()[0].text, "Unexpected file format.");
        EXPECT_EQ(doc->GetBrigades().GetSize(), 0u);

        EXPECT_EQ(view->GetSelection().GetCount(), 0);
        EXPECT_TRUE(app->GetTroopStats()->Figures().title.empty());
        EXPECT_TRUE(app->GetTroopStats()->Figures().active.empty());
        EXPECT_EQ(doc->GetFieldNotes().GetNoteCount(), 0u);
        ExpectMapShowsTheGame();

        // What used to end the game: the clock's steps refresh the statistics, a click
        // repaints the old selection's places.
        Run(ID_CMD_START);
        Tick(12);
        Run(ID_CMD_STOP);
        Click(brigadeZero);
        Click(QPoint(300, 300));
        Run(ID_CMD_STEP);
        Tick();
        EXPECT_EQ(view->GetSelection().GetCount(), 0);
        doc->SetModifiedFlag(false);
    }
}

TEST_F(FailedOpen, AFileThatCannotBeReadKeepsTheGameAndItsSelection)
{
    Click(At(0));
    ASSERT_EQ(view->GetSelection().GetCount(), 1);
    OpenFromMenu(Path("nowhere.brv"));
    ASSERT_EQ(box.Calls().size(), 1u);
    EXPECT_EQ(doc->GetBrigades().GetSize(), 118u);
    ASSERT_EQ(view->GetSelection().GetCount(), 1);
    EXPECT_EQ(view->GetSelection().GetAt(0), doc->GetBrigades()[0]);
}

TEST_F(FailedOpen, EndsAPathDragThatWasUnderWay)
{
    Click(At(0));
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, At(0));
    QTest::mouseMove(view, QPoint(400, 300));
    ASSERT_TRUE(view->IsTracking());
    WriteFile(Path("truncated.brv"), Scenario().left(20000));
    ASSERT_FALSE(doc->OnOpenDocument(Path("truncated.brv")));
    EXPECT_FALSE(view->IsTracking());
    EXPECT_TRUE(view->TrackedLines().empty());
    // The button comes up over an empty game: no path is given to anything.
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, QPoint(400, 300));
    EXPECT_EQ(view->GetSelection().GetCount(), 0);
    EXPECT_FALSE(frame->IsDroppingTicks());
}

}  // namespace
