/*
 * Plays a two-player battle in lockstep: both games run the same turns with the same orders, and a
 * turn waits until the other player's orders for it are here. Poll reads the connection and Handle
 * passes on what the state and role permit. The handshake runs Hello, Join, pieces of the game if
 * wanted, then Welcome, and StartBattle finishes it on both sides. After that orders gather in
 * m_pending, Advance sends them some turns ahead and runs one turn, and hashes of the state are
 * compared after steps. End records how the session ended; GiveUp may later turn a lost connection
 * into a game against the computer.
 */
#include "core/net/session.h"

#include "core/host/shell.h"
#include "core/net/net_order.h"
#include "core/net/state_hash.h"
#include "core/sim/clock_speed.h"
#include "core/toolkit/calendar.h"
#include "core/toolkit/format.h"

#include <algorithm>
#include <array>

namespace net {

namespace {

// A hash after every step: a step is one cycle of the clock's phases.
constexpr std::uint32_t kHashEveryTicks = kPhaseCount;
// A round trip is measured every so many turns.
constexpr std::uint32_t kPingEveryTurns = 50;
// Comes well before turn 50, the first multiple of kPingEveryTurns. The host has a round trip from
// the handshake, but on the joiner nothing measures one before this ping.
constexpr std::uint32_t kFirstPingTurn = 5;
// Lines of chat kept until the window takes them.
constexpr std::size_t kMaxChatKept = 100;
// Orders the player may have waiting for their turns.
constexpr std::size_t kMaxPending = 256;
// What one Poll reads at most, so a peer that floods the connection cannot hold the game.
constexpr std::size_t kMaxReadPerPoll = 1u << 20;

const char* SideName(int side)
{
    return side == SIDE_UNION ? "Union" : "Confederates";
}

std::string WhenText(std::int32_t t)
{
    const CBattleTime time(t);
    return ShortDateText(time) + " " + TimeText(time);
}

// A file name the host may name: no folder, nothing hidden.
bool IsBareName(const std::string& name)
{
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.front() != '.';
}

// The part of a game's name a saved file may carry: letters, digits, '-' and '_'.
std::string NameStem(const std::string& name)
{
    // Without a dot find_last_of gives npos and substr keeps the whole name. "My Battle.brv"
    // becomes "MyBattle", and a name with no permitted character becomes "network".
    std::string stem = name.substr(0, name.find_last_of('.'));
    std::string out;
    for (const char c : stem)
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '_')
            out += c;
    if (out.size() > 40)
        out.resize(40);
    return out.empty() ? "network" : out;
}

bool SameProof(const Proof& a, const Proof& b)
{
    // Every byte compared, whatever the first difference.
    std::uint8_t diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff |= static_cast<std::uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

bool IsNetworkContext(const BattleContext& c)
{
    // The battle itself must accept orders for both sides, because each game applies both players'
    // orders to its own copy. Who commands which side is held by the session and checked in Give
    // and OnTurn.
    return c.options.playType == PLAY_FREE && c.options.side == SIDE_BOTH && !c.computerBoth;
}

} // namespace

CNetSession::CNetSession(CBrellhavenDoc& doc, ITransport& transport, SessionSetup setup,
                         std::function<std::int64_t()> now)
    : m_doc(doc), m_transport(transport), m_setup(std::move(setup)), m_now(std::move(now))
{
}

CNetSession::~CNetSession()
{
    ForgetPassword();
    LetGo();
}

void CNetSession::LetGo()
{
    // A route that someone else has set since is left in place. After this the document no longer
    // calls this session for orders or answers.
    if (m_doc.GetPlayerOrderRoute() == this)
        m_doc.SetPlayerOrderRoute(nullptr);
    m_doc.SetTickAnswers(nullptr);
}

// ProofOf has no key to work with after this. It is therefore called at an end, or in StartBattle,
// when the host has made its Welcome proof and the joiner has checked it.
void CNetSession::ForgetPassword()
{
    std::fill(m_setup.password.begin(), m_setup.password.end(), '\0');
    m_setup.password.clear();
}

// The hashed message is the role's text, then the checker's nonce, then the prover's own. For a
// join that is 15 + 32 + 32 = 79 bytes. The role keeps one side's proof from serving as the
// other's, and both games must pass the nonces in the same order or equal passwords give different
// proofs. Needs keyedHash, which OfferBattle and OnHello make sure of before a password is used.
Proof CNetSession::ProofOf(const char* role, const Nonce& first, const Nonce& second) const
{
    std::vector<std::uint8_t> message(role, role + std::char_traits<char>::length(role));
    message.insert(message.end(), first.begin(), first.end());
    message.insert(message.end(), second.begin(), second.end());
    const std::span<const std::uint8_t> key(reinterpret_cast<const std::uint8_t*>(m_setup.password.data()),
                                            m_setup.password.size());
    return m_setup.keyedHash->Mac(key, message);
}

// May throw CMessageFault from EncodeFrame, before anything is sent. A failed send ends the
// session inside this call, so m_state can differ on return; Advance and the loop over pieces in
// OnJoin look at it for that reason.
void CNetSession::SendMessage(const Message& message)
{
    // After a parting the game still sends, for example to answer a ping. After the other endings
    // messages are dropped silently, so a last message has to go out before End is called.
    if (m_state == SessionState::ended && m_ending != EndKind::parted)
        return;
    const std::vector<std::uint8_t> frame = EncodeFrame(message);
    if (!m_transport.Send(frame) && m_state != SessionState::ended)
        End(EndKind::dropped, m_peerName.empty() ? "The connection to the other game was lost."
                                                 : StrFormat("The connection to %s was lost.", m_peerName));
}

// The first ending stands and later calls do nothing. If sending a farewell fails, SendMessage has
// already ended the session as dropped, and the caller's own End no longer changes that.
void CNetSession::End(EndKind kind, std::string message)
{
    if (m_state == SessionState::ended)
        return;
    // Read before the state changes. During a handshake the battle has not been started and the
    // document holds no pointer to this session, so there is nothing to stop or let go.
    const bool wasPlaying = m_state == SessionState::playing;
    m_state = SessionState::ended;
    m_ending = kind;
    m_endMessage = std::move(message);
    ForgetPassword();
    if (wasPlaying) {
        // The clock waits for the player; nothing of the battle is undone.
        m_doc.OnStop();
        LetGo();
    }
    // A battle that reached its end, or whose games parted, keeps the connection until the
    // program closes it: the other game may still need this one's last turns and hashes.
    if (kind != EndKind::parted && kind != EndKind::done)
        m_transport.Close();
}

void CNetSession::Close()
{
    m_transport.Close();
}

void CNetSession::RefuseHandshake(const std::string& reason)
{
    try {
        // Sent before End, which closes the connection. The peer gets at most kMaxReasonBytes of
        // the reason, while this player sees all of it. A reason that cannot be encoded must not
        // keep the session from ending.
        SendMessage(net::Refuse{reason.substr(0, kMaxReasonBytes)});
    } catch (const CMessageFault&) {
    }
    End(EndKind::refused, reason);
}

void CNetSession::OfferBattle(StartingGame game)
{
    m_game = std::move(game);
    m_until = m_game.until;
    if (!m_setup.password.empty() && !m_setup.keyedHash) {
        End(EndKind::refused, "A password needs the game's keyed hash; the battle cannot be offered.");
        return;
    }
    if (m_setup.keyedHash)
        m_setup.keyedHash->Fill(m_myNonce);
    Hello hello;
    hello.program = m_setup.program;
    hello.playerName = m_setup.playerName;
    hello.gameName = m_game.name;
    hello.gameHash = GameHash(m_game.bytes);
    hello.context = m_game.context;
    hello.hostSide = static_cast<std::uint8_t>(m_setup.side);
    hello.until = m_game.until;
    hello.passwordRequired = !m_setup.password.empty();
    hello.nonce = m_myNonce;
    // Taken before the send, since OnJoin measures the first round trip from here to the Join's
    // arrival.
    m_helloSentAt = m_now();
    SendMessage(hello);
}

// Sends nothing: the joiner speaks first when the host's Hello arrives. Both functions have to be
// in place before a Poll handles that Hello. Without a finder the game counts as not found, and
// without a store as well the battle is refused.
void CNetSession::JoinBattle(GameFinder finder, GameStore store)
{
    m_finder = std::move(finder);
    m_store = std::move(store);
}

std::string CNetSession::ReceivedGameName(std::uint64_t hash)
{
    // Built from the hash alone, so the host's own file name plays no part and the same game gets
    // the same name again. A hash of 255 gives network-00000000000000ff.brv.
    return StrFormat("network-%016llx.brv", static_cast<unsigned long long>(hash));
}

void CNetSession::Poll()
{
    std::array<std::uint8_t, 16384> buffer;
    std::size_t total = 0;
    try {
        while (m_state != SessionState::ended || m_ending == EndKind::parted || m_ending == EndKind::done) {
            // Whole messages are handled before more bytes are read, which keeps the reader's
            // buffer small. Handling one may end the session, so the state is looked at after
            // each.
            while (std::optional<Message> message = m_reader.Next()) {
                Handle(std::move(*message));
                if (m_state == SessionState::ended && m_ending != EndKind::parted &&
                    m_ending != EndKind::done)
                    return;
            }
            // Tested before a read, so a Poll may go over the limit by less than one buffer. What
            // is left waits for the next Poll.
            if (total >= kMaxReadPerPoll)
                break;
            const std::size_t n = m_transport.Receive(buffer);
            if (n == 0)
                break;
            total += n;
            m_reader.Feed(std::span(buffer).first(n));
        }
    } catch (const CMessageFault& fault) {
        try {
            SendMessage(Bye{"The other game could not take a message of this one's."});
        } catch (const CMessageFault&) {
        }
        // Bad input from the peer ends the session here rather than reaching Poll's caller as an
        // exception. The Bye goes first because End closes the connection.
        End(EndKind::fault,
            std::string(
                "The other game sent a message this game cannot take, and the connection is closed: ") +
                fault.what());
        return;
    }
    // Looked at after the received messages are handled, so that a Bye that came just before the
    // close gives its own reason instead of a lost connection.
    if (m_state != SessionState::ended && !m_transport.IsOpen()) {
        if (m_state == SessionState::handshake)
            End(EndKind::dropped, "The other game closed the connection before the battle began.");
        else
            End(EndKind::dropped, StrFormat("The connection to %s was lost at %s; the battle stands stopped.",
                                            m_peerName.empty() ? "the other player" : m_peerName,
                                            WhenText(m_doc.GetClock().GetTime())));
    }
}

void CNetSession::Handle(Message message)
{
    // What may come when: the handshake's messages only during the handshake, the battle's
    // only once it runs.
    if (std::holds_alternative<Bye>(message)) {
        const std::string& reason = std::get<Bye>(message).reason;
        // Taken in any state. After a battle that is done or parted End changes nothing, so the
        // other player's leaving does not replace that result.
        End(EndKind::left, reason.empty() ? "The other player left the battle."
                                          : "The other player left the battle: " + reason);
        return;
    }
    if (std::holds_alternative<Refuse>(message)) {
        // The joiner may refuse the host's welcome (its proof, the game it sent) before it has
        // sent a turn; after that the handshake is over.
        const bool welcomed = m_state == SessionState::playing && m_setup.role == Role::host &&
                              m_theirsThrough == static_cast<std::uint32_t>(m_delay);
        if (m_state != SessionState::handshake && !welcomed)
            throw CMessageFault("The other game refused a handshake that was over.");
        End(EndKind::refused, "The other game refused the battle: " + std::get<net::Refuse>(message).reason);
        return;
    }
    if (std::holds_alternative<Ping>(message)) {
        SendMessage(Pong{std::get<Ping>(message).id});
        return;
    }
    if (std::holds_alternative<Pong>(message)) {
        // An answer with another id, or one that comes when no ping is out, is ignored. Clearing
        // m_pingSentAt lets Advance send the next ping.
        if (m_pingSentAt && std::get<Pong>(message).id == m_pingId) {
            m_roundTrip = m_now() - *m_pingSentAt;
            m_pingSentAt.reset();
        }
        return;
    }
    // During the handshake this falls through to the checks below and is thrown out as a message
    // out of turn.
    if (std::holds_alternative<Finished>(message) && m_state != SessionState::handshake) {
        m_peerFinished = true;
        return;
    }
    if (m_state == SessionState::handshake) {
        // m_awaitingWelcome divides the joiner's handshake in two: before it a Hello is taken,
        // after it pieces of the game and the Welcome. A second Hello therefore ends in the throw
        // below.
        if (m_setup.role == Role::joiner && !m_awaitingWelcome && std::holds_alternative<Hello>(message))
            return OnHello(std::get<Hello>(message));
        if (m_setup.role == Role::host && std::holds_alternative<Join>(message))
            return OnJoin(std::get<Join>(message));
        if (m_setup.role == Role::joiner && m_awaitingWelcome && std::holds_alternative<Welcome>(message))
            return OnWelcome(std::get<Welcome>(message));
        if (m_setup.role == Role::joiner && m_awaitingWelcome && std::holds_alternative<GamePart>(message))
            return OnGamePart(std::get<GamePart>(message));
        throw CMessageFault("The other game sent a message out of turn during the handshake.");
    }
    // After the battle is done, late turns, hashes and chat are dropped without a fault. After a
    // parting they pass on, though OnTurn ignores what it gets then.
    if (m_state != SessionState::playing && m_ending != EndKind::parted)
        return;
    if (std::holds_alternative<Turn>(message))
        return OnTurn(std::move(std::get<Turn>(message)));
    if (std::holds_alternative<StateHash>(message))
        return OnStateHash(std::get<StateHash>(message));
    if (std::holds_alternative<Chat>(message)) {
        // The oldest line makes room, so a peer's chat cannot grow the queue past kMaxChatKept if
        // nobody takes it.
        if (m_chat.size() >= kMaxChatKept)
            m_chat.pop_front();
        m_chat.push_back(std::get<Chat>(message).text);
        return;
    }
    throw CMessageFault("The other game sent a handshake message during the battle.");
}

// Everything that can be refused is checked before the peer's data is kept in the members; only a
// side left open is filled in on the way. The Join is then built from the same values, so the host
// sees its own hash again and a side that is not its own.
void CNetSession::OnHello(const Hello& hello)
{
    if (hello.protocol != kProtocolVersion)
        return RefuseHandshake(StrFormat("The host speaks network protocol %d, this game %d.",
                                         int(hello.protocol), int(kProtocolVersion)));
    if (hello.program != m_setup.program)
        return RefuseHandshake(StrFormat("The host runs version %s of the game, this game version %s.",
                                         hello.program, m_setup.program));
    if (!IsNetworkContext(hello.context))
        return RefuseHandshake(
            "The host's battle is not one for two players: it must be free play of both sides without "
            "the computer.");
    // A joiner that did not choose takes the side the host leaves.
    if (m_setup.side < 0)
        m_setup.side = 1 - hello.hostSide;
    if (hello.hostSide == m_setup.side)
        return RefuseHandshake(StrFormat("Both players would command the %s.", SideName(m_setup.side)));
    // An unset end accepts whatever the host has. A set 0 is a wish too: it demands a battle
    // without an end and refuses one that has an end.
    if (m_setup.until && *m_setup.until != hello.until)
        return RefuseHandshake(StrFormat("The host's battle ends at %s, this game's at %s.",
                                         hello.until ? WhenText(hello.until) : std::string("no time"),
                                         *m_setup.until ? WhenText(*m_setup.until) : std::string("no time")));
    if (!IsBareName(hello.gameName))
        return RefuseHandshake("The host names its starting game with a folder; only a file name is taken.");
    if (hello.passwordRequired && m_setup.password.empty())
        return RefuseHandshake("The host asks for a password, and none was given.");
    if ((hello.passwordRequired || !m_setup.password.empty()) && !m_setup.keyedHash)
        return RefuseHandshake("This game cannot answer the host's password challenge.");
    std::optional<std::vector<std::uint8_t>> bytes =
        m_finder ? m_finder(hello.gameName, hello.gameHash) : std::nullopt;
    // What the finder returns is hashed here as well, so a file of the right name with other
    // content counts as not found and is asked for from the host.
    if (bytes && GameHash(*bytes) != hello.gameHash)
        bytes.reset();
    if (!bytes && !m_store)
        return RefuseHandshake(
            StrFormat("The host's battle starts from %s, which this game does not have in that version.",
                      hello.gameName));
    // Without it, the host sends it once the password is proven.
    m_wantsGame = !bytes;
    m_gameHash = hello.gameHash;

    m_peerName = hello.playerName;
    m_peerNonce = hello.nonce;
    m_passwordRequired = hello.passwordRequired;
    m_game.name = hello.gameName;
    // Otherwise m_game.bytes stays empty, which OnGamePart relies on: it appends the pieces there
    // and takes an empty buffer as the sign of the first one.
    if (bytes)
        m_game.bytes = std::move(*bytes);
    m_game.context = hello.context;
    m_game.until = hello.until;
    m_until = hello.until;

    if (m_setup.keyedHash)
        m_setup.keyedHash->Fill(m_myNonce);
    Join join;
    join.program = m_setup.program;
    join.playerName = m_setup.playerName;
    join.gameHash = hello.gameHash;
    join.side = static_cast<std::uint8_t>(m_setup.side);
    join.nonce = m_myNonce;
    if (m_passwordRequired)
        join.proof = ProofOf("brellhaven-join", m_peerNonce, m_myNonce);
    join.wantsGame = m_wantsGame;
    // From here Handle takes pieces of the game and the Welcome from the host.
    m_awaitingWelcome = true;
    SendMessage(join);
}

// The joiner's answer is checked in full before anything is sent but a refusal. The pieces of the
// game must go out before the Welcome, because the joiner checks and opens the game when the
// Welcome comes.
void CNetSession::OnJoin(const Join& join)
{
    if (join.protocol != kProtocolVersion)
        return RefuseHandshake(StrFormat("The joining game speaks network protocol %d, this game %d.",
                                         int(join.protocol), int(kProtocolVersion)));
    if (join.program != m_setup.program)
        return RefuseHandshake(
            StrFormat("The joining game runs version %s of the game, this game version %s.", join.program,
                      m_setup.program));
    if (join.gameHash != GameHash(m_game.bytes))
        return RefuseHandshake(StrFormat("The joining game has another version of %s.", m_game.name));
    if (join.side == m_setup.side)
        return RefuseHandshake(StrFormat("Both players would command the %s.", SideName(m_setup.side)));
    if (!m_setup.password.empty() &&
        !SameProof(join.proof, ProofOf("brellhaven-join", m_myNonce, join.nonce)))
        return RefuseHandshake("The password is not the host's.");

    m_peerName = join.playerName;
    m_peerNonce = join.nonce;
    const std::int64_t roundTrip = std::max<std::int64_t>(0, m_now() - m_helloSentAt);
    m_roundTrip = roundTrip;
    if (m_setup.inputDelay > 0) {
        m_delay = std::clamp(m_setup.inputDelay, kMinInputDelay, kMaxInputDelay);
    } else {
        // Enough turns at the battle's speed for an order to cross, and one more for jitter.
        const std::int64_t interval = std::max<std::uint32_t>(1, TimerIntervalFor(m_game.context.speed));
        // The division rounds up. With a round trip of 250 and an interval of 100 this is (250 +
        // 99) / 100 + 1 = 4 turns; with a round trip of 100 it is 2. The interval is at least 1,
        // so the division never meets a zero. The joiner does not work this out itself but takes
        // the value from the Welcome, since both games must use the same delay.
        m_delay = static_cast<int>(std::clamp<std::int64_t>((roundTrip + interval - 1) / interval + 1,
                                                            kMinInputDelay, kMaxInputDelay));
    }
    if (join.wantsGame) {
        // Only to a joiner that has proven the password, in pieces the reader takes.
        const std::uint32_t total = static_cast<std::uint32_t>(m_game.bytes.size());
        // A game of 30000 bytes goes as 12288 at offset 0, 12288 at 12288 and 5424 at 24576. One
        // frame could not hold it, as a body is limited to kMaxMessageBytes.
        for (std::size_t at = 0; at < m_game.bytes.size(); at += kMaxGamePartBytes) {
            GamePart part;
            part.offset = static_cast<std::uint32_t>(at);
            part.total = total;
            const std::size_t n = std::min(kMaxGamePartBytes, m_game.bytes.size() - at);
            part.bytes.assign(m_game.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              m_game.bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
            SendMessage(part);
            // A lost connection ends the session within SendMessage, and the remaining pieces have
            // nowhere to go.
            if (m_state == SessionState::ended)
                return;
        }
    }
    Welcome welcome;
    welcome.inputDelay = static_cast<std::uint8_t>(m_delay);
    if (!m_setup.password.empty())
        welcome.proof = ProofOf("brellhaven-host", join.nonce, m_myNonce);
    SendMessage(welcome);
    StartBattle();
}

void CNetSession::OnWelcome(const Welcome& welcome)
{
    // The nonces stand the other way round from the Join's proof: here this game's nonce is the
    // challenge and the host's comes second.
    if (m_passwordRequired && !SameProof(welcome.proof, ProofOf("brellhaven-host", m_myNonce, m_peerNonce)))
        return RefuseHandshake("The host does not know the password.");
    m_delay = welcome.inputDelay;
    // TakeReceivedGame has already refused and ended the session when it returns false.
    if (m_wantsGame && !TakeReceivedGame())
        return;
    StartBattle();
}

void CNetSession::OnGamePart(const GamePart& part)
{
    if (!m_wantsGame)
        throw CMessageFault("The host sent a starting game this game did not ask for.");
    if (m_game.bytes.empty())
        m_gameTotal = part.total;
    // The offset must equal the bytes already held, so the pieces join without gap, overlap or
    // repeat. After the first 12288 bytes, for example, only a piece at offset 12288 is taken. The
    // total must stay what the first piece said.
    if (part.total != m_gameTotal || part.offset != m_game.bytes.size())
        throw CMessageFault("The host sent the starting game's pieces out of order.");
    m_game.bytes.insert(m_game.bytes.end(), part.bytes.begin(), part.bytes.end());
}

bool CNetSession::TakeReceivedGame()
{
    // The hash is the one from the Hello, so the assembled game must be exactly what the host
    // offered. The size catches a Welcome that comes before the last piece.
    if (m_game.bytes.size() != m_gameTotal || m_game.bytes.empty() || GameHash(m_game.bytes) != m_gameHash) {
        RefuseHandshake("The host's starting game did not arrive whole.");
        return false;
    }
    {
        // Checked as any game file is before it is opened.
        CBrellhavenDoc check;
        // Loaded into a document of its own, so a game that does not open leaves m_doc untouched.
        if (const GameFileResult loaded = check.LoadGameBytes(m_game.bytes); !loaded.ok) {
            RefuseHandshake("The host's starting game is not a game this game can open: " + loaded.message);
            return false;
        }
    }
    std::string why;
    const std::optional<std::string> path = m_store(m_game.bytes, ReceivedGameName(m_gameHash), why);
    if (!path) {
        RefuseHandshake("The host's starting game could not be kept: " + why);
        return false;
    }
    m_receivedPath = *path;
    // The log names it by the file it was kept in, never as a scenario.
    m_game.name = ReceivedGameName(m_gameHash);
    return true;
}

// Reached by the host after sending its Welcome and by the joiner after taking it. Both begin with
// the clock stopped at turn 0, and a start order from either player sets it going in both games at
// the same turn.
void CNetSession::StartBattle()
{
    ForgetPassword();
    const GameFileResult opened = m_doc.StartNetworkBattle(m_game.bytes, m_game.name, m_game.context);
    if (!opened.ok) {
        RefuseHandshake("The starting game does not open: " + opened.message);
        return;
    }
    m_doc.OnStop();
    m_doc.SetTickAnswers(this);
    m_doc.SetPlayerOrderRoute(this);
    m_state = SessionState::playing;
    m_next = 0;
    // The peer's first message of orders is for turn m_delay, since nobody could give orders for
    // the turns before it. With a delay of 3, turns 0, 1 and 2 run without orders and turn 3 is
    // the first that waits for the peer.
    m_theirsThrough = static_cast<std::uint32_t>(m_delay);
}

// Success means that the order is queued, not that it has been carried out. Advance sends it, and
// it takes effect the input delay later. If the battle refuses it then, the message comes out
// through TakeRefusals.
OrderResult CNetSession::Give(const NetOrder& order)
{
    if (m_state != SessionState::playing)
        return OrderResult::Refused("The network battle is not running; the order was not given.");
    if (const std::string fault = NetOrderFault(order); !fault.empty())
        return OrderResult::Refused("The order cannot be given: " + fault + ".");
    if (const std::string fault = SideOrderFault(m_doc, m_setup.side, order); !fault.empty())
        return OrderResult::Refused("The order cannot be given: " + fault + ".");
    if (!order.brigades.empty()) {
        const std::vector<int> brigades(order.brigades.begin(), order.brigades.end());
        // Spares the player the wait for an order that would fail already now. The battle may
        // change before the turn comes, so the result that counts is GiveNetOrder's at that turn.
        if (OrderResult checked =
                m_doc.CheckOrderable(OrderGiver{OrderGiverKind::player, m_setup.side}, brigades);
            !checked)
            return checked;
    }
    if (m_pending.size() >= kMaxPending)
        return OrderResult::Refused("Too many orders wait for their turn; give this one again in a moment.");
    m_pending.push_back(order);
    return OrderResult{};
}

// Turns must come one after another without gap or repeat. With a delay of 3 and this game at turn
// 10, its orders are out through turn 12, so the peer can have run turn 12 and sent turn 15; the
// test below lets up to 17 pass. This bounds what m_theirs can hold.
void CNetSession::OnTurn(Turn turn)
{
    if (m_state != SessionState::playing)
        return;
    if (turn.turn != m_theirsThrough)
        throw CMessageFault(
            StrFormat("The other game sent turn %u where turn %u was due.", turn.turn, m_theirsThrough));
    // A game that keeps to the protocol is never further ahead than twice the delay.
    if (turn.turn > m_next + 2u * static_cast<std::uint32_t>(m_delay) + 1u)
        throw CMessageFault(
            StrFormat("The other game sent turn %u, too far ahead of turn %u.", turn.turn, m_next));
    // Checked on arrival, before the orders are stored, so one order for a brigade of this
    // player's side ends the session and none of that turn is applied.
    for (const NetOrder& order : turn.orders)
        if (const std::string fault = SideOrderFault(m_doc, PeerSide(), order); !fault.empty())
            throw CMessageFault("The other player gave an order that is not his to give: " + fault + ".");
    m_theirs[turn.turn] = std::move(turn.orders);
    ++m_theirsThrough;
}

// Runs at most one turn and tells whether it did. False means that the session is not playing, or
// that the peer's orders for this turn are not here yet, and nothing has changed in the battle.
bool CNetSession::Advance()
{
    if (m_state != SessionState::playing)
        return false;
    const std::uint32_t delay = static_cast<std::uint32_t>(m_delay);
    const bool early = m_next < delay;
    auto theirs = m_theirs.find(m_next);
    if (!early && theirs == m_theirs.end())
        return false;

    // This game's orders for the turn the delay ahead go out first, so the other game never
    // waits on this one's turn.
    Turn commit;
    // Sent even without orders, because the other game cannot run that turn until it arrives and
    // OnTurn accepts no gap in the numbers.
    commit.turn = m_next + delay;
    // What does not fit stays in line for the next turn: of 40 waiting orders 32 go now and 8 with
    // the turn after.
    while (!m_pending.empty() && commit.orders.size() < kMaxOrdersPerTurn) {
        commit.orders.push_back(std::move(m_pending.front()));
        m_pending.pop_front();
    }
    SendMessage(commit);
    if (m_state != SessionState::playing)
        return false;
    // Kept until this game reaches that turn itself. Applying them now would run them the delay
    // earlier here than in the other game.
    m_mine[commit.turn] = commit.orders;

    std::vector<NetOrder> mine;
    // Nothing is found during the first m_delay turns, as the first orders stored are for turn
    // m_delay.
    if (auto it = m_mine.find(m_next); it != m_mine.end()) {
        mine = std::move(it->second);
        m_mine.erase(it);
    }
    std::vector<NetOrder> peer;
    if (theirs != m_theirs.end()) {
        peer = std::move(theirs->second);
        m_theirs.erase(theirs);
    }
    const OrderGiver me{OrderGiverKind::player, m_setup.side};
    const OrderGiver other{OrderGiverKind::peer, PeerSide()};
    auto give = [&](const std::vector<NetOrder>& orders, const OrderGiver& giver, bool own) {
        for (const NetOrder& o : orders) {
            // A refused order leaves the turn running, as the other game meets the same refusal.
            // Only this player's own refusals are reported.
            const OrderResult r = GiveNetOrder(m_doc, giver, o);
            if (!r && own)
                m_refusals.push_back(r.message);
        }
    };
    // The host's first, in both games; now they are given, not sent again.
    m_doc.SetPlayerOrderRoute(nullptr);
    // The order matters when two orders touch the same thing. If the host stops the clock and the
    // joiner starts it in one turn, both games stop and then start it; with each player's own
    // first, one clock would run and the other stand.
    if (m_setup.role == Role::host) {
        give(mine, me, true);
        give(peer, other, false);
    } else {
        give(peer, other, false);
        give(mine, me, true);
    }
    m_doc.SetPlayerOrderRoute(this);

    CTimeMgr& clock = m_doc.GetClock();
    const std::uint32_t ticksBefore = m_doc.GetTicks();
    // The session drives the clock by hand, at most one timer call a turn. Turns go on while the
    // clock stands still, otherwise a start order could never arrive.
    if (clock.IsRunning() && (m_until == 0 || clock.GetTime() < m_until))
        clock.OnTimer(clock.GetTimerId());
    const std::uint32_t ticks = m_doc.GetTicks();
    const std::uint32_t turn = m_next++;

    // The first test keeps a stopped clock from sending the same state again turn after turn when
    // it stands at the end of a step.
    if (ticks != ticksBefore && ticks % kHashEveryTicks == 0) {
        const HashAt mineAt{ticks, BattleStateHash(m_doc)};
        // Stored before CompareHashes runs. m_next is already past this turn, so a missing entry
        // would be taken to mean that no step ended here, and the games would be declared parted.
        m_myHashes[turn] = mineAt;
        SendMessage(StateHash{turn, mineAt.tick, mineAt.hash});
        CompareHashes();
        if (m_state != SessionState::playing)
            return true;
    }
    // With a ping still unanswered no second one goes out, so m_pingSentAt belongs to the latest
    // id.
    if ((m_next == kFirstPingTurn || m_next % kPingEveryTurns == 0) && !m_pingSentAt) {
        m_pingSentAt = m_now();
        SendMessage(Ping{++m_pingId});
    }
    if (m_until != 0 && clock.GetTime() >= m_until) {
        // Sent before End, since SendMessage drops messages once the battle is done. m_next has
        // been raised already and so is the number of turns run.
        SendMessage(Finished{m_next});
        End(EndKind::done, StrFormat("The battle reached %s.", WhenText(m_until)));
    }
    return true;
}

void CNetSession::OnStateHash(const StateHash& hash)
{
    // Compared with the latest hash still waiting. CompareHashes works from the earliest turn on
    // and depends on the peer's hashes coming in rising order.
    if (!m_theirHashes.empty() && hash.turn <= m_theirHashes.rbegin()->first)
        throw CMessageFault("The other game sent the state of a turn out of order.");
    // The limit is 4 * 30 + 8 = 128 hashes waiting at once. It keeps a peer from filling memory
    // with turns this game has not reached.
    if (m_theirHashes.size() >= 4u * kMaxInputDelay + 8u)
        throw CMessageFault("The other game sent the state of more turns than it can have run.");
    m_theirHashes[hash.turn] = HashAt{hash.tick, hash.hash};
    CompareHashes();
}

// Called when either side's hash is added, since either may come first. Turns that match are
// removed from both maps, so the first entry in each is the earliest turn not yet settled. A
// mismatch leaves the loop through Parted.
void CNetSession::CompareHashes()
{
    while (!m_theirHashes.empty() && m_state == SessionState::playing) {
        const auto theirs = m_theirHashes.begin();
        // Ours of turns before theirs that the other game did not hash at all: they parted
        // there already.
        if (!m_myHashes.empty() && m_myHashes.begin()->first < theirs->first)
            return Parted(m_myHashes.begin()->second.tick);
        // If ours begins with turn 10 and theirs with turn 12, the test above has already parted
        // the games: hashes come in rising order, so one for turn 10 can no longer follow.
        const auto mine = m_myHashes.find(theirs->first);
        if (mine == m_myHashes.end()) {
            // A turn this game has run without a step ending: the other game's step ended there.
            if (theirs->first < m_next)
                return Parted(theirs->second.tick);
            // The other game is ahead. If its hash is for turn 20 and this game has yet to run
            // turn 18, the comparison waits until Advance has stored a hash of its own.
            return;
        }
        // The tick is compared too, so equal states reached after a different number of ticks
        // still count as a parting.
        if (mine->second.hash != theirs->second.hash || mine->second.tick != theirs->second.tick)
            return Parted(mine->second.tick);
        m_lastAgreedTick = mine->second.tick;
        ++m_agreed;
        m_myHashes.erase(mine);
        m_theirHashes.erase(theirs);
    }
}

// Saves the battle while it still stands where the difference was found, then ends the session.
// The difference arose somewhere between the last tick that agreed and this one, and the message
// gives both.
void CNetSession::Parted(std::uint32_t tick)
{
    std::string saved;
    if (!m_setup.saveFolder.empty()) {
        const std::string path =
            m_setup.saveFolder + "/" + NameStem(m_game.name) + StrFormat("-parted-at-tick-%u.brv", tick);
        m_doc.OnStop();
        const GameFileResult result = m_doc.SaveGameWithReplay(path);
        // A save whose replay has a problem counts as failed, and m_partedSave stays unset,
        // because the orders are what shows where the games went apart.
        if (result.ok && result.replayProblem.empty()) {
            m_partedSave = path;
            saved = StrFormat(" The battle and its orders were saved as %s.", path);
        } else {
            saved = StrFormat(" The battle could not be saved as %s: %s", path,
                              result.ok ? result.replayProblem : result.message);
        }
    }
    End(EndKind::parted,
        StrFormat(
            "The two games no longer play the same battle: they parted after tick %u and by tick %u. Both "
            "have stopped.%s",
            m_lastAgreedTick, tick, saved));
}

bool CNetSession::SendChat(const std::string& text, std::string* why)
{
    // The caller may pass null for why if it needs only the yes or no.
    auto refuse = [&](const char* reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (m_state != SessionState::playing)
        return refuse("The other player is not connected.");
    if (text.empty() || text.size() > kMaxChatBytes || !IsPlainText(text))
        return refuse("A line to the other player is plain text of 1 to 200 bytes.");
    SendMessage(Chat{text});
    return true;
}

std::vector<std::string> CNetSession::TakeChat()
{
    std::vector<std::string> lines(m_chat.begin(), m_chat.end());
    m_chat.clear();
    return lines;
}

std::vector<std::string> CNetSession::TakeRefusals()
{
    // Hands the messages over and leaves the list empty, so a refusal is reported once.
    return std::exchange(m_refusals, {});
}

void CNetSession::GiveUp()
{
    // Allowed only after a lost connection. A battle that was left, refused, finished or parted
    // stays as it ended.
    if (m_state != SessionState::ended || m_ending != EndKind::dropped)
        return;
    // Orders already sent for turns not yet run are dropped along with those still waiting, since
    // no further turn will be run here.
    m_pending.clear();
    m_mine.clear();
    m_theirs.clear();
    m_doc.SetTickAnswers(nullptr);
    // The computer takes the other side from the last turn both games ran.
    m_doc.SetPlayMode(PLAY_FREE, m_setup.side);
    // m_state stays ended, so Advance and Give do nothing more; only the kind of ending and its
    // message change.
    m_ending = EndKind::gaveUp;
    m_endMessage =
        StrFormat("The battle goes on against the computer, which commands the %s.", SideName(PeerSide()));
}

void CNetSession::Leave(const std::string& reason)
{
    if (m_state == SessionState::ended)
        return;
    try {
        SendMessage(Bye{reason.substr(0, kMaxReasonBytes)});
    } catch (const CMessageFault&) {
        // An empty reason is a valid farewell, which the other game shows as a plain leaving.
        // Without this second try it would see no more than a closed connection.
        SendMessage(Bye{});
    }
    End(EndKind::left, "You left the battle.");
}

OrderResult CNetSession::RouteToBrigades(NetOrder order, std::span<const int> brigades)
{
    for (const int i : brigades) {
        // Tested before the narrowing, because 65536 would otherwise become brigade 0 and order
        // the wrong one. Whether the brigade exists, and on whose side, is left to Give.
        if (i < 0 || i > 0xFFFF)
            return OrderResult::Refused(StrFormat("There is no brigade %d.", i));
        order.brigades.push_back(static_cast<std::uint16_t>(i));
    }
    return Give(order);
}

OrderResult CNetSession::RoutePath(std::span<const int> brigades, const PathOrder& path)
{
    NetOrder o;
    o.kind = NetOrderKind::path;
    o.waypoints.assign(path.waypoints.begin(), path.waypoints.end());
    // Refused here because the cast below would turn a formation of -1 into 255.
    if (path.formation < 0 || path.formation >= kFormationCount)
        return OrderResult::Refused(StrFormat("There is no formation %d.", path.formation));
    o.formation = static_cast<std::uint8_t>(path.formation);
    o.start = path.start;
    o.bounds = path.bounds;
    o.fixedArtillery = path.fixedArtillery;
    return RouteToBrigades(std::move(o), brigades);
}

OrderResult CNetSession::RouteAim(std::span<const int> brigades, const AimOrder& aim)
{
    // Clamped rather than cast, because 256 would wrap to 0 and pass for a different choice. It
    // becomes 255 and is then checked with the rest of the order in Give.
    auto byte = [](int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); };
    if (aim.aim < 0 || aim.aim > kMaxAim || aim.inclination < 0 || aim.inclination > kMaxInclination)
        return OrderResult::Refused(
            StrFormat("An aim is 0 to %d degrees and an inclination 0 to %d.", kMaxAim, kMaxInclination));
    NetOrder o;
    o.kind = NetOrderKind::aim;
    o.aim = static_cast<std::uint16_t>(aim.aim);
    o.inclination = static_cast<std::uint8_t>(aim.inclination);
    if (aim.ammunition)
        o.ammunition = byte(*aim.ammunition);
    if (aim.fire)
        o.fire = byte(*aim.fire);
    return RouteToBrigades(std::move(o), brigades);
}

OrderResult CNetSession::RouteEngagement(std::span<const int> brigades, int order)
{
    NetOrder o;
    o.kind = NetOrderKind::engagement;
    // Clamped for the same reason as in RouteAim: an order of -1 is sent as 0, and 300 as 255.
    o.value = static_cast<std::uint8_t>(std::clamp(order, 0, 255));
    return RouteToBrigades(std::move(o), brigades);
}

OrderResult CNetSession::RouteDisengagement(std::span<const int> brigades, int order)
{
    NetOrder o;
    o.kind = NetOrderKind::disengagement;
    o.value = static_cast<std::uint8_t>(std::clamp(order, 0, 255));
    return RouteToBrigades(std::move(o), brigades);
}

OrderResult CNetSession::RouteEntrench(std::span<const int> brigades)
{
    NetOrder o;
    o.kind = NetOrderKind::entrench;
    return RouteToBrigades(std::move(o), brigades);
}

OrderResult CNetSession::RouteHalt(std::span<const int> brigades)
{
    NetOrder o;
    o.kind = NetOrderKind::halt;
    return RouteToBrigades(std::move(o), brigades);
}

bool CNetSession::AnswerFire(const CUnit&)
{
    // Both games answer the question the same, without asking either player.
    return true;
}

int CNetSession::EndVictory(int winner, int basis)
{
    // Kept apart from the answer, which is the same constant in both games whoever won, so the
    // battle's course does not depend on which player's game this is.
    m_decision = std::make_pair(winner, basis);
    // Both games stop at the decision; either player's Start plays on.
    return host::kVictoryCancel;
}

} // namespace net
