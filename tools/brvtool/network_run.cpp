#include "brvtool/network_run.h"

#include "brvtool/battle_clock_text.h"
#include "brvtool/battle_report.h"
#include "brvtool/headless_run.h"
#include "brvtool/policies.h"

#include "core/archive/game_file.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/map_view.h"
#include "core/host/scripted_message_box.h"
#include "core/host/settings_store.h"
#include "core/host/shell.h"
#include "core/net/session.h"
#include "core/toolkit/data_paths.h"
#include "core/toolkit/data_text.h"
#include "core/toolkit/format.h"
#include "core/toolkit/random.h"
#include "qtnet/keyed_hash.h"
#include "qtnet/tcp_transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <thread>

namespace brvtool {

namespace {

// How long a peer that connected may take over the handshake.
constexpr int kHandshakeMs = 15000;
// How long a game that reached the end waits for the other to reach it too.
constexpr int kLingerMs = 10000;

class QuietScenes final : public host::IScenes
{
public:
    void RunNight(int, const SideStats&, const SideStats&) override {}
    int RunVictory(int, int, const SideStats&, const SideStats&) override { return host::kVictoryCancel; }
};

class NoAppCommands final : public host::IAppCommands
{
public:
    void PostCloseRequest() override {}
    void NewGame() override {}
};

// A copy of the battle on which a player's plan gives its orders, which the copy keeps.
class CPlanBattle final : public CBattle
{
public:
    explicit CPlanBattle(const CBattle& battle) : CBattle(battle) {}
    std::vector<std::uint16_t> m_ordered;

protected:
    void OnBrigadeOrder(OrderEntry entry) override
    {
        for (const OrderedBrigade& b : entry.brigades)
            m_ordered.push_back(b.index);
    }
};

int SideOf(const std::string& side)
{
    return side == "confederate" ? SIDE_CONFEDERATE : SIDE_UNION;
}

// Everything a headless side of a network battle needs around the session: the host services,
// the event log for the outcome line, the plan of its side.
class CNetworkSide
{
public:
    CNetworkSide(const NetworkRunOptions& options, const char* command, std::ostream& err)
        : m_options(options), m_command(command), m_err(err)
    {
        ResetPresentationRandom();
        m_boxes.SetFallback(host::MsgAnswer::Ok);
        host::SetScenes(&m_scenes);
        host::SetAppCommands(&m_commands);
        m_doc = std::make_unique<CBrellhavenDoc>();
        m_log = std::make_unique<CEventLog>(*m_doc, nullptr);
        m_doc->SetEventListener(m_log.get());
        if (!options.policy.empty()) {
            PlanChoice choice;
            choice.plans[static_cast<std::size_t>(SideOf(options.side))] = options.policy;
            choice.firm = options.firm;
            m_plans = std::make_unique<CPlayerPlans>(choice);
        }
    }
    ~CNetworkSide()
    {
        m_session.reset();
        m_doc.reset();
        host::SetScenes(nullptr);
        host::SetAppCommands(nullptr);
    }
    CNetworkSide(const CNetworkSide&) = delete;
    CNetworkSide& operator=(const CNetworkSide&) = delete;

    CBrellhavenDoc& Doc() { return *m_doc; }
    void Fail(const std::string& message) { m_err << "brvtool " << m_command << ": " << message << '\n'; }

    net::CNetSession& NewSession(net::ITransport& transport, net::Role role)
    {
        net::SessionSetup setup;
        setup.role = role;
        setup.side = SideOf(m_options.side);
        setup.program = BRV_VERSION;
        setup.playerName = std::string("brvtool ") + m_command;
        setup.password = m_options.password;
        setup.keyedHash = &m_keyedHash;
        setup.inputDelay = m_options.inputDelay;
        if (role == net::Role::joiner && !m_options.until.empty())
            setup.until = ReadBattleClock(m_options.until).time->GetTime();
        m_session.reset();
        m_session = std::make_unique<net::CNetSession>(*m_doc, transport, std::move(setup),
                                                       [this] { return m_clock.elapsed(); });
        return *m_session;
    }

    // Plays the battle to its end as fast as the lockstep allows; the exit code.
    int Play(qtnet::CTcpTransport& transport, std::ostream& out, const std::function<void()>& peerPlays = {})
    {
        net::CNetSession& session = *m_session;
        bool told = false;
        if (m_session->GetRole() == net::Role::host) {
            (void)session.Give(
                ClockOrderOf(net::NetOrderKind::speed, static_cast<std::uint8_t>(m_options.speed)));
            (void)session.Give(ClockOrderOf(net::NetOrderKind::start));
        }
        while (session.State() == net::SessionState::playing) {
            session.Poll();
            if (!told && peerPlays && session.PeerTurns() > 0) {
                told = true;
                peerPlays();
            }
            GivePlanOrders(session);
            if (!session.Advance())
                transport.WaitForData(20);
        }
        if (session.Ending() != net::EndKind::done) {
            Fail(session.EndMessage());
            return 1;
        }
        // The other game may still need this one's last turns: wait until it is done too.
        QElapsedTimer linger;
        linger.start();
        while (transport.IsOpen() && !session.PeerFinished() && linger.elapsed() < kLingerMs) {
            session.Poll();
            transport.WaitForData(20);
        }
        session.Close();
        nlohmann::ordered_json outcome =
            OutcomeJson(*m_doc, m_doc->GetTicks(), *m_log, m_doc->GetOrderLog().start.seed);
        out << outcome.dump() << '\n';
        return 0;
    }

