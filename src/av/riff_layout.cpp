/*
 * Walks the chunk headers of a RIFF file and reports the first length that does not fit, as text.
 * RiffLayoutFault checks the outer header and the form, then WalkChunks steps from chunk to chunk
 * and calls itself for lists, each bounded by the list around it. Only headers are read, never the
 * chunks' contents, so the cost does not grow with the sound or pictures inside.
 */
#include "av/riff_layout.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <fstream>

namespace av {

namespace {

constexpr int kMaxListDepth = 8;

struct Reader
{
    std::ifstream& in;
    std::uint64_t fileSize;

    bool Read(std::uint64_t at, char* out, std::size_t n)
    {
        // Refused before the seek, so a read past the end does not put the stream into a failed
        // state.
        if (at + n > fileSize)
            return false;
        in.seekg(static_cast<std::streamoff>(at));
        return static_cast<bool>(in.read(out, static_cast<std::streamsize>(n)));
    }
};

std::uint32_t Le32(const char* p)
{
    return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24;
}

// The chunks from begin to end (the end of the list that holds them, or of the file).
std::string WalkChunks(Reader& r, std::uint64_t begin, std::uint64_t end, int depth)
{
    if (depth > kMaxListDepth)
        return "lists nested too deep";
    std::uint64_t at = begin;
    while (at + 8 <= end) {
        std::array<char, 12> head{};
        if (!r.Read(at, head.data(), 8))
            return {};
        const std::string_view id(head.data(), 4);
        // Held in 64 bits so that a size near 4 GB cannot wrap the sums below. Chunks start at
        // even offsets: one at 12 with size 5 is followed by one at 12 + 8 + 5 + 1 = 26.
        const std::uint64_t size = Le32(head.data() + 4);
        const std::uint64_t next = at + 8 + size + (size & 1);
        const bool fits = at + 8 + size <= end;
        if (id == "LIST") {
            if (size < 4 || !r.Read(at + 8, head.data() + 8, 4))
                return "a list without its type";
            const std::string_view type(head.data() + 8, 4);
            if (type == "movi")
                return {};  // the pictures and sound; what follows is read only if the list is whole
            if (!fits)
                return "list " + std::string(type) + " runs past its end";
            // The list is known to fit and to hold its type, so the inner range stays within this
            // one; a list of size 4 gives an empty range.
            if (std::string fault = WalkChunks(r, at + 12, at + 8 + size, depth + 1); !fault.empty())
                return fault;
        } else if (id == "data" || id == "idx1") {
            if (!fits)
                return {};  // cut short: the demuxer reads what is there
        } else if (!fits) {
            return "chunk " + std::string(id) + " runs past its end";
        }
        at = next;
    }
    return {};
}

}  // namespace

std::string RiffLayoutFault(const std::string& path, std::initializer_list<std::string_view> forms)
{
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in)
        return "cannot be read";
    const std::streamoff size = in.tellg();
    if (size < 12)
        return "too short";
    Reader r{in, static_cast<std::uint64_t>(size)};
    std::array<char, 12> head{};
    if (!r.Read(0, head.data(), head.size()) || std::string_view(head.data(), 4) != "RIFF")
        return "not a RIFF file";
    const std::string_view form(head.data() + 8, 4);
    bool known = false;
    for (std::string_view f : forms)
        known = known || f == form;
    if (!known)
        return "a RIFF file of another kind";
    // The declared size leaves out the first 8 bytes: 36 means a file of 44. If it claims more
    // than the file has, the file's own size is the limit.
    const std::uint64_t declared = 8 + static_cast<std::uint64_t>(Le32(head.data() + 4));
    return WalkChunks(r, 12, std::min<std::uint64_t>(declared, r.fileSize), 0);
}

}  // namespace av
