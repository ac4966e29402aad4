/*
 * Carries out the orders given to brigades and refuses those that do not hold. The Order methods
 * share one course: a player's order goes to m_route when one is set; otherwise the brigades are
 * checked, then the values, and only then is a brigade touched, so a refusal leaves them all as
 * they were. CGivenOrder reads the brigades before and after the change, and a player's or peer's
 * order that changed something goes on to OnBrigadeOrder. SetStandingOrders stands apart: it
 * neither routes nor logs, and writes a whole set of orders to one brigade.
 */
#include "core/game/battle.h"
#include "core/game/battle_orders.h"
#include "core/toolkit/format.h"
#include "core/toolkit/helpers.h"
#include "core/units/art_brigade.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// Offsets with both parts under 5 are pushed out to 5 in each direction they lean: a piece at (13,
// 4) with the start at (10, 5) is off by (3, -1) and gets (5, -5). When either part is 5 or more
// the offset stays as it is, so (6, 1) remains (6, 1). A piece on the start itself keeps (0, 0).
Point SpreadOffset(Point position, Point start)
{
    int g = position.x - start.x;
    int h = position.y - start.y;
    if ((g != 0 || h != 0) && std::abs(g) < 5 && std::abs(h) < 5) {
        g = 5 * Sign(g);
        h = 5 * Sign(h);
    }
    return {g, h};
}

namespace {

// A giver of side -1 matches neither side 0 nor side 1, which is how a player without a command is
// refused.
bool Commands(int giverSide, int side)
{
    return giverSide == SIDE_BOTH || giverSide == side;
}

std::string PointText(Point p)
{
    return StrFormat("(%d, %d)", p.x, p.y);
}

// The right and bottom edges are exclusive, so right may equal BOARD_WIDTH. An empty rectangle is
// turned down because OrderPath clamps between left and right - 1, and std::clamp needs its low
// bound no higher than its high one.
bool OnBoardRect(const Rect& r)
{
    return r.left >= 0 && r.top >= 0 && r.right <= BOARD_WIDTH && r.bottom <= BOARD_HEIGHT && r.left < r.right &&
           r.top < r.bottom;
}

// What an order does to its brigades, taken before and after: the log's entry when anything
// changed.
class CGivenOrder
{
public:
    // Must be built after CheckOrderable has passed the indices, since they are used here without
    // a test, and before the first brigade is changed, since this is the "before" reading.
    CGivenOrder(const CBattle& battle, OrderKind kind, std::span<const int> brigades) : m_battle(battle)
    {
        m_entry.kind = kind;
        for (const int i : brigades) {
            const CBrigade& b = *battle.GetBrigades()[static_cast<std::size_t>(i)];
            OrderedBrigade ordered;
            ordered.index = static_cast<std::uint16_t>(i);
            ordered.before = OrdersOf(b);
            ordered.position = b.GetPoint(0);
            ordered.movePosition = b.GetPoint(1);
            m_entry.brigades.push_back(ordered);
        }
    }
    // Copies the waypoints, because the order holds only a span over its caller's points. They are
    // the points as ordered, not the shifted ones that single brigades receive.
    void SetPath(std::span<const Point> waypoints, int formation)
    {
        m_entry.waypoints.assign(waypoints.begin(), waypoints.end());
        m_entry.value = formation;
    }
    // The entry, or nothing when no brigade changed.
    std::optional<OrderEntry> Done()
    {
        bool changed = false;
        // Runs through all the brigades even once a change is found, so that the entry has an
        // "after" for the unchanged ones too.
        for (OrderedBrigade& b : m_entry.brigades) {
            b.after = OrdersOf(*m_battle.GetBrigades()[b.index]);
            changed = changed || b.after != b.before;
        }
        if (!changed)
            return std::nullopt;
        // The entry is moved out, so Done can be asked only once for each order.
        return std::move(m_entry);
    }

private:
    const CBattle& m_battle;
    OrderEntry m_entry;
};

// Orders from a computer commander or a replay still change the brigades, but leave no entry.
bool Logged(const OrderGiver& giver)
{
    return giver.kind == OrderGiverKind::player || giver.kind == OrderGiverKind::peer;
}

}  // namespace

// A route decides the side while there is one. Otherwise, when the computer has both sides, the
// player gets -1 and CheckOrderable refuses each brigade named.
OrderGiver CBattle::PlayerGiver() const
{
    if (m_route)
        return OrderGiver{OrderGiverKind::player, m_route->PlayerSide()};
    return OrderGiver{OrderGiverKind::player, m_computerBoth ? -1 : m_options.side};
}

