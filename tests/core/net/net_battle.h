#pragma once

// Two games of one network battle in one process: a host and a joiner over an in-memory link,
// each polled and advanced on the link's clock as the window timer would.

#include "core/game/brellhaven_doc.h"
#include "core/host/scripted_message_box.h"
#include "core/net/memory_transport.h"
#include "core/net/session.h"
#include "core/sim/clock_speed.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace nettest {

inline std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Scenario(const char* name)
{
    return std::string(BRV_BIN_DIR) + "/" + name;
}

// Not a secure hash: enough for the handshake's logic in tests of the core, which has none of
// its own (the program's real one is tested with the program's library).
class CTestKeyedHash final : public net::IKeyedHash
{
public:
    std::array<std::uint8_t, 32> Mac(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> message) const override
    {
        std::array<std::uint8_t, 32> out{};
        for (std::size_t part = 0; part < 4; ++part) {
            std::vector<std::uint8_t> all{static_cast<std::uint8_t>(part)};
            all.insert(all.end(), key.begin(), key.end());
            all.push_back(0);
            all.insert(all.end(), message.begin(), message.end());
            const std::uint64_t h = GameHash(all);
            for (std::size_t i = 0; i < 8; ++i)
                out[part * 8 + i] = static_cast<std::uint8_t>(h >> (8 * i));
        }
        return out;
    }
    void Fill(std::span<std::uint8_t> out) override
    {
        for (std::uint8_t& b : out)
            b = static_cast<std::uint8_t>(m_next++ * 37u + 11u);
    }

private:
    unsigned m_next = 0;
};

struct Player
{
    std::unique_ptr<CBrellhavenDoc> doc = std::make_unique<CBrellhavenDoc>();
    std::unique_ptr<net::CNetSession> session;
    std::int64_t nextAt = 0;
    // Turns that waited for the other game.
    int stalls = 0;
};

struct LinkSetup
{
    std::int64_t delayMs = 0;
    std::int64_t jitterMs = 0;
    std::uint32_t seed = 1;
};

// Runs the two games on the link's clock in steps of kStepMs: each polls, and advances a turn
// when its timer is due (the clock's interval while it runs, kIdleMs while stopped).
class CNetBattle
{
public:
    static constexpr std::int64_t kStepMs = 5;
    static constexpr std::int64_t kIdleMs = 50;

    CNetBattle(LinkSetup link, net::SessionSetup host, net::SessionSetup joiner)
        : m_link(link.delayMs, link.jitterMs, link.seed)
    {
        host.role = net::Role::host;
        joiner.role = net::Role::joiner;
        if (!host.keyedHash)
            host.keyedHash = &m_hostHash;
        if (!joiner.keyedHash)
            joiner.keyedHash = &m_joinerHash;
        auto now = [this] { return m_link.Now(); };
        m_host.session = std::make_unique<net::CNetSession>(*m_host.doc, m_link.End(0), host, now);
        m_joiner.session = std::make_unique<net::CNetSession>(*m_joiner.doc, m_link.End(1), joiner, now);
        m_boxes.SetFallback(host::MsgAnswer::Yes);
    }

    // The host offers the scenario in free play of both sides with the seed; the joiner finds
    // it among the built scenarios (or in finder's answer).
    void Start(const char* scenario, std::uint32_t seed = 1, std::int32_t until = 0,
               std::optional<net::CNetSession::GameFinder> finder = std::nullopt,
               net::CNetSession::GameStore store = {})
    {
        net::StartingGame game;
        game.name = scenario;
        game.bytes = ReadBytes(Scenario(scenario));
        BattleContext c = m_host.doc->CurrentContext();
        c.seed = seed;
        c.options = PlayOptions{PLAY_FREE, SIDE_BOTH, true, false};
        c.computerBoth = false;
        c.hard = HardContext{};
        game.context = c;
        game.until = until;
        m_host.session->OfferBattle(std::move(game));
        m_joiner.session->JoinBattle(
            finder ? *finder
                   : [](const std::string& name,
                        std::uint64_t hash) -> std::optional<std::vector<std::uint8_t>> {
                std::vector<std::uint8_t> bytes = ReadBytes(Scenario(name.c_str()));
                if (GameHash(bytes) != hash)
                    return std::nullopt;
                return bytes;
            },
            std::move(store));
    }

