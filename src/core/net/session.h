#pragma once

#include "core/game/brellhaven_doc.h"
#include "core/net/messages.h"
#include "core/net/transport.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace net {

enum class Role : std::uint8_t { host, joiner };

enum class SessionState : std::uint8_t {
    handshake, // the games are shaking hands; the battle in hand is untouched
    playing,   // the battle runs in lockstep
    ended,     // see EndKind
};

enum class EndKind : std::uint8_t {
    none,
    done,    // the battle reached its end time
    refused, // the handshake was refused, by either game
    dropped, // the connection was lost
    fault,   // the peer sent what the protocol does not allow
    left,    // the other player left
    parted,  // the two games no longer play the same battle
    gaveUp,  // the player gave up waiting and plays on against the computer
};

struct SessionSetup
{
    Role role = Role::host;
    // The side this game's player commands; a joiner's -1 takes the side the host leaves.
    int side = 0;
    // The program's version, which both games must share.
    std::string program;
    std::string playerName;
    // Empty for none. Only its keyed hash travels, and the session forgets it once the
    // handshake is over.
    std::string password;
    // The keyed hash and the nonces; needed with a password.
    IKeyedHash* keyedHash = nullptr;
    // Where a battle whose two games parted is saved.
    std::string saveFolder = ".";
    // The host's input delay in turns, or 0 to choose it from the handshake's round trip.
    int inputDelay = 0;
    // A joiner that must end where it was told (a headless peer's --until): the host's end
    // must be the same.
    std::optional<std::int32_t> until;
};

// What the host offers: the starting game and what the file leaves out.
struct StartingGame
{
    std::string name;
    std::vector<std::uint8_t> bytes;
    BattleContext context;
    // Battle time at which the battle ends, or 0 for none.
    std::int32_t until = 0;
};

// The network battle of one game: the handshake, then the battle in lockstep with the other
// game over a transport. Each turn runs when both games have each other's orders for it: the
// host's orders, then the joiner's, then one tick of the clock if it runs. A player's orders
// are sent for the turn the input delay ahead; the clock's orders (speed, stop, start, step)
// are either player's and act on both games. After every step both games exchange a hash of
// the whole battle; when they differ, both stop and save the battle under a name that says so.
//
// Nothing the peer sends is used unchecked: a message outside the protocol ends the
// connection with a message and changes nothing in the battle.
class CNetSession final : public ITickAnswers, public IPlayerOrderRoute
{
public:
    // now: milliseconds of a steady clock, for the round trip.
    CNetSession(CBrellhavenDoc& doc, ITransport& transport, SessionSetup setup,
                std::function<std::int64_t()> now);
    ~CNetSession() override;
    CNetSession(const CNetSession&) = delete;
    CNetSession& operator=(const CNetSession&) = delete;

    // The host offers the game to the peer on the transport.
    void OfferBattle(StartingGame game);
    // The joiner finds the host's starting game by its name and hash, or has not got it.
    using GameFinder =
        std::function<std::optional<std::vector<std::uint8_t>>(const std::string& name, std::uint64_t hash)>;
    // Keeps a starting game the host sent, under a name of the joiner's choosing (suggested:
    // ReceivedGameName), and returns the file's path, or nothing and why.
    using GameStore = std::function<std::optional<std::string>(
        const std::vector<std::uint8_t>& bytes, const std::string& suggested, std::string& why)>;
    // Without a store, a joiner that has not got the starting game refuses the battle.
    void JoinBattle(GameFinder finder, GameStore store = {});
    // The name a received starting game is kept under: "network-" and its hash.
    static std::string ReceivedGameName(std::uint64_t hash);
    // Where the received starting game was kept, or empty.
    const std::string& ReceivedGamePath() const { return m_receivedPath; }

    // Reads what has arrived and handles it.
    void Poll();
    // Runs the next turn when both games' orders for it are here; false while waiting (or
    // when the session is not playing).
    bool Advance();

    // The player's order, for the turn the input delay ahead: refused at once when it is not
    // one this player may give.
    OrderResult Give(const NetOrder& order);
    // A line for the other player; false (and why) when it is not plain text of at most
    // kMaxChatBytes bytes, or the session is not connected.
    bool SendChat(const std::string& text, std::string* why = nullptr);
    // The lines the other player sent since last asked.
    std::vector<std::string> TakeChat();
    // Refusals of the player's own orders when their turn came (the battle had moved on).
    std::vector<std::string> TakeRefusals();

    // After the connection dropped: the player plays on in free play against the computer
    // from the last turn both games ran; his orders that had not run are dropped.
    void GiveUp();
    // Closes the connection (a battle that reached its end or parted keeps it until then).
    void Close();
    // Ends the battle for both: the peer is told why.
    void Leave(const std::string& reason);

