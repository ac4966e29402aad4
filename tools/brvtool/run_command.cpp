/*
 * Registers the run and batch sub-commands, which play a game file's battle once or once for each
 * seed of a range. Both take the same play options through one helper, and each then adds its own.
 * Nothing is played while registering: the parser fills option objects shared with the stored
 * functions, and these read them when called. The two streams are held by reference and must
 * outlive the command list.
 */
#include "brvtool/batch_run.h"
#include "brvtool/commands.h"
#include "brvtool/headless_run.h"
#include "brvtool/policies.h"

#include <memory>

namespace brvtool {

namespace {

// A file name, not an empty one.
std::string NamedFile(const std::string& name)
{
    return name.empty() ? std::string("a file name is needed") : std::string();
}

// How the battle is played, for one battle or a batch of them.
void AddPlayOptions(CLI::App& command, RunOptions& options)
{
    // The parser keeps references to these fields and writes to them when it parses, so the
    // options object must still be there then. Both callers hold it through a shared pointer.
    command.add_option("FILE", options.file, "The game file")->required();
    // The default shown in the help is the value the field holds at this moment, so a default has
    // to be set before this call.
    command.add_option("--play", options.play, "historical or free")
        ->capture_default_str()
        ->check(CLI::IsMember({"historical", "free"}));
    command.add_option("--side", options.side, "The player's side: union, confederate or both")
        ->capture_default_str()
        ->check(CLI::IsMember({"union", "confederate", "both"}));
    // Kept so that --orders can name it below.
    CLI::Option* computerBoth = command.add_flag("--computer-both", options.computerBoth,
                                                 "In free play the computer commands both sides");
    command.add_option("--speed", options.speed, "Clock speed, 1 Turbo to 5 Gradual")
        ->capture_default_str()
        ->check(CLI::Range(1, 5));
    command.add_option("--until", options.until, "Battle time to stop at, as \"M/D/YY H:MM AM\" (or PM)")
        ->capture_default_str();
    command.add_option("--answer", options.answer, "The answer when a brigade asks whether to fire: yes or no")
        ->capture_default_str()
        ->check(CLI::IsMember({"yes", "no"}));
    command.add_option("--opponent", options.opponent,
                       "The computer's commander, classic or hard; with --computer-both one for both sides "
                       "or UNION,CONFEDERATE (classic when left out)");
    command.add_flag("--no-look-ahead", options.noLookAhead,
                     "The Hard opponent keeps its plan without playing the battle forward");
    // The check refuses only an empty plan, with the text of EmptyPlanFault. It does not look at
    // whether a plan of that name exists.
    command.add_option("--policy", options.policy,
                       "Free play: the player's side played by a plan (see below); with --side both one plan "
                       "for both or UNION,CONFEDERATE")
        ->check(CLI::Validator(
            [](const std::string& name) { return name.empty() ? EmptyPlanFault() : std::string(); }, ""));
    command.add_flag("--firm", options.firm, "The plans' foot stands until ordered back (disengagement order 2)");
    // This is the text that "see below" in the help of --policy points to.
    command.footer(PlanHelp());
    command.add_option("--script", options.script, "The historical script (default: the data folder's script.txt)");
    command.add_option("--history", options.history,
                       "The historical notes (default: the data folder's history.txt)");
    // Orders are for a player's side, and with --computer-both there is none, so the parser
    // refuses the two together.
    command
        .add_option("--orders", options.orders,
                    "The player's orders from a script, \"TIME | WHO | ORDER\" a line (docs/order_scripts.md)")
        ->excludes(computerBoth);
}

}  // namespace

void AddRunCommand(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    auto options = std::make_shared<RunOptions>();
    auto seed = std::make_shared<std::uint32_t>(0);
    CLI::App* run = app.add_subcommand("run", "Play a game file's battle without a window");
    AddPlayOptions(*run, *options);
    // The option itself is kept because the value cannot tell whether it was given: --seed 0 and
    // no --seed both leave 0 in the variable.
    CLI::Option* seedOption =
        run->add_option("--seed", *seed, "Start the battle generator at N (default: the game's own sequence)");
    run->add_option("--save", options->save, "Write the game file, and its replay beside it, at the end")
        ->check(NamedFile);
    run->add_option("--record", options->record, "Write the battle record (as saved beside a game) at the end");
    run->add_option("--events", options->events, "Write what happened as one JSON object a line");
    // The seed is handed on only if it was on the command line. Otherwise options->seed stays as
    // it was and the game's own sequence is used.
    commands.push_back({run, [options, seed, seedOption, &out, &err] {
                            if (seedOption->count() > 0) {
                                options->seed = *seed;
                            }
                            return RunBattle(*options, out, err);
                        }});

    auto batch = std::make_shared<BatchOptions>();
    // The default is text like any other answer, so it goes through ReadSeedRange as well.
    auto seeds = std::make_shared<std::string>("1-50");
    CLI::App* many =
        app.add_subcommand("batch", "Play a game file's battle once for each seed of a range, on all cores");
    // The play options land in the run settings inside the batch. The seed, save, record and
    // events options of run are not offered here.
    AddPlayOptions(*many, batch->run);
    many->add_option("--seeds", *seeds, "The seeds, as N or FIRST-LAST")->capture_default_str();
    many->add_option("--jobs", batch->jobs, "Worker processes (default: one per core)")->check(CLI::Range(1, 1024));
    commands.push_back({many, [batch, seeds, &out, &err] {
                            // The range is read when the command runs, not while parsing, and is
                            // put into the batch, so this must come before RunBatch. A fault ends
                            // with code 2 before any battle is played.
                            const std::string fault = ReadSeedRange(*seeds, *batch);
                            if (!fault.empty()) {
                                err << "brvtool batch: --seeds " << *seeds << ": " << fault << '\n';
                                return 2;
                            }
                            return RunBatch(*batch, out, err);
                        }});
}

}  // namespace brvtool
