// The land reader and the rasteriser on any text: a mistake is a DataError, never a crash.

#include "core/board/land.h"
#include "core/toolkit/data_text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        land::Land land = land::ReadLand(text, "land.txt");
        std::size_t points = 0;
        for (const auto& h : land.heights)
            points += h.spine.size();
        for (const auto& r : land.roads)
            points += r.points.size();
        for (const auto& w : land.waters)
            points += w.points.size();
        for (const auto& a : land.woods)
            points += a.outline.size();
        for (const auto& a : land.towns)
            points += a.outline.size();
        for (const auto& z : land.zones)
            points += z.outline.size();
        // Rasterising walks every cell over every feature; keep each run short.
        if (points + land.crossings.size() > 400)
            return 0;
        land::LandRaster raster = land::Rasterise(land);
        for (int zone = 1; zone <= raster.ZoneCount(); ++zone)
            raster.ZoneOutline(zone);
    } catch (const DataError&) {
    }
    return 0;
}
