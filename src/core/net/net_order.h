#pragma once

#include "core/game/battle_orders.h"
#include "core/net/messages.h"

#include <string>

class CBattle;
class CBrellhavenDoc;

namespace net {

// Gives the order through the battle's command for its kind, as giver; the clock's orders
// (speed, stop, start, step) act on the clock as the Play menu's do.
OrderResult GiveNetOrder(CBrellhavenDoc& doc, const OrderGiver& giver, const NetOrder& order);

// Why a player of that side may not send the order at all (a brigade that does not exist or
// is the other side's), or empty. Whether the brigades stand on the field is the command's
// to check when the order is given, in both games alike.
std::string SideOrderFault(const CBattle& battle, int side, const NetOrder& order);

} // namespace net
