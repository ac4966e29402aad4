#pragma once

#include <cstdint>
#include <string>

// The string table: every text the player sees, addressed by its resource id.
// It is compiled in from resources/strings.txt (see that file for the format).

// The entry with that id, or an empty string when the table has none.
std::string LoadResString(std::uint32_t id);

// True when the table has an entry with that id (an entry may be empty text).
bool HasResString(std::uint32_t id);
