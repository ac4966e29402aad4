#pragma once

// What the game-file fuzz targets do with every input: load it as the game
// would, and for anything accepted make sure that the game can use it, save it
// and read its own save back to the same bytes.

#include "core/game/brellhaven_doc.h"

#include <cstdint>
#include <cstdlib>
#include <span>

inline void CheckGameFile(std::span<const std::uint8_t> bytes)
{
    CBrellhavenDoc doc;
    if (!doc.LoadGameBytes(bytes).ok)
        return;

    // A loaded game must let the board answer for every place a piece stands.
    const CWarGameBoard& board = doc.GetBoard();
    for (const auto& brigade : doc.GetBrigades()) {
        for (int which = 0; which < 2; ++which) {
            Point p = brigade->GetPoint(which);
            if (p.x < 0)
                continue;
            if (!board.GetCellAt(p) || !board.GetZoneAt(p.x, p.y))
                std::abort();
        }
    }

    const std::vector<std::uint8_t> saved = doc.StoreGame();
    CBrellhavenDoc again;
    if (!again.LoadGameBytes(saved).ok || again.StoreGame() != saved)
        std::abort();
}
