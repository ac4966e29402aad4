#pragma once

#include <cstdint>
#include <optional>
#include <vector>

// Logical palettes as a palette display knows them. A true-colour display ignores them, but the
// pictures still build them the way the game always has, so the colours stay reproducible.

// Flags of a palette entry.
inline constexpr std::uint8_t PC_RESERVED = 0x01;
inline constexpr std::uint8_t PC_EXPLICIT = 0x02;
inline constexpr std::uint8_t PC_NOCOLLAPSE = 0x04;

struct PaletteEntry
{
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;

    friend bool operator==(const PaletteEntry&, const PaletteEntry&) = default;
};

struct LogPalette
{
    std::uint16_t version = 0x300;
    std::vector<PaletteEntry> entries;
};

// A palette object a window owns and hands to the pictures it draws. It stays empty until the first
// picture loaded with it gives it colours; later pictures leave it alone.
class CPalette
{
public:
    bool HasPalette() const { return m_palette.has_value(); }
    const LogPalette* Get() const { return m_palette ? &*m_palette : nullptr; }
    void Attach(LogPalette palette) { m_palette = std::move(palette); }
    void DeleteObject() { m_palette.reset(); }

private:
    std::optional<LogPalette> m_palette;
};

// The display's reserved colours: ten at each end of the 256-entry system palette.
inline constexpr int kReservedSystemColours = 20;

// Entry of the system palette of a standard 256-colour display. The entries between the two
// reserved blocks belong to whichever program realised its palette last; here they are black.
PaletteEntry SystemPaletteEntry(int index);