// Checks the brigades only; each Order method checks its own values afterwards. The first fault
// found is the one reported.
OrderResult CBattle::CheckOrderable(const OrderGiver& giver, std::span<const int> brigades) const
{
    if (brigades.empty())
        return OrderResult::Refused("The order names no brigade.");
    for (const int i : brigades) {
        // The range test has to come before the brigade is looked up in the next step.
        if (i < 0 || static_cast<std::size_t>(i) >= m_brigades.GetSize())
            return OrderResult::Refused(StrFormat("There is no brigade %d.", i));
        const CBrigade& b = *m_brigades[static_cast<std::size_t>(i)];
        if (!b.IsOnBoard())
            return OrderResult::Refused(StrFormat("%s is not on the field.", b.GetName()));
        // A replay is let past the question of side, but here it still needs the brigade to be on
        // the field.
        if (giver.kind != OrderGiverKind::replay && !Commands(giver.side, b.GetSide()))
            return OrderResult::Refused(StrFormat("%s is not under your command.", b.GetName()));
    }
    // Compares each pair once, so four brigades take six comparisons. A brigade named twice would
    // get its order twice, appear twice in the log entry, and make one battery count as more than
    // one brigade for fixedArtillery.
    for (std::size_t k = 0; k < brigades.size(); ++k)
        for (std::size_t j = k + 1; j < brigades.size(); ++j)
            if (brigades[k] == brigades[j])
                return OrderResult::Refused(StrFormat("The order names brigade %d twice.", brigades[k]));
    return OrderResult{};
}

OrderResult CBattle::OrderPath(const OrderGiver& giver, std::span<const int> brigades, const PathOrder& order)
{
    // Only the player kind is routed, and before any check here: the answer is the route's own.
    // The same order coming back from a peer or a replay goes past this and is carried out.
    if (m_route && giver.kind == OrderGiverKind::player)
        return m_route->RoutePath(brigades, order);
    if (OrderResult checked = CheckOrderable(giver, brigades); !checked)
        return checked;
    // The upper limit also protects the shifted array below, which has room for kMaxWaypoints
    // points and no more.
    if (order.waypoints.empty() || order.waypoints.size() > static_cast<std::size_t>(kMaxWaypoints))
        return OrderResult::Refused(StrFormat("A path has 1 to %d waypoints, not %d.", kMaxWaypoints,
                                              static_cast<int>(order.waypoints.size())));
    // The waypoints as given must lie on the map; the shifted copies are not refused but pulled
    // inside the bounds.
    for (const Point p : order.waypoints)
        if (!IsOnMap(p))
            return OrderResult::Refused("The waypoint " + PointText(p) + " is off the map.");
    if (order.formation < 0 || order.formation >= kFormationCount)
        return OrderResult::Refused(StrFormat("There is no formation %d.", order.formation));
    if (!IsOnMap(order.start))
        return OrderResult::Refused("The path starts off the map at " + PointText(order.start) + ".");
    if (!OnBoardRect(order.bounds))
        return OrderResult::Refused("The path's bounds are not on the map.");

    CGivenOrder given(*this, OrderKind::path, brigades);
    given.SetPath(order.waypoints, order.formation);
    const int count = static_cast<int>(order.waypoints.size());
    const Point* waypoints = order.waypoints.data();
    for (const int i : brigades) {
        CBrigade& piece = *m_brigades[static_cast<std::size_t>(i)];
        // Converging pieces take the waypoints unshifted, so neither the start nor the bounds
        // affects them.
        if (order.formation == FORMATION_CONVERGE) {
            piece.SetPath(waypoints, count);
            continue;
        }
        const Point position = piece.GetPoint(0);
        // The offset is measured from the drag's start, not from another brigade, so a piece
        // standing on the start follows the waypoints exactly.
        Point offset{position.x - order.start.x, position.y - order.start.y};
        if (order.formation == FORMATION_SPREAD) {
            offset = SpreadOffset(position, order.start);
            // The factor is an eighth of the first leg in whole numbers, and at least 1 so that a
            // short drag does not collapse the offsets to nothing. A leg of 40 gives 5, turning an
            // offset of (5, -5) into (25, -25); a leg under 16 gives 1.
            const int u = std::max(1, ApproxDistance(waypoints[0].x, waypoints[0].y, order.start.x, order.start.y) / 8);
            offset = {u * offset.x, u * offset.y};
        }
        Point shifted[kMaxWaypoints];
        for (int k = 0; k < count; ++k) {
            // The far edges are exclusive, hence the - 1: with bounds from 0 to 100, a waypoint at
            // 95 and an offset of 10 give 105, which becomes 99. Each point is clamped by itself,
            // so pieces pressed against an edge can end up sharing a point.
            shifted[k].x = std::clamp(waypoints[k].x + offset.x, order.bounds.left, order.bounds.right - 1);
            shifted[k].y = std::clamp(waypoints[k].y + offset.y, order.bounds.top, order.bounds.bottom - 1);
        }
        piece.SetPath(shifted, count);
    }
    // A second pass replaces the path the batteries were just given with a single kNoPoint. A
    // battery ordered alone keeps its path.
    if (order.fixedArtillery && brigades.size() > 1) {
        const Point stay = kNoPoint;
        for (const int i : brigades) {
            CBrigade& brigade = *m_brigades[static_cast<std::size_t>(i)];
            if (brigade.GetArm() == ARM_ARTILLERY)
                brigade.SetPath(&stay, 1);
        }
    }
    // Done is called after the batteries' pass, so the entry shows the paths that finally stand.
    if (Logged(giver))
        if (std::optional<OrderEntry> entry = given.Done())
            OnBrigadeOrder(std::move(*entry));
    return OrderResult{};
}

