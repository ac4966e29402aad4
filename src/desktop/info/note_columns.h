#pragma once

#include <functional>
#include <string>
#include <vector>

class CMaskedBitmap;

// Figures in columns under a heading picture: a zone summary is headed by a strip with a
// flag over each side's numbers, and every line's figures must stand under those flags
// whatever the label in front of them. Tab stops cannot do this (their places follow the
// font, not the picture), so the numbers are placed by their measured widths.

// A span of x, right edge included.
struct ColumnSpan
{
    int left = 0;
    int right = 0;
};

// The heads of a heading picture: its runs of columns holding any pixel that is not
// transparent under its mask, left to right (gaps of two pixels or less belong to the run).
// A picture without a mask is one head.
std::vector<ColumnSpan> HeadSpans(const CMaskedBitmap& picture);

struct ColumnField
{
    std::string text;  // the figure without its padding blanks
    int left = 0;      // x of its left edge, the text's left edge being 0
    int width = 0;
};

struct ColumnLine
{
    std::string label;  // the text before the first tab, drawn at 0
    std::vector<ColumnField> fields;
};

// Lays out a text whose lines are "label<TAB>...figure<TAB>...figure": the n-th figure of a
// line ends at the right edge of head n, so the figures of a column are aligned on their
// last digits under their head. Should a figure reach into the next column it moves left,
// and should the label reach into the first column the figures move right, always keeping a
// blank's width between neighbours. measure gives a string's width in pixels.
// Empty (lay the text out as ordinary text) when no line has a figure, or a line has more
// figures than there are heads.
std::vector<ColumnLine> LayOutColumns(const std::string& text, const std::vector<ColumnSpan>& heads,
                                      const std::function<int(const std::string&)>& measure);
