#include "brvtool/commands.h"

#include "brvtool/land_map.h"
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

}  // namespace

void AddDataCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    struct LandOptions
    {
        std::string data = "data";
        std::string show = "terrain";
    };
    auto landOptions = std::make_shared<LandOptions>();
    CLI::App* landCommand = app.add_subcommand("land", "Show the cells the land description gives");
    landCommand->add_option("--data", landOptions->data, "The data folder")->capture_default_str();
    landCommand->add_option("--show", landOptions->show, "terrain, zones, cost or defense")
        ->capture_default_str()
        ->check(CLI::IsMember({"terrain", "zones", "cost", "defense"}));
    commands.push_back({landCommand, [landOptions, &out, &err] {
                            try {
                                land::Land land = land::LoadLand(LandPath(landOptions->data));
                                PrintLandMap(land::Rasterise(land), landOptions->show, out);
                                return 0;
                            } catch (const DataError& e) {
                                err << e.what() << '\n';
                                return 1;
                            }
                        }});
}

}  // namespace brvtool
