// A network battle as players start it: the game hosts through Play > Network Battle... from
// the keyboard (port and password typed into the dialog), a second game joins, a path is
// dragged on the host's map with the pointer and the joiner gives one of its own, either
// player's Start and Stop run and stop both, and the two games stand alike at the end.

#include "desktop/app_fixture.h"

#include "core/net/state_hash.h"
#include "core/units/brigade.h"
#include "desktop/app/command_ids.h"
#include "desktop/app/command_router.h"
#include "desktop/app/network_dialog.h"
#include "desktop/app/network_play.h"
#include "desktop/view/view_input.h"
#include "x11/x_session.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <functional>
#include <memory>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace x11test;

namespace {

// A TCP port nothing listens on now, as the system hands one out: tests side by side and other
// programs on the machine each get their own (0 when none could be had).
int FreePort()
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0)
        return 0;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    address.sin_port = 0;
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    close(s);
    return port;
}

class XNetworkBattle : public AppHarness
{
protected:
    void SetUp() override
    {
        sigaction(SIGPIPE, nullptr, &m_sigpipe);
        AppHarness::SetUp();
        if (HasFatalFailure())
            return;
        StartOptions options;
        options.showMaximized = false;
        options.firstGame = (QCoreApplication::applicationDirPath() + "/july1.brv").toStdString();
        Start(options);
        box.SetFallback(host::MsgAnswer::Ok);
    }
    void TearDown() override
    {
        m_pump.stop();
        m_joiner.reset();
        m_joinerDoc.reset();
        AppHarness::TearDown();
        sigaction(SIGPIPE, &m_sigpipe, nullptr);
    }

    CBattleMapView& View() { return *static_cast<CBattleMapView*>(frame->GetView()); }
    QPoint Screen(Point board)
    {
        const Point w = View().GetScroller().BoardToWindow(board);
        return View().mapToGlobal(QPoint(w.x, w.y));
    }
    // A Union brigade whose piece can be seen.
    int VisibleUnion()
    {
        const Rect seen = View().GetScroller().GetVisibleRect();
        const CBrigadeList& list = doc->GetBrigades();
        for (std::size_t i = 0; i < list.GetSize(); ++i) {
            const Point p = list[i]->GetPoint(0);
            if (list[i]->IsOnBoard() && list[i]->GetSide() == SIDE_UNION && p.x > seen.left + 30 &&
                p.x < seen.right - 60 && p.y > seen.top + 20 && p.y < seen.bottom - 20)
                return static_cast<int>(i);
        }
        return -1;
    }

    std::unique_ptr<CBrellhavenDoc> m_joinerDoc;
    std::unique_ptr<CNetworkPlay> m_joiner;
    // The joiner's ticks, as its frame's timer would give them.
    QTimer m_pump;
    struct sigaction m_sigpipe = {};
};

