#include "brvtool/cli.h"

#include "brvtool/commands.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace brvtool {

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app{"brvtool: builds, checks, dumps and runs 1863: Brellhaven game files", "brvtool"};
    app.set_version_flag("--version", std::string("brvtool ") + BRV_VERSION);
    app.require_subcommand(0, 1);

    std::vector<Command> commands;
    AddDataCommands(app, out, err, commands);
    AddCheckCommand(app, out, err, commands);
    AddDumpCommand(app, out, err, commands);
    AddRunCommand(app, out, err, commands);
    AddReportCommand(app, out, err, commands);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // The help of the subcommand that asked for it, or of the tool.
        return app.exit(e, out, err);
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << '\n';
        return e.get_exit_code() == 0 ? 2 : e.get_exit_code();
    }
    for (const Command& command : commands)
        if (command.app->parsed())
            return command.run();
    out << app.help();
    return 0;
}

}  // namespace brvtool
