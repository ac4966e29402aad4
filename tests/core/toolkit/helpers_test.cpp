/*
 * Checks the small shared helpers for rounding, screen geometry, number and text clean-up,
 * colours, message boxes and files. Most are pure functions tried with tables of cases, many of
 * them at the point where rounding or an edge tips the result. The message box test instead
 * installs a scripted box that answers for the user and records each call, and the last two tests
 * look at the real file system.
 */
#include "core/host/scripted_message_box.h"
#include "core/toolkit/helpers.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

TEST(Helpers, RoundHalfAwayFromZero)
{
    struct Case
    {
        double x;
        int expected;
    };
    // Halves move away from zero on both sides, and values beyond int stick at its limits, since
    // converting such a double directly is undefined.
    for (Case c : {Case{2.5, 3}, Case{-2.5, -3}, Case{0.0, 0}, Case{2.4999, 2}, Case{-0.5, -1}, Case{0.49, 0},
                   Case{1e12, 2147483647}, Case{-1e12, -2147483647 - 1}})
        EXPECT_EQ(RoundHalfAway(c.x), c.expected) << c.x;
}

TEST(Helpers, SmallNumbers)
{
    // The limits come first and the value last.
    EXPECT_EQ(Clamp(0, 100, -3), 0);
    EXPECT_EQ(Clamp(0, 100, 101), 100);
    EXPECT_EQ(Clamp(0, 100, 55), 55);
    // Zero counts as positive, so the result can serve as a direction or factor without ever being
    // 0.
    EXPECT_EQ(Sign(0), 1);
    EXPECT_EQ(Sign(-7), -1);
    EXPECT_EQ(Percent(50, 3), 2);   // 150 + 50 = 200 -> 2
    EXPECT_EQ(Percent(49, 3), 1);   // 147 + 50 = 197 -> 1
    EXPECT_EQ(Percent(-50, 3), -1); // -150 + 50 = -100 -> -1, truncating toward zero
    // The product before the division is 3,000,000, which needs more than 16 bits.
    EXPECT_EQ(Percent(60, 50000), 30000);
}

TEST(Helpers, Distances)
{
    EXPECT_EQ(Distance(0, 0, 3, 4), 5);
    // The quick estimate may be off by one, 6 against the exact 5, but does not depend on the
    // order of the two points.
    EXPECT_EQ(ApproxDistance(0, 0, 3, 4), 6);
    EXPECT_EQ(ApproxDistance(3, 4, 0, 0), 6);
    EXPECT_EQ(ApproxDistance(0, 0, 10, 0), 10);  // 10 + ((10 - 10) * 5) / 16
    EXPECT_EQ(ApproxDistance(0, 0, 10, 10), 14); // 20 + (-100 / 16 = -6)
    EXPECT_EQ(Distance(0, 0, 1, 1), 1);          // 1.414 + 0.5
    EXPECT_EQ(Distance(5, 5, 5, 5), 0);
}

TEST(Helpers, AnglesAndCompass)
{
    struct Case
    {
        int x2, y2, angle, compass;
    };
    // From (0, 0); y grows downward, so "down" on the screen is +90.
    for (Case c : {Case{0, 10, 90, 0}, Case{10, 0, 0, 90}, Case{0, -10, -90, 180}, Case{-10, 0, 180, 270},
                   Case{-10, -1, -174, 264}, Case{10, 10, 45, 45}}) {
        int a = AngleDeg(0, 0, c.x2, c.y2);
        EXPECT_EQ(a, c.angle) << c.x2 << "," << c.y2;
        EXPECT_EQ(CompassFromMath(a), c.compass) << a;
    }
    // Two equal points have no direction, and the angle is then 0.
    EXPECT_EQ(AngleDeg(4, 4, 4, 4), 0);
    EXPECT_EQ(CompassFromMath(451), -1); // the remainder keeps its sign
}

TEST(Helpers, PointsAlongLinesAndCircles)
{
    // The distance is measured from the first point and may run past the second one.
    EXPECT_EQ(PointAlong(0, 0, 10, 0, 15), (Point{15, 0}));
    EXPECT_EQ(PointAlong(0, 0, 10, 0, 4), (Point{4, 0}));
    // With both points equal the length is 0, so the start comes back instead of a division by it.
    EXPECT_EQ(PointAlong(7, 7, 7, 7, 40), (Point{7, 7}));
    EXPECT_EQ(PointAlong(0, 0, -3, -4, 10), (Point{-6, -8}));
    EXPECT_EQ(PointAlong(0, 0, 3, 4, 2), (Point{1, 1})); // 3*2/5, 4*2/5 truncated
    EXPECT_EQ(PolarPoint(100, 100, 0, 10), (Point{110, 100}));
    // As y grows downward, 90 degrees moves the point down the screen.
    EXPECT_EQ(PolarPoint(100, 100, 90, 10), (Point{100, 110}));
    EXPECT_EQ(PolarPoint(100, 100, 180, 10), (Point{90, 100}));
    EXPECT_EQ(PolarPoint(0, 0, 45, 10), (Point{7, 7}));
}

TEST(Helpers, SideOfLine)
{
    // y = 0.5x + 2: at x = 4 the line is at 4.
    struct Case
    {
        int y, tolerance, expected;
    };
    // The tolerance is inclusive: with 2 around a line at 4, heights 2 to 6 count as on it, 1
    // gives -1 (above on the screen) and 7 gives 1.
    for (Case c : {Case{4, 0, 0}, Case{3, 0, -1}, Case{5, 0, 1}, Case{2, 2, 0}, Case{6, 2, 0}, Case{1, 2, -1},
                   Case{7, 2, 1}})
        EXPECT_EQ(SideOfLine(4, c.y, 0.5, 2.0, c.tolerance), c.expected) << c.y << " tol " << c.tolerance;
    // The line's height is rounded half away from zero first: 0.5 * 5 = 2.5 -> 3.
    EXPECT_EQ(SideOfLine(5, 3, 0.5, 0.0, 0), 0);
}

