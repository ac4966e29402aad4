#include "desktop/app_fixture.h"
#include "x11/x_session.h"

#include "core/game/settings.h"
#include "core/sim/time_mgr.h"
#include "core/toolkit/calendar.h"
#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/qt_message_box.h"
#include "desktop/present/night_dlg.h"
#include "desktop/present/scene_test_support.h"

#include <QApplication>
#include <QGuiApplication>
#include <QAbstractButton>
#include <QMessageBox>
#include <QWindow>
#include <memory>
#include <xcb/xcb.h>

using namespace x11test;

namespace {

std::int32_t July(int day, int hour, int minute = 0, int second = 0)
{
    return CBattleTime::FromFields(2000, 7, day, hour, minute, second)->GetTime();
}

// The game on a real server, its clock driven by its own timer and the keyboard, and the
// scenes that come up shown as a player gets them. A scene runs its own event loop inside
// the clock's tick, so what a test does in it is set up before the key that brings it.
class XClock : public GameFixture
{
protected:
    // When the night scene comes up: a picture of it, then a click on its bugle.
    void EndTheNightWithTheBugle(const char* shot)
    {
        WhenModal([this, shot](QDialog& d) {
            ++scenes;
            auto* night = qobject_cast<CNightDlg*>(&d);
            // A scene left open would hold the test for ever: end it, and fail.
            if (!night || !SettledOnScreen(night)) {
                ADD_FAILURE() << "the night scene did not come up: " << d.metaObject()->className() << " exposed "
                              << (d.windowHandle() && d.windowHandle()->isExposed()) << " at "
                              << ServerPlace(&d).x() << "," << ServerPlace(&d).y();
                d.done(1);
                return;
            }
            SaveShot(shot);
            const QPoint spot = ServerPlace(night) + CNightDlg::CloseSpot().center();
            EXPECT_TRUE(ClickAt(spot.x(), spot.y()));
            if (!WaitUntil([night] { return !night->isVisible(); })) {
                ADD_FAILURE() << "the bugle at " << spot.x() << "," << spot.y() << " did not end the night";
                d.done(1);
            }
        });
    }
    // Where a window's top-left pixel is on the screen, as the X server has it (Qt's own
    // idea may lag behind the window manager's placing).
    static QPoint ServerPlace(QWidget* window)
    {
        auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t* c = x11 ? x11->connection() : nullptr;
        if (!c)
            return window->mapToGlobal(QPoint(0, 0));
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
        auto cookie = xcb_translate_coordinates(c, static_cast<xcb_window_t>(window->winId()), root, 0, 0);
        std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&free)> reply(
            xcb_translate_coordinates_reply(c, cookie, nullptr), &free);
        return reply ? QPoint(reply->dst_x, reply->dst_y) : window->mapToGlobal(QPoint(0, 0));
    }
    // Waits until a window is shown and stays where the window manager put it.
    static bool SettledOnScreen(QWidget* window)
    {
        QPoint last(-1, -1);
        int still = 0;
        return WaitUntil(
            [&] {
                const QPoint now = ServerPlace(window);
                still = now == last ? still + 1 : 0;
                last = now;
                return window->windowHandle() && window->windowHandle()->isExposed() && still >= 5;
            },
            5000);
    }
    // Waits until the scene has come and gone.
    bool SceneOver() const
    {
        return WaitUntil([this] { return scenes == 1 && !QApplication::activeModalWidget(); }, 8000);
    }
    // Some ticks of the clock's own timer go by.
    static void LetTicksPass() { QTest::qWait(1200); }

    int scenes = 0;
};

TEST_F(XClock, AStepIntoNightfallEndsStopped)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    doc->GetClock().SetTime(July(1, 19, 59, 50));
    EndTheNightWithTheBugle("step-into-night");
    ASSERT_TRUE(PressKey("Return"));
    ASSERT_TRUE(SceneOver());
    LetTicksPass();
    SaveShot("step-into-night-after");
    EXPECT_EQ(doc->GetClock().GetRunState(), CLOCK_STOPPED);
    EXPECT_EQ(doc->GetClock().GetTime(), July(2, 6));
    EXPECT_EQ(frame->DatePaneText(), "    July 2");
    EXPECT_EQ(frame->TimePaneText(), "    6:00 AM");
}

