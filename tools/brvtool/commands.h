#pragma once

#include "core/game/brellhaven_doc.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <ostream>
#include <vector>

namespace brvtool {

// A subcommand and what it does once the command line has been read; run returns the exit code.
struct Command
{
    CLI::App* app = nullptr;
    std::function<int()> run;
};

// Exit codes of every command.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,  // a file or the data could not be read or written, or the game would refuse it
    kExitUsage = 2,   // the command line is wrong
};

// A failure on standard error, never on standard output: the game's own message on the first
// line, then what a tool's user may want to know ("brvtool dump: FILE: detail").
void ReportFailure(std::ostream& err, const char* command, const std::string& file, const GameFileResult& result);

// "build" (the scenarios and texts from the authored data) and "land" (the cells of the land).
void AddDataCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);

// "check FILE" (would the game load it) and "dump FILE" (its whole content as JSON).
void AddCheckCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
void AddDumpCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
// "run": plays a game file's battle headless; "batch": the same over a range of seeds.
void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
// "replay": plays a battle again from its replay file.
void AddReplayCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
// "report RECORD": the after-action report of a battle record, as JSON and optionally HTML.
void AddReportCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
// "host FILE --port N" and "join HOST:PORT": one side of a network battle each.
void AddNetworkCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
// "hash FILE...": the 64-bit FNV-1a hash of each file, for records of battles kept in the tree.
void AddHashCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);

}  // namespace brvtool