TEST(Helpers, CornerInRectExcludesRightAndBottomEdges)
{
    Rect r{10, 10, 20, 20};
    EXPECT_TRUE(CornerInRect(r, 0, 0, 10, 10));
    EXPECT_FALSE(CornerInRect(r, 20, 20, 30, 30));
    EXPECT_TRUE(CornerInRect(r, 19, 19, 30, 30));
    EXPECT_FALSE(CornerInRect(r, 0, 0, 30, 30)); // encloses r, but no corner inside
    // Here just the corner made of the left x and the bottom y, (15, 15), is inside, so testing
    // the two given points alone would miss it.
    EXPECT_TRUE(CornerInRect(r, 15, 0, 30, 15));
}

TEST(Helpers, FormatThousands)
{
    struct Case
    {
        long long value;
        const char* text;
    };
    // The minus sign must not count as a digit: -123456 has six digits, and counting seven
    // characters would put a comma right after the sign.
    for (Case c : {Case{0, "0"}, Case{999, "999"}, Case{1000, "1,000"}, Case{1234567, "1,234,567"},
                   Case{-123, "-123"}, Case{-1234, "-1,234"}, Case{-123456, "-123,456"},
                   Case{100000, "100,000"}, Case{-2147483647 - 1, "-2,147,483,648"}})
        EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

TEST(Helpers, TextCleanUp)
{
    struct Case
    {
        const char* in;
        const char* trimmed;
    };
    // Only the space character is trimmed. A tab stops the trimming, so in "\tkeep\t " the last
    // space goes and both tabs stay.
    for (Case c : {Case{"  two words  ", "two words"}, Case{"    ", ""}, Case{"", ""},
                   Case{"\tkeep\t ", "\tkeep\t"}, Case{"x", "x"}, Case{" a b ", "a b"}}) {
        std::string s = c.in;
        TrimSpaces(s);
        EXPECT_EQ(s, c.trimmed) << '"' << c.in << '"';
    }
    // Breaks are removed anywhere in the text, not just at its end, and the space before "Army" is
    // what keeps the words apart.
    std::string line = "Union\r\n Army\n\r";
    StripLineBreaks(line);
    EXPECT_EQ(line, "Union Army");
}

TEST(Helpers, ColourTable)
{
    EXPECT_EQ(ColourByIndex(0), (RgbColour{255, 255, 255}));
    EXPECT_EQ(ColourByIndex(2), (RgbColour{128, 0, 0}));
    EXPECT_EQ(ColourByIndex(13), (RgbColour{192, 192, 192}));
    EXPECT_EQ(ColourByIndex(15), (RgbColour{0, 0, 0}));
    // The table runs from 0 to 15; an index on either side of it gives white, the same as entry 0.
    EXPECT_EQ(ColourByIndex(16), (RgbColour{255, 255, 255}));
    EXPECT_EQ(ColourByIndex(-1), (RgbColour{255, 255, 255}));
}

TEST(Helpers, MessageBoxesFormatWithoutTruncating)
{
    host::CScriptedMessageBox box;
    host::ScopedMessageBox installed(box);
    // The answer has to be scripted before AskBox runs, because the call returns it at once.
    box.Answer(host::MsgAnswer::No);

    const std::string name(300, 'R'); // far longer than any fixed buffer of old
    EXPECT_EQ(
        AskBox(host::MsgButtons::YesNo, " \"%s is within range of the enemy.  Should we fire?\"\n", name),
        host::MsgAnswer::No);
    ErrorBox("CTJukeBox::LoadSoundTable: Bad value at line %d: %s %d %d %d\n", 7,
             std::string("/x/SNDLIST1.TXT"), 3, 1, -2);

    // ASSERT ends the test if a call is missing, before the lines below index into the list.
    ASSERT_EQ(box.Calls().size(), 2u);
    EXPECT_EQ(box.Calls()[0].text, " \"" + name + " is within range of the enemy.  Should we fire?\"\n");
    EXPECT_EQ(box.Calls()[0].buttons, host::MsgButtons::YesNo);
    EXPECT_EQ(box.Calls()[0].icon, host::MsgIcon::Question);
    EXPECT_EQ(box.Calls()[1].text,
              "CTJukeBox::LoadSoundTable: Bad value at line 7: /x/SNDLIST1.TXT 3 1 -2\n");
    EXPECT_EQ(box.Calls()[1].buttons, host::MsgButtons::Ok);
    EXPECT_EQ(box.Calls()[1].icon, host::MsgIcon::Exclamation);
}

TEST(Helpers, ModuleFolderIsTheTestProgramsFolder)
{
    std::string folder = ModuleFolder();
    // Calling back() on an empty string is undefined, so the test must stop here if there is no
    // folder.
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '/');
    // Both sides are made canonical so that a symbolic link in either spelling of the path does
    // not matter.
    EXPECT_EQ(std::filesystem::canonical(folder), std::filesystem::canonical(BRV_BIN_DIR));
}

TEST(Helpers, FileReadable)
{
    const TempDir dir("brv-readable");
    std::ofstream(dir / "present.txt") << "x";
    EXPECT_TRUE(FileReadable(dir / "present.txt"));
    EXPECT_FALSE(FileReadable(dir / "absent.txt"));
    // A folder is refused although it exists, so a true result means there is a file to read.
    EXPECT_FALSE(FileReadable(dir.Path().string()));
    EXPECT_FALSE(FileReadable(""));
}

} // namespace
