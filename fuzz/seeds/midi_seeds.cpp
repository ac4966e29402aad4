// Writes the seed corpus of the MIDI reader: small songs of each format, with running status,
// tempo changes, system exclusive and meta events, several tracks and long delta times.
// midi_seeds OUT_DIR writes OUT_DIR/midi_file/.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Assembles MIDI files from the inside out. Meta and Tempo make single events, Track puts a delta
// time before each event and a length before the whole, and Song adds the file header in front of
// the finished tracks. Be writes fixed-size numbers high byte first, as MIDI wants them, and Var
// writes delta times and meta lengths. Nothing checks or completes the events, so a list must
// bring its own end event and valid status bytes.
void Be(Bytes& b, std::uint32_t v, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// A variable-length quantity, seven bits a byte, high bit on all but the last.
void Var(Bytes& b, std::uint32_t v)
{
    // The lowest seven bits form the last byte, so 0 still gives one byte. Higher groups go in
    // front: 480 becomes 83 60.
    Bytes groups{static_cast<std::uint8_t>(v & 0x7F)};
    while (v >>= 7)
        groups.insert(groups.begin(), static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    b.insert(b.end(), groups.begin(), groups.end());
}

// One track entry; the delta counts ticks since the event before it.
struct Event
{
    std::uint32_t delta;
    Bytes bytes;  // status and data, or a meta or system exclusive event with its length
};

Bytes Meta(std::uint8_t type, const Bytes& data)
{
    Bytes b{0xFF, type};
    Var(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

Bytes Track(const std::vector<Event>& events)
{
    Bytes body;
    for (const Event& e : events) {
        Var(body, e.delta);
        body.insert(body.end(), e.bytes.begin(), e.bytes.end());
    }
    Bytes track{'M', 'T', 'r', 'k'};
    // The length covers the events only, not the eight bytes of the chunk's head.
    Be(track, static_cast<std::uint32_t>(body.size()), 4);
    track.insert(track.end(), body.begin(), body.end());
    return track;
}

Bytes Song(std::uint16_t format, std::uint16_t division, const std::vector<Bytes>& tracks)
{
    Bytes b{'M', 'T', 'h', 'd', 0, 0, 0, 6};
    Be(b, format, 2);
    // The count comes from the list itself, so header and tracks agree. It has two bytes.
    Be(b, static_cast<std::uint32_t>(tracks.size()), 2);
    Be(b, division, 2);
    for (const Bytes& t : tracks)
        b.insert(b.end(), t.begin(), t.end());
    return b;
}

// The end-of-track event, FF 2F 00.
const Bytes kEnd = Meta(0x2F, {});

// Microseconds per quarter note in three bytes, so the value must stay below 2^24. 600000 gives 09
// 27 C0, or 100 beats a minute.
Bytes Tempo(std::uint32_t microseconds)
{
    return Meta(0x51, {static_cast<std::uint8_t>(microseconds >> 16), static_cast<std::uint8_t>(microseconds >> 8),
                       static_cast<std::uint8_t>(microseconds)});
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: midi_seeds OUT_DIR\n";
        return 2;
    }
    const fs::path dir = fs::path(argv[1]) / "midi_file";
    fs::create_directories(dir);

    // Events without a status byte reuse the one before them, so the entries starting with 67 and
    // 69 depend on the 0x90 above and cannot be moved freely. At 480 ticks a quarter, 240 is an
    // eighth note.
    const Bytes melody = Track({{0, {0xC0, 56}},
                                {0, {0x90, 67, 100}},
                                {240, {67, 0}},  // running status: note off as velocity 0
                                {0, {69, 90}},
                                {240, {0x80, 69, 0}},
                                {0, {0xB0, 7, 100}},
                                {0, {0xE0, 0, 64}},
                                {0, {0xD0, 40}},
                                {480, kEnd}});
    // The time signature stores its lower number as a power of two, so 4, 2 means 4/4.
    const Bytes tempoMap = Track({{0, Tempo(600000)},
                                  {0, Meta(0x58, {4, 2, 24, 8})},
                                  {0, Meta(0x03, {'M', 'a', 'r', 'c', 'h'})},
                                  {960, Tempo(400000)},
                                  {960, kEnd}});
    // The byte after F0 or F7 is a length: five bytes follow the first, its closing F7 included,
    // and one follows the second. The next note names its status because system exclusive events
    // end running status.
    const Bytes sysex = Track({{0, {0xF0, 0x05, 0x7E, 0x7F, 0x09, 0x01, 0xF7}},
                               {0, {0xF7, 0x01, 0x00}},
                               {0, {0x99, 38, 110}},
                               {0x0FFFFFFF, {0x89, 38, 0}},  // the longest delta time
                               {0, kEnd}});
    // The missing end event is the point of this track; its chunk length still fits its data.
    const Bytes noEnd = Track({{0, {0x90, 60, 100}}, {100, {0x80, 60, 0}}});

    const struct
    {
        const char* name;
        Bytes bytes;
    } seeds[] = {
        {"format0", Song(0, 480, {melody})},
        {"format1", Song(1, 480, {tempoMap, melody, melody})},
        {"format2", Song(2, 96, {melody, tempoMap})},
        {"sysex_and_long_delta", Song(0, 480, {sysex})},
        {"track_without_end", Song(0, 480, {noEnd})},
        {"long_header", [&] {
             // Raises the header length from 6 to 8 and puts two extra bytes after the division,
             // at offset 14. A reader must go by the stored length to find the first track, now at
             // 16.
             Bytes b = Song(0, 480, {melody});
             b[7] = 8;
             b.insert(b.begin() + 14, {0, 0});
             return b;
         }()},
    };
    for (const auto& s : seeds)
        std::ofstream(dir / (std::string(s.name) + ".mid"), std::ios::binary)
            .write(reinterpret_cast<const char*>(s.bytes.data()), static_cast<std::streamsize>(s.bytes.size()));
    return 0;
}
