#pragma once

#include <cstdint>

// Casualties of one side: what a volley or shell cost, or what a cell or zone
// has tallied. Per-side pairs are indexed by side (0 Union, 1 Confederate).
struct CasualtyRecord
{
    std::uint16_t m_spare = 0;  // never set by the game; zones carry it in files
    std::uint16_t m_dead = 0;
    std::uint16_t m_wounded = 0;
    std::uint16_t m_missing = 0;
    std::uint32_t m_total = 0;

    friend bool operator==(const CasualtyRecord&, const CasualtyRecord&) = default;
};