TEST_F(XClock, AStepIntoTheFireQuestionEndsStopped)
{
    // Free play with no computer side: nothing gives orders but the player.
    g_app.PlayType = PLAY_FREE;
    g_app.Side = SIDE_BOTH;
    CBrigade& asking = *doc->GetBrigades()[0];
    CBrigade& enemy = *doc->GetBrigades()[66];
    for (CBrigade* b : {&asking, &enemy}) {
        b->SetOnBoard(1);
        b->SetAmmunition(600);
        b->SetFiringFlag(0);
        b->SetRetreatingFlag(0);
        b->Stop();
    }
    asking.SetPositions(Point{324, 164}, Point{324, 164});
    enemy.SetPositions(Point{316, 164}, Point{316, 164});
    asking.SetAim(0, 0);  // west, towards the enemy
    asking.SetEngagementOrder(ENGAGE_ASK);
    enemy.SetEngagementOrder(ENGAGE_HOLD);

    CQtMessageBox questions;
    host::ScopedMessageBox real(questions);
    ASSERT_TRUE(ActivateAndWait(frame));
    const std::int32_t before = doc->GetClock().GetTime();
    WhenModal([this](QDialog& d) {
        ++scenes;
        auto* question = qobject_cast<QMessageBox*>(&d);
        if (!question || !SettledOnScreen(question)) {
            ADD_FAILURE() << "the question did not come up";
            d.reject();
            return;
        }
        SaveShot("step-into-fire-question");
        EXPECT_TRUE(PressKey("y"));
        if (!WaitUntil([question] { return !question->isVisible(); })) {
            ADD_FAILURE() << "y did not answer the question";
            question->button(QMessageBox::Yes)->click();
        }
    });
    ASSERT_TRUE(PressKey("Return"));
    ASSERT_TRUE(SceneOver());
    LetTicksPass();
    EXPECT_EQ(doc->GetClock().GetRunState(), CLOCK_STOPPED);
    EXPECT_EQ(doc->GetClock().GetTime(), before + 10);
    EXPECT_EQ(asking.GetFiring(), 1);
    EXPECT_EQ(asking.GetEngagementOrder(), ENGAGE_ASK);
}

// Exit during the night's fast-forward: the next start has the speed the player chose.
TEST_F(XClock, ExitDuringTheNightKeepsThePlayersSpeed)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    ASSERT_TRUE(Run(ID_SPEED_FAST));
    doc->GetClock().SetTime(July(1, 19, 59, 40));
    EndTheNightWithTheBugle("start-into-night");
    ASSERT_TRUE(PressKey("ctrl+g"));
    ASSERT_TRUE(SceneOver());
    ASSERT_TRUE(WaitUntil([&] { return doc->GetClock().GetTime() > July(2, 6); }));
    EXPECT_TRUE(doc->GetClock().IsNight());
    EXPECT_TRUE(doc->GetClock().IsRunning());
    // The Speed menu shows the speed the morning brings back.
    frame->Commands().UpdateAll();
    EXPECT_TRUE(frame->Commands().Action(ID_SPEED_FAST)->isChecked());
    ASSERT_TRUE(PressKey("alt+s"));
    QTest::qWait(300);
    SaveShot("speed-menu-at-night");
    ASSERT_TRUE(PressKey("Escape"));

    box.Answer(host::MsgAnswer::No);  // the game is not saved
    ASSERT_TRUE(Run(ID_APP_EXIT));
    ASSERT_TRUE(WaitUntil([&] { return !frame->isVisible(); }));
    app->ExitInstance();
    app.reset();
    doc = nullptr;
    frame = nullptr;
    EXPECT_EQ(LoadSpeedSetting(store), SPEED_FAST);
    CBrellhavenDoc next;
    EXPECT_EQ(next.GetClock().GetSpeed(), SPEED_FAST);
}

}  // namespace
