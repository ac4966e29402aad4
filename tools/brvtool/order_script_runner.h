#pragma once

#include "brvtool/order_script.h"

#include <functional>
#include <optional>
#include <vector>

class CBrellhavenDoc;

namespace brvtool {

// Gives a script's orders in a headless battle, as the player of the battle
// (CBattle::PlayerGiver), through the battle's checked orders, so that the game's order log
// and its replay hold them as they hold the player's orders in the game.
//
// Each line is given just before the first tick that starts at phase 0 with the clock at
// or after the line's time, lines of the same tick in file order. An order to brigades not
// yet on the field waits for each of them, as a written order waits for its bearer: it is
// given to them just before the first phase-0 tick at which they stand on the field, before
// that tick's new lines, and a later line of the same kind for the same brigade replaces
// what still waited for it.
class OrderScriptRunner
{
public:
    // answer changes the answer the run gives to the fire question.
    OrderScriptRunner(std::vector<OrderScriptLine> lines, std::function<void(bool)> answer);

    // Finds the brigades each line orders in the game just opened, and refuses formations the
    // player does not command (their sides never change): names that name no formation or
    // more than one, brigade numbers beyond the game's brigades, the other side's brigades.
    std::vector<OrderScriptFault> Prepare(CBrellhavenDoc& doc);

    // Before every tick of the run. A refused order is the fault of its line; the run stops.
    std::optional<OrderScriptFault> BeforeTick(CBrellhavenDoc& doc);

    // The lines whose orders still wait for brigades when the run ends.
    std::vector<OrderScriptFault> StillWaiting(const CBrellhavenDoc& doc) const;

private:
    struct Entry
    {
        OrderScriptLine line;
        std::vector<int> members; // the brigades named, in the order of the brigade list
        std::vector<int> waiting; // those still to reach the field
    };

    std::optional<OrderScriptFault> Start(CBrellhavenDoc& doc, std::size_t index);
    std::optional<OrderScriptFault> Give(CBrellhavenDoc& doc, const Entry& entry,
                                         const std::vector<int>& brigades);

    std::vector<Entry> m_entries;
    std::size_t m_next = 0;
    std::function<void(bool)> m_answer;
};

}  // namespace brvtool
