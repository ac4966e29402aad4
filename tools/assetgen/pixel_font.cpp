/*
 * Measures and draws short labels from a built-in table of glyphs five rows high. Both functions
 * walk the text with the same advance, the glyph's width plus one blank column, so a change to one
 * must be made in the other or the measured width no longer fits the drawing.
 */
#include "assetgen/pixel_font.h"

#include <array>
#include <map>
#include <string>

namespace assetgen {

namespace {

// Each glyph is five rows; its width is the length of its rows.
const std::map<char, std::array<std::string_view, 5>>& Glyphs()
{
    // Built on the first call and shared after that. The rows of a glyph must be equally long,
    // since its width is read from the first row alone.
    static const std::map<char, std::array<std::string_view, 5>> glyphs = {
        {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#", "##", ".#", ".#", ".#"}},
        {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
        {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
        {'J', {"..#", "..#", "..#", "#.#", ".#."}}, {'u', {"...", "#.#", "#.#", "#.#", "###"}},
        {'l', {"#", "#", "#", "#", "#"}},           {'y', {"#.#", "#.#", ".##", "..#", "##."}},
        {'I', {"###", ".#.", ".#.", ".#.", "###"}}, {'n', {"...", "##.", "#.#", "#.#", "#.#"}},
        {'O', {"###", "#.#", "#.#", "#.#", "###"}}, {'t', {".#.", "###", ".#.", ".#.", ".##"}},
        {'A', {".#.", "#.#", "###", "#.#", "#.#"}}, {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'P', {"##.", "#.#", "##.", "#..", "#.."}}, {' ', {"..", "..", "..", "..", ".."}},
    };
    return glyphs;
}

}  // namespace

int PixelTextWidth(std::string_view text)
{
    int width = 0;
    for (char c : text) {
        auto it = Glyphs().find(c);
        width += (it == Glyphs().end() ? 2 : static_cast<int>(it->second[0].size())) + 1;
    }
    // The last letter needs no gap after it: "10" measures (2 + 1) + (3 + 1) - 1 = 6. Empty text
    // gives 0, not -1.
    return width > 0 ? width - 1 : 0;
}

void PixelText(QImage& image, int x, int y, std::string_view text, QRgb colour)
{
    for (char c : text) {
        auto it = Glyphs().find(c);
        if (it == Glyphs().end()) {
            // The same 2 + 1 columns that PixelTextWidth counts for an unknown letter.
            x += 3;
            continue;
        }
        const auto& rows = it->second;
        for (int r = 0; r < 5; ++r)
            for (int col = 0; col < static_cast<int>(rows[r].size()); ++col)
                if (rows[r][col] == '#' && image.rect().contains(x + col, y + r))
                    image.setPixel(x + col, y + r, colour);
        x += static_cast<int>(rows[0].size()) + 1;
    }
}

}  // namespace assetgen