OrderResult CBattle::OrderAim(const OrderGiver& giver, std::span<const int> brigades, const AimOrder& order)
{
    if (m_route && giver.kind == OrderGiverKind::player)
        return m_route->RouteAim(brigades, order);
    if (OrderResult checked = CheckOrderable(giver, brigades); !checked)
        return checked;
    if (order.aim < 0 || order.aim > kMaxAim)
        return OrderResult::Refused(StrFormat("An aim is 0 to %d degrees, not %d.", kMaxAim, order.aim));
    if (order.inclination < 0 || order.inclination > kMaxInclination)
        return OrderResult::Refused(
            StrFormat("An inclination is 0 to %d, not %d.", kMaxInclination, order.inclination));
    // An ammunition or fire value out of range refuses the whole order, even if no battery is
    // among the brigades.
    if (order.ammunition && (*order.ammunition < 0 || *order.ammunition >= kAmmunitionTypeCount))
        return OrderResult::Refused(StrFormat("There is no ammunition %d.", *order.ammunition));
    // Narrower than OrderEngagement: of the engagement orders, an aim order may give just these
    // two.
    if (order.fire && *order.fire != ENGAGE_HOLD && *order.fire != ENGAGE_CLOSE_RANGE)
        return OrderResult::Refused(StrFormat("A battery opens (1) or ceases (0) fire, not %d.", *order.fire));

    CGivenOrder given(*this, OrderKind::aim, brigades);
    for (const int i : brigades) {
        CBrigade& unit = *m_brigades[static_cast<std::size_t>(i)];
        // The range checks above make these casts lossless. An aim goes up to 359, so it needs 16
        // bits where the inclination fits in 8.
        unit.SetAim(static_cast<std::uint16_t>(order.aim), static_cast<std::uint8_t>(order.inclination));
        // Ammunition and the fire order are the batteries' alone.
        if (auto* guns = dynamic_cast<CArtBrigade*>(&unit)) {
            // An order without ammunition or fire leaves the battery's present setting alone.
            if (order.ammunition)
                guns->SetAmmunitionType(static_cast<std::uint8_t>(*order.ammunition));
            if (order.fire)
                guns->SetEngagementOrder(static_cast<std::uint8_t>(*order.fire));
        }
    }
    if (Logged(giver))
        if (std::optional<OrderEntry> entry = given.Done())
            OnBrigadeOrder(std::move(*entry));
    return OrderResult{};
}

OrderResult CBattle::OrderEngagement(const OrderGiver& giver, std::span<const int> brigades, int order)
{
    if (m_route && giver.kind == OrderGiverKind::player)
        return m_route->RouteEngagement(brigades, order);
    if (OrderResult checked = CheckOrderable(giver, brigades); !checked)
        return checked;
    // Checked as an int before the cast to 8 bits, where 256 would otherwise turn into 0 and pass
    // for a valid order.
    if (order < 0 || order >= kEngagementOrderCount)
        return OrderResult::Refused(StrFormat("An engagement order is 0 to %d, not %d.", kEngagementOrderCount - 1, order));
    CGivenOrder given(*this, OrderKind::engagement, brigades);
    for (const int i : brigades)
        m_brigades[static_cast<std::size_t>(i)]->SetEngagementOrder(static_cast<std::uint8_t>(order));
    if (Logged(giver))
        if (std::optional<OrderEntry> entry = given.Done())
            OnBrigadeOrder(std::move(*entry));
    return OrderResult{};
}

