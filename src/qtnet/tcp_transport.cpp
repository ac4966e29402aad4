/*
 * Moves bytes between two peers through a QTcpSocket that is polled rather than driven by signals.
 * One end gets its transport from CTcpHost::Accept after Listen, the other from ConnectTo, and the
 * transport owns its socket from then on. Sending only hands bytes to Qt's buffer and flushes
 * once, so later Receive calls also push out what is still waiting.
 */
#include "qtnet/tcp_transport.h"

#include <QHostAddress>

namespace qtnet {

CTcpTransport::CTcpTransport(std::unique_ptr<QTcpSocket> socket) : m_socket(std::move(socket))
{
    // Turns are small and each is waited for: no coalescing delay.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
}

CTcpTransport::~CTcpTransport()
{
    Close();
}

bool CTcpTransport::Send(std::span<const std::uint8_t> bytes)
{
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        return false;
    // Success means Qt's buffer took every byte, not that the peer has them.
    if (m_socket->write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
        static_cast<qint64>(bytes.size()))
        return false;
    m_socket->flush();
    return true;
}

std::size_t CTcpTransport::Receive(std::span<std::uint8_t> into)
{
    // Without an event loop the socket learns of new bytes only when asked.
    if (m_socket->bytesAvailable() == 0 && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->waitForReadyRead(0);
    if (m_socket->bytesToWrite() > 0)
        m_socket->flush();
    if (!m_socket->isOpen())
        return 0;
    // Nothing waiting, an ended connection and a read error all give 0; IsOpen tells whether more
    // can come.
    const qint64 n = m_socket->read(reinterpret_cast<char*>(into.data()), static_cast<qint64>(into.size()));
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

bool CTcpTransport::IsOpen() const
{
    // Bytes that arrived before the peer hung up keep this true until Receive has drained them.
    return m_socket->state() == QAbstractSocket::ConnectedState || m_socket->bytesAvailable() > 0;
}

void CTcpTransport::Close()
{
    if (m_socket->state() == QAbstractSocket::ConnectedState) {
        m_socket->flush();
        // Gives buffered bytes up to a second to leave while still connected; the destructor can
        // block here too.
        m_socket->waitForBytesWritten(1000);
        m_socket->disconnectFromHost();
    }
    m_socket->close();
}

void CTcpTransport::WaitForData(int ms)
{
    if (m_socket->bytesAvailable() == 0 && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->waitForReadyRead(ms);
}

std::string CTcpTransport::PeerText() const
{
    return (m_socket->peerAddress().toString() + ":" + QString::number(m_socket->peerPort())).toStdString();
}

bool CTcpHost::Listen(std::uint16_t port, std::string* why)
{
    // One peer: nobody else is let in while it plays.
    m_server.setMaxPendingConnections(1);
    if (m_server.listen(QHostAddress::Any, port))
        return true;
    if (why)
        *why = m_server.errorString().toStdString();
    return false;
}

std::uint16_t CTcpHost::Port() const
{
    return m_server.serverPort();
}

std::unique_ptr<CTcpTransport> CTcpHost::Accept(int waitMs)
{
    if (!m_server.hasPendingConnections() && !m_server.waitForNewConnection(waitMs))
        return nullptr;
    QTcpSocket* socket = m_server.nextPendingConnection();
    if (!socket)
        return nullptr;
    // The server is the parent of the sockets it hands out and would delete this one when
    // destroyed; unparented, it belongs to the unique_ptr alone.
    socket->setParent(nullptr);
    m_server.pauseAccepting();
    return std::make_unique<CTcpTransport>(std::unique_ptr<QTcpSocket>(socket));
}

std::unique_ptr<CTcpTransport> ConnectTo(const std::string& host, std::uint16_t port, int waitMs,
                                         std::string* why)
{
    auto socket = std::make_unique<QTcpSocket>();
    // Only starts the lookup and connection; the wait below carries both through, up to waitMs.
    socket->connectToHost(QString::fromStdString(host), port);
    if (!socket->waitForConnected(waitMs)) {
        if (why)
            *why = socket->errorString().toStdString();
        return nullptr;
    }
    return std::make_unique<CTcpTransport>(std::move(socket));
}

} // namespace qtnet
