/*
 * Turns the script's lines into orders in the battle. Prepare stores the indices of the brigades
 * each line names, so it has to run before the first BeforeTick. BeforeTick first serves brigades
 * that have arrived for earlier lines, then passes each line now due to Start, which orders those
 * on the field and notes the pending ones as waiting. Orders to brigades go through Give, which
 * turns a refusal into a fault. m_next parts the started entries from those to come.
 */
#include "brvtool/order_script_runner.h"

#include "brvtool/game_json.h"

#include "core/game/brellhaven_doc.h"
#include "core/sim/computer_commander.h"
#include "core/units/brigade.h"

#include <algorithm>
#include <cctype>

namespace brvtool {

namespace {

// Names compare as the script writes them (UTF-8), whatever the letter case.
std::string Folded(std::string_view text)
{
    std::string folded(text);
    // tolower takes only values of an unsigned char (or EOF), so the cast is needed for the bytes
    // of UTF-8 letters beyond ASCII, which are negative where char is signed.
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded;
}

// Only the game's text is folded here; the caller folds the script's name once, before its loops.
bool Names(const std::string& gameText, const std::string& folded)
{
    return Folded(Utf8(gameText)) == folded;
}

bool Commands(const OrderGiver& giver, int side)
{
    return giver.side == SIDE_BOTH || giver.side == side;
}

const char* SideName(int side)
{
    return side == SIDE_UNION ? "The Union side" : "The Confederate side";
}

// The row comes from y and the column from x, so the two change places.
CommanderCell CellOfPoint(Point p)
{
    return {p.y / CELL_SIZE, p.x / CELL_SIZE};
}

// Only the kind counts: a later march replaces a waiting one whatever its waypoints, but a fire
// order leaves a waiting aim alone.
bool SameKind(const OrderScriptLine& a, const OrderScriptLine& b)
{
    return a.kind == b.kind;
}

std::string JoinedNames(const CBrellhavenDoc& doc, const std::vector<int>& brigades)
{
    std::string text;
    for (const int i : brigades) {
        if (!text.empty())
            text += ", ";
        text += Utf8(doc.GetBrigades()[static_cast<std::size_t>(i)]->GetName());
    }
    return text;
}

}  // namespace

OrderScriptRunner::OrderScriptRunner(std::vector<OrderScriptLine> lines, std::function<void(bool)> answer)
    : m_answer(std::move(answer))
{
    for (OrderScriptLine& line : lines)
        m_entries.push_back(Entry{std::move(line), {}, {}});
}

// Goes through all the lines and collects their faults instead of stopping at the first. It adds
// to members without clearing them, so it must run only once: a second run would find each named
// brigade twice and call the name ambiguous.
std::vector<OrderScriptFault> OrderScriptRunner::Prepare(CBrellhavenDoc& doc)
{
    std::vector<OrderScriptFault> faults;
    const OrderGiver giver = doc.PlayerGiver();
    const CBrigadeList& brigades = doc.GetBrigades();
    for (Entry& e : m_entries) {
        const OrderScriptLine& line = e.line;
        auto fail = [&](std::string message) {
            faults.push_back({line.line, line.whoColumn, std::move(message)});
        };
        const std::string wanted = Folded(line.name);
        std::string formation; // the name the game shows for a division or corps
        switch (line.who) {
        case OrderWho::battle:
            // Inside this switch continue goes on to the next entry, while break leads to the
            // checks below it. A battle line has no brigades to check.
            continue;
        case OrderWho::side:
            // Only the command is checked now; Start picks the side's brigades when the line falls
            // due.
            if (!Commands(giver, line.index))
                fail(std::string(SideName(line.index)) + " is not under your command.");
            continue;
        case OrderWho::brigadeIndex:
            // As an unsigned number a negative index becomes huge, so this one test refuses it
            // too.
            if (static_cast<std::size_t>(line.index) >= brigades.GetSize()) {
                fail("There is no brigade " + std::to_string(line.index) + ": the game has brigades 0 to " +
                     std::to_string(static_cast<int>(brigades.GetSize()) - 1) + ".");
                continue;
            }
            e.members.push_back(line.index);
            break;
        case OrderWho::brigadeName:
            // A brigade whose name and commander both match is still added once.
            for (std::size_t i = 0; i < brigades.GetSize(); ++i)
                if (Names(brigades[i]->GetName(), wanted) || Names(brigades[i]->GetCommander(), wanted))
                    e.members.push_back(static_cast<int>(i));
            if (e.members.size() > 1) {
                std::string numbers;
                for (const int i : e.members)
                    numbers += (numbers.empty() ? "" : ", ") + std::to_string(i);
                fail("\"" + line.name + "\" names " + std::to_string(e.members.size()) + " brigades (" +
                     numbers + "): order one by its number.");
                continue;
            }
            break;
        case OrderWho::division:
        case OrderWho::corps: {
            const bool division = line.who == OrderWho::division;
            std::vector<int> found;
            const std::size_t count = division ? doc.GetDivisions().GetSize() : doc.GetCorpsList().GetSize();
            for (std::size_t i = 0; i < count; ++i) {
                const std::string& name =
                    division ? doc.GetDivisions()[i]->GetName() : doc.GetCorpsList()[i]->GetName();
                const std::string& commander =
                    division ? doc.GetDivisions()[i]->GetCommander() : doc.GetCorpsList()[i]->GetCommander();
                if (Names(name, wanted) || Names(commander, wanted)) {
                    found.push_back(static_cast<int>(i));
                    // With several matches this holds the last name, but that case leaves below
                    // before the name is used.
                    formation = Utf8(name);
                }
            }
            if (found.size() > 1) {
                fail("\"" + line.name + "\" names " + std::to_string(found.size()) +
                     (division ? " divisions." : " corps."));
                continue;
            }
            if (found.size() == 1) {
                int cursor = division ? -1 : -2;
                while (CBrigade* b = division ? doc.NextBrigadeOfDivision(found[0], cursor)
                                              : doc.NextBrigadeOfCorps(found[0], cursor))
                    e.members.push_back(doc.IndexOfBrigade(b));
                // Members go back to the order of the brigade list, since the front one matters
                // later: Give lays out a march from it. unique drops only neighbours that are
                // equal, so the sort comes first: 12, 7, 12 becomes 7, 12.
                std::sort(e.members.begin(), e.members.end());
                e.members.erase(std::unique(e.members.begin(), e.members.end()), e.members.end());
                // The formation exists here, so it gets its own message and not the one below for
                // an unknown name.
                if (e.members.empty()) {
                    fail(formation + " has no brigades.");
                    continue;
                }
            }
            break;
        }
        }
        if (e.members.empty()) {
            const char* what = line.who == OrderWho::division ? "division"
                               : line.who == OrderWho::corps  ? "corps"
                                                              : "brigade";
            fail(std::string("No ") + what + " is called \"" + line.name +
                 "\" or commanded by anyone of that name.");
            continue;
        }
        // One member stands for all, which holds as long as a formation's brigades are of one
        // side.
        const CBrigade& first = *brigades[static_cast<std::size_t>(e.members.front())];
        if (!Commands(giver, first.GetSide()))
            fail((formation.empty() ? Utf8(first.GetName()) : formation) + " is not under your command.");
    }
    return faults;
}

std::optional<OrderScriptFault> OrderScriptRunner::BeforeTick(CBrellhavenDoc& doc)
{
    if (doc.GetClock().GetPhase() != 0)
        return std::nullopt;
    const CBrigadeList& brigades = doc.GetBrigades();
    // What waited for brigades that have come up since, in the order of the lines.
    for (std::size_t k = 0; k < m_next; ++k) {
        Entry& e = m_entries[k];
        std::vector<int> arrived;
        // Brigades leave waiting before the order is given, so each gets it at most once. With 3,
        // 5 and 8 waiting, 5 on the field and 8 neither there nor pending, arrived is 5, waiting
        // keeps 3, and 8 is dropped without a fault.
        std::erase_if(e.waiting, [&](int i) {
            const CBrigade& b = *brigades[static_cast<std::size_t>(i)];
            if (b.IsOnBoard())
                arrived.push_back(i);
            // One that came and left the field between two looks is past ordering.
            return b.IsOnBoard() || !b.IsPending();
        });
        if (!arrived.empty())
            if (std::optional<OrderScriptFault> fault = Give(doc, e, arrived))
                return fault;
    }
    const std::int32_t now = doc.GetClock().GetTime();
    // Stops at the first line not yet due, so the entries must be in order of time. m_next moves
    // on before Start runs, so a refused line is not tried again.
    while (m_next < m_entries.size() && m_entries[m_next].line.when.GetTime() <= now)
        if (std::optional<OrderScriptFault> fault = Start(doc, m_next++))
            return fault;
    return std::nullopt;
}

std::optional<OrderScriptFault> OrderScriptRunner::Start(CBrellhavenDoc& doc, std::size_t index)
{
    Entry& e = m_entries[index];
    const OrderScriptLine& line = e.line;
    const CBrigadeList& brigades = doc.GetBrigades();
    switch (line.who) {
    case OrderWho::battle:
        // These lines bypass Give and cannot be refused. Without an answer callback an answer line
        // does nothing.
        if (line.kind == ScriptOrderKind::speed)
            doc.OnSpeed(line.value);
        else if (m_answer)
            m_answer(line.value != 0);
        return std::nullopt;
    case OrderWho::side: {
        // Brigades of the side that are not on the field are not noted as waiting, unlike those of
        // a named formation.
        std::vector<int> present;
        for (std::size_t i = 0; i < brigades.GetSize(); ++i)
            if (brigades[i]->IsOnBoard() && brigades[i]->GetSide() == line.index)
                present.push_back(static_cast<int>(i));
        return Give(doc, e, present);
    }
    default:
        break;
    }

    // A brigade that is neither on the field nor pending goes into neither list, and is passed
    // over if others can take the order or are still to come.
    std::vector<int> present;
    for (const int i : e.members) {
        const CBrigade& b = *brigades[static_cast<std::size_t>(i)];
        if (b.IsOnBoard())
            present.push_back(i);
        else if (b.IsPending())
            e.waiting.push_back(i);
    }
    // The new order of a kind replaces one of that kind still waiting for the same brigade.
    for (std::size_t k = 0; k < index; ++k) {
        // The earlier line loses only the brigades this one waits for: if it waited for 3 and 5
        // and the new line waits for 5, it still waits for 3.
        Entry& earlier = m_entries[k];
        if (SameKind(earlier.line, line))
            std::erase_if(earlier.waiting, [&](int i) {
                return std::find(e.waiting.begin(), e.waiting.end(), i) != e.waiting.end();
            });
    }
    if (!present.empty())
        return Give(doc, e, present);
    if (e.waiting.empty())
        return Give(doc, e, e.members); // the battle says why none of them can take it
    // All who can still take the order are on their way; BeforeTick gives it as they arrive.
    return std::nullopt;
}

// Serves both new lines and late arrivals, and leaves the entry's waiting list to its callers. A
// march needs at least one brigade, as it reads the front one.
std::optional<OrderScriptFault> OrderScriptRunner::Give(CBrellhavenDoc& doc, const Entry& entry,
                                                        const std::vector<int>& brigades)
{
    const OrderScriptLine& line = entry.line;
    const OrderGiver giver = doc.PlayerGiver();
    // The switch runs only if this check passes, so result ends as the first refusal, from here or
    // from the order itself.
    OrderResult result = doc.CheckOrderable(giver, brigades);
    if (result) {
        const CBrigadeList& list = doc.GetBrigades();
        switch (line.kind) {
        case ScriptOrderKind::march: {
            PathOrder order;
            order.waypoints = line.waypoints;
            order.formation = line.formation;
            // The formation is laid out from the first of the brigades, as if the drag began on it.
            order.start = list[static_cast<std::size_t>(brigades.front())]->GetPoint(0);
            order.bounds = Rect{0, 0, BOARD_WIDTH, BOARD_HEIGHT};
            result = doc.OrderPath(giver, brigades, order);
            break;
        }
        case ScriptOrderKind::engage:
            result = doc.OrderEngagement(giver, brigades, line.value);
            break;
        case ScriptOrderKind::disengage:
            result = doc.OrderDisengagement(giver, brigades, line.value);
            break;
        case ScriptOrderKind::entrench:
            result = doc.OrderEntrench(giver, brigades);
            break;
        case ScriptOrderKind::aim:
        case ScriptOrderKind::fire: {
            // Each brigade's own aim: toward the point from where it stands, as the computer lays
            // its guns, or the one it has when only the fire changes. Brigades that come to the
            // same aim take it as one order.
            std::vector<std::pair<AimOrder, std::vector<int>>> orders;
            for (const int i : brigades) {
                const CBrigade& b = *list[static_cast<std::size_t>(i)];
                AimOrder order;
                if (line.kind == ScriptOrderKind::aim) {
                    order.aim =
                        CComputerCommander::AimTowards(CellOfPoint(b.GetPoint(0)), CellOfPoint(line.target));
                    // Without an inclination in the line each brigade keeps its own, so brigades
                    // with the same aim may still need separate orders.
                    order.inclination = line.inclination.value_or(b.GetInclination());
                    order.ammunition = line.ammunition;
                } else {
                    // Aim and inclination are sent again as they are, so that only the fire
                    // changes.
                    order.aim = b.GetAim();
                    order.inclination = b.GetInclination();
                    order.fire = line.value;
                }
                // Ammunition and fire come from the line and are alike for all, so they need no
                // comparing. If brigades 4, 9 and 11 come to aims 2, 5 and 2 at one inclination, 4
                // and 11 share an order and 9 gets its own.
                auto same = std::find_if(orders.begin(), orders.end(), [&](const auto& o) {
                    return o.first.aim == order.aim && o.first.inclination == order.inclination;
                });
                if (same == orders.end())
                    orders.push_back({order, {i}});
                else
                    same->second.push_back(i);
            }
            // The first refusal ends the loop and becomes the line's fault; groups before it have
            // already been given their order.
            for (const auto& [order, those] : orders)
                if (result = doc.OrderAim(giver, those, order); !result)
                    break;
            break;
        }
        // Start carries these out for battle lines; here they leave the result of the check as it
        // is.
        case ScriptOrderKind::answer:
        case ScriptOrderKind::speed:
            break;
        }
    }
    if (result)
        return std::nullopt;
    return OrderScriptFault{line.line, 0, "the order was refused: " + Utf8(result.message)};
}

// Lines whose time never came are left out. A line may be listed although some of its brigades
// took the order; only those still waiting are named.
std::vector<OrderScriptFault> OrderScriptRunner::StillWaiting(const CBrellhavenDoc& doc) const
{
    std::vector<OrderScriptFault> notes;
    for (std::size_t k = 0; k < m_next; ++k) {
        const Entry& e = m_entries[k];
        if (!e.waiting.empty())
            notes.push_back({e.line.line, 0,
                             "not given to " + JoinedNames(doc, e.waiting) +
                                 ": the run ended before they reached the field"});
    }
    return notes;
}

}  // namespace brvtool
