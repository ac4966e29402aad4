#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A sound table: one numbered sound per accepted line, "name, type, priority, interval".
struct SoundEntry
{
    std::string name;          // file in the sound folder; empty when the line gave a number
    std::int32_t number = 0;   // the number given instead of a name
    std::int32_t type = 0;     // SOUND_PREEMPT, SOUND_IDLE_ONLY or SOUND_QUEUED
    std::int32_t priority = 0; // 0..7, higher wins
    std::uint16_t interval = 0;  // queued sounds: fewest seconds between two starts
    std::uint32_t lastStart = 0; // queued sounds: tick of the last start
};

enum SoundType : std::int32_t {
    SOUND_PREEMPT = 0,    // stops a sound of no higher priority
    SOUND_IDLE_ONLY = 1,  // only when nothing plays
    SOUND_QUEUED = 2,     // waits its turn; at most once per interval
};

// A line that was refused, with the values it gave.
struct SoundTableFault
{
    int line = 0;
    std::int32_t type = 0;
    std::int32_t priority = 0;
    std::int32_t interval = 0;
};

struct SoundTable
{
    std::vector<SoundEntry> entries;
    std::vector<SoundTableFault> faults;
};

inline constexpr std::size_t kSoundTableLineMax = 255;

// Reads the text of a table. Lines are counted from 1 with comments ("#" first) included; a
// line is cut at 255 characters; fields are split at commas (several in a row count as one).
// A line with type outside 0..2 or priority outside 0..7 is refused and listed.
SoundTable ReadSoundTable(std::string_view text);

// The number at the start of text as the table reads it: blanks skipped, an optional sign,
// digits up to the first other character; 0 when there are none. Held within 32 bits.
std::int32_t SoundTableNumber(std::string_view text);
