#pragma once

#include <cstdint>

class CBrellhavenDoc;

namespace net {

// The whole state of a battle in 64 bits: the game file's bytes and what the file leaves out
// (the battle generator, the clock's speeds and night, the options, the parameters, the last
// answer to the fire question, the ticks run). Two games with equal hashes play on alike.
std::uint64_t BattleStateHash(CBrellhavenDoc& doc);

} // namespace net