TEST_F(XNetworkBattle, HostedFromTheKeyboardJoinedAndPlayedWithOrdersOnBothSides)
{
    ASSERT_TRUE(ActivateAndWait(frame));
    const int port = FreePort();
    ASSERT_GT(port, 0) << "no free port";

    bool typed = false;
    std::function<void()> poll = [&] {
        auto* dialog = qobject_cast<CNetworkDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            QTimer::singleShot(10, poll);
            return;
        }
        typed = true;
        EXPECT_TRUE(WaitUntil([&] { return dialog->isActiveWindow(); }));
        // The port is the first field: its number typed over, then the password.
        EXPECT_TRUE(PressKey("alt+p"));
        EXPECT_TRUE(PressKey("ctrl+a"));
        EXPECT_TRUE(TypeText(QString::number(port)));
        EXPECT_TRUE(PressKey("alt+w"));
        EXPECT_TRUE(TypeText("Ridge"));
        SaveShot("network-host-dialog");
        EXPECT_TRUE(PressKey("Return"));
        if (!WaitUntil([&] { return !dialog->isVisible(); })) {
            ADD_FAILURE() << "Return did not start the battle";
            dialog->reject();
        }
    };
    QTimer::singleShot(0, poll);
    ASSERT_TRUE(PressKey("alt+p"));
    ASSERT_TRUE(PressKey("n"));
    ASSERT_TRUE(WaitUntil([&] { return typed && app->InNetworkBattle(); }, 8000));

    // The second game joins with the password.
    m_joinerDoc = std::make_unique<CBrellhavenDoc>();
    m_joiner = std::make_unique<CNetworkPlay>(*m_joinerDoc, nullptr, nullptr, CNetworkPlay::Hooks{});
    NetworkChoice join;
    join.host = false;
    join.address = "127.0.0.1";
    join.port = static_cast<std::uint16_t>(port);
    join.password = "Ridge";
    ASSERT_TRUE(m_joiner->Start(join));
    QObject::connect(&m_pump, &QTimer::timeout, [this] { m_joiner->OnTimer(); });
    m_pump.start(50);
    ASSERT_TRUE(WaitUntil([&] { return app->GetNetwork()->IsPlaying() && m_joiner->IsPlaying(); }, 8000));
    EXPECT_EQ(frame->windowTitle(), "1863: Brellhaven - Network Battle");
    SaveShot("network-host-joined");

    // The host's path, dragged on its map: it waits for its turn, then stands in both games.
    const int brigade = VisibleUnion();
    ASSERT_GE(brigade, 0);
    const Point at = doc->GetBrigades()[static_cast<std::size_t>(brigade)]->GetPoint(0);
    const QPoint from = Screen(at);
    const QPoint to = Screen({at.x + 60, at.y + 30});
    ClickAt(from.x(), from.y());
    ASSERT_TRUE(WaitUntil([&] { return View().GetSelection().GetCount() == 1; }));
    // Past the double-click time, so that the drag is no second click (which opens the unit's
    // window).
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    Xdotool({"mousemove", QString::number(from.x()), QString::number(from.y()), "mousedown", "1", "mousemove",
             QString::number((from.x() + to.x()) / 2), QString::number((from.y() + to.y()) / 2), "mousemove",
             QString::number(to.x()), QString::number(to.y()), "mouseup", "1"});
    const StandingOrders before = OrdersOf(*m_joinerDoc->GetBrigades()[static_cast<std::size_t>(brigade)]);
    ASSERT_TRUE(WaitUntil(
        [&] { return OrdersOf(*m_joinerDoc->GetBrigades()[static_cast<std::size_t>(brigade)]) != before; },
        5000))
        << "the host's path never reached the joiner";

    // The joiner's own order, and its Start from the Command menu's order.
    int grey = -1;
    for (std::size_t i = 0; i < m_joinerDoc->GetBrigades().GetSize() && grey < 0; ++i)
        if (m_joinerDoc->GetBrigades()[i]->IsOnBoard() &&
            m_joinerDoc->GetBrigades()[i]->GetSide() == SIDE_CONFEDERATE)
            grey = static_cast<int>(i);
    if (grey >= 0) {
        const int one[] = {grey};
        ASSERT_TRUE(m_joinerDoc->OrderEngagement(m_joinerDoc->PlayerGiver(), one, 2).ok);
    }
    m_joiner->GiveClockOrder(net::NetOrderKind::speed, SPEED_TURBO);
    m_joiner->GiveClockOrder(net::NetOrderKind::start);
    ASSERT_TRUE(WaitUntil([&] { return doc->GetTicks() >= 30 && m_joinerDoc->GetTicks() >= 30; }, 20000));
    // The host stops both from its keyboard's Command menu.
    ASSERT_TRUE(ActivateAndWait(frame));
    ASSERT_TRUE(frame->Commands().Execute(ID_CMD_STOP));
    ASSERT_TRUE(WaitUntil(
        [&] {
            return !doc->GetClock().IsRunning() && !m_joinerDoc->GetClock().IsRunning() &&
                   doc->GetTicks() == m_joinerDoc->GetTicks();
        },
        8000));
    SaveShot("network-host-stopped");
    EXPECT_EQ(doc->StoreGame(), m_joinerDoc->StoreGame());
    EXPECT_EQ(doc->GetOrderLog(), m_joinerDoc->GetOrderLog());
}

} // namespace
