// How the built game starts and ends on a real X server, bare and under a window manager:
// the signals that end a session, Exit with the help open, and the title picture that must
// never hide a message.
#include "desktop/test_app.h"
#include "x11/game_process.h"
#include "x11/x_session.h"

#include <QFile>
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <sys/wait.h>

using namespace x11test;

namespace {

const std::string kFrameTitle = "1863: Brellhaven";

// The main window of the game, once start-up has shown it (0 when it never does).
unsigned long FrameOf(const CGameProcess& game, int timeoutMs = 15'000)
{
    unsigned long frame = 0;
    WaitUntil(
        [&] {
            for (const XWindowFacts& w : game.Windows())
                if (w.type == "NORMAL" && w.name == kFrameTitle)
                    frame = w.id;
            return frame != 0;
        },
        timeoutMs);
    return frame;
}

// Gives the window the keyboard and presses the chords on it.
bool Keys(const CGameProcess& game, unsigned long window, std::initializer_list<const char*> chords)
{
    if (!game.Focus(window))
        return false;
    for (const char* chord : chords)
        if (!PressKey(chord))
            return false;
    return true;
}

// What the game writes at its end: the whole store, not only what was there before.
void ExpectSettingsWritten(const CGameProcess& game)
{
    QFile f(QString::fromStdString(game.SettingsPath()));
    const QString settings = f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    EXPECT_TRUE(settings.contains("[Options]")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("ShowFieldNotes=OFF")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("PlayType=0")) << settings.toStdString();
}

class GameProcess : public ::testing::Test
{
protected:
    void SetUp() override { TestApp(); }
};

using Signals = GameProcess;

// A terminal's Ctrl+C, kill and a desktop's logout end the game as Exit does, without the
// save question, whatever the game is doing.
TEST_F(Signals, EndTheGameAsExitDoesWithoutAQuestion)
{
    struct Case
    {
        const char* what;
        int signal;
        std::initializer_list<const char*> before;  // keys pressed first
        bool questionUp;
    };
    const Case cases[] = {
        {"idle", SIGTERM, {}, false},
        {"started, so Exit would ask", SIGINT, {"ctrl+g"}, false},
        {"the save question up", SIGTERM, {"ctrl+g", "ctrl+n"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CGameProcess game;
        ASSERT_TRUE(game.Start());
        const unsigned long frame = FrameOf(game);
        ASSERT_NE(frame, 0u);
        ASSERT_TRUE(Keys(game, frame, c.before));
        if (c.questionUp) {
            ASSERT_NE(game.WaitForWindowOfType("DIALOG"), 0u) << "no save question";
        }
        SaveShot(QString("signal-%1").arg(c.signal));

        ASSERT_TRUE(game.Signal(c.signal));
        int status = 0;
        int took = 0;
        ASSERT_TRUE(game.WaitForExit(3000, status, took)) << "still running";
        EXPECT_LT(took, 1000);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        ExpectSettingsWritten(game);
    }
}

using Exit = GameProcess;

// The help is a window of its own; Exit must not leave it keeping the game alive.
TEST_F(Exit, WithTheHelpOpenEndsTheGameAndSavesTheSettings)
{
    CGameProcess game;
    ASSERT_TRUE(game.Start());
    const unsigned long frame = FrameOf(game);
    ASSERT_NE(frame, 0u);
    // History and Help share their letter: Alt+H opens History, the next menu is Help.
    ASSERT_TRUE(Keys(game, frame, {"alt+h", "Right", "c"}));
    ASSERT_NE(game.WaitForWindow("1863: Brellhaven Help"), 0u);
    SaveShot("exit-help-open");

    ASSERT_TRUE(Keys(game, frame, {"alt+f", "x"}));
    int status = 0;
    int took = 0;
    ASSERT_TRUE(game.WaitForExit(3000, status, took)) << "the game goes on after Exit";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    ExpectSettingsWritten(game);
}

using StartUp = GameProcess;

// A message raised while the title picture stands (here a damaged first game) is above it,
// where the player can answer it, and no window of the game is kept above all others.
TEST_F(StartUp, AMessageStandsAboveTheTitleAndNothingIsAlwaysOnTop)
{
    CGameProcess game;
    {
        QFile scenario(QString(BRV_BIN_DIR) + "/july1.brv");
        ASSERT_TRUE(scenario.open(QIODevice::ReadOnly));
        QFile damaged(QString::fromStdString(game.Home() / "july1.brv"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write(scenario.read(20000));
    }
    ASSERT_TRUE(game.Start());
    const unsigned long title = game.WaitForWindowOfType("SPLASH");
    const unsigned long message = game.WaitForWindowOfType("DIALOG");
    ASSERT_NE(title, 0u);
    ASSERT_NE(message, 0u);
    SaveShot("startup-message");

    const std::vector<unsigned long> order = StackingOrder();
    const auto titleAt = std::find(order.begin(), order.end(), title);
    const auto messageAt = std::find(order.begin(), order.end(), message);
    ASSERT_NE(titleAt, order.end());
    ASSERT_NE(messageAt, order.end());
    EXPECT_GT(messageAt - order.begin(), titleAt - order.begin()) << "the message is behind the title";
    for (const XWindowFacts& w : game.Windows())
        EXPECT_FALSE(w.above) << w.type << " window \"" << w.name << "\" is always on top";

    // Answered, start-up goes on with the emptied game and the title goes.
    ASSERT_TRUE(Keys(game, message, {"Return"}));
    ASSERT_NE(FrameOf(game), 0u);
    EXPECT_TRUE(WaitUntil([&] { return game.WaitForWindowOfType("SPLASH", 0) == 0; }, 5000));
    SaveShot("startup-answered");
    for (const XWindowFacts& w : game.Windows())
        EXPECT_FALSE(w.above) << w.type << " window \"" << w.name << "\" is always on top";
}

}  // namespace
