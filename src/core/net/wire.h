#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace net {

// A message from the peer that is not what the protocol allows; what() says what was wrong,
// in words fit for the player.
class CMessageFault : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Little-endian fields into a growing buffer.
class CWireWriter
{
public:
    void U8(std::uint8_t v) { m_bytes.push_back(v); }
    void U16(std::uint16_t v);
    void U32(std::uint32_t v);
    void U64(std::uint64_t v);
    void I32(std::int32_t v) { U32(static_cast<std::uint32_t>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    // A length (16 bits) and the bytes; the caller keeps to the field's limit.
    void Text(std::string_view text);
    void Bytes(std::span<const std::uint8_t> bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
    }

    const std::vector<std::uint8_t>& Data() const { return m_bytes; }
    std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

private:
    std::vector<std::uint8_t> m_bytes;
};

// Reads fields from a message's bytes, each read checked against what is left: a field that
// runs past the end, a flag that is neither 0 nor 1 or a text over its limit throws
// CMessageFault naming the field.
class CWireReader
{
public:
    explicit CWireReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::uint8_t U8(const char* field);
    std::uint16_t U16(const char* field);
    std::uint32_t U32(const char* field);
    std::uint64_t U64(const char* field);
    std::int32_t I32(const char* field) { return static_cast<std::int32_t>(U32(field)); }
    bool Bool(const char* field);
    // A text of at most maxBytes bytes of printable UTF-8 (no control characters; tabs
    // neither): what the peer sends is shown to the player.
    std::string Text(const char* field, std::size_t maxBytes);
    void Bytes(const char* field, std::span<std::uint8_t> out);
    // A count of at most max items, each taking at least itemBytes bytes of what is left.
    std::size_t Count(const char* field, std::size_t max, std::size_t itemBytes);

    std::size_t Remaining() const { return m_bytes.size() - m_at; }
    // Nothing may follow the last field.
    void End(const char* message);

private:
    std::span<const std::uint8_t> Take(const char* field, std::size_t n);

    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at = 0;
};

// Whether text is printable UTF-8 without control characters.
bool IsPlainText(std::string_view text);

} // namespace net
