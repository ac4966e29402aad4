// The player's first start on a real X server, bare and under a window manager: the New Battle
// dialog comes up over the main window with the keyboard, and the keys choose and open a battle.
#include "desktop/test_app.h"
#include "x11/game_process.h"
#include "x11/x_session.h"

#include <QFile>
#include <QSettings>
#include <QTest>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>

using namespace x11test;

namespace {

class FirstStart : public ::testing::Test
{
protected:
    void SetUp() override { TestApp(); }
};

TEST_F(FirstStart, TheNewBattleDialogTakesTheKeyboardAndOpensTheBattleChosen)
{
    CGameProcess game;
    ASSERT_TRUE(game.Start({}, true));
    const unsigned long dialog = game.WaitForWindow("New Battle", 20'000);
    ASSERT_NE(dialog, 0u) << "the first start does not ask";
    // Nobody clicks it: it has the keyboard as it comes up.
    EXPECT_TRUE(WaitUntil([&] { return FocusedXWindow() == dialog; }, 5000))
        << "focus is on " << FocusedXWindow() << ", not the dialog " << dialog;
    SaveShot("new-battle-first-start");

    // July 3, the Confederacy, against the Hard commander: each by its underlined letter (a
    // button pressed so clicks a moment later, and the opponent waits for the side), then
    // Enter for Start Battle.
    for (const char* key : {"alt+3", "alt+f", "alt+c", "alt+d"}) {
        ASSERT_TRUE(PressKey(key)) << key;
        QTest::qWait(300);
    }
    SaveShot("new-battle-chosen");
    ASSERT_TRUE(PressKey("Return"));
    EXPECT_TRUE(WaitUntil([&] { return game.WaitForWindow("New Battle", 0) == 0; }, 5000)) << "still asking";
    // Given time to open the morning before the game is told to end.
    QTest::qWait(1500);
    SaveShot("new-battle-opened");

    ASSERT_TRUE(game.Signal(SIGTERM));
    int status = 0, took = 0;
    ASSERT_TRUE(game.WaitForExit(10'000, status, took));
    ASSERT_TRUE(WIFEXITED(status));

    QSettings settings(QString::fromStdString(game.SettingsPath()), QSettings::IniFormat);
    EXPECT_EQ(settings.value("Options/Morning").toInt(), 3);
    EXPECT_EQ(settings.value("Options/PlayType").toInt(), 1);
    EXPECT_EQ(settings.value("Options/Side").toInt(), 1);
    EXPECT_EQ(settings.value("Options/Opponent").toInt(), 1);
    // The game in hand at the end was the morning chosen.
    EXPECT_TRUE(settings.value("Recent File List/File1").toString().endsWith("july3.brv"))
        << settings.value("Recent File List/File1").toString().toStdString();
}

// A later start does not ask again.
TEST_F(FirstStart, ALaterStartDoesNotAsk)
{
    CGameProcess game;
    ASSERT_TRUE(game.Start());
    bool frame = WaitUntil(
        [&] {
            for (const XWindowFacts& w : game.Windows())
                if (w.type == "NORMAL" && w.name == "1863: Brellhaven")
                    return true;
            return false;
        },
        15'000);
    ASSERT_TRUE(frame);
    QTest::qWait(1000);
    EXPECT_EQ(game.WaitForWindow("New Battle", 0), 0u);
}

}  // namespace
