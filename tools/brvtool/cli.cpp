/*
 * Builds the command line, parses it and runs the subcommand it names. Each Add function registers
 * its subcommands with the app and appends what they do to a shared list, which is searched after
 * parsing. Failures become a message on the error stream and an exit code.
 */
#include "brvtool/cli.h"

#include "brvtool/commands.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace brvtool {

void ReportFailure(std::ostream& err, const char* command, const std::string& file, const GameFileResult& result)
{
    err << result.message << '\n';
    // The detail line is dropped when it would only repeat the message.
    if (!result.detail.empty() && result.detail != result.message)
        err << "brvtool " << command << ": " << file << ": " << result.detail << '\n';
}

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app{"brvtool: builds, checks, dumps and runs 1863: Brellhaven game files", "brvtool"};
    app.footer("Standard output holds only what a command prints (JSON, tables, the built files' summary);\n"
               "failures go to standard error.\n"
               "Exit status: 0 done; 1 a file or the data could not be read or written, or the game would\n"
               "refuse the file; 2 the command line is wrong.");
    app.set_version_flag("--version", std::string("brvtool ") + BRV_VERSION);
    app.require_subcommand(0, 1);

    // The entries point to subcommands owned by app, so app must outlive this list.
    std::vector<Command> commands;
    AddDataCommands(app, out, err, commands);
    AddCheckCommand(app, out, err, commands);
    AddDumpCommand(app, out, err, commands);
    AddRunCommand(app, out, err, commands);
    AddReplayCommand(app, out, err, commands);
    AddReportCommand(app, out, err, commands);
    AddHashCommand(app, out, err, commands);
    AddNetworkCommands(app, out, err, commands);

    try {
        // Help and version requests are thrown as kinds of ParseError, so their handlers must
        // stand before the general one, or --help would end as a usage error.
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // The help of the subcommand that asked for it, or of the tool.
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << '\n';
        return kExitUsage;
    }
    for (const Command& command : commands) {
        if (!command.app->parsed())
            continue;
        try {
            return command.run();
        } catch (const std::exception& e) {
            err << app.get_name() << " " << command.app->get_name() << ": " << e.what() << '\n';
            return kExitFailed;
        }
    }
    // Reached only when no subcommand was given, which require_subcommand(0, 1) allows.
    out << app.help();
    return kExitOk;
}

}  // namespace brvtool
