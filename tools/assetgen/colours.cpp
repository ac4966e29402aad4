/*
 * Turns full-colour pictures into indexed ones in two ways. IndexExactly keeps every colour and
 * throws when there are too many. IndexForPalette builds a 256-entry table with the system's
 * static colours at both ends and 236 entries of the picture's own between them; when the picture
 * has more colours than that, MedianCut reduces them, and Nearest then picks an entry for each
 * distinct colour. Both work on colours packed by Key, which ignores alpha.
 */
#include "assetgen/colours.h"

#include "core/toolkit/palette.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace assetgen {

namespace {

// Masks off the alpha byte, so pixels that differ only in alpha count as one colour.
std::uint32_t Key(QRgb p) { return p & 0xFFFFFF; }
Rgb FromKey(std::uint32_t k)
{
    return {static_cast<std::uint8_t>(k >> 16), static_cast<std::uint8_t>(k >> 8), static_cast<std::uint8_t>(k)};
}

struct Tally {
    std::uint8_t c[3];
    std::uint32_t count;
};

// A box is the range [begin, end) of the shared tally list. The boxes never overlap and together
// cover the whole list.
struct Box {
    std::size_t begin, end;
    int channel = 0;  // the channel with the longest extent
    int extent = 0;
    double weight = 0;
};

void Measure(Box& box, const std::vector<Tally>& t)
{
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    double n = 0;
    for (std::size_t i = box.begin; i < box.end; ++i) {
        for (int ch = 0; ch < 3; ++ch) {
            lo[ch] = std::min<int>(lo[ch], t[i].c[ch]);
            hi[ch] = std::max<int>(hi[ch], t[i].c[ch]);
        }
        n += t[i].count;
    }
    // Starting below zero lets channel 0 win even when the box holds a single colour and all its
    // extents are 0.
    box.extent = -1;
    for (int ch = 0; ch < 3; ++ch)
        if (hi[ch] - lo[ch] > box.extent) {
            box.extent = hi[ch] - lo[ch];
            box.channel = ch;
        }
    box.weight = n;
}

// Favours boxes that are both wide and common: extent 100 with 400 pixels scores 2000, extent 200
// with 64 pixels only 1600. A box of one colour cannot be split and gets -1.
double Score(const Box& b) { return b.end - b.begin < 2 ? -1 : b.extent * std::sqrt(b.weight); }

// Median cut over the distinct colours, weighted by how often they occur.
std::vector<Rgb> MedianCut(std::vector<Tally> tallies, std::size_t wanted)
{
    std::vector<Box> boxes{{0, tallies.size()}};
    Measure(boxes[0], tallies);
    while (boxes.size() < wanted) {
        auto it = std::max_element(boxes.begin(), boxes.end(),
                                   [](const Box& a, const Box& b) { return Score(a) < Score(b); });
        // Distinct colours differ in some channel, so a box of two or more scores above 0.
        // Stopping here means that each box is down to one colour.
        if (Score(*it) <= 0)
            break;
        Box box = *it;
        const int ch = box.channel;
        // Only this box's range is reordered, so the ranges of the other boxes stay valid.
        std::sort(tallies.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  tallies.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [ch](const Tally& a, const Tally& b) { return a.c[ch] < b.c[ch]; });
        double half = box.weight / 2, run = 0;
        std::size_t cut = box.begin + 1;
        // Cuts where half the pixels are reached, but leaves at least one colour on each side.
        // Counts 10, 1, 1, 1 are cut after the first; with 1, 1, 1, 10 the loop ends before the
        // last, which gets a box of its own.
        for (std::size_t i = box.begin; i < box.end - 1; ++i) {
            run += tallies[i].count;
            cut = i + 1;
            if (run >= half)
                break;
        }
        Box a{box.begin, cut}, b{cut, box.end};
        Measure(a, tallies);
        Measure(b, tallies);
        *it = a;
        // Adding a box can move the vector's storage, so the old slot has to be overwritten
        // through the iterator before this.
        boxes.push_back(b);
    }
    std::vector<Rgb> palette;
    for (const Box& box : boxes) {
        double s[3] = {0, 0, 0}, n = 0;
        for (std::size_t i = box.begin; i < box.end; ++i) {
            for (int ch = 0; ch < 3; ++ch)
                s[ch] += tallies[i].c[ch] * double(tallies[i].count);
            n += tallies[i].count;
        }
        // Each colour counts as often as it occurs, so the entry lies close to the box's common
        // colours.
        auto mean = [&](int ch) { return static_cast<std::uint8_t>(std::lround(s[ch] / n)); };
        palette.push_back({mean(0), mean(1), mean(2)});
    }
    return palette;
}

int Nearest(const std::vector<Rgb>& palette, Rgb c)
{
    int best = 0;
    long bestDistance = -1;
    for (std::size_t i = 0; i < palette.size(); ++i) {
        const long dr = palette[i].r - c.r, dg = palette[i].g - c.g, db = palette[i].b - c.b;
        // Green differences weigh most and blue least: a step of 10 costs 400 in green, 300 in red
        // and 200 in blue.
        const long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
        // Strictly smaller, so the first of equally near entries wins; IndexForPalette relies on
        // this for its search order.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

}  // namespace

const std::vector<Rgb>& StaticColours()
{
    static const std::vector<Rgb> colours = [] {
        std::vector<Rgb> c;
        // Takes half of the reserved colours from each end of the system palette and joins them in
        // one list, the low end first.
        for (int i = 0; i < 256; ++i)
            if (i < kReservedSystemColours / 2 || i >= 256 - kReservedSystemColours / 2) {
                const PaletteEntry e = SystemPaletteEntry(i);
                c.push_back({e.red, e.green, e.blue});
            }
        return c;
    }();
    return colours;
}

IndexedImage IndexExactly(const QImage& source, int maxColours, const std::vector<Rgb>& leading)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    out.palette = leading;
    std::unordered_map<std::uint32_t, std::uint8_t> index;
    // Leading colours keep their positions as indices. If one occurs twice, emplace keeps the
    // first.
    for (std::size_t i = 0; i < leading.size(); ++i)
        index.emplace((std::uint32_t{leading[i].r} << 16) | (leading[i].g << 8) | leading[i].b,
                      static_cast<std::uint8_t>(i));
    out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const std::uint32_t k = Key(image.pixel(x, y));
            auto it = index.find(k);
            if (it == index.end()) {
                // Leading colours count towards the limit even if the picture never uses them.
                // With a limit of 16 and none leading, the 17th distinct colour throws.
                if (static_cast<int>(out.palette.size()) >= maxColours)
                    throw std::runtime_error("picture has more colours than its depth holds");
                it = index.emplace(k, static_cast<std::uint8_t>(out.palette.size())).first;
                out.palette.push_back(FromKey(k));
            }
            out.pixels.push_back(it->second);
        }
    return out;
}

