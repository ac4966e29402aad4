// The battle record reader on any bytes: a refusal with a reason or a record that stores
// and reads back as itself, never a crash.

#include "core/game/battle_record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // With and without the checksum: without it the fuzzer reaches every line's reading.
    for (bool checkSum : {true, false}) {
        const CBattleRecord::ReadResult read = CBattleRecord::Read(text, checkSum);
        if (!read.record) {
            if (read.error.empty())
                std::abort();
            continue;
        }
        const std::string stored = read.record->Store();
        const CBattleRecord::ReadResult again = CBattleRecord::Read(stored);
        if (!again.record || !(*again.record == *read.record))
            std::abort();
    }
    return 0;
}
