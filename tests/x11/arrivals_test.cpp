// Free play as the Union on the first morning, clock at Turbo and no orders given, as a new
// player would try it: the reinforcements of both sides march in as columns, the field notes
// tell of the Union's own, and a double click on such a note selects the division on the map.

#include "desktop/app/command_ids.h"
#include "desktop/app_fixture.h"
#include "desktop/info/field_notes_dlg.h"
#include "desktop/view/view_input.h"
#include "x11/x_session.h"

#include <QApplication>
#include <QFileInfo>
#include <QPixmap>

#include <cstdlib>
#include <set>

using namespace x11test;

namespace {

class XFreePlayArrivals : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        if (HasFatalFailure())
            return;
        const std::string scenario = std::string(BRV_BIN_DIR) + "/july1.brv";
        if (!QFileInfo::exists(QString::fromStdString(scenario)))
            GTEST_SKIP() << "the scenarios are built with the game data";
        box.SetFallback(host::MsgAnswer::Yes);
        StartOptions options;
        options.firstGame = scenario;
        Start(options);
    }

    // The running clock's ticks until the battle time, with the windows painted as they go.
    void PlayUntil(int hour, int minute)
    {
        const std::int32_t until = CBattleTime::FromFields(2000, 7, 1, hour, minute)->GetTime();
        int tick = 0;
        while (doc->GetClock().GetTime() < until && doc->GetClock().IsRunning()) {
            frame->OnTimer(doc->GetClock().GetTimerId());
            if (++tick % 6 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
    }

    // The screen as the player sees it with the map centred on a board point.
    void Look(const char* name, Point centre)
    {
        CBattleMapView* view = app->GetView();
        view->GetScroller().CenterOn(centre);
        view->GetScroller().ClampOrigin();
        view->RedrawAll();
        QApplication::processEvents();
        SaveShot(name);
    }

    // Part of the map between two board points, twice enlarged, beside the shots.
    void CloseUp(const char* name, Point a, Point b)
    {
        const char* folder = std::getenv("BRV_X11_SHOTS");
        if (!folder || !*folder)
            return;
        CBattleMapView* view = app->GetView();
        const Point wa = view->GetScroller().BoardToWindow(a);
        const Point wb = view->GetScroller().BoardToWindow(b);
        const QPixmap part = view->grab(QRect(QPoint(wa.x, wa.y), QPoint(wb.x, wb.y)).normalized());
        part.scaled(part.size() * 2).save(QString::fromLocal8Bit(folder) + "/" + name + ".png");
    }

    // The arrival notes as they are posted: the window keeps only the latest fifty notes.
    struct ArrivalNotes final : IFieldNotesObserver
    {
        void OnNotePosted(const CFieldNote& note) override
        {
            if (note.GetText().rfind("Arrived:", 0) == 0)
                texts.push_back(note.GetText());
        }
        std::vector<std::string> texts;
    };

    // The row of the field notes window that shows a note starting so; -1 for none.
    int RowShowing(const std::string& start) const
    {
        const CFieldNotesListBox& list = app->GetFieldNotes()->List();
        for (int row = list.count() - 1; row >= 0; --row)
            if (list.NoteAt(row)->GetText().rfind(start, 0) == 0)
                return row;
        return -1;
    }
};

TEST_F(XFreePlayArrivals, ColumnsMarchInAndTheNotesSelectTheirDivision)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    // The whole field as the window shows it, the notes beside it, as on a player's screen.
    if (!frame->isMaximized())
        frame->setGeometry(0, 0, 1920, 1040);
    frame->Commands().Execute(ID_PLAY_FREE_UNION);
    frame->Commands().Execute(ID_SPEED_TURBO);
    if (!app->GetFieldNotes()->isVisible())
        frame->Commands().Execute(ID_VIEW_FIELD_NOTES);
    ASSERT_TRUE(app->GetFieldNotes()->isVisible());
    app->GetFieldNotes()->MoveToPlace(QRect(1340, 120, 560, 760));
    QApplication::processEvents();
    ArrivalNotes posted;
    doc->GetFieldNotes().AddObserver(&posted);
    frame->Commands().Execute(ID_CMD_START);

    PlayUntil(9, 20);
    Look("arrivals_0920_union_column_on_the_coldbrook_road", Point{380, 340});
    CloseUp("arrivals_0920_close_coldbrook_road", Point{300, 240}, Point{460, 423});
    PlayUntil(13, 8);
    Look("arrivals_1308_confederate_columns_from_north_and_west", Point{200, 120});
    CloseUp("arrivals_1308_close_mercer_pike", Point{230, 0}, Point{400, 120});
    CloseUp("arrivals_1308_close_harlow_road", Point{0, 150}, Point{200, 300});
    PlayUntil(14, 0);
    Look("arrivals_1400", Point{320, 212});

    // The five Union divisions that have come up by 2 PM, each told once; nothing of the
    // Confederates, whom the computer commands.
    doc->GetFieldNotes().RemoveObserver(&posted);
    std::set<std::string> divisions;
    for (const std::string& text : posted.texts) {
        EXPECT_EQ(text.find("'s Brigade ("), std::string::npos) << "whole divisions came up: " << text;
        divisions.insert(text.substr(0, text.find(" (")));
    }
    EXPECT_EQ(divisions, (std::set<std::string>{"Arrived:  Halloway's Division", "Arrived:  Fennick's Division",
                                                 "Arrived:  Ruddock's Division", "Arrived:  Stainsby's Division",
                                                 "Arrived:  Overbury's Division"}));
    EXPECT_EQ(posted.texts.size(), divisions.size());

    // A double click on Overbury's note, as the pointer gives it, selects his brigades on the map.
    frame->Commands().Execute(ID_CMD_STOP);
    CFieldNotesListBox& list = app->GetFieldNotes()->List();
    const int row = RowShowing("Arrived:  Overbury's Division");
    ASSERT_GE(row, 0) << "the latest arrival is among the notes shown";
    list.scrollToItem(list.item(row));
    QApplication::processEvents();
    const QPoint at = list.viewport()->mapToGlobal(list.visualItemRect(list.item(row)).center());
    ASSERT_TRUE(Xdotool({"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "--repeat", "2",
                         "--delay", "80", "1"}));
    std::set<const CPlayingPiece*> overbury;
    for (const auto& b : doc->GetBrigades())
        if (b->GetDivisionIndex() == 4 && b->IsOnBoard())
            overbury.insert(b.get());
    ASSERT_FALSE(overbury.empty());
    CBattleMapView* view = app->GetView();
    EXPECT_TRUE(WaitUntil([&] { return view->GetSelection().GetCount() == static_cast<int>(overbury.size()); }))
        << view->GetSelection().GetCount() << " selected";
    for (int i = 0; i < view->GetSelection().GetCount(); ++i)
        EXPECT_TRUE(overbury.count(view->GetSelection().GetAt(i)));
    Look("arrivals_1400_division_selected", Point{320, 212});
}

}  // namespace
