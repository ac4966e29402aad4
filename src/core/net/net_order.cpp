/*
 * Turns one networked order into the battle command of its kind, and tells whether a side may
 * order the brigades it names. The session first asks SideOrderFault, for its own player's orders
 * in Give and for the peer's in OnTurn. Later, when the order's turn comes, Advance passes it to
 * GiveNetOrder in both games, so a result here may depend only on the order, the giver and the
 * battle.
 */
#include "core/net/net_order.h"

#include "core/game/brellhaven_doc.h"
#include "core/toolkit/format.h"

#include <vector>

namespace net {

OrderResult GiveNetOrder(CBrellhavenDoc& doc, const OrderGiver& giver, const NetOrder& o)
{
    // Covers the peer's orders too, for which OnTurn itself looks only at whose brigades they are.
    if (const std::string fault = NetOrderFault(o); !fault.empty())
        return OrderResult::Refused("The order cannot be given: " + fault + ".");
    const std::vector<int> brigades(o.brigades.begin(), o.brigades.end());
    switch (o.kind) {
    case NetOrderKind::path: {
        PathOrder path;
        path.waypoints = o.waypoints;
        path.formation = o.formation;
        path.start = o.start;
        path.bounds = o.bounds;
        path.fixedArtillery = o.fixedArtillery;
        return doc.OrderPath(giver, brigades, path);
    }
    case NetOrderKind::aim: {
        AimOrder aim;
        aim.aim = o.aim;
        aim.inclination = o.inclination;
        // An unset choice of ammunition or fire stays unset in the AimOrder instead of arriving as
        // 0, which would be a choice.
        if (o.ammunition)
            aim.ammunition = *o.ammunition;
        if (o.fire)
            aim.fire = *o.fire;
        return doc.OrderAim(giver, brigades, aim);
    }
    case NetOrderKind::engagement:
        return doc.OrderEngagement(giver, brigades, o.value);
    case NetOrderKind::disengagement:
        return doc.OrderDisengagement(giver, brigades, o.value);
    case NetOrderKind::entrench:
        return doc.OrderEntrench(giver, brigades);
    case NetOrderKind::halt:
        return doc.OrderHalt(giver, brigades);
    // The clock's orders ignore giver and brigades, so either player can give them.
    case NetOrderKind::speed:
        return doc.OnSpeed(o.value);
    case NetOrderKind::stop:
        doc.OnStop();
        return OrderResult{};
    case NetOrderKind::start:
        doc.OnStart();
        return OrderResult{};
    case NetOrderKind::step:
        doc.OnStep();
        return OrderResult{};
    case NetOrderKind::standing: {
        const int brigade = o.brigades.front();
        if (OrderResult checked = doc.CheckOrderable(giver, brigades); !checked)
            return checked;
        const CBrigade& b = *doc.GetBrigades()[static_cast<std::size_t>(brigade)];
        OrderedBrigade ordered;
        ordered.index = static_cast<std::uint16_t>(brigade);
        // Copied before SetStandingOrders runs: b is a reference into the battle, so reading it
        // afterwards gives the new orders.
        ordered.before = OrdersOf(b);
        ordered.position = b.GetPoint(0);
        ordered.movePosition = b.GetPoint(1);
        if (OrderResult set = doc.SetStandingOrders(giver, brigade, o.orders); !set)
            return set;
        ordered.after = OrdersOf(b);
        // Logged as the map's orders are, so that the battle replays from its log.
        if (ordered.after != ordered.before) {
            // Standing orders that change nothing succeed without a log entry.
            OrderEntry entry;
            entry.kind = OrderKind::path;
            entry.brigades.push_back(ordered);
            doc.RecordOrder(std::move(entry));
        }
        return OrderResult{};
    }
    }
    return OrderResult::Refused("The order is of no known kind.");
}

std::string SideOrderFault(const CBattle& battle, int side, const NetOrder& o)
{
    const CBrigadeList& list = battle.GetBrigades();
    // Stops at the first bad brigade. An order without brigades, such as one to the clock, passes
    // for either side. The index is tested before the list is read, because the peer's numbers
    // come here as sent.
    for (const std::uint16_t i : o.brigades) {
        if (i >= list.GetSize())
            return StrFormat("there is no brigade %d", int(i));
        if (list[i]->GetSide() != side)
            return StrFormat("%s is not of the side that gave the order", list[i]->GetName());
    }
    return {};
}

} // namespace net
