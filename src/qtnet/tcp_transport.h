#pragma once

#include "core/net/transport.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <memory>
#include <string>

namespace qtnet {

// A network battle's connection over TCP. It needs no event loop: what has arrived is read
// when the session asks, what is sent is written out as far as the socket takes it.
class CTcpTransport final : public net::ITransport
{
public:
    explicit CTcpTransport(std::unique_ptr<QTcpSocket> socket);
    ~CTcpTransport() override;

    bool Send(std::span<const std::uint8_t> bytes) override;
    std::size_t Receive(std::span<std::uint8_t> into) override;
    bool IsOpen() const override;
    void Close() override;

    // Waits up to ms for bytes from the other end (or its close), for a loop with nothing to do.
    void WaitForData(int ms);
    // The other end's address and port, for the status bar.
    std::string PeerText() const;

private:
    std::unique_ptr<QTcpSocket> m_socket;
};

// Listens on one port of every address while the host waits for its peer, and on no other.
// Accept takes one peer and lets nobody else in until Resume (its handshake failed) or
// StopListening (the battle began, or the host gave up).
class CTcpHost
{
public:
    // Starts listening; false (and why) when the port cannot be had. Port 0 takes any free one.
    bool Listen(std::uint16_t port, std::string* why);
    std::uint16_t Port() const;
    bool IsListening() const { return m_server.isListening(); }
    // The peer that connected within waitMs, or null.
    std::unique_ptr<CTcpTransport> Accept(int waitMs);
    void Resume() { m_server.resumeAccepting(); }
    void StopListening() { m_server.close(); }

private:
    QTcpServer m_server;
};

// Connects to a host within waitMs, or returns null (and why).
std::unique_ptr<CTcpTransport> ConnectTo(const std::string& host, std::uint16_t port, int waitMs,
                                         std::string* why);

} // namespace qtnet
