#pragma once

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

// "build" (the scenarios and texts from the authored data) and "land" (the cells of the land).
void AddDataCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);

// "check FILE" (would the game load it) and "dump FILE" (its whole content as JSON).
void AddCheckCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
void AddDumpCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
// "run": plays a game file's battle headless.
void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);
// "report RECORD": the after-action report of a battle record, as JSON and optionally HTML.
void AddReportCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands);

}  // namespace brvtool
