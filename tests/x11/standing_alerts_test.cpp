// The second day in free play as the Union, clock at Turbo and no orders given, as a player
// would watch it: the Standing pane tells who is winning, the field notes fold the repeated
// retreats and tell of shattered brigades and of the Confederates gathering on the
// objective, and a game saved and opened again keeps its notes.

#include "core/game/alert_watch.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/main_frame.h"
#include "desktop/app_fixture.h"
#include "desktop/info/field_notes_dlg.h"
#include "x11/x_session.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QTest>
#include <QToolTip>

using namespace x11test;

namespace {

class XStandingAndAlerts : public AppHarness
{
protected:
    void SetUp() override
    {
        AppHarness::SetUp();
        if (HasFatalFailure())
            return;
        const std::string scenario = std::string(BRV_BIN_DIR) + "/july2.brv";
        if (!QFileInfo::exists(QString::fromStdString(scenario)))
            GTEST_SKIP() << "the scenarios are built with the game data";
        box.SetFallback(host::MsgAnswer::Yes);
        StartOptions options;
        options.firstGame = scenario;
        Start(options);
    }

    void PlayUntil(int hour, int minute)
    {
        const std::int32_t until = CBattleTime::FromFields(2000, 7, 2, hour, minute)->GetTime();
        int tick = 0;
        while (doc->GetClock().GetTime() < until && doc->GetClock().IsRunning()) {
            frame->OnTimer(doc->GetClock().GetTimerId());
            if (++tick % 6 == 0)
                QApplication::processEvents();
        }
        QApplication::processEvents();
    }

    int Alerts(int kind) const
    {
        int n = 0;
        const CFieldNotesList& notes = doc->GetFieldNotes();
        for (std::size_t i = 0; i < notes.GetNoteCount(); ++i)
            n += notes.GetNote(i).IsAlert() && notes.GetNote(i).GetKind() == kind ? 1 : 0;
        return n;
    }
};

TEST_F(XStandingAndAlerts, TheStandingAndTheAlertsOfTheSecondDay)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    if (!frame->isMaximized())
        frame->setGeometry(0, 0, 1920, 1040);
    frame->Commands().Execute(ID_PLAY_FREE_UNION);
    frame->Commands().Execute(ID_SPEED_TURBO);
    if (!app->GetFieldNotes()->isVisible())
        frame->Commands().Execute(ID_VIEW_FIELD_NOTES);
    app->GetFieldNotes()->MoveToPlace(QRect(1340, 120, 560, 760));
    QApplication::processEvents();
    frame->Commands().Execute(ID_CMD_START);

    PlayUntil(15, 0);
    frame->Commands().Execute(ID_CMD_STOP);
    QApplication::processEvents();
    const CElidedPane& pane = frame->StandingPane();
    EXPECT_EQ(pane.FullText().trimmed().toStdString(), "Standing: " + doc->GetStanding().judgement);
    // Without a window manager the frame keeps to the map's size and the line is cut to fit.
    if (frame->width() >= 1600) {
        EXPECT_EQ(pane.text(), pane.FullText());
    } else {
        EXPECT_TRUE(pane.text().endsWith(QChar(0x2026))) << pane.text().toStdString();
    }
    EXPECT_GT(Alerts(kAlertShattered), 0);
    EXPECT_GT(Alerts(kAlertObjective), 0);
    SaveShot("standing_1500_free_union");

    // The warnings alone, and the pane's tool tip under the pointer.
    CFieldNotesDlg* notesWindow = app->GetFieldNotes();
    notesWindow->Filter().setCurrentIndex(NOTE_WARNING);
    doc->GetFieldNotes().SetFilter(NOTE_WARNING);
    QApplication::processEvents();
    const QPoint tipAt = pane.mapToGlobal(pane.rect().center());
    ASSERT_TRUE(Xdotool({"mousemove", "--sync", QString::number(tipAt.x()), QString::number(tipAt.y())}));
    EXPECT_TRUE(WaitUntil([] { return QToolTip::isVisible(); }, 4000));
    QTest::qWait(300);
    EXPECT_TRUE(QToolTip::text().contains("Objective area (Taneytown Road)")) << QToolTip::text().toStdString();
    SaveShot("standing_1500_tool_tip_and_warnings");

    // Saved and opened again, the notes are there as they were.
    const std::size_t before = doc->GetFieldNotes().GetNoteCount();
    ASSERT_TRUE(doc->OnSaveDocument(Path("afternoon.brv")));
    ASSERT_TRUE(doc->OnOpenDocument(Path("afternoon.brv")));
    QApplication::processEvents();
    EXPECT_EQ(doc->GetFieldNotes().GetNoteCount(), before);
    EXPECT_GT(Alerts(kAlertShattered), 0);
    notesWindow->Filter().setCurrentIndex(NOTE_ALL);
    doc->GetFieldNotes().SetFilter(NOTE_ALL);
    QApplication::processEvents();
    SaveShot("standing_1500_reopened");
}

}  // namespace
