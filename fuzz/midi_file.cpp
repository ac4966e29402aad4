// The MIDI reader on any bytes: a playing time or a refusal, never a read outside the file.

#include "core/toolkit/midi_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t ms = 0;
    MidiDurationMs(std::span<const std::uint8_t>(data, size), ms);
    return 0;
}
