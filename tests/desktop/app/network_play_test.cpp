/*
 * Plays a network battle between two games in one process: the fixture's app hosts through its
 * real dialog, and a second document with its own network object joins over the loopback address.
 * Until() passes events and calls both OnTimer()s, which moves the two along until a condition
 * holds. Hosting comes first, then Join(), then Until(), which uses the network objects of both.
 * The tests compare the two battles after a shared stop, and check that a wrong password leaves
 * the host waiting.
 */
#include "desktop/app_fixture.h"

#include "core/net/state_hash.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/app/network_dialog.h"
#include "desktop/app/network_play.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// Runs act on the next modal dialog that opens.
void WhenModal(std::function<void(QWidget*)> act)
{
    // Call this before the code that opens the dialog, since that code blocks until the dialog
    // closes; the timer then fires inside the dialog's event loop. While nothing modal is up, act
    // is moved on to a new attempt 5 ms later, which is why the lambda is mutable.
    QTimer::singleShot(5, [act = std::move(act)]() mutable {
        if (QWidget* modal = QApplication::activeModalWidget())
            act(modal);
        else
            WhenModal(std::move(act));
    });
}

// A port of this test process's own.
std::uint16_t TestPort()
{
    // The result lies between 30000 and 49999, so it fits 16 bits even with the 1 that the
    // password test adds. Process id 1234 gives 16042, hence port 46042.
    return static_cast<std::uint16_t>(30000 + (getpid() * 13) % 20000);
}

class NetworkBattle : public GameFixture
{
protected:
    void SetUp() override
    {
        // With no new action given, this just reads the SIGPIPE handling in force before the app
        // starts. TearDown() puts it back last, so a change made during a battle doesn't reach
        // later tests.
        sigaction(SIGPIPE, nullptr, &m_sigpipe);
        GameFixture::SetUp();
    }
    void TearDown() override
    {
        // The joiner was built on a reference to its document, so it goes first.
        m_joiner.reset();
        m_joinerDoc.reset();
        GameFixture::TearDown();
        sigaction(SIGPIPE, &m_sigpipe, nullptr);
    }

    // The game hosts through Play > Network Battle... as the player fills it in.
    void HostThroughTheDialog(std::uint16_t port, int side, const QString& password)
    {
        // Queued before the command runs, because Execute() comes back after the dialog has
        // closed.
        WhenModal([=](QWidget* modal) {
            auto* dialog = qobject_cast<CNetworkDialog*>(modal);
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QTabWidget*>(QStringLiteral("networkTabs"))->setCurrentIndex(0);
            dialog->findChild<QSpinBox*>(QStringLiteral("hostPort"))->setValue(port);
            dialog->findChild<QComboBox*>(QStringLiteral("hostSide"))->setCurrentIndex(side);
            dialog->findChild<QLineEdit*>(QStringLiteral("hostPassword"))->setText(password);
            dialog->accept();
        });
        ASSERT_TRUE(app->Commands().Execute(ID_PLAY_NETWORK));
    }

    // A second game in this process joins it.
    void Join(std::uint16_t port, const std::string& password)
    {
        m_joinerDoc = std::make_unique<CBrellhavenDoc>();
        m_joiner = std::make_unique<CNetworkPlay>(*m_joinerDoc, nullptr, nullptr, CNetworkPlay::Hooks{});
        NetworkChoice choice;
        choice.host = false;
        choice.address = "127.0.0.1";
        choice.port = port;
        choice.password = password;
        // True means that joining has begun, not that the host agreed: the player with the wrong
        // password gets this far too, and is refused later.
        ASSERT_TRUE(m_joiner->Start(choice));
    }

    // Events and the two games' timers until done() or the time is up.
    bool Until(const std::function<bool()>& done, int ms = 20000)
    {
        QElapsedTimer timer;
        timer.start();
        // done() is tried before the first wait, so a condition that already holds costs no time.
        // Running out of time gives false, which the callers assert on, instead of hanging the
        // test.
        while (!done()) {
            if (timer.elapsed() > ms)
                return false;
            QTest::qWait(5);
            app->GetNetwork()->OnTimer();
            m_joiner->OnTimer();
        }
        return true;
    }

    std::unique_ptr<CBrellhavenDoc> m_joinerDoc;
    std::unique_ptr<CNetworkPlay> m_joiner;
    struct sigaction m_sigpipe = {};
};

