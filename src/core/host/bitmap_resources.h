#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Where the pictures compiled into the game come from. The desktop serves them from its resources;
// without a frontend there are none.
namespace host {

class IBitmapResources
{
public:
    virtual ~IBitmapResources() = default;
    // The bytes of bitmap resource id (a .BMP file), or nothing when the game has no such bitmap.
    virtual std::optional<std::vector<std::uint8_t>> Find(std::uint16_t id) = 0;
};

IBitmapResources& BitmapResources();
void SetBitmapResources(IBitmapResources* resources);

}  // namespace host
