#pragma once

#include "core/board/board_geometry.h"
#include "core/toolkit/geometry.h"

#include <array>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

// The names of the roads, cell by cell, read once from "roads.txt", so that the field notes
// can say by which road troops came up. Each line holds a row at column 0, a column at
// column 4 and the road's name from column 8; a cell keeps the first road given for it.
class CRoadNames
{
public:
    // Lines are read at most this many characters at a time.
    static constexpr std::size_t kLineChars = 255;
    // No field has more roads than this; further names are not read.
    static constexpr std::size_t kMaxRoads = 64;

    // Reads the table; a file that cannot be read leaves no names.
    void ReadFile(const std::string& path);
    void Read(std::istream& in);

    // The road through the cell of a board point; empty when there is none or the point is
    // off the map.
    const std::string& NameAt(Point p) const;
    std::size_t GetCount() const { return m_names.size(); }

private:
    std::vector<std::string> m_names;
    // 1 + index into m_names; 0 for no road.
    std::array<std::uint8_t, BOARD_ROWS * BOARD_COLUMNS> m_cells{};
    std::string m_none;
};
