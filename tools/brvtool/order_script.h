#pragma once

#include "core/toolkit/calendar.h"
#include "core/toolkit/geometry.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brvtool {

// The player's orders for a headless battle (brvtool run/batch --orders), one order a line:
//
//   7/1/00 9:30 AM | division "Halloway's Division" | march cell 40,27 formation 1   # to the ridge
//
// TIME | WHO | ORDER; docs/order_scripts.md is the reference of the format. This is the reading
// of the text; OrderScriptRunner (order_script_runner.h) gives the orders in a battle.

// Files are never larger, longer or wider than this; anything beyond is refused unread.
inline constexpr std::size_t kMaxOrderScriptBytes = 1u << 20;
inline constexpr int kMaxOrderScriptLines = 20000;
inline constexpr std::size_t kMaxOrderScriptLineLength = 1000;

// Whom a line orders.
enum class OrderWho {
    brigadeIndex, // brigade N
    brigadeName,  // brigade "NAME": a brigade's name or its commander's
    division,     // division "NAME": a division's name or its commander's
    corps,        // corps "NAME"
    side,         // side union | side confederate: its brigades on the field then
    battle,       // battle: the speed and the answer to the fire question
};

enum class ScriptOrderKind {
    march,
    engage,
    disengage,
    entrench,
    aim,
    fire,
    answer,
    speed,
};

struct OrderScriptLine
{
    int line = 0;
    CBattleTime when;

    OrderWho who = OrderWho::battle;
    int index = -1;   // the brigade (brigadeIndex) or the side (side)
    std::string name; // as written, without its quotes (names)
    int whoColumn = 0;

    ScriptOrderKind kind = ScriptOrderKind::entrench;
    int orderColumn = 0;
    std::vector<Point> waypoints; // march
    int formation = 1;            // march: 0 converge, 1 keep, 2 spread
    Point target;                 // aim: the board point aimed at
    std::optional<int> inclination;
    std::optional<int> ammunition;
    // engage and disengage: the order; fire: 1 open, 0 cease; answer: 1 yes, 0 no; speed 1 to 5.
    int value = 0;
};

// What is wrong with a script, where: line and column from 1 (0 when the fault is the file's).
struct OrderScriptFault
{
    int line = 0;
    int column = 0;
    std::string message;
};

// Reads the text of a script whole. Every malformed line is a fault (the first of each line);
// the lines are only of use when there is none.
std::vector<OrderScriptLine> ParseOrderScript(std::string_view text, std::vector<OrderScriptFault>& faults);

// Reads a script file within the limits above; a file that cannot be read is one fault of line 0.
std::vector<OrderScriptLine> ReadOrderScript(const std::string& path, std::vector<OrderScriptFault>& faults);

// "FILE:LINE:COLUMN: message" (without the column when it has none, without both for the file).
std::string FaultText(const std::string& file, const OrderScriptFault& fault);

}  // namespace brvtool
