#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace brvtool {

// One side of a network battle without a window: `brvtool host FILE --port N` or
// `brvtool join HOST:PORT`, each with the side it commands.
struct NetworkRunOptions
{
    std::string file;       // host: the starting game
    std::string address;    // join: HOST:PORT
    std::uint16_t port = 0; // host
    std::string side = "union";
    std::string password;
    // The side's orders come from this player plan (brvtool/policies.h); none without it.
    std::string policy;
    bool firm = false;
    // Where the battle ends; the joiner's must be the host's when given.
    std::string until;
    int speed = 3;                     // host: the battle's speed
    std::optional<std::uint32_t> seed; // host
    // How long the host waits for a peer, and the joiner for the host, in seconds.
    int waitSeconds = 60;
    // The turns an order waits (0: from the round trip).
    int inputDelay = 0;
};

// Exit 0 when the battle reached its end (the outcome line on out), 1 when the peer dropped,
// the handshake was refused or no peer came in time (each with a message on err), 2 for a
// wrong command line.
int HostNetworkBattle(const NetworkRunOptions& options, std::ostream& out, std::ostream& err);
int JoinNetworkBattle(const NetworkRunOptions& options, std::ostream& out, std::ostream& err);

} // namespace brvtool
