/*
 * Bridges byte spans to Qt's message authentication code and random generator, keeping no state
 * between calls.
 */
#include "qtnet/keyed_hash.h"

#include <QByteArray>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

#include <algorithm>

namespace qtnet {

namespace {

// Makes a deep copy, so wiping the key's copy in Mac leaves the caller's bytes as they were.
QByteArray Copy(std::span<const std::uint8_t> bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

std::array<std::uint8_t, 32> CQtKeyedHash::Mac(std::span<const std::uint8_t> key,
                                               std::span<const std::uint8_t> message) const
{
    QByteArray keyBytes = Copy(key);
    const QByteArray mac =
        QMessageAuthenticationCode::hash(Copy(message), keyBytes, QCryptographicHash::Sha256);
    // The key was the password: no copy of it is left behind.
    keyBytes.fill('\0');
    std::array<std::uint8_t, 32> out{};
    // SHA-256 gives 32 bytes; the bound keeps a shorter result from being read past its end.
    std::copy_n(reinterpret_cast<const std::uint8_t*>(mac.constData()), std::min<qsizetype>(mac.size(), 32),
                out.begin());
    return out;
}

void CQtKeyedHash::Fill(std::span<std::uint8_t> out)
{
    QRandomGenerator* secure = QRandomGenerator::system();
    // The bound of 256 is exclusive, giving bytes from 0 to 255.
    for (std::uint8_t& b : out)
        b = static_cast<std::uint8_t>(secure->bounded(256));
}

} // namespace qtnet
