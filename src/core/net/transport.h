#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace net {

// A connection to the other game: an ordered stream of bytes each way, as a TCP connection is.
// The lockstep never waits on it: Receive gives what has arrived, Send queues.
class ITransport
{
public:
    virtual ~ITransport() = default;
    // Queues the bytes; false when the connection is gone.
    virtual bool Send(std::span<const std::uint8_t> bytes) = 0;
    // Copies what has arrived into `into` (at most its size) and returns how much.
    virtual std::size_t Receive(std::span<std::uint8_t> into) = 0;
    // False once either end closed or the connection dropped (what had arrived may still be
    // received).
    virtual bool IsOpen() const = 0;
    virtual void Close() = 0;
};

// The keyed hash of the password's challenge and a source of nonces, given by the program (the
// core has no cryptography of its own).
class IKeyedHash
{
public:
    virtual ~IKeyedHash() = default;
    // HMAC-SHA-256 of message under key.
    virtual std::array<std::uint8_t, 32> Mac(std::span<const std::uint8_t> key,
                                             std::span<const std::uint8_t> message) const = 0;
    // Random bytes from a secure source.
    virtual void Fill(std::span<std::uint8_t> out) = 0;
};

} // namespace net
