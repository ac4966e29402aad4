/*
 * Holds the installed source of bitmap resources; until one is set, or after null is set, Find
 * answers nothing and callers take their no-bitmap path.
 */
#include "core/host/bitmap_resources.h"

#include "core/host/service_slot.h"

namespace host {
namespace {

class NoBitmaps final : public IBitmapResources
{
public:
    std::optional<std::vector<std::uint8_t>> Find(std::uint16_t) override { return std::nullopt; }
};

constinit ServiceSlot<IBitmapResources, NoBitmaps> g_resources;

}  // namespace

IBitmapResources& BitmapResources()
{
    return g_resources.Get();
}

void SetBitmapResources(IBitmapResources* resources)
{
    g_resources.Set(resources);
}

}  // namespace host
