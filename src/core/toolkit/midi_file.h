#pragma once

#include <cstdint>
#include <span>

// A standard MIDI file's playing time in milliseconds from its tempo map; false when the bytes
// are not one. Tracks, events and lengths are checked against the bytes present.
bool MidiDurationMs(std::span<const std::uint8_t> bytes, std::uint32_t& ms);