    // One step of the link's clock for both games.
    void Step()
    {
        m_link.Advance(kStepMs);
        for (Player* p : {&m_host, &m_joiner}) {
            p->session->Poll();
            if (m_link.Now() < p->nextAt || (m_holdAt && p->session->NextTurn() >= *m_holdAt))
                continue;
            if (p->session->Advance()) {
                const CTimeMgr& clock = p->doc->GetClock();
                p->nextAt = m_link.Now() + (clock.IsRunning() ? TimerIntervalFor(clock.GetSpeed()) : kIdleMs);
            } else if (p->session->State() == net::SessionState::playing) {
                ++p->stalls;
            }
        }
    }

    // Steps until done() or the link's clock has run limitMs; whether done() came true.
    template <class Done> bool RunUntil(Done done, std::int64_t limitMs = 600000)
    {
        const std::int64_t end = m_link.Now() + limitMs;
        while (!done()) {
            if (m_link.Now() >= end)
                return false;
            Step();
        }
        return true;
    }

    // Neither game runs the turn turn or any after it (both stop there to be compared).
    void HoldAt(std::optional<std::uint32_t> turn) { m_holdAt = turn; }

    bool BothPlaying() const
    {
        return m_host.session->State() == net::SessionState::playing &&
               m_joiner.session->State() == net::SessionState::playing;
    }
    bool BothEnded() const
    {
        return m_host.session->State() == net::SessionState::ended &&
               m_joiner.session->State() == net::SessionState::ended;
    }

    Player& Host() { return m_host; }
    Player& Joiner() { return m_joiner; }
    net::CMemoryLink& Link() { return m_link; }

private:
    host::CScriptedMessageBox m_boxes;
    host::ScopedMessageBox m_scopedBoxes{m_boxes};
    CTestKeyedHash m_hostHash;
    CTestKeyedHash m_joinerHash;
    net::CMemoryLink m_link;
    std::optional<std::uint32_t> m_holdAt;
    Player m_host;
    Player m_joiner;
};

// The first brigades of the side on the field.
inline std::vector<std::uint16_t> BrigadesOnField(const CBattle& battle, int side, std::size_t count)
{
    std::vector<std::uint16_t> out;
    const CBrigadeList& list = battle.GetBrigades();
    for (std::size_t i = 0; i < list.GetSize() && out.size() < count; ++i)
        if (list[i]->IsOnBoard() && list[i]->GetSide() == side)
            out.push_back(static_cast<std::uint16_t>(i));
    return out;
}

inline net::NetOrder ClockOrder(net::NetOrderKind kind, std::uint8_t value = 0)
{
    net::NetOrder o;
    o.kind = kind;
    o.value = value;
    return o;
}

// A march of the brigades by (dx, dy) from the first one's place, keeping their formation.
inline net::NetOrder March(const CBattle& battle, std::vector<std::uint16_t> brigades, int dx, int dy)
{
    net::NetOrder o;
    o.kind = net::NetOrderKind::path;
    o.brigades = std::move(brigades);
    const Point at = battle.GetBrigades()[o.brigades.front()]->GetPoint(0);
    auto clampX = [](int x) { return std::clamp(x, 0, BOARD_WIDTH - 1); };
    auto clampY = [](int y) { return std::clamp(y, 0, BOARD_HEIGHT - 1); };
    o.waypoints = {Point{clampX(at.x + dx), clampY(at.y + dy)}};
    o.formation = FORMATION_KEEP;
    o.start = at;
    o.bounds = Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT};
    return o;
}

} // namespace nettest
