/*
 * Checks the keyed hash against known values, plays one networked battle between two sessions in
 * this process, and checks that a held or closed port is refused. Bytes and Hex turn text into the
 * hash's input and its output into comparable text. For the battle, a listener and a connection
 * give two Peers their transports, and one loop gives both sessions their turns until both have
 * ended. KeptSigpipe encloses each socket test.
 */
#include "qtnet/keyed_hash.h"
#include "qtnet/tcp_transport.h"

#include "../core/net/net_battle.h"
#include "core/host/settings_store.h"
#include "core/net/state_hash.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <csignal>

namespace {

std::vector<std::uint8_t> Bytes(std::string_view text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

std::string Hex(const std::array<std::uint8_t, 32>& mac)
{
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : mac) {
        // The high half of the byte goes first: 0x5b gives 5, then 11, which is "5b".
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

TEST(QtKeyedHash, GivesTheStandardHmacSha256AndFreshNonces)
{
    qtnet::CQtKeyedHash hash;
    // RFC 4231, test cases 2 and 6 (a key longer than the hash's block).
    EXPECT_EQ(Hex(hash.Mac(Bytes("Jefe"), Bytes("what do ya want for nothing?"))),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // The 131-byte key is over SHA-256's 64-byte block, so it is hashed down before use, a path
    // the four-byte key above does not take.
    EXPECT_EQ(Hex(hash.Mac(std::vector<std::uint8_t>(131, 0xaa),
                           Bytes("Test Using Larger Than Block-Size Key - Hash Key First"))),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // Both start as zeros, so a Fill that wrote nothing would leave them equal and fail the test.
    std::array<std::uint8_t, 32> a{};
    std::array<std::uint8_t, 32> b{};
    hash.Fill(a);
    hash.Fill(b);
    EXPECT_NE(a, b);
}

// Qt's sockets ignore SIGPIPE once they are first written to; the tests leave the process as
// they found it.
class KeptSigpipe
{
public:
    // A null new action makes sigaction only read the disposition; the destructor writes it back.
    KeptSigpipe() { sigaction(SIGPIPE, nullptr, &m_old); }
    ~KeptSigpipe() { sigaction(SIGPIPE, &m_old, nullptr); }
    KeptSigpipe(const KeptSigpipe&) = delete;
    KeptSigpipe& operator=(const KeptSigpipe&) = delete;

private:
    struct sigaction m_old = {};
};

// Runs a session's turns as a window timer would, on the wall clock.
struct Peer
{
    // The session is built on references to the document and the transport. Members are destroyed
    // in reverse order, so it must stay declared last.
    std::unique_ptr<CBrellhavenDoc> doc = std::make_unique<CBrellhavenDoc>();
    std::unique_ptr<qtnet::CTcpTransport> transport;
    std::unique_ptr<net::CNetSession> session;
};

TEST(QtTcpTransport, TwoGamesOverLoopbackWithAPasswordPlayOneBattle)
{
    // Declared first and so destroyed last, after the sockets below are gone.
    KeptSigpipe sigpipe;
    // QCoreApplication keeps a reference to argc, so argc has to outlive app.
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    host::CMemorySettingsStore store;
    host::ScopedSettings settings(store);
    host::CScriptedMessageBox boxes;
    boxes.SetFallback(host::MsgAnswer::Yes);
    host::ScopedMessageBox scopedBoxes(boxes);
    qtnet::CQtKeyedHash keyedHash;
    QElapsedTimer clock;
    clock.start();
    // Both sessions read this one clock by reference, so it is declared before the peers and
    // outlives them.
    auto now = [&] { return clock.elapsed(); };

    qtnet::CTcpHost listener;
    std::string why;
    // Port 0 lets the system choose a free port, which keeps parallel runs from colliding; the
    // joiner needs the number actually given.
    ASSERT_TRUE(listener.Listen(0, &why)) << why;
    const std::uint16_t port = listener.Port();

    const std::string password = "Copse of Trees 1863";
    auto setup = [&](net::Role role, int side) {
        net::SessionSetup s;
        s.role = role;
        s.side = side;
        s.program = "test";
        s.playerName = role == net::Role::host ? "Host" : "Joiner";
        s.password = password;
        s.keyedHash = &keyedHash;
        s.inputDelay = 3;
        return s;
    };
    Peer joiner;
    // Connecting before Accept works on one thread because the system queues the connection on the
    // listening socket.
    joiner.transport = qtnet::ConnectTo("127.0.0.1", port, 5000, &why);
    ASSERT_TRUE(joiner.transport) << why;
    Peer host;
    host.transport = listener.Accept(5000);
    ASSERT_TRUE(host.transport);
    // Nobody else is let in while the peer is there.
    EXPECT_FALSE(listener.Accept(0));

    host.session = std::make_unique<net::CNetSession>(*host.doc, *host.transport,
                                                      setup(net::Role::host, SIDE_UNION), now);
    joiner.session = std::make_unique<net::CNetSession>(*joiner.doc, *joiner.transport,
                                                        setup(net::Role::joiner, SIDE_CONFEDERATE), now);
    net::StartingGame game;
    game.name = "july1.brv";
    game.bytes = nettest::ReadBytes(nettest::Scenario("july1.brv"));
    game.context = host.doc->CurrentContext();
    game.context.options = PlayOptions{PLAY_FREE, SIDE_BOTH, true, false};
    // The battle runs 30 * 60 = 1800 past its start, which gives the loop below an end to reach.
    game.until = kBattleStart.GetTime() + 30 * 60;
    host.session->OfferBattle(game);
    // The joiner is handed the host's own bytes, whatever name and number it asks for.
    joiner.session->JoinBattle([&](const std::string&, std::uint64_t) { return std::optional(game.bytes); });

    bool started = false;
    std::vector<std::uint8_t> seen;
    // After 30 seconds a stalled battle drops out of the loop and fails the Ending checks. Neither
    // session may wait for the other inside its turn, since both share this thread.
    while (clock.elapsed() < 30000) {
        for (Peer* p : {&host, &joiner}) {
            p->session->Poll();
            p->session->Advance();
        }
        if (!started && host.session->State() == net::SessionState::playing &&
            joiner.session->State() == net::SessionState::playing) {
            started = true;
            // The joiner starts and speeds up the clock while the host marches, so orders travel
            // both ways.
            ASSERT_TRUE(joiner.session->Give(nettest::ClockOrder(net::NetOrderKind::start)).ok);
            ASSERT_TRUE(joiner.session->Give(nettest::ClockOrder(net::NetOrderKind::speed, SPEED_TURBO)).ok);
            const std::vector<std::uint16_t> blue = nettest::BrigadesOnField(*host.doc, SIDE_UNION, 3);
            ASSERT_TRUE(host.session->Give(nettest::March(*host.doc, blue, 30, -20)).ok);
        }
        // One side may end first; the other still needs its turns, so the loop waits for both.
        if (host.session->State() == net::SessionState::ended &&
            joiner.session->State() == net::SessionState::ended)
            break;
    }
    ASSERT_EQ(host.session->Ending(), net::EndKind::done) << host.session->EndMessage();
    ASSERT_EQ(joiner.session->Ending(), net::EndKind::done) << joiner.session->EndMessage();
    // Each side ran its own document, so equal stores and order logs show that the two games
    // stayed in step.
    EXPECT_EQ(host.doc->StoreGame(), joiner.doc->StoreGame());
    EXPECT_EQ(host.doc->GetOrderLog(), joiner.doc->GetOrderLog());
    EXPECT_GT(host.session->AgreedSteps(), 0u);
    EXPECT_TRUE(host.session->RoundTripMs().has_value());
}

TEST(QtTcpTransport, NobodyListensOnAPortAnotherProgramHolds)
{
    KeptSigpipe sigpipe;
    int argc = 0;
    QCoreApplication app(argc, nullptr);
    qtnet::CTcpHost first;
    std::string why;
    ASSERT_TRUE(first.Listen(0, &why)) << why;
    qtnet::CTcpHost second;
    // This must come before StopListening, while first still holds the port.
    EXPECT_FALSE(second.Listen(first.Port(), &why));
    EXPECT_FALSE(why.empty());
    first.StopListening();
    EXPECT_FALSE(qtnet::ConnectTo("127.0.0.1", first.Port(), 2000, &why));
}

} // namespace
