// The sound table reader on any text: entries within their ranges, never a crash.

#include "core/media/sound_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const SoundTable table = ReadSoundTable(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const SoundEntry& e : table.entries) {
        if (e.type < 0 || e.type > 2 || e.priority < 0 || e.priority > 7 || e.name.size() > kSoundTableLineMax)
            std::abort();
        if (!e.name.empty() && e.number != 0)
            std::abort();
    }
    for (const SoundTableFault& f : table.faults)
        if (f.line < 1)
            std::abort();
    return 0;
}
