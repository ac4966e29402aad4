/*
 * Plays a battle between two running games over a connection, either listening as the host or
 * connecting as the joiner, with one session working on the document. Start sets up the role; from
 * then on a poll timer lets a player in, reads the connection and runs a turn that is owed, while
 * each OnTimer call asks for a new turn. Both go on to AfterPoll, which reports the start, chat,
 * refusals and the end. A flag keeps one turn from starting inside another, and the session is
 * always dropped before the transport it was given.
 */
#include "desktop/app/network_play.h"

#include "core/archive/game_file.h"
#include "core/game/brellhaven_doc.h"
#include "core/host/message_box.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"
#include "desktop/app/brellhaven_app.h"
#include "desktop/app/qt_file_dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>

namespace {

// How often the connection is read between the battle's ticks.
constexpr int kPollMs = 20;
// How long a player who connected may take over the handshake.
constexpr qint64 kHandshakeMs = 15000;

void Tell(const std::string& text, host::MsgIcon icon = host::MsgIcon::Exclamation)
{
    host::MessageBox().Show(text, host::MsgButtons::Ok, icon);
}

} // namespace

CNetworkPlay::CNetworkPlay(CBrellhavenDoc& doc, QWidget* owner, QLabel* pane, Hooks hooks)
    : m_doc(doc), m_owner(owner), m_pane(pane), m_hooks(std::move(hooks))
{
    // Sessions read their time from this clock through a callback, so it runs before any is made.
    m_clock.start();
    m_poll.setInterval(kPollMs);
    connect(&m_poll, &QTimer::timeout, this, [this] { Poll(); });
}

CNetworkPlay::~CNetworkPlay()
{
    m_poll.stop();
    // A session still going tells the other side first, while the transport exists. The hooks are
    // not called from here.
    if (m_session && m_session->State() != net::SessionState::ended)
        m_session->Leave("The other player closed the game.");
    m_session.reset();
    m_transport.reset();
    if (m_pane) {
        m_pane->clear();
        m_pane->hide();
    }
}

// On failure it tells the player why and returns false with the polling not started. True means
// only that the host is listening or the joiner is connected; the battle itself begins later, when
// AfterPoll calls the started hook.
bool CNetworkPlay::Start(const NetworkChoice& choice)
{
    m_choice = choice;
    if (choice.host) {
        const std::string path = CBrellhavenApp::FindGameFile(choice.game);
        try {
            m_game.bytes = ReadWholeFile(path, CBrellhavenDoc::kMaxFileSize);
        } catch (const std::exception& e) {
            Tell(StrFormat("The battle cannot be offered: %s: %s", path, e.what()));
            return false;
        }
        {
            // Checked as any game is before it is opened, and before anyone is let in.
            CBrellhavenDoc check;
            // The trial load goes into a document of its own, so the battle on the screen is not
            // touched.
            if (const GameFileResult loaded = check.LoadGameBytes(m_game.bytes); !loaded.ok) {
                Tell("The battle cannot be offered: " + loaded.message);
                return false;
            }
        }
        m_game.name = QFileInfo(QString::fromStdString(path)).fileName().toStdString();
        // A local copy: the changes below go into the offer, not into the document's own context.
        BattleContext context = m_doc.CurrentContext();
        // Each player commands one side; nobody else does.
        context.options.playType = PLAY_FREE;
        context.options.side = SIDE_BOTH;
        context.computerBoth = false;
        context.hard = HardContext{};
        m_game.context = context;
        m_listener = std::make_unique<qtnet::CTcpHost>();
        std::string why;
        if (!m_listener->Listen(choice.port, &why)) {
            // Dropped again because IsActive takes any listener for a game in progress.
            m_listener.reset();
            Tell(StrFormat("The game cannot listen on port %d: %s", int(choice.port), why));
            return false;
        }
    } else {
        std::string why;
        m_transport = qtnet::ConnectTo(choice.address, choice.port, 5000, &why);
        if (!m_transport) {
            Tell(StrFormat("The game cannot reach %s on port %d: %s", choice.address, int(choice.port), why));
            return false;
        }
        net::SessionSetup setup;
        setup.role = net::Role::joiner;
        setup.side = -1;
        setup.program = BRV_VERSION;
        // At most 40 characters of the login name, or "A player" where USER is not set.
        setup.playerName = qEnvironmentVariable("USER", QStringLiteral("A player")).left(40).toStdString();
        setup.password = choice.password;
        setup.keyedHash = &m_keyedHash;
        setup.saveFolder = CQtFileDialog::DefaultGameFolder().toStdString();
        m_session = std::make_unique<net::CNetSession>(m_doc, *m_transport, std::move(setup),
                                                       [this] { return m_clock.elapsed(); });
        // The host's scenario is the game's own by its name; any other game the host sends, and
        // it is kept among the player's saved games under the session's name for it.
        m_session->JoinBattle(
            [](const std::string& name, std::uint64_t hash) -> std::optional<std::vector<std::uint8_t>> {
                if (!CBrellhavenDoc::IsScenarioFile(name))
                    return std::nullopt;
                try {
                    std::vector<std::uint8_t> bytes =
                        ReadWholeFile(CBrellhavenApp::FindGameFile(name), CBrellhavenDoc::kMaxFileSize);
                    // The name alone is not enough: a scenario with other contents, or one that
                    // cannot be read, counts as not found, since both games must start from the
                    // same bytes.
                    if (GameHash(bytes) == hash)
                        return bytes;
                } catch (const std::exception&) {
                }
                return std::nullopt;
            },
            [](const std::vector<std::uint8_t>& bytes, const std::string& suggested,
               std::string& why) -> std::optional<std::string> {
                const QString folder = CQtFileDialog::DefaultGameFolder();
                // Creates the folder if it is not there yet. A failed write returns nothing and
                // hands the reason back through why.
                QDir().mkpath(folder);
                const std::string path =
                    (folder + QLatin1Char('/') + QString::fromStdString(suggested)).toStdString();
                try {
                    WriteFileSafely(path, bytes);
                    return path;
                } catch (const std::exception& e) {
                    why = e.what();
                    return std::nullopt;
                }
            });
        // The joiner's time starts once it is connected; the host's starts in Accept, when a
        // player has come in.
        m_handshake.start();
    }
    m_poll.start();
    ShowStatus();
    return true;
}

