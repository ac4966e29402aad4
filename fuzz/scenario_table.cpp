// A scenario table of `brvtool build` on any text, against the authored order of battle and
// land: a DataError or a placement of every brigade, never a crash.

#include "authored_data.h"
#include "core/toolkit/data_text.h"
#include "brvtool/scenario_data.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const brvtool::BattleData& authored = AuthoredData();
    try {
        const brvtool::ScenarioData scenario =
            brvtool::ParseScenario(std::string_view(reinterpret_cast<const char*>(data), size), "july1.txt",
                                   authored.oob, authored.land, authored.raster);
        if (scenario.brigades.size() != authored.oob.brigades.size())
            std::abort();
    } catch (const DataError&) {
    }
    return 0;
}
