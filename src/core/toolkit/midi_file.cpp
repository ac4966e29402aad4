#include "core/toolkit/midi_file.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <map>

namespace {

// Reads a span front to back. Every read is checked against the bytes the span holds, and a
// chunk (the header, a track) is read through a reader of its own bytes, so nothing inside it
// can reach past its end into the next chunk or past the file.
class CChunkReader
{
public:
    explicit CChunkReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::size_t Left() const { return m_bytes.size() - m_at; }
    bool AtEnd() const { return m_at == m_bytes.size(); }

    bool Byte(std::uint8_t& b)
    {
        if (AtEnd())
            return false;
        b = m_bytes[m_at++];
        return true;
    }
    // A big-endian number of 1 to 4 bytes.
    bool Number(int bytes, std::uint32_t& v)
    {
        if (Left() < static_cast<std::size_t>(bytes))
            return false;
        v = 0;
        for (int i = 0; i < bytes; ++i)
            v = (v << 8) | m_bytes[m_at++];
        return true;
    }
    // A variable-length quantity: seven bits a byte, at most four bytes.
    bool Var(std::uint32_t& v)
    {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!Byte(b))
                return false;
            v = (v << 7) | (b & 0x7F);
            if (!(b & 0x80))
                return true;
        }
        return false;
    }
    bool Skip(std::size_t n)
    {
        if (Left() < n)
            return false;
        m_at += n;
        return true;
    }
    // The next n bytes as a reader of their own; false when fewer are left.
    bool Chunk(std::size_t n, CChunkReader& chunk)
    {
        if (Left() < n)
            return false;
        chunk = CChunkReader(m_bytes.subspan(m_at, n));
        m_at += n;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

constexpr std::uint32_t kHeaderId = 0x4D546864;  // "MThd"
constexpr std::uint32_t kTrackId = 0x4D54726B;   // "MTrk"

// Data bytes after a channel status: program change and channel pressure have one, the rest two.
std::size_t DataBytes(std::uint8_t status)
{
    const std::uint8_t kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// One track's events: its last tick and its tempo changes. False when the track is damaged.
bool ReadTrack(CChunkReader track, std::map<std::uint64_t, std::uint32_t>& tempos, std::uint64_t& lastTick)
{
    std::uint64_t tick = 0;
    std::uint8_t status = 0;
    while (!track.AtEnd()) {
        std::uint32_t delta = 0;
        std::uint8_t b = 0;
        if (!track.Var(delta) || !track.Byte(b))
            return false;
        tick += delta;
        if (b == 0xFF || b == 0xF0 || b == 0xF7) {
            // A meta event (with its type) or system exclusive data, then its length.
            std::uint8_t type = 0;
            if (b == 0xFF && !track.Byte(type))
                return false;
            std::uint32_t length = 0;
            CChunkReader data{{}};
            if (!track.Var(length) || !track.Chunk(length, data))
                return false;
            std::uint32_t tempo = 0;
            if (b == 0xFF && type == 0x51 && data.Number(3, tempo))
                tempos[tick] = tempo;
            if (b == 0xFF && type == 0x2F)
                break;
            continue;
        }
        std::size_t data;
        if (b & 0x80) {
            status = b;
            data = DataBytes(status);
        } else {
            // Running status: b is the first data byte of the last status's event.
            if (!status)
                return false;
            data = DataBytes(status) - 1;
        }
        if (!track.Skip(data))
            return false;
    }
    lastTick = std::max(lastTick, tick);
    return true;
}

}  // namespace

bool MidiDurationMs(std::span<const std::uint8_t> bytes, std::uint32_t& ms)
{
    CChunkReader file(bytes);
    std::uint32_t id = 0;
    std::uint32_t length = 0;
    CChunkReader header{{}};
    if (!file.Number(4, id) || id != kHeaderId || !file.Number(4, length) || length < 6 ||
        !file.Chunk(length, header))
        return false;
    std::uint32_t format = 0;
    std::uint32_t tracks = 0;
    std::uint32_t division = 0;
    if (!header.Number(2, format) || !header.Number(2, tracks) || !header.Number(2, division))
        return false;
    if (division == 0 || (division & 0x8000) || tracks == 0)
        return false;

    std::map<std::uint64_t, std::uint32_t> tempos;  // tick -> microseconds per quarter
    std::uint64_t lastTick = 0;
    for (std::uint32_t t = 0; t < tracks; ++t) {
        CChunkReader track{{}};
        if (!file.Number(4, id) || id != kTrackId || !file.Number(4, length) || !file.Chunk(length, track) ||
            !ReadTrack(track, tempos, lastTick))
            return false;
    }

    double us = 0;
    std::uint64_t at = 0;
    std::uint32_t tempo = 500000;
    for (const auto& [tick, value] : tempos) {
        if (tick >= lastTick)
            break;
        us += double(tick - at) * tempo / division;
        at = tick;
        tempo = value;
    }
    us += double(lastTick - at) * tempo / division;
    // However long the tempo map makes a song, its time fits in 32 bits; players cap it.
    ms = static_cast<std::uint32_t>(std::min(us / 1000.0, double(std::numeric_limits<std::uint32_t>::max())));
    return true;
}