bool CNetworkPlay::IsActive() const
{
    // A host still waiting for a player counts as active. An ended session does not, though it is
    // kept so that its message and kind of ending can still be read.
    return m_listener || (m_session && m_session->State() != net::SessionState::ended);
}

bool CNetworkPlay::IsPlaying() const
{
    return m_session && m_session->State() == net::SessionState::playing;
}

// Lets in one player at a time: while a session exists, nobody else is taken. The listener is kept
// through the handshake, so the host can go back to waiting if it fails.
void CNetworkPlay::Accept()
{
    if (!m_listener || m_session)
        return;
    m_transport = m_listener->Accept(0);
    if (!m_transport)
        return;
    net::SessionSetup setup;
    setup.role = net::Role::host;
    setup.side = m_choice.side;
    setup.program = BRV_VERSION;
    setup.playerName = qEnvironmentVariable("USER", QStringLiteral("A player")).left(40).toStdString();
    setup.password = m_choice.password;
    setup.keyedHash = &m_keyedHash;
    setup.saveFolder = CQtFileDialog::DefaultGameFolder().toStdString();
    m_session = std::make_unique<net::CNetSession>(m_doc, *m_transport, std::move(setup),
                                                   [this] { return m_clock.elapsed(); });
    m_session->OfferBattle(m_game);
    m_handshake.start();
}

void CNetworkPlay::Poll()
{
    // A window opened during a turn runs its own event loop, in which this timer keeps firing; the
    // session must not be entered again from there.
    if (m_inTurn)
        return;
    Accept();
    if (m_session)
        m_session->Poll();
    // A tick that found the other game's orders not yet there runs as soon as they are, so
    // the battle keeps the clock's pace.
    if (m_owedTurn && IsPlaying() && !QApplication::activeModalWidget()) {
        m_inTurn = true;
        // A turn that still cannot run stays owed. This is a flag and not a count, so three ticks
        // that pass while waiting lead to one late turn, not three.
        m_owedTurn = !m_session->Advance();
        m_inTurn = false;
    }
    AfterPoll();
}

