#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>
#include <string>

class CBrellhavenDoc;

namespace brvtool {

// Everything a loaded game holds, as JSON: clock, battle manager, cells, zones,
// armies, corps, divisions and brigades. fileBytes are the bytes it was loaded
// from, for the two clock fields that loading reads past.
// Game texts are single-byte characters (names, notes); JSON wants UTF-8.
std::string Utf8(const std::string& text);

nlohmann::ordered_json GameToJson(const CBrellhavenDoc& doc, std::span<const std::uint8_t> fileBytes);

}  // namespace brvtool
