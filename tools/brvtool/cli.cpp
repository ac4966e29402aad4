#include "brvtool/cli.h"

#include <CLI/CLI.hpp>

#include <sstream>

namespace brvtool {

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    CLI::App app{"brvtool: builds, checks, dumps and runs 1863: Brellhaven game files", "brvtool"};
    app.set_version_flag("--version", std::string("brvtool ") + BRV_VERSION);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        out << app.help();
        return 0;
    } catch (const CLI::CallForVersion&) {
        out << app.version() << '\n';
        return 0;
    } catch (const CLI::ParseError& e) {
        err << app.get_name() << ": " << e.what() << '\n';
        return e.get_exit_code() == 0 ? 2 : e.get_exit_code();
    }
    out << app.help();
    return 0;
}

}  // namespace brvtool
