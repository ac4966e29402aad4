/*
 * Serialises the stored game, then the context, clock and fire answer beside it, into one byte
 * stream whose hash two games can compare.
 */
#include "core/net/state_hash.h"

#include "core/game/brellhaven_doc.h"
#include "core/net/wire.h"

namespace net {

std::uint64_t BattleStateHash(CBrellhavenDoc& doc)
{
    CWireWriter w;
    w.Bytes(doc.StoreGame());
    const BattleContext c = doc.CurrentContext();
    // Order and width of each write shape the hash, so both games must make the same writes in the
    // same sequence.
    w.U32(c.seed);
    w.I32(c.speed);
    w.I32(c.savedSpeed);
    w.Bool(c.night);
    w.Bool(c.computerBoth);
    w.U16(c.options.playType);
    w.I32(c.options.side);
    w.Bool(c.options.historicalNotes);
    w.Bool(c.options.combatZones);
    for (const auto& [key, value] : c.params) {
        w.Text(key);
        w.Text(value);
    }
    w.U16(doc.GetClock().GetStepFactor());
    w.Bool(doc.GetLastFireAnswer());
    w.U32(doc.GetTicks());
    return GameHash(w.Data());
}

} // namespace net