void CNetworkPlay::OnTimer()
{
    // Not inside a turn (a scene opened by the tick), and not behind a window that suspended
    // play: the other game waits at the same turn meanwhile.
    if (!IsPlaying() || m_inTurn || QApplication::activeModalWidget())
        return;
    m_inTurn = true;
    // Read first, so that orders which have just arrived count for this turn.
    m_session->Poll();
    m_owedTurn = !m_session->Advance();
    m_inTurn = false;
    AfterPoll();
}

void CNetworkPlay::AfterPoll()
{
    if (!m_session) {
        ShowStatus();
        return;
    }
    const bool host = m_session->GetRole() == net::Role::host;
    if (!m_started) {
        // The limit is for the handshake only: at 15000 ms it still goes on, at 15001 it is given
        // up.
        const bool timedOut =
            m_session->State() == net::SessionState::handshake && m_handshake.elapsed() > kHandshakeMs;
        if (m_session->State() == net::SessionState::ended || timedOut) {
            // Taken before the session is dropped, since the message comes from it.
            const std::string why = timedOut ? std::string("A player connected but did not answer in time.")
                                             : m_session->EndMessage();
            m_session.reset();
            m_transport.reset();
            if (host && m_listener) {
                // The host goes on waiting for its player.
                m_listener->Resume();
                if (m_hooks.status)
                    m_hooks.status(QString::fromStdString(why));
            } else {
                // Stopped before the message box opens, whose event loop would otherwise keep
                // polling with no session left.
                m_poll.stop();
                Tell(why);
                if (m_hooks.ended)
                    m_hooks.ended();
            }
            ShowStatus();
            return;
        }
        if (m_session->State() == net::SessionState::playing) {
            // From here on the handshake branch is skipped, so the started hook runs once and a
            // later end goes to OnEnded.
            m_started = true;
            if (m_hooks.started)
                m_hooks.started();
        }
    }
    // Nobody else is let in once the other player plays.
    if (m_listener && m_session->PeerTurns() > 0)
        m_listener.reset();
    for (const std::string& line : m_session->TakeChat())
        PostChat(m_session->PeerName(), line);
    for (const std::string& refused : m_session->TakeRefusals())
        if (m_hooks.status)
            m_hooks.status(QString::fromStdString(refused));
    // A session stays ended, and polling may go on after that, so the flag keeps the end from
    // being told at each poll.
    if (m_session->State() == net::SessionState::ended && !m_endTold)
        OnEnded();
    ShowStatus();
}

void CNetworkPlay::OnEnded()
{
    // Set before any box opens: the poll timer may still fire while one is up, and AfterPoll would
    // otherwise come back here and open a second.
    m_endTold = true;
    m_listener.reset();
    const QString message = QString::fromStdString(m_session->EndMessage());
    if (m_session->Ending() == net::EndKind::dropped) {
        // The battle waits; the player may play on against the computer instead.
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Network Battle"), message,
                        QMessageBox::NoButton, m_owner);
        QPushButton* giveUp = box.addButton(QStringLiteral("&Give Up"), QMessageBox::AcceptRole);
        box.addButton(QStringLiteral("&Close"), QMessageBox::RejectRole);
        box.setInformativeText(
            QStringLiteral("Give Up plays on against the computer from the last tick both games ran."));
        box.exec();
        if (box.clickedButton() == giveUp) {
            m_session->GiveUp();
            // The message is asked for again, as the text fetched above dates from before GiveUp.
            Tell(m_session->EndMessage(), host::MsgIcon::Information);
        }
    } else if (m_session->Ending() != net::EndKind::left ||
               m_session->EndMessage() != "You left the battle.") {
        // The player's own leaving is passed over without a box. It is known by the exact text of
        // its message, so the wording in the test has to match the session's.
        Tell(m_session->EndMessage(), m_session->Ending() == net::EndKind::done ? host::MsgIcon::Information
                                                                                : host::MsgIcon::Exclamation);
    }
    // Ending is read afresh here, as GiveUp may have changed it. After a parted or finished battle
    // the polling goes on, and AfterPoll still passes on chat; after the other endings it stops.
    if (m_session->Ending() != net::EndKind::parted && m_session->Ending() != net::EndKind::done)
        m_poll.stop();
    if (m_hooks.ended)
        m_hooks.ended();
}

