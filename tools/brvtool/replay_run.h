#pragma once

#include <ostream>
#include <string>

namespace brvtool {

// How a replay is played.
struct ReplayOptions
{
    std::string file;    // the .brvreplay file
    std::string events;  // JSON lines of what happened, as "run" writes them
    std::string until;   // battle time to stop at; empty: the end of the log
    std::string save;    // game file to write where the replay stopped
};

// Plays a battle again from its replay file, headless, and writes the same outcome
// line as "run" as the last line of out. A replay played to its end must reach the
// game that was saved beside it, byte for byte; otherwise (or when it leaves the
// battle it recorded, or the file is refused) the reason goes to err and the exit
// code is 1.
int RunReplay(const ReplayOptions& options, std::ostream& out, std::ostream& err);

}  // namespace brvtool
