/*
 * Finds the horizontal extent of each head in a masked picture and places the figures of a tabbed
 * text under them. HeadSpans scans the mask for runs of opaque columns, and LayOutColumns takes
 * such spans together with a caller's measuring function. It cuts the text into lines and fields,
 * right-aligns each figure to its head, then shifts neighbours apart where they would collide. An
 * empty result tells the caller to draw the text in the ordinary way.
 */
#include "desktop/info/note_columns.h"

#include "desktop/gfx/masked_bitmap.h"

#include <algorithm>

namespace {

constexpr int kHeadGap = 2;

std::vector<std::string> Split(const std::string& text, char separator)
{
    // There is at least one part, even for empty text, so callers may use front() unchecked.
    // Adjacent separators give empty parts.
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos)
            return parts;
        start = end + 1;
    }
}

std::string Trimmed(const std::string& s)
{
    const auto first = s.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

std::vector<ColumnSpan> HeadSpans(const CMaskedBitmap& picture)
{
    const int width = picture.GetWidth();
    const int height = picture.GetHeight();
    if (!picture.IsLoaded() || width <= 0 || height <= 0)
        return {};
    if (!picture.HasMask())
        return {ColumnSpan{0, width - 1}};
    const QImage& mask = picture.Mask();
    std::vector<ColumnSpan> spans;
    for (int x = 0; x < width && x < mask.width(); ++x) {
        bool opaque = false;
        // Mask index 0 counts as opaque, and one such pixel is enough to settle the column.
        for (int y = 0; y < height && y < mask.height() && !opaque; ++y)
            opaque = mask.pixelIndex(x, y) == 0;
        if (!opaque)
            continue;
        // With a run ending at 10, an opaque column at 13 leaves a gap of 2 and extends it; one at
        // 14 starts a new head.
        if (!spans.empty() && x - spans.back().right - 1 <= kHeadGap)
            spans.back().right = x;
        else
            spans.push_back(ColumnSpan{x, x});
    }
    return spans;
}

std::vector<ColumnLine> LayOutColumns(const std::string& text, const std::vector<ColumnSpan>& heads,
                                      const std::function<int(const std::string&)>& measure)
{
    std::vector<ColumnLine> lines;
    bool anyField = false;
    for (std::string& line : Split(text, '\n')) {
        // Text with CR LF line ends would otherwise carry the carriage return into the last
        // figure.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> parts = Split(line, '\t');
        ColumnLine laid;
        laid.label = parts.front();
        for (std::size_t i = 1; i < parts.size(); ++i) {
            std::string figure = Trimmed(parts[i]);
            if (figure.empty())
                continue;  // consecutive tabs only padded the old tab-stop layout
            // One figure too many abandons the whole text, not just this line. The test also keeps
            // the index into heads in range below.
            if (laid.fields.size() == heads.size())
                return {};
            const int width = measure(figure);
            // The right edge is inclusive: under a head ending at 59, a figure 14 wide starts at
            // 46 and covers 46 to 59.
            const int left = heads[laid.fields.size()].right + 1 - width;
            laid.fields.push_back(ColumnField{std::move(figure), left, width});
        }
        anyField = anyField || !laid.fields.empty();
        // From the right, a wide figure pushes the ones before it left; then from the left,
        // a long label pushes them right. Either way a blank stays between neighbours.
        const int blank = measure(" ");
        // With a blank of 4, a second figure at 50 pulls a first one of width 12 from 40 to 34.
        for (std::size_t i = laid.fields.size(); i-- > 1;) {
            ColumnField& before = laid.fields[i - 1];
            before.left = std::min(before.left, laid.fields[i].left - blank - before.width);
        }
        // Continuing that case, a label 36 wide pushes the first figure back to 40. It then ends
        // at 52, so the second moves from 50 to 56. This pass runs last, so the label's room wins
        // over alignment with the heads.
        int end = laid.label.empty() ? 0 : measure(laid.label);
        for (ColumnField& field : laid.fields) {
            field.left = std::max(field.left, end + blank);
            end = field.left + field.width;
        }
        lines.push_back(std::move(laid));
    }
    if (!anyField)
        return {};
    return lines;
}
