#pragma once

#include "core/host/message_box.h"
#include "core/toolkit/format.h"
#include "core/toolkit/geometry.h"

#include <cstdint>
#include <string>
#include <string_view>

// Small shared functions: message boxes, the colour table, integer map geometry, text
// clean-up of data lines and number formatting. The random range lives in random.h.

// Toolkit diagnostics (pictures, devices, sound tables) are shown only while this is on.
// Off at start; the designer's "Show Error Messages" toggles it; never saved.
extern bool g_bShowErrors;

struct RgbColour
{
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;

    friend constexpr bool operator==(const RgbColour&, const RgbColour&) = default;
};

// The sixteen named colours 0..15 (white, red, dark red, ... black); any other index is white.
RgbColour ColourByIndex(int index);

// A formatted diagnostic with the exclamation icon and an OK button.
template <class... Args> void ErrorBox(std::string_view format, const Args&... args)
{
    host::MessageBox().Show(StrFormat(format, args...), host::MsgButtons::Ok, host::MsgIcon::Exclamation);
}

// A formatted question with the given buttons and the question icon; the button chosen.
template <class... Args>
host::MsgAnswer AskBox(host::MsgButtons buttons, std::string_view format, const Args&... args)
{
    return host::MessageBox().Show(StrFormat(format, args...), buttons, host::MsgIcon::Question);
}

// Decimal with a comma before every group of three digits from the right: -1234 -> "-1,234".
std::string FormatThousands(long long value);

// Removes trailing, then leading blanks (character 32 only; tabs stay).
void TrimSpaces(std::string& text);
// Removes every carriage return and line feed.
void StripLineBreaks(std::string& text);

// Half away from zero: 2.5 -> 3, -2.5 -> -3. Values beyond 32 bits are held at the limit.
std::int32_t RoundHalfAway(double x);

template <class T> constexpr T Clamp(T lo, T hi, T v)
{
    return v < lo ? lo : v > hi ? hi : v;
}

// -1 for negatives, 1 otherwise (also for 0).
template <class T> constexpr int Sign(T a)
{
    return a < 0 ? -1 : 1;
}

// a percent of b, rounded: (a * b + 50) / 100.
std::int32_t Percent(std::int32_t a, std::int32_t b);

// Degrees from the positive x axis to the second point, -180..180, clockwise on the screen
// (y grows downward); 0 when the points coincide.
int AngleDeg(int x1, int y1, int x2, int y2);
// A screen angle as a compass bearing: (450 - a) mod 360.
int CompassFromMath(int a);
// Rounded Euclidean distance.
int Distance(int x1, int y1, int x2, int y2);
// The cheap distance: about the longer side plus 3/8 of the shorter.
int ApproxDistance(int x1, int y1, int x2, int y2);
// The point d along the line from the first point toward the second; d may pass the end.
Point PointAlong(int x1, int y1, int x2, int y2, int d);
// The point dist away from (x, y) at angle degrees (screen convention).
Point PolarPoint(int x, int y, double angle, double dist);
// -1 above the line y = slope * x + intercept (beyond tolerance), 1 below, 0 on it.
int SideOfLine(int x, int y, double slope, double intercept, int tolerance);
// True when a corner of (left, top, right, bottom) lies in rect.
bool CornerInRect(const Rect& rect, int left, int top, int right, int bottom);

// The folder of the running executable, without a trailing separator.
std::string ModuleFolder();
// True when path names a file that can be opened for reading.
bool FileReadable(const std::string& path);
