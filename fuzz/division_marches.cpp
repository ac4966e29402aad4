// The divisions' marches of `brvtool build` on any text, against the authored order of battle
// and land; what is accepted lays out the first day's arrivals as columns on their roads.

#include "authored_data.h"
#include "brvtool/arrivals.h"
#include "core/toolkit/data_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const brvtool::BattleData& authored = AuthoredData();
    try {
        const auto marches = brvtool::ParseMarches(std::string_view(reinterpret_cast<const char*>(data), size),
                                                   "marches.txt", authored.oob, authored.raster);
        brvtool::ScenarioData first = authored.scenarios.at(0);
        brvtool::PlaceArrivals(first, marches, authored.oob, authored.land, authored.raster);
    } catch (const DataError&) {
    }
    return 0;
}