    SessionState State() const { return m_state; }
    EndKind Ending() const { return m_ending; }
    // Why the session ended, in the player's words.
    const std::string& EndMessage() const { return m_endMessage; }
    // The file a parted battle was saved in.
    const std::string& PartedSave() const { return m_partedSave; }
    Role GetRole() const { return m_setup.role; }
    int Side() const { return m_setup.side; }
    int PeerSide() const { return 1 - m_setup.side; }
    const std::string& PeerName() const { return m_peerName; }
    int InputDelay() const { return m_delay; }
    std::uint32_t NextTurn() const { return m_next; }
    // Turns the other game has sent (none before the battle runs).
    std::uint32_t PeerTurns() const
    {
        return m_state == SessionState::handshake ? 0 : m_theirsThrough - static_cast<std::uint32_t>(m_delay);
    }
    std::int32_t Until() const { return m_until; }
    std::optional<std::int64_t> RoundTripMs() const { return m_roundTrip; }
    // The victory the battle reached (winner, basis), when it was decided.
    std::optional<std::pair<int, int>> Decision() const { return m_decision; }
    // The other game reached the battle's end too.
    bool PeerFinished() const { return m_peerFinished; }
    // Hashes both games agreed on so far.
    std::uint32_t AgreedSteps() const { return m_agreed; }

    // IPlayerOrderRoute: the player's orders given through the battle's commands (the map, the
    // order dialogs) go out for their turn.
    int PlayerSide() const override { return m_setup.side; }
    OrderResult RoutePath(std::span<const int> brigades, const PathOrder& order) override;
    OrderResult RouteAim(std::span<const int> brigades, const AimOrder& order) override;
    OrderResult RouteEngagement(std::span<const int> brigades, int order) override;
    OrderResult RouteDisengagement(std::span<const int> brigades, int order) override;
    OrderResult RouteEntrench(std::span<const int> brigades) override;
    OrderResult RouteHalt(std::span<const int> brigades) override;

    // ITickAnswers: both games answer alike.
    bool AnswerFire(const CUnit& unit) override;
    int EndVictory(int winner, int basis) override;

private:
    struct HashAt
    {
        std::uint32_t tick = 0;
        std::uint64_t hash = 0;
    };

    void SendMessage(const Message& message);
    void Handle(Message message);
    void OnHello(const Hello& hello);
    void OnJoin(const Join& join);
    void OnWelcome(const Welcome& welcome);
    void OnGamePart(const GamePart& part);
    bool TakeReceivedGame();
    void OnTurn(Turn turn);
    void OnStateHash(const StateHash& hash);
    void RefuseHandshake(const std::string& reason);
    void End(EndKind kind, std::string message);
    void StartBattle();
    void CompareHashes();
    void Parted(std::uint32_t tick);
    Proof ProofOf(const char* role, const Nonce& first, const Nonce& second) const;
    void ForgetPassword();
    void LetGo();
    OrderResult RouteToBrigades(NetOrder order, std::span<const int> brigades);

    CBrellhavenDoc& m_doc;
    ITransport& m_transport;
    SessionSetup m_setup;
    std::function<std::int64_t()> m_now;
    CFrameReader m_reader;

    SessionState m_state = SessionState::handshake;
    EndKind m_ending = EndKind::none;
    std::string m_endMessage;
    std::string m_partedSave;

    StartingGame m_game;
    GameFinder m_finder;
    GameStore m_store;
    bool m_wantsGame = false;
    std::uint32_t m_gameTotal = 0;
    std::uint64_t m_gameHash = 0;
    std::string m_receivedPath;
    Nonce m_myNonce{};
    Nonce m_peerNonce{};
    bool m_passwordRequired = false;
    bool m_awaitingWelcome = false;
    std::int64_t m_helloSentAt = 0;
    std::string m_peerName;
    std::int32_t m_until = 0;

    int m_delay = kMinInputDelay;
    std::uint32_t m_next = 0;
    std::map<std::uint32_t, std::vector<NetOrder>> m_mine;
    std::map<std::uint32_t, std::vector<NetOrder>> m_theirs;
    std::uint32_t m_theirsThrough = 0; // turns below are known (once the battle starts)
    std::deque<NetOrder> m_pending;
    std::map<std::uint32_t, HashAt> m_myHashes;
    std::map<std::uint32_t, HashAt> m_theirHashes;
    std::uint32_t m_lastAgreedTick = 0;
    std::uint32_t m_agreed = 0;

    std::deque<std::string> m_chat;
    std::vector<std::string> m_refusals;
    std::optional<std::pair<int, int>> m_decision;
    bool m_peerFinished = false;

    std::uint32_t m_pingId = 0;
    std::optional<std::int64_t> m_pingSentAt;
    std::optional<std::int64_t> m_roundTrip;
};

} // namespace net
