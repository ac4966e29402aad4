#pragma once

#include "brvtool/order_script.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace brvtool {

// How a headless battle is played.
struct RunOptions
{
    std::string file;
    std::string play = "historical";  // historical | free
    std::string side = "both";        // union | confederate | both
    bool computerBoth = false;        // free play: the computer commands both sides
    int speed = 3;                    // 1 Turbo .. 5 Gradual
    std::string until = "7/4/00 8:00 AM";
    std::string answer = "yes";       // the answer to "Should we fire?"
    std::string save;                 // game file to write at the end
    std::string events;               // JSON lines of what happened
    std::string record;               // battle record to write at the end
    std::string script;               // script file instead of the data folder's
    std::string history;              // historical notes instead of the data folder's
    // The computer's commander: classic or hard for its side, or with computerBoth one value
    // for both sides or UNION,CONFEDERATE (classic when left out).
    std::string opponent;
    // The Hard commander plans without playing the battle forward (to measure what that is worth).
    bool noLookAhead = false;
    std::string orders;               // the player's orders from an order script
    // The player's plan for his side (brvtool/policies.h); with --side both one for both sides
    // or UNION,CONFEDERATE. firm: the plans' foot stands until ordered back.
    std::string policy;
    bool firm = false;
    // Where the battle generator starts; without it the game's own sequence (which
    // is seed 1).
    std::optional<std::uint32_t> seed;
};

// What can be checked before a battle is played: --until, the player's plans (--policy, see
// brvtool/policies.h), the order script (read whole) and --orders with --computer-both, which
// leaves no player to give them. Returns 0 (with the
// script's lines in lines, when asked), or the exit code after telling err why, as
// "brvtool COMMAND: ...".
int CheckRunOptions(const RunOptions& options, const char* command, std::ostream& err,
                    std::vector<OrderScriptLine>* lines = nullptr);

// Plays the battle tick by tick as the window timer would, and writes one JSON
// object with the outcome as the last line of out (led by the seed when one was
// given). Returns the exit code.
int RunBattle(const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace brvtool
