/*
 * Registers the subcommands that work on the authored data folder: building the game files,
 * showing the land's cells and printing the portrait table. Registration only binds options and
 * stores a function for each subcommand; the data is read when Run calls that function after
 * parsing. The functions share one set of options and pass their work through Reporting, which
 * turns a data mistake into an exit code.
 */
#include "brvtool/commands.h"

#include "brvtool/land_map.h"
#include "brvtool/scenario_build.h"
#include "core/board/land.h"
#include "core/toolkit/data_text.h"

#include <filesystem>
#include <memory>

namespace brvtool {

namespace {

std::string LandPath(const std::string& dataDir)
{
    return (std::filesystem::path(dataDir) / "land" / "brellhaven.txt").string();
}

// Runs a data command, turning a mistake in the data into its message and exit code 1.
template <class F>
int Reporting(std::ostream& err, F&& f)
{
    // Only DataError is handled here. Other standard exceptions, such as a filesystem error, pass
    // on to Run, which reports them with the subcommand's name and also exits with 1.
    try {
        f();
        return 0;
    } catch (const DataError& e) {
        err << "brvtool: " << e.what() << '\n';
        return 1;
    }
}

}  // namespace

void AddDataCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    struct Options
    {
        std::string data = "data";
        std::string outDir;
        std::string show = "terrain";
    };
    // The parser writes into these fields and the stored functions read them after AddDataCommands
    // has returned, so the options live on the heap and each function holds a share of them. A
    // local object would be gone by then.
    auto options = std::make_shared<Options>();

    CLI::App* build = app.add_subcommand(
        "build", "Compile the authored data into july1.brv, july2.brv, july3.brv in OUT and, in OUT/INFO, "
                 "script.txt, history.txt, roads.txt and a copy of every file of DATA/texts (the addresses, "
                 "the credits, the help page)");
    // capture_default_str puts the field's present value into the help, so the defaults must be
    // set before the options are added.
    build->add_option("--data", options->data, "The data folder")->capture_default_str();
    build->add_option("--out", options->outDir, "Where the scenarios go")->required();
    commands.push_back({build, [options, &out, &err] {
                            return Reporting(err, [&] {
                                BattleData data = ReadBattleData(options->data);
                                WriteBattleFiles(data, options->outDir);
                                // Printed only once the files are written; a DataError on the way
                                // leaves standard output empty.
                                out << "built july1.brv, july2.brv, july3.brv (" << data.orders.size()
                                    << " orders, " << data.notes.size() << " notes) in " << options->outDir << '\n';
                            });
                        }});

    CLI::App* landCommand = app.add_subcommand("land", "Show the cells the land description gives");
    landCommand->add_option("--data", options->data, "The data folder")->capture_default_str();
    // The list is checked while parsing, so an unknown view ends with exit code 2 before any land
    // is loaded. A new view must be added here as well as in PrintLandMap.
    landCommand->add_option("--show", options->show, "terrain, zones, cost or defense")
        ->capture_default_str()
        ->check(CLI::IsMember({"terrain", "zones", "cost", "defense"}));
    commands.push_back({landCommand, [options, &out, &err] {
                            return Reporting(err, [&] {
                                land::Land land = land::LoadLand(LandPath(options->data));
                                PrintLandMap(land::Rasterise(land), options->show, out);
                            });
                        }});

    CLI::App* portraits =
        app.add_subcommand("portraits", "Print the string table of portrait file names for the order of battle");
    // Binds the same field as the other two subcommands, which is harmless because one command
    // line can name just one of them.
    portraits->add_option("--data", options->data, "The data folder")->capture_default_str();
    commands.push_back({portraits, [options, &out, &err] {
                            return Reporting(err, [&] {
                                out << PortraitTable(
                                    ReadOrderOfBattle((std::filesystem::path(options->data) / "oob").string()));
                            });
                        }});
}

}  // namespace brvtool
