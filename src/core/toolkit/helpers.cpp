/*
 * Small shared routines for text clean-up, rounding, plane geometry and files. Most of them depend
 * on their arguments alone; ModuleFolder and FileReadable ask the file system. The geometry takes
 * integer points, computes in double or 64-bit values to avoid overflow in the differences, and
 * returns to integers, often through RoundHalfAway.
 */
#include "core/toolkit/helpers.h"

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>

bool g_bShowErrors = false;

RgbColour ColourByIndex(int index)
{
    static constexpr RgbColour kColours[16] = {
        {255, 255, 255}, {255, 0, 0},     {128, 0, 0},     {0, 255, 0},   {0, 128, 0},   {255, 255, 0},
        {128, 128, 0},   {0, 0, 255},     {0, 0, 128},     {0, 255, 255}, {0, 128, 128}, {255, 0, 255},
        {128, 0, 128},   {192, 192, 192}, {128, 128, 128}, {0, 0, 0},
    };
    // An index outside the table gives entry 0, white.
    return index >= 0 && index < 16 ? kColours[index] : kColours[0];
}

std::string FormatThousands(long long value)
{
    std::string text = std::to_string(value);
    // Working from the right keeps the positions still to come valid. The digit test prevents a
    // comma after the sign: -123456 becomes -123,456, not -,123,456.
    for (std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(text.size()) - 3; pos > 0; pos -= 3) {
        char before = text[static_cast<std::size_t>(pos - 1)];
        if (before >= '0' && before <= '9')
            text.insert(static_cast<std::size_t>(pos), 1, ',');
    }
    return text;
}

void TrimSpaces(std::string& text)
{
    std::size_t end = text.find_last_not_of(' ');
    if (end == std::string::npos) {
        text.clear();
        return;
    }
    text.erase(end + 1);
    text.erase(0, text.find_first_not_of(' '));
}

void StripLineBreaks(std::string& text)
{
    std::erase_if(text, [](char c) { return c == '\r' || c == '\n'; });
}

std::int32_t RoundHalfAway(double x)
{
    constexpr double kLo = std::numeric_limits<std::int32_t>::min();
    constexpr double kHi = std::numeric_limits<std::int32_t>::max();
    double r = x > 0 ? std::trunc(x + 0.5) : std::trunc(x - 0.5);
    // Converting NaN to an integer is undefined, so it is caught before the cast. Halves move away
    // from zero: 2.5 gives 3 and -2.5 gives -3.
    if (std::isnan(r))
        return 0;
    return static_cast<std::int32_t>(Clamp(kLo, kHi, r));
}

std::int32_t Percent(std::int32_t a, std::int32_t b)
{
    // The product is formed in 64 bits, and adding 50 rounds a positive result to the nearest: 33
    // and 50 give 1700 / 100 = 17.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(a) * b + 50) / 100);
}

int AngleDeg(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2)
        return 0;
    // The result lies in -180..180. With y growing downward, a point straight below gives 90.
    return RoundHalfAway(std::atan2(static_cast<double>(y2) - y1, static_cast<double>(x2) - x1) *
                         57.29577951308232);
}

int CompassFromMath(int a)
{
    // Turns a counter-clockwise angle from east into a clockwise one from north: 0 gives 90 and
    // 180 gives 270. Using 450 instead of 90 keeps the result from going negative for angles up to
    // 450.
    return (450 - a) % 360;
}

int Distance(int x1, int y1, int x2, int y2)
{
    double dx = static_cast<double>(x2) - x1;
    double dy = static_cast<double>(y2) - y1;
    return static_cast<int>(std::sqrt(dx * dx + dy * dy) + 0.5);
}

int ApproxDistance(int x1, int y1, int x2, int y2)
{
    std::int64_t dx = std::llabs(static_cast<std::int64_t>(x2) - x1);
    std::int64_t dy = std::llabs(static_cast<std::int64_t>(y2) - y1);
    std::int64_t s = dx + dy;
    // Works out to the longer side plus about 3/8 of the shorter, without a square root. Sides 30
    // and 40 give 70 - 18 = 52 where the true distance is 50; along an axis it is exact.
    return static_cast<int>(s + ((std::llabs(dx - dy) - s) * 5) / 16);
}

Point PointAlong(int x1, int y1, int x2, int y2, int d)
{
    int length = Distance(x1, y1, x2, y2);
    // Coinciding points have no direction, and the division below needs a length other than 0. A d
    // beyond the length gives a point past the second one.
    if (length == 0)
        return {x1, y1};
    std::int64_t dx = static_cast<std::int64_t>(x2) - x1;
    std::int64_t dy = static_cast<std::int64_t>(y2) - y1;
    return {static_cast<std::int32_t>(x1 + dx * d / length), static_cast<std::int32_t>(y1 + dy * d / length)};
}

Point PolarPoint(int x, int y, double angle, double dist)
{
    double theta = angle * 0.017453293;
    return {x + RoundHalfAway(dist * std::cos(theta)), y + RoundHalfAway(dist * std::sin(theta))};
}

int SideOfLine(int x, int y, double slope, double intercept, int tolerance)
{
    // With slope 0.5, intercept 10 and x 20 the line is at 20; a tolerance of 2 then gives 0 for y
    // from 18 to 22.
    int e = RoundHalfAway(x * slope + intercept);
    if (y < e - tolerance)
        return -1;
    if (y > e + tolerance)
        return 1;
    return 0;
}

bool CornerInRect(const Rect& rect, int left, int top, int right, int bottom)
{
    // Only corners are tested, so a larger rectangle that encloses rect completely gives false.
    return rect.Contains(left, top) || rect.Contains(right, top) || rect.Contains(left, bottom) ||
           rect.Contains(right, bottom);
}

std::string ModuleFolder()
{
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // The added file name is a placeholder that parent_path removes again, leaving the current
    // directory.
    if (ec || exe.empty())
        exe = std::filesystem::current_path(ec) / "brellhaven";
    std::string folder = exe.parent_path().string();
    // A program in the root folder yields an empty string, so that appending "/" and a name still
    // gives a correct path.
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return folder;
}

bool FileReadable(const std::string& path)
{
    std::error_code ec;
    // A folder opens for reading on this system but holds no data to read.
    if (std::filesystem::is_directory(path, ec))
        return false;
    std::ifstream file(path, std::ios::binary);
    return file.is_open();
}
