#include "desktop/app_fixture.h"
#include "x11/x_session.h"

#include <QLineEdit>
#include <QScreen>

using namespace x11test;

// The harness itself: keys typed through the server reach the focused widget, under the
// window manager when the run has one.
TEST(XSession, TypedKeysReachTheFocusedWindow)
{
    EXPECT_EQ(XSession::Get().HasWindowManager(), XSession::Get().WantsWindowManager());
    TestApp();
    QLineEdit edit;
    edit.resize(200, 30);
    ASSERT_TRUE(ActivateAndWait(&edit));
    edit.setFocus();
    ASSERT_TRUE(TypeText("Brellhaven+="));
    ASSERT_TRUE(WaitUntil([&] { return edit.text() == "Brellhaven+="; })) << edit.text().toStdString();
}

// An activated window stands where Qt has it, and the server's rectangle for it holds the
// window whole (with the manager's frame round it when there is one): what tests aim the
// pointer with and leave out of their screen comparisons.
TEST(XSession, AnActivatedWindowIsWhereTheServerHasIt)
{
    TestApp();
    QLineEdit edit;
    edit.resize(200, 30);
    edit.move(300, 200);
    ASSERT_TRUE(ActivateAndWait(&edit));
    const qreal ratio = edit.devicePixelRatioF();
    const QRect client(edit.mapToGlobal(QPoint(0, 0)) * ratio, edit.size() * ratio);
    const QRect onScreen = ScreenRectOf(edit.winId());
    EXPECT_TRUE(onScreen.contains(client)) << onScreen.x() << "," << onScreen.y() << " " << onScreen.width()
                                           << "x" << onScreen.height();
    if (XSession::Get().HasWindowManager())
        EXPECT_GT(onScreen.height(), client.height()) << "the manager's frame is left out";
    else
        EXPECT_EQ(onScreen, client);
    EXPECT_TRUE(ScreenRectOf(0).isEmpty());
}

class XGame : public GameFixture
{
};

// The game on a real server: its frame takes the focus and a key of the accelerator table,
// pressed on the keyboard, runs its command.
TEST_F(XGame, TheFrameTakesTheFocusAndAKeyRunsItsCommand)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    ASSERT_TRUE(PressKey("ctrl+g"));
    ASSERT_TRUE(WaitUntil([&] { return doc->GetClock().IsRunning(); }));
    ASSERT_TRUE(PressKey("ctrl+s"));
    ASSERT_TRUE(WaitUntil([&] { return !doc->GetClock().IsRunning(); }));

    SaveShot("game");
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(screen.size(), QSize(1920, 1080));
}
