#pragma once

#include "core/net/transport.h"

namespace qtnet {

// HMAC-SHA-256 by Qt's QMessageAuthenticationCode; nonces from the system's secure source.
class CQtKeyedHash final : public net::IKeyedHash
{
public:
    std::array<std::uint8_t, 32> Mac(std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> message) const override;
    void Fill(std::span<std::uint8_t> out) override;
};

} // namespace qtnet