IndexedImage IndexForPalette(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    std::map<std::uint32_t, std::uint32_t> counts;  // ordered, so the table is the same every run
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[Key(image.pixel(x, y))];

    constexpr std::size_t kOwn = 236;
    std::vector<Rgb> own;
    if (counts.size() <= kOwn) {
        for (const auto& [k, n] : counts)
            own.push_back(FromKey(k));
    } else {
        std::vector<Tally> tallies;
        tallies.reserve(counts.size());
        for (const auto& [k, n] : counts) {
            const Rgb c = FromKey(k);
            tallies.push_back({{c.r, c.g, c.b}, n});
        }
        own = MedianCut(std::move(tallies), kOwn);
    }
    // Unused entries are filled with black, so that the second half of the static colours still
    // starts at 246.
    own.resize(kOwn, Rgb{});

    const auto& fixed = StaticColours();
    IndexedImage out;
    out.width = image.width();
    out.height = image.height();
    out.palette.assign(fixed.begin(), fixed.begin() + 10);
    out.palette.insert(out.palette.end(), own.begin(), own.end());
    out.palette.insert(out.palette.end(), fixed.begin() + 10, fixed.end());

    // The picture's own entries come first in the search, so an exact colour of the picture
    // never lands on a static entry the display may change.
    std::vector<Rgb> order(own);
    order.insert(order.end(), fixed.begin(), fixed.end());
    std::unordered_map<std::uint32_t, std::uint8_t> lookup;
    for (const auto& [k, n] : counts) {
        // Found once for each distinct colour, not for each pixel. After a median cut a colour may
        // still land on a static entry if that one is nearer than any of the picture's own.
        const int i = Nearest(order, FromKey(k));
        // This constant hides the vector of the same name. The search order differs from the table
        // order, so positions are translated: 0 becomes 10, 240 becomes 4, and 250 stays 250.
        constexpr int own = static_cast<int>(kOwn);
        int entry = i;  // the last ten static colours keep their place, 246..255
        if (i < own)
            entry = i + 10;
        else if (i - own < 10)
            entry = i - own;
        lookup.emplace(k, static_cast<std::uint8_t>(entry));
    }
    out.pixels.reserve(static_cast<std::size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.pixels.push_back(lookup.at(Key(image.pixel(x, y))));
    return out;
}

}  // namespace assetgen
