#include "brvtool/commands.h"
#include "brvtool/headless_run.h"

#include <memory>

namespace brvtool {

void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    auto options = std::make_shared<RunOptions>();
    CLI::App* run = app.add_subcommand("run", "Play a game file's battle without a window");
    run->add_option("FILE", options->file, "The game file")->required();
    run->add_option("--play", options->play, "historical or free")
        ->capture_default_str()
        ->check(CLI::IsMember({"historical", "free"}));
    run->add_option("--side", options->side, "The player's side: union, confederate or both")
        ->capture_default_str()
        ->check(CLI::IsMember({"union", "confederate", "both"}));
    run->add_flag("--computer-both", options->computerBoth, "In free play the computer commands both sides");
    run->add_option("--speed", options->speed, "Clock speed, 1 Turbo to 5 Gradual")
        ->capture_default_str()
        ->check(CLI::Range(1, 5));
    run->add_option("--until", options->until, "Battle time to stop at, as \"M/D/YY H:MM AM\"")->capture_default_str();
    run->add_option("--answer", options->answer, "The answer when a brigade asks whether to fire: yes or no")
        ->capture_default_str()
        ->check(CLI::IsMember({"yes", "no"}));
    run->add_option("--save", options->save, "Write the game file at the end");
    run->add_option("--record", options->record, "Write the battle record (as saved beside a game) at the end");
    run->add_option("--events", options->events, "Write what happened as one JSON object a line");
    run->add_option("--script", options->script, "The historical script (default: the data folder's script.txt)");
    run->add_option("--history", options->history,
                    "The historical notes (default: the data folder's history.txt)");
    commands.push_back({run, [options, &out, &err] { return RunBattle(*options, out, err); }});
}

}  // namespace brvtool
