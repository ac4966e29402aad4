// The New Battle dialog's briefings on any text: the build's reading either takes it or names
// a line of it, and what it takes stays within the bounds the game shows.

#include "core/game/briefings.h"
#include "core/toolkit/data_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const CBriefings b = CBriefings::Parse(text, "briefings.txt");
        for (int day = 1; day <= CBriefings::kMornings; ++day)
            for (int side = 0; side < CBriefings::kSides; ++side)
                if (b.Get(day, side).empty() || b.Get(day, side).size() > CBriefings::kMaxBriefingChars)
                    std::abort();
    } catch (const DataError& e) {
        if (e.Line() < 0)
            std::abort();
    }
    return 0;
}
