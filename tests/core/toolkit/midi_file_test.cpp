#include "core/toolkit/midi_file.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The bytes at the very end of a readable page with an unreadable one after it, so that a
// read past their end stops the test at once instead of reading whatever lies there.
class GuardedBytes
{
public:
    explicit GuardedBytes(const Bytes& bytes)
    {
        m_page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
        m_size = (bytes.size() / m_page + 2) * m_page;
        void* map = ::mmap(nullptr, m_size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (map == MAP_FAILED)
            throw std::runtime_error("no memory for the guard page");
        m_map = static_cast<std::uint8_t*>(map);
        ::mprotect(m_map + m_size - m_page, m_page, PROT_NONE);
        m_data = m_map + m_size - m_page - bytes.size();
        if (!bytes.empty())
            std::memcpy(m_data, bytes.data(), bytes.size());
        m_bytes = std::span<const std::uint8_t>(m_data, bytes.size());
    }
    ~GuardedBytes() { ::munmap(m_map, m_size); }
    GuardedBytes(const GuardedBytes&) = delete;
    GuardedBytes& operator=(const GuardedBytes&) = delete;

    std::span<const std::uint8_t> Span() const { return m_bytes; }

private:
    std::size_t m_page = 0;
    std::size_t m_size = 0;
    std::uint8_t* m_map = nullptr;
    std::uint8_t* m_data = nullptr;
    std::span<const std::uint8_t> m_bytes;
};

bool Duration(const Bytes& bytes, std::uint32_t& ms)
{
    GuardedBytes guarded(bytes);
    return MidiDurationMs(guarded.Span(), ms);
}

Bytes Header(std::uint16_t tracks, std::uint16_t division = 480)
{
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks),
            static_cast<std::uint8_t>(division >> 8), static_cast<std::uint8_t>(division)};
}

Bytes Track(const Bytes& body)
{
    Bytes t = {'M', 'T', 'r', 'k', 0, 0, static_cast<std::uint8_t>(body.size() >> 8),
               static_cast<std::uint8_t>(body.size())};
    t.insert(t.end(), body.begin(), body.end());
    return t;
}

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes WithoutLast(Bytes b)
{
    b.pop_back();
    return b;
}

const Bytes kQuarterNote = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};

// Damaged songs are refused, and no read goes past a track's end or the file's.
TEST(MidiFile, EveryReadStaysInsideItsTrack)
{
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        // What the fuzz harness found: the track ends inside a tempo event, whose length and
        // data the reader took from the bytes after the track and then past the file's end.
        {"tempo event cut by the track's end",
         {0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x93, 0x01,
          0xE0, 0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x03, 0x40, 0xFF, 0x51, 0x03}},
        {"delta time cut by the track's end", Header(2) + Track({0x81}) + Track(kQuarterNote)},
        {"meta type cut by the track's end", Header(2) + Track({0x00, 0xFF}) + Track({0x2F, 0x00})},
        {"system exclusive longer than its track", Header(2) + Track({0x00, 0xF0, 0x05, 1, 2}) + Track({3, 4, 0xF7})},
        {"note cut by the track's end", Header(2) + Track({0x00, 0x90, 60}) + Track({100})},
        {"running status without a status", Header(1) + Track({0x00, 60, 100})},
        {"track longer than the file", WithoutLast(Header(1) + Track(kQuarterNote))},
        {"fewer tracks than the header says", Header(2) + Track(kQuarterNote)},
        {"header of five bytes", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 5, 0, 0, 0, 1, 1}},
        {"header longer than the file", Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 60, 0, 0, 0, 1, 1, 0xE0}},
        {"no tracks", Header(0)},
        {"frames per second timing", Header(1, 0xE728) + Track(kQuarterNote)},
        {"no header", Track(kQuarterNote)},
        {"nothing", Bytes{}},
    };
    for (const auto& c : cases) {
        std::uint32_t ms = 0;
        EXPECT_FALSE(Duration(c.bytes, ms)) << c.what;
    }

    // Every cut of a sound song is refused or read, never overrun.
    const Bytes song = Header(2) + Track({0x00, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, 0x00, 0xF0, 0x01, 0xF7, 0x00,
                                          0xFF, 0x2F, 0x00}) +
                       Track(kQuarterNote);
    std::uint32_t ms = 0;
    ASSERT_TRUE(Duration(song, ms));
    EXPECT_EQ(ms, 250u);
    for (std::size_t n = 0; n < song.size(); ++n)
        EXPECT_FALSE(Duration(Bytes(song.begin(), song.begin() + static_cast<std::ptrdiff_t>(n)), ms)) << n;
}

TEST(MidiFile, TheLongestTrackAndEveryTempoChangeCount)
{
    // One track holds the tempo map, another the notes: 480 ticks at 500000 us, then 960 at
    // 250000 us (a tempo set at the end of the song changes nothing).
    const Bytes tempo = {0x83, 0x60, 0xFF, 0x51, 0x03, 0x03, 0xD0, 0x90, 0x87, 0x40, 0xFF, 0x51, 0x03, 0x0F,
                         0x42, 0x40, 0x00, 0xFF, 0x2F, 0x00};
    const Bytes notes = {0x00, 0x90, 60, 100, 0x8B, 0x20, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::uint32_t ms = 0;
    ASSERT_TRUE(Duration(Header(2) + Track(tempo) + Track(notes), ms));
    EXPECT_EQ(ms, 1000u);
    ASSERT_TRUE(Duration(Header(2) + Track(notes) + Track(tempo), ms));
    EXPECT_EQ(ms, 1000u);

    // A tiny file can claim years: the slowest tempo and the longest delta time. The time
    // saturates rather than wrapping round to a short song.
    const Bytes forever = {0x00, 0xFF, 0x51, 0x03, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0x2F, 0x00};
    ASSERT_TRUE(Duration(Header(1, 1) + Track(forever), ms));
    EXPECT_EQ(ms, std::numeric_limits<std::uint32_t>::max());
}

}  // namespace
