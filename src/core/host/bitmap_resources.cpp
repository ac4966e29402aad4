#include "core/host/bitmap_resources.h"

namespace host {
namespace {

class NoBitmaps final : public IBitmapResources
{
public:
    std::optional<std::vector<std::uint8_t>> Find(std::uint16_t) override { return std::nullopt; }
};

NoBitmaps g_noBitmaps;
IBitmapResources* g_resources = &g_noBitmaps;

}  // namespace

IBitmapResources& BitmapResources()
{
    return *g_resources;
}

void SetBitmapResources(IBitmapResources* resources)
{
    g_resources = resources ? resources : &g_noBitmaps;
}

}  // namespace host
