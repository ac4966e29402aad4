#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <span>

class CBrellhavenDoc;

namespace brvtool {

// Everything a loaded game holds, as JSON: clock, battle manager, cells, zones,
// armies, corps, divisions and brigades. fileBytes are the bytes it was loaded
// from, for the two clock fields that loading reads past.
nlohmann::ordered_json GameToJson(const CBrellhavenDoc& doc, std::span<const std::uint8_t> fileBytes);

}  // namespace brvtool
