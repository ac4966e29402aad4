// Reads arbitrary bytes as a replay file: a record or the refusal, never a crash, and
// what it reads stores and reads back as the same record. The same bytes are read as the
// Hard opponent's memory too, for a battle of the game's size: taken up, what it stores
// reads back as the same memory.
//
// The first byte of an input steers, the rest is the file. Most damaged files stop at
// their checksum, so when that byte is odd the file gets a correct checksum first and
// the fields behind it are read.

#include "core/game/hard_commander.h"
#include "core/game/order_log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    std::vector<std::uint8_t> bytes(data + 1, data + size);
    for (const int side : {0, 1}) {
        CHardCommander hard(side);
        if (!hard.ReadState(bytes, 180, 40))
            continue;
        // A count may be written two ways; what it stores reads back as itself.
        const std::vector<std::uint8_t> stored = hard.StoreState();
        CHardCommander again(side);
        if (!again.ReadState(stored, 180, 40) || again.StoreState() != stored)
            std::abort();
    }
    const std::size_t n = bytes.size();
    if (n > 8 && (data[0] & 1) != 0) {
        const std::uint64_t sum = GameHash(std::span(bytes).first(n - 8));
        for (std::size_t i = 0; i < 8; ++i)
            bytes[n - 8 + i] = static_cast<std::uint8_t>(sum >> (8 * i));
    }
    try {
        const ReplayRecord record = ReadReplay(bytes);
        if (record.scenario.empty() == record.game.empty())
            std::abort();
        // Whatever memory of the Hard opponent it holds is one.
        for (const HardContext* h : {&record.start.hard, &record.endHard})
            for (const int side : {0, 1})
                if (h->inCommand[side] &&
                    !CHardCommander(side).ReadState(h->state[side], SIZE_MAX, SIZE_MAX))
                    std::abort();
        for (std::size_t i = 0; i < record.entries.size(); ++i) {
            const OrderEntry& e = record.entries[i];
            if (e.waypoints.size() > 8)
                std::abort();
            if ((e.kind == OrderKind::undo || e.kind == OrderKind::redo) &&
                (e.value < 0 || static_cast<std::size_t>(e.value) >= i))
                std::abort();
        }
        if (!(ReadReplay(StoreReplay(record)) == record))
            std::abort();
    } catch (const CReplayFileError&) {
    }
    return 0;
}
