// The historical orders of `brvtool build` on any text, checked against the authored scenarios;
// what is accepted becomes the game's script, which the game reads back.

#include "authored_data.h"
#include "core/sim/historical_script.h"
#include "core/toolkit/data_text.h"
#include "brvtool/script_orders.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const brvtool::BattleData& authored = AuthoredData();
    brvtool::ScenarioSet days;
    for (std::size_t i = 0; i < days.days.size() && i < authored.scenarios.size(); ++i)
        days.days[i] = &authored.scenarios[i];
    try {
        const auto orders = brvtool::ParseOrders(std::string_view(reinterpret_cast<const char*>(data), size),
                                                 "orders.txt", authored.oob, authored.raster, days);
        std::istringstream script(brvtool::ScriptText(orders));
        CHistoricalScript read;
        read.Read(script);
    } catch (const DataError&) {
    }
    return 0;
}