void CNetworkPlay::GiveClockOrder(net::NetOrderKind kind, int speed)
{
    if (!IsPlaying())
        return;
    net::NetOrder order;
    order.kind = kind;
    // The order has one byte for the speed. Clamping turns 300 into 255 and -5 into 0, where a
    // bare cast would wrap 256 round to 0.
    order.value = static_cast<std::uint8_t>(std::clamp(speed, 0, 255));
    if (const OrderResult r = m_session->Give(order); !r && m_hooks.status)
        m_hooks.status(QString::fromStdString(r.message));
}

void CNetworkPlay::AskForMessage()
{
    if (!IsPlaying())
        return;
    bool ok = false;
    const QString text = QInputDialog::getText(m_owner, QStringLiteral("Message to the Other Player"),
                                               QStringLiteral("Message:"), QLineEdit::Normal, QString(), &ok)
                             .trimmed();
    // Cancelling and sending nothing but spaces come to the same: no message goes out.
    if (!ok || text.isEmpty())
        return;
    std::string why;
    const std::string line = text.toStdString();
    if (!m_session->SendChat(line, &why)) {
        Tell(why);
        return;
    }
    // Posted only after the session took the line, so the notes do not show a message that was
    // refused.
    PostChat("You", line);
}

// The player's own lines come in under the name "You", which also picks their colour. A peer
// without a name appears as "The other player".
void CNetworkPlay::PostChat(const std::string& who, const std::string& text)
{
    // Shown as the other notes are, in a layout of its own; never kept anywhere else.
    m_doc.GetFieldNotes().AddNote(std::make_unique<CFieldNote>(
        NOTE_INFORMATION, 0, (who.empty() ? std::string("The other player") : who) + ": " + text, NOTE_CHAT,
        ColourByIndex(who == "You" ? 1 : 4), nullptr, nullptr, 0, ""));
}

// The listener goes first, so nobody can join meanwhile. A running session is left with a message
// for the other side, an ended one is just closed. OnEnded follows only if the end was not told
// before; a host with no player yet has no session, so its ended hook does not run.
void CNetworkPlay::Leave()
{
    m_listener.reset();
    if (m_session && m_session->State() != net::SessionState::ended)
        m_session->Leave("The other player left the battle.");
    else if (m_session)
        m_session->Close();
    m_poll.stop();
    if (m_session && !m_endTold)
        OnEnded();
    ShowStatus();
}

void CNetworkPlay::ShowStatus()
{
    if (!m_pane)
        return;
    QString text;
    if (m_listener && !m_session)
        text = QStringLiteral("Waiting for a player on port %1").arg(m_listener->Port());
    else if (!m_session)
        text = QStringLiteral("Not connected");
    else if (m_session->State() == net::SessionState::handshake)
        text = QStringLiteral("Connecting...");
    else {
        const QString peer = m_session->PeerName().empty() ? QStringLiteral("Other player")
                                                           : QString::fromStdString(m_session->PeerName());
        QString state;
        // While playing, the kind of ending is passed over and none is used, which reads as
        // "connected". An ending without a case of its own, such as left, reads as "disconnected".
        switch (m_session->State() == net::SessionState::playing ? net::EndKind::none : m_session->Ending()) {
        case net::EndKind::none:
            state = QStringLiteral("connected");
            break;
        case net::EndKind::dropped:
            state = QStringLiteral("connection lost");
            break;
        case net::EndKind::gaveUp:
            state = QStringLiteral("gone; the computer plays");
            break;
        case net::EndKind::parted:
            state = QStringLiteral("games parted");
            break;
        case net::EndKind::done:
            state = QStringLiteral("battle ended");
            break;
        default:
            state = QStringLiteral("disconnected");
            break;
        }
        text = peer + QStringLiteral(" - ") + state;
        // The round trip is added only during play and once there is a figure, giving for instance
        // "Other player - connected - 42 ms".
        if (const std::optional<std::int64_t> rtt = m_session->RoundTripMs();
            rtt && m_session->State() == net::SessionState::playing)
            text += QStringLiteral(" - %1 ms").arg(*rtt);
    }
    m_pane->setText(text);
    m_pane->show();
}
