/*
 * Registers the host and join subcommands, the two ends of a network battle. Each has its own
 * options object, filled by CLI11 during parsing and handed by the stored callback to
 * HostNetworkBattle or JoinNetworkBattle. Options that both ends need come from one helper; speed,
 * seed and input delay are offered to the host alone.
 */
#include "brvtool/commands.h"
#include "brvtool/network_run.h"
#include "brvtool/policies.h"

#include <memory>

namespace brvtool {

namespace {

// The options object must outlive parsing and the callback, since CLI11 writes into its fields.
void AddSideOptions(CLI::App& command, NetworkRunOptions& options)
{
    command.add_option("--side", options.side, "The side this game commands: union or confederate")
        ->required()
        ->check(CLI::IsMember({"union", "confederate"}));
    command.add_option("--password", options.password,
                       "The battle's password (only a keyed hash of a challenge travels)");
    // An empty name is refused here because the later checks take an empty policy as no plan at
    // all, and the option would be passed over in silence.
    command
        .add_option("--policy", options.policy, "The side's orders come from a player plan (see run --help)")
        ->check(CLI::Validator(
            [](const std::string& name) { return name.empty() ? EmptyPlanFault() : std::string(); }, ""));
    command.add_flag("--firm", options.firm, "The plan's foot stands until ordered back");
    command.add_option("--wait", options.waitSeconds, "Seconds to wait for the other game")
        ->capture_default_str()
        ->check(CLI::Range(1, 3600));
    command.footer(
        "Exit status: 0 the battle reached its end (the outcome line of run); 1 the peer dropped, the\n"
        "handshake was refused or no peer came in time; 2 the command line is wrong.");
}

} // namespace

void AddNetworkCommands(CLI::App& app, std::ostream& out, std::ostream& err, std::vector<Command>& commands)
{
    auto hostOptions = std::make_shared<NetworkRunOptions>();
    // Holds the number apart from the optional in the options, so that "not given" stays distinct:
    // --seed 0 starts at 0, while leaving it out lets HostNetworkBattle use 1.
    auto seed = std::make_shared<std::uint32_t>(0);
    CLI::App* host = app.add_subcommand("host", "Offer a network battle on a port and play one side of it");
    host->add_option("FILE", hostOptions->file, "The starting game (a scenario or a saved game)")->required();
    host->add_option("--port", hostOptions->port, "The port to listen on, while waiting for the peer only")
        ->required()
        ->check(CLI::Range(1, 65535));
    // Only the port, speed and delay ranges are checked while parsing; a faulty time is found by
    // HostNetworkBattle, which returns 2.
    host->add_option("--until", hostOptions->until,
                     "Battle time the battle ends at, as \"M/D/YY H:MM AM\" (default: 7/4/00 8:00 AM)");
    host->add_option("--speed", hostOptions->speed, "The battle's speed, 1 Turbo to 5 Gradual")
        ->capture_default_str()
        ->check(CLI::Range(1, 5));
    CLI::Option* seedOption =
        host->add_option("--seed", *seed, "Start the battle generator at N (default 1)");
    host->add_option("--input-delay", hostOptions->inputDelay,
                     "Turns an order waits before it takes effect, 2 to 30 (default: from the round trip)")
        ->check(CLI::Range(2, 30));
    AddSideOptions(*host, *hostOptions);
    // The callback shares ownership of the options and the seed, but seedOption belongs to the
    // app, which must still exist when this runs.
    commands.push_back({host, [hostOptions, seed, seedOption, &out, &err] {
                            if (seedOption->count() > 0)
                                hostOptions->seed = *seed;
                            return HostNetworkBattle(*hostOptions, out, err);
                        }});

    auto joinOptions = std::make_shared<NetworkRunOptions>();
    CLI::App* join = app.add_subcommand("join", "Join a network battle and play one side of it");
    // Split later at its last colon; a port outside 1 to 65535 gives exit code 2.
    join->add_option("HOST:PORT", joinOptions->address, "Where the host listens")->required();
    // Left out, no end time is asked of the host.
    join->add_option("--until", joinOptions->until,
                     "Battle time the battle must end at; the host's is refused when it differs");
    AddSideOptions(*join, *joinOptions);
    commands.push_back(
        {join, [joinOptions, &out, &err] { return JoinNetworkBattle(*joinOptions, out, err); }});
}

} // namespace brvtool