    QElapsedTimer m_clock;

private:
    static net::NetOrder ClockOrderOf(net::NetOrderKind kind, std::uint8_t value = 0)
    {
        net::NetOrder o;
        o.kind = kind;
        o.value = value;
        return o;
    }

    // The plan looks at the battle as it stands (on a copy) and its orders go out as the
    // standing orders they leave on each brigade.
    void GivePlanOrders(net::CNetSession& session)
    {
        if (!m_plans)
            return;
        const CTimeMgr& clock = m_doc->GetClock();
        if (!clock.IsRunning() || clock.GetPhase() != 0 || session.NextTurn() == m_lookedAt)
            return;
        m_lookedAt = session.NextTurn();
        CPlanBattle copy(*m_doc);
        if (!m_plans->BeforeTick(copy))
            return;
        std::map<std::uint16_t, bool> seen;
        for (const std::uint16_t i : copy.m_ordered) {
            if (seen[i])
                continue;
            seen[i] = true;
            net::NetOrder o;
            o.kind = net::NetOrderKind::standing;
            o.brigades = {i};
            o.orders = OrdersOf(*copy.GetBrigades()[i]);
            (void)session.Give(o);
        }
    }

    const NetworkRunOptions& m_options;
    const char* m_command;
    std::ostream& m_err;
    host::CMemorySettingsStore m_store;
    host::ScopedSettings m_settings{m_store};
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_scopedBoxes{m_boxes};
    QuietScenes m_scenes;
    NoAppCommands m_commands;
    qtnet::CQtKeyedHash m_keyedHash;
    std::unique_ptr<CBrellhavenDoc> m_doc;
    std::unique_ptr<CEventLog> m_log;
    std::unique_ptr<CPlayerPlans> m_plans;
    std::unique_ptr<net::CNetSession> m_session;
    std::uint32_t m_lookedAt = 0xFFFFFFFFu;
};

// The command line's faults that need no peer.
int CheckOptions(const NetworkRunOptions& options, const char* command, std::ostream& err)
{
    if (!options.until.empty()) {
        const BattleClockReading until = ReadBattleClock(options.until);
        if (!until.time) {
            err << "brvtool " << command << ": --until " << ClockFaultText(options.until, until) << '\n';
            return 2;
        }
    }
    if (!options.policy.empty()) {
        RunOptions run;
        run.play = "free";
        run.side = options.side;
        run.policy = options.policy;
        run.firm = options.firm;
        if (const PlanChoice plans = ReadPlans(run, false); !plans.fault.empty()) {
            err << "brvtool " << command << ": " << plans.fault << '\n';
            return 2;
        }
    }
    return 0;
}

// Qt's sockets want an application object; a command run in a process without one makes its own.
std::unique_ptr<QCoreApplication> NeedApplication()
{
    if (QCoreApplication::instance())
        return nullptr;
    static int argc = 1;
    static char name[] = "brvtool";
    static char* argv[] = {name, nullptr};
    return std::make_unique<QCoreApplication>(argc, argv);
}

} // namespace

int HostNetworkBattle(const NetworkRunOptions& options, std::ostream& out, std::ostream& err)
{
    if (const int fault = CheckOptions(options, "host", err); fault != 0)
        return fault;
    const std::unique_ptr<QCoreApplication> app = NeedApplication();
    CNetworkSide side(options, "host", err);

    // The starting game, read and opened as the game would before anything is offered.
    net::StartingGame game;
    try {
        game.bytes = ReadWholeFile(options.file, CBrellhavenDoc::kMaxFileSize);
    } catch (const std::exception& e) {
        side.Fail(options.file + ": " + e.what());
        return 1;
    }
    {
        CBrellhavenDoc check;
        if (const GameFileResult loaded = check.LoadGameBytes(game.bytes); !loaded.ok) {
            side.Fail(options.file + ": " + loaded.message);
            return 1;
        }
    }
    game.name = std::filesystem::path(options.file).filename().string();
    BattleContext context = side.Doc().CurrentContext();
    context.options = PlayOptions{PLAY_FREE, SIDE_BOTH, true, false};
    context.computerBoth = false;
    context.hard = HardContext{};
    context.seed = options.seed.value_or(1);
    context.speed = context.savedSpeed = options.speed;
    game.context = context;
    const std::string until = options.until.empty() ? "7/4/00 8:00 AM" : options.until;
    game.until = ReadBattleClock(until).time->GetTime();

    qtnet::CTcpHost listener;
    std::string why;
    if (!listener.Listen(options.port, &why)) {
        side.Fail(StrFormat("cannot listen on port %d: %s", int(options.port), why));
        return 1;
    }
    side.m_clock.start();
    const qint64 deadline = static_cast<qint64>(options.waitSeconds) * 1000;
    while (side.m_clock.elapsed() < deadline) {
        std::unique_ptr<qtnet::CTcpTransport> transport =
            listener.Accept(static_cast<int>(std::min<qint64>(500, deadline - side.m_clock.elapsed())));
        if (!transport)
            continue;
        net::CNetSession& session = side.NewSession(*transport, net::Role::host);
        session.OfferBattle(game);
        QElapsedTimer handshake;
        handshake.start();
        while (session.State() == net::SessionState::handshake && handshake.elapsed() < kHandshakeMs) {
            session.Poll();
            transport->WaitForData(20);
        }
        if (session.State() == net::SessionState::playing) {
            // Nobody else is let in once the peer plays.
            const int code = side.Play(*transport, out, [&] { listener.StopListening(); });
            // A joiner that refused the welcome never played: the host waits for the next.
            if (session.Ending() != net::EndKind::refused)
                return code;
            transport->Close();
            listener.Resume();
            continue;
        }
        // A peer that fails the handshake is let go, and the host waits for the next.
        side.Fail(session.State() == net::SessionState::ended
                      ? session.EndMessage()
                      : "the peer did not finish the handshake in time");
        transport->Close();
        listener.Resume();
    }
    side.Fail(StrFormat("no peer joined within %d seconds", options.waitSeconds));
    return 1;
}

int JoinNetworkBattle(const NetworkRunOptions& options, std::ostream& out, std::ostream& err)
{
    if (const int fault = CheckOptions(options, "join", err); fault != 0)
        return fault;
    const std::size_t colon = options.address.rfind(':');
    const std::optional<long> port =
        colon == std::string::npos ? std::nullopt : ParseWholeInt(options.address.substr(colon + 1));
    if (colon == 0 || !port || *port <= 0 || *port > 65535) {
        err << "brvtool join: the host is HOST:PORT, not \"" << options.address << "\"\n";
        return 2;
    }
    const std::string host = options.address.substr(0, colon);
    const std::unique_ptr<QCoreApplication> app = NeedApplication();
    CNetworkSide side(options, "join", err);
    side.m_clock.start();

    // The host may not be listening yet: try again until the time is up.
    std::unique_ptr<qtnet::CTcpTransport> transport;
    std::string why;
    const qint64 deadline = static_cast<qint64>(options.waitSeconds) * 1000;
    while (!transport && side.m_clock.elapsed() < deadline) {
        transport = qtnet::ConnectTo(host, static_cast<std::uint16_t>(*port), 2000, &why);
        if (!transport)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    if (!transport) {
        side.Fail(StrFormat("cannot reach %s: %s", options.address, why));
        return 1;
    }
    net::CNetSession& session = side.NewSession(*transport, net::Role::joiner);
    // A game it has not got is kept in the current folder under the session's name for it.
    auto store = [](const std::vector<std::uint8_t>& bytes, const std::string& suggested,
                    std::string& why) -> std::optional<std::string> {
        try {
            WriteFileSafely(suggested, bytes);
            return suggested;
        } catch (const std::exception& e) {
            why = e.what();
            return std::nullopt;
        }
    };
    // The starting game is the game's own scenario by its name, or a game of that name in the
    // current folder; only its hash says whether it is the host's.
    session.JoinBattle(
        [](const std::string& name, std::uint64_t hash) -> std::optional<std::vector<std::uint8_t>> {
            for (const std::string& folder : {DataFolder(), std::string(".")}) {
                try {
                    std::vector<std::uint8_t> bytes =
                        ReadWholeFile(folder + "/" + name, CBrellhavenDoc::kMaxFileSize);
                    if (GameHash(bytes) == hash)
                        return bytes;
                } catch (const std::exception&) {
                }
            }
            return std::nullopt;
        },
        store);
    QElapsedTimer handshake;
    handshake.start();
    while (session.State() == net::SessionState::handshake && handshake.elapsed() < kHandshakeMs) {
        session.Poll();
        transport->WaitForData(20);
    }
    if (session.State() != net::SessionState::playing) {
        side.Fail(session.State() == net::SessionState::ended
                      ? session.EndMessage()
                      : "the host did not finish the handshake in time");
        return 1;
    }
    return side.Play(*transport, out);
}

} // namespace brvtool
