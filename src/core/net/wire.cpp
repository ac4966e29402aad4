/*
 * Turns numbers, flags and texts into bytes with the low byte first, and reads them back under
 * checks. Nothing in the bytes names a field or its type, so a reader must ask for the fields in
 * the order they were written. Reads go through CWireReader::Take, which moves a single cursor
 * forward and throws CMessageFault when the bytes run out. End then confirms that the whole
 * message was used.
 */
#include "core/net/wire.h"

#include "core/toolkit/format.h"

namespace net {

void CWireWriter::U16(std::uint16_t v)
{
    U8(static_cast<std::uint8_t>(v));
    U8(static_cast<std::uint8_t>(v >> 8));
}

void CWireWriter::U32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        U8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void CWireWriter::U64(std::uint64_t v)
{
    for (int i = 0; i < 8; ++i)
        U8(static_cast<std::uint8_t>(v >> (8 * i)));
}

void CWireWriter::Text(std::string_view text)
{
    U16(static_cast<std::uint16_t>(text.size()));
    Bytes(std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// The result points into the message's own bytes, so it is good only while they live. Comparing n
// with what is left, instead of adding it to m_at, cannot overflow. When it throws, the cursor has
// not moved.
std::span<const std::uint8_t> CWireReader::Take(const char* field, std::size_t n)
{
    if (n > Remaining())
        throw CMessageFault(StrFormat("The message ends inside its %s.", field));
    const std::span<const std::uint8_t> part = m_bytes.subspan(m_at, n);
    m_at += n;
    return part;
}

std::uint8_t CWireReader::U8(const char* field)
{
    return Take(field, 1)[0];
}

std::uint16_t CWireReader::U16(const char* field)
{
    const auto b = Take(field, 2);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint32_t CWireReader::U32(const char* field)
{
    const auto b = Take(field, 4);
    // Starts at the last byte, so the first ends up lowest: 78 56 34 12 in hex gives 0x12345678.
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | b[static_cast<std::size_t>(i)];
    return v;
}

std::uint64_t CWireReader::U64(const char* field)
{
    const auto b = Take(field, 8);
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | b[static_cast<std::size_t>(i)];
    return v;
}

bool CWireReader::Bool(const char* field)
{
    const std::uint8_t v = U8(field);
    if (v > 1)
        throw CMessageFault(StrFormat("The message's %s is %d, neither yes (1) nor no (0).", field, int(v)));
    return v == 1;
}

std::string CWireReader::Text(const char* field, std::size_t maxBytes)
{
    const std::uint16_t n = U16(field);
    // Checked before the bytes are taken, so an overlong text is reported as such even when the
    // message is also cut short.
    if (n > maxBytes)
        throw CMessageFault(StrFormat("The message's %s is %d bytes long; at most %d are allowed.", field,
                                      int(n), int(maxBytes)));
    const auto b = Take(field, n);
    std::string text(reinterpret_cast<const char*>(b.data()), b.size());
    if (!IsPlainText(text))
        throw CMessageFault(StrFormat("The message's %s is not plain text.", field));
    return text;
}

void CWireReader::Bytes(const char* field, std::span<std::uint8_t> out)
{
    const auto b = Take(field, out.size());
    std::copy(b.begin(), b.end(), out.begin());
}

std::size_t CWireReader::Count(const char* field, std::size_t max, std::size_t itemBytes)
{
    const std::uint16_t n = U16(field);
    if (n > max)
        throw CMessageFault(
            StrFormat("The message holds %d %s; at most %d are allowed.", int(n), field, int(max)));
    // Dividing avoids the overflow a product could have. With 10 bytes left and items of 4, 10 / 4
    // = 2, so a count of 3 is refused before the caller makes room for it.
    if (itemBytes != 0 && n > Remaining() / itemBytes)
        throw CMessageFault(StrFormat("The message ends inside its %s.", field));
    return n;
}

void CWireReader::End(const char* message)
{
    if (Remaining() != 0)
        throw CMessageFault(StrFormat("The %s message has %d bytes too many.", message, int(Remaining())));
}

bool IsPlainText(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        // A plain char may be signed; without the cast, bytes from 0x80 up could be negative and
        // fail the test for control characters.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F)
            return false;
        if (c < 0x80) {
            ++i;
            continue;
        }
        // The length of the sequence and the smallest code point it may carry (no overlong
        // forms), then its continuation bytes.
        std::size_t len = 0;
        std::uint32_t cp = 0;
        std::uint32_t least = 0;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F, least = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F, least = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07, least = 0x10000;
        } else {
            // A continuation byte with no lead before it, or a byte from 0xF8 up.
            return false;
        }
        if (i + len > text.size())
            return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto d = static_cast<unsigned char>(text[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            // Each continuation byte adds six bits: E2 82 AC starts at 2, becomes 0x82 and ends as
            // 0x20AC.
            cp = (cp << 6) | (d & 0x3F);
        }
        // C1 controls, surrogates and beyond Unicode are not text.
        if (cp < least || (cp >= 0x80 && cp < 0xA0) || (cp >= 0xD800 && cp < 0xE000) || cp > 0x10FFFF)
            return false;
        i += len;
    }
    return true;
}

} // namespace net
