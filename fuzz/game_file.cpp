// Loads arbitrary bytes as a game file.

#include "game_file_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CheckGameFile(std::span(data, size));
    return 0;
}
