// Reads arbitrary bytes as what a peer sends over a network battle's connection: messages or
// the refusal, never a crash, a hang or an unbounded allocation, and every message read is
// sent again as the same bytes and reads back as the same message.
//
// The first byte of an input steers: its low bits choose the size of the pieces the stream
// arrives in, as a connection cuts it.

#include "core/net/messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t piece = std::size_t(1) << (data[0] & 0x0F);
    const std::span<const std::uint8_t> stream(data + 1, size - 1);
    net::CFrameReader reader;
    try {
        for (std::size_t at = 0; at < stream.size(); at += piece) {
            reader.Feed(stream.subspan(at, std::min(piece, stream.size() - at)));
            while (std::optional<net::Message> message = reader.Next()) {
                const std::vector<std::uint8_t> frame = net::EncodeFrame(*message);
                if (!(net::DecodeBody(std::span(frame).subspan(4)) == *message))
                    std::abort();
            }
        }
    } catch (const net::CMessageFault&) {
    }
    if (reader.Buffered() > net::kMaxBufferedBytes)
        std::abort();
    return 0;
}
