/*
 * Carries bytes between two ends in one process by queueing each send with the clock time at which
 * it falls due. Send on one end fills the other end's queue, and Receive there takes the bytes
 * once Advance has moved the clock that far. Both ends share the link's clock, queues, random
 * draws and open flag, but each has its own closed flag.
 */
#include "core/net/memory_transport.h"

#include <algorithm>
#include <cstring>

namespace net {

class CMemoryLink::CEnd final : public ITransport
{
public:
    CEnd(CMemoryLink& link, int me) : m_link(link), m_me(me) {}

    bool Send(std::span<const std::uint8_t> bytes) override
    {
        if (!m_link.m_open || m_closed)
            return false;
        const int to = 1 - m_me;
        std::int64_t at = m_link.m_now + m_link.m_delay;
        if (m_link.m_jitter > 0) {
            // With a delay of 100 and a jitter of 20 the span is 40: a remainder of 0 arrives
            // after 80 ms, one of 40 after 120.
            const int span = static_cast<int>(std::min<std::int64_t>(2 * m_link.m_jitter, 30000));
            at += (m_link.m_random.Next() % (span + 1)) - m_link.m_jitter;
        }
        // Never before what was sent earlier: the stream keeps its order.
        at = std::max(at, m_link.m_last[to]);
        m_link.m_last[to] = at;
        m_link.m_queues[to].push_back(Packet{at, std::vector<std::uint8_t>(bytes.begin(), bytes.end()), 0});
        m_link.m_sent[m_me] += bytes.size();
        std::vector<std::uint8_t>& kept = m_link.m_kept[m_me];
        // kept never grows past kKeptBytes, so the subtraction cannot wrap; once full it takes
        // nothing more.
        kept.insert(kept.end(), bytes.begin(),
                    bytes.begin() +
                        static_cast<std::ptrdiff_t>(std::min(bytes.size(), kKeptBytes - kept.size())));
        return true;
    }

    std::size_t Receive(std::span<std::uint8_t> into) override
    {
        std::deque<Packet>& q = m_link.m_queues[m_me];
        std::size_t n = 0;
        while (n < into.size() && !q.empty() && q.front().at <= m_link.m_now) {
            Packet& p = q.front();
            // A packet larger than the room left stays queued, and its read mark tells the next
            // call where to go on.
            const std::size_t take = std::min(into.size() - n, p.bytes.size() - p.read);
            std::memcpy(into.data() + n, p.bytes.data() + p.read, take);
            p.read += take;
            n += take;
            if (p.read == p.bytes.size())
                q.pop_front();
        }
        return n;
    }

    bool IsOpen() const override
    {
        if (!m_link.m_open || m_closed)
            return false;
        // The other end's close arrives after what it sent before it, as a TCP end's does.
        const CEnd& other = *m_link.m_ends[1 - m_me];
        return !(other.m_closed && m_link.m_now >= other.m_closedAt && m_link.m_queues[m_me].empty());
    }
    void Close() override
    {
        if (m_closed)
            return;
        m_closed = true;
        // If the last bytes sent are due at 110, a close at 10 shows at 110.
        m_closedAt = std::max(m_link.m_now, m_link.m_last[1 - m_me]);
    }

private:
    CMemoryLink& m_link;
    int m_me;
    bool m_closed = false;
    std::int64_t m_closedAt = 0;
};

// m_delay must stay declared before m_jitter, which is clamped to it so that nothing arrives
// before it was sent.
CMemoryLink::CMemoryLink(std::int64_t delayMs, std::int64_t jitterMs, std::uint32_t seed)
    : m_delay(std::max<std::int64_t>(0, delayMs)), m_jitter(std::clamp<std::int64_t>(jitterMs, 0, m_delay))
{
    m_random.Reset(seed);
    m_ends[0] = std::make_unique<CEnd>(*this, 0);
    m_ends[1] = std::make_unique<CEnd>(*this, 1);
}

// Defined here because deleting the ends needs the complete CEnd.
CMemoryLink::~CMemoryLink() = default;

ITransport& CMemoryLink::End(int which)
{
    return *m_ends[which & 1];
}

void CMemoryLink::Drop()
{
    m_open = false;
    m_queues[0].clear();
    m_queues[1].clear();
}

} // namespace net
