/*
 * Cuts a stream into lines of bounded length.
 */
#include "core/toolkit/text_lines.h"

bool ReadTextLine(std::istream& in, std::string& line, std::size_t maxChars)
{
    line.clear();
    bool any = false;
    for (;;) {
        const int c = in.get();
        if (c == std::char_traits<char>::eof())
            return any;
        // Set before the character is examined, so an empty line still counts as read.
        any = true;
        if (c == '\n')
            return true;
        if (c == '\r')
            continue;
        line.push_back(static_cast<char>(c));
        if (line.size() >= maxChars) {
            // peek leaves the character in the stream, so the next piece loses nothing.
            while (in.peek() == '\r')
                in.get();
            if (in.peek() == '\n')
                in.get();
            return true;
        }
    }
}