OrderResult CBattle::OrderDisengagement(const OrderGiver& giver, std::span<const int> brigades, int order)
{
    if (m_route && giver.kind == OrderGiverKind::player)
        return m_route->RouteDisengagement(brigades, order);
    if (OrderResult checked = CheckOrderable(giver, brigades); !checked)
        return checked;
    // The same check before narrowing as for an engagement order, against its own count.
    if (order < 0 || order >= kDisengagementOrderCount)
        return OrderResult::Refused(
            StrFormat("A disengagement order is 0 to %d, not %d.", kDisengagementOrderCount - 1, order));
    CGivenOrder given(*this, OrderKind::disengagement, brigades);
    for (const int i : brigades)
        m_brigades[static_cast<std::size_t>(i)]->SetDisengagementOrder(static_cast<std::uint8_t>(order));
    if (Logged(giver))
        if (std::optional<OrderEntry> entry = given.Done())
            OnBrigadeOrder(std::move(*entry));
    return OrderResult{};
}

OrderResult CBattle::OrderEntrench(const OrderGiver& giver, std::span<const int> brigades)
{
    if (m_route && giver.kind == OrderGiverKind::player)
        return m_route->RouteEntrench(brigades);
    if (OrderResult checked = CheckOrderable(giver, brigades); !checked)
        return checked;
    // There is no value to check. If no brigade's orders differ afterwards, Done gives nothing and
    // no entry is made.
    CGivenOrder given(*this, OrderKind::entrench, brigades);
    for (const int i : brigades)
        m_brigades[static_cast<std::size_t>(i)]->BeginEntrenching();
    if (Logged(giver))
        if (std::optional<OrderEntry> entry = given.Done())
            OnBrigadeOrder(std::move(*entry));
    return OrderResult{};
}

OrderResult CBattle::OrderHalt(const OrderGiver& giver, std::span<const int> brigades)
{
    if (m_route && giver.kind == OrderGiverKind::player)
        return m_route->RouteHalt(brigades);
    if (OrderResult checked = CheckOrderable(giver, brigades); !checked)
        return checked;
    // A halt is logged as a path order but without SetPath, so no waypoints are put in the entry;
    // a true path order has at least one.
    CGivenOrder given(*this, OrderKind::path, brigades);
    for (const int i : brigades)
        m_brigades[static_cast<std::size_t>(i)]->Stop();
    if (Logged(giver))
        if (std::optional<OrderEntry> entry = given.Done())
            OnBrigadeOrder(std::move(*entry));
    return OrderResult{};
}

// Returns the fault as a phrase that SetStandingOrders puts into its refusal, or an empty string
// when the orders can stand.
std::string CBattle::StandingOrdersFault(const StandingOrders& o, bool battery)
{
    // As strict as the check of a game file: whatever a game that loads may hold stands (the
    // script's aims and inclinations among it), and nothing it refuses.
    bool ended = false;
    // Once kNoPoint appears, the rest of the path must be kNoPoint too. Two points followed by
    // empty places pass; a point, an empty place and another point do not.
    for (const Point p : o.path) {
        if (p == kNoPoint) {
            ended = true;
            continue;
        }
        if (ended)
            return "a waypoint " + PointText(p) + " follows the path's end";
        if (!IsOnMap(p))
            return "the waypoint " + PointText(p) + " is off the map";
    }
    if (o.engagement >= kEngagementOrderCount)
        return StrFormat("the engagement order %d is not 0 to %d", int(o.engagement), kEngagementOrderCount - 1);
    if (o.disengagement >= kDisengagementOrderCount)
        return StrFormat("the disengagement order %d is not 0 to %d", int(o.disengagement),
                         kDisengagementOrderCount - 1);
    // A brigade that is not a battery may hold only ammunition 0.
    if (o.ammunition >= kAmmunitionTypeCount || (!battery && o.ammunition != 0))
        return StrFormat("the ammunition %d is not one the brigade can take", int(o.ammunition));
    return {};
}

OrderResult CBattle::SetStandingOrders(const OrderGiver& giver, int brigade, const StandingOrders& to)
{
    // CheckOrderable takes a span, so the one index is wrapped in an array.
    const int one[] = {brigade};
    // A replay names brigades off the field too: what the order did then still holds.
    if (giver.kind == OrderGiverKind::replay) {
        // The index still has to be tested for a replay, since it is used to look up the brigade
        // below.
        if (brigade < 0 || static_cast<std::size_t>(brigade) >= m_brigades.GetSize())
            return OrderResult::Refused(StrFormat("There is no brigade %d.", brigade));
    } else if (OrderResult checked = CheckOrderable(giver, one); !checked) {
        return checked;
    }
    CBrigade& b = *m_brigades[static_cast<std::size_t>(brigade)];
    if (const std::string fault = StandingOrdersFault(to, b.GetArm() == ARM_ARTILLERY); !fault.empty())
        return OrderResult::Refused(StrFormat("The orders for %s cannot stand: %s.", b.GetName(), fault));
    // Passes the brigade's present orders along with the new ones. Nothing is sent to
    // OnBrigadeOrder from here, whoever the giver is.
    ApplyOrders(b, OrdersOf(b), to);
    return OrderResult{};
}
