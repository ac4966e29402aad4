#pragma once

#include "core/net/transport.h"
#include "core/toolkit/random.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace net {

// Two ends of a connection in one process, on a clock of their own: what one end sends arrives
// at the other after the link's delay, give or take its jitter, in the order it was sent (as
// over TCP), once the clock has reached that moment. Tests and benchmarks play two battles over
// it with the delay, jitter and drops they choose.
class CMemoryLink
{
public:
    // delayMs one way, jitterMs either side of it; the jitter's draws come from a generator of
    // the link's own.
    CMemoryLink(std::int64_t delayMs, std::int64_t jitterMs, std::uint32_t seed = 1);
    ~CMemoryLink();
    CMemoryLink(const CMemoryLink&) = delete;
    CMemoryLink& operator=(const CMemoryLink&) = delete;

    ITransport& End(int which);
    std::int64_t Now() const { return m_now; }
    void Advance(std::int64_t ms) { m_now += ms; }
    // The connection drops: both ends see it closed; what is under way is lost.
    void Drop();
    bool IsOpen() const { return m_open; }
    // Bytes sent so far, each way.
    std::uint64_t BytesSent(int from) const { return m_sent[from & 1]; }
    // The first kKeptBytes bytes each end sent, as they went, for tests to look into.
    static constexpr std::size_t kKeptBytes = 64 * 1024;
    const std::vector<std::uint8_t>& FirstBytes(int from) const { return m_kept[from & 1]; }

private:
    struct Packet
    {
        std::int64_t at = 0;
        std::vector<std::uint8_t> bytes;
        std::size_t read = 0;
    };
    class CEnd;

    std::int64_t m_now = 0;
    std::int64_t m_delay;
    std::int64_t m_jitter;
    CRandom m_random;
    bool m_open = true;
    std::deque<Packet> m_queues[2]; // to end 0, to end 1
    std::int64_t m_last[2] = {0, 0};
    std::uint64_t m_sent[2] = {0, 0};
    std::vector<std::uint8_t> m_kept[2];
    std::unique_ptr<CEnd> m_ends[2];
};

} // namespace net
