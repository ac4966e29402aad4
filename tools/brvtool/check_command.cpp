/*
 * Registers the check subcommand, whose action loads the file into a fresh document and turns the
 * result into exit status 0 or 1.
 */
#include "brvtool/commands.h"

#include "core/game/brellhaven_doc.h"

#include <memory>

namespace brvtool {

void AddCheckCommand(CLI::App& app, std::ostream& /*out*/, std::ostream& err, std::vector<Command>& commands)
{
    // Parsing fills in the path and the action reads it, both after this function has returned, so
    // the action's copy of the pointer keeps the string alive.
    auto file = std::make_shared<std::string>();
    CLI::App* command = app.add_subcommand(
        "check", "Exit 0 when the game would load FILE; otherwise print what the game would say on standard error and exit 1");
    command->add_option("FILE", *file, "A saved game or scenario (.brv)")->required();
    commands.push_back({command, [file, &err] {
                            CBrellhavenDoc doc;
                            GameFileResult result = doc.LoadGame(*file);
                            if (result.ok)
                                return 0;
                            ReportFailure(err, "check", *file, result);
                            return 1;
                        }});
}

}  // namespace brvtool