TEST_F(NetworkBattle, HostedThroughTheDialogTheTwoGamesPlayOneBattleAndTheGamesCommandsWait)
{
    box.SetFallback(host::MsgAnswer::Ok);
    const std::uint16_t port = TestPort();
    HostThroughTheDialog(port, 1, QStringLiteral("Ridge"));
    ASSERT_NE(app->GetNetwork(), nullptr);
    EXPECT_TRUE(app->InNetworkBattle());
    auto* pane = frame->findChild<QLabel*>(QStringLiteral("networkPane"));
    ASSERT_NE(pane, nullptr);
    EXPECT_TRUE(pane->text().contains(QString::number(port))) << pane->text().toStdString();

    Join(port, "Ridge");
    ASSERT_TRUE(Until([&] { return app->GetNetwork()->IsPlaying() && m_joiner->IsPlaying(); }));
    // Index 1 in the dialog's side list made the host Confederate; the joiner gets the side left
    // over.
    EXPECT_EQ(doc->PlayerGiver().side, SIDE_CONFEDERATE);
    EXPECT_EQ(m_joinerDoc->PlayerGiver().side, SIDE_UNION);

    // What would make the games part waits for the end of the network battle.
    app->Commands().UpdateAll();
    for (const std::uint16_t id : {ID_FILE_NEW, ID_FILE_NEW_BATTLE, ID_FILE_OPEN, ID_FILE_WATCH_REPLAY,
                                   ID_EDIT_UNDO, ID_EDIT_REDO, ID_DES_SET_TIME, ID_DES_RESET_JULY1,
                                   ID_PLAY_FREE, ID_PLAY_HISTORICAL, ID_PLAY_NETWORK, ID_COMBAT_ZONES}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(app->Commands().Action(id)->isEnabled());
    }
    EXPECT_TRUE(app->Commands().Action(ID_PLAY_NETWORK_LEAVE)->isEnabled());
    EXPECT_TRUE(app->Commands().Action(ID_PLAY_NETWORK_MESSAGE)->isEnabled());

    // The host's Start and Fast, from its menus, run both games.
    ASSERT_TRUE(app->Commands().Execute(ID_SPEED_FAST));
    ASSERT_TRUE(app->Commands().Execute(ID_CMD_START));
    ASSERT_TRUE(Until([&] { return doc->GetTicks() >= 40 && m_joinerDoc->GetTicks() >= 40; }));
    EXPECT_EQ(m_joinerDoc->GetClock().GetSpeed(), SPEED_FAST);
    // The joiner's Stop stops both at the same tick.
    m_joiner->GiveClockOrder(net::NetOrderKind::stop);
    // Two stopped clocks alone would not do: the battles can be compared only when they also stand
    // at the same tick.
    ASSERT_TRUE(Until([&] {
        return !doc->GetClock().IsRunning() && !m_joinerDoc->GetClock().IsRunning() &&
               doc->GetTicks() == m_joinerDoc->GetTicks();
    }));
    EXPECT_EQ(doc->StoreGame(), m_joinerDoc->StoreGame());
    EXPECT_EQ(net::BattleStateHash(*doc), net::BattleStateHash(*m_joinerDoc));
    EXPECT_TRUE(pane->text().contains(QStringLiteral("connected"))) << pane->text().toStdString();

    // The joiner leaves; the host is told, and its commands come back.
    m_joiner->Leave();
    ASSERT_TRUE(Until([&] { return !app->InNetworkBattle(); }, 5000));
    // The actions' enabled states are refreshed by hand before they are read, as above.
    app->Commands().UpdateAll();
    EXPECT_TRUE(app->Commands().Action(ID_FILE_NEW)->isEnabled());
    EXPECT_TRUE(app->Commands().Action(ID_PLAY_NETWORK)->isEnabled());
}

TEST_F(NetworkBattle, APlayerWithTheWrongPasswordIsRefusedAndTheHostWaitsOn)
{
    box.SetFallback(host::MsgAnswer::Ok);
    // One past the first test's port, so that the two tests don't share one when they run in the
    // same process.
    const std::uint16_t port = static_cast<std::uint16_t>(TestPort() + 1);
    HostThroughTheDialog(port, 0, QStringLiteral("Ridge"));
    Join(port, "Hollow");
    ASSERT_TRUE(Until([&] { return !m_joiner->IsActive(); }, 5000));
    // Still waiting, and the battle in hand untouched.
    EXPECT_TRUE(app->InNetworkBattle());
    EXPECT_FALSE(app->GetNetwork()->IsPlaying());
    EXPECT_EQ(doc->GetPathName().empty(), false);
    bool told = false;
    // One recorded message that names the password is enough; the search is case-sensitive.
    for (const host::CScriptedMessageBox::Call& shown : box.Calls())
        told = told || shown.text.find("password") != std::string::npos;
    EXPECT_TRUE(told);
}

} // namespace
