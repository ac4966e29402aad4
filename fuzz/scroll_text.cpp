// The line reader of the scenes' scrolling texts on any bytes: every line within its length,
// and every character but the line breaks and carriage returns shown exactly once.

#include "core/toolkit/text_lines.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::size_t kMax = 59;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::istringstream in(text);
    std::string line, shown;
    std::size_t lines = 0;
    while (ReadTextLine(in, line, kMax)) {
        if (line.size() > kMax || ++lines > size)
            std::abort();
        shown += line;
    }
    std::string expected;
    for (char c : text)
        if (c != '\r' && c != '\n')
            expected.push_back(c);
    if (shown != expected)
        std::abort();
    return 0;
}
